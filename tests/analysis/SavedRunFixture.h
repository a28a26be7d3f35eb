#pragma once
// A run of four sections saved by the acquisition side's own writer, as the analysis window tests
// open it, and the name of the offscreen screen their pictures carry.
#include "core/CtrlInfo.h"
#include "datafiles/PileFileWriter.h"
#include "datafiles/RunFixture.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <vector>

namespace SavedRun {

// Saves <folder>/<hole>.LMO (the folder made when missing) with the sections in use as given;
// empty when the save failed.
inline QString save(const QString &folder, const QString &hole, int steps = 80, int waveLen = 512,
                    const std::vector<bool> &use = {true, true, true, true})
{
    QDir().mkpath(folder);
    CCtrlInfo info;
    info.m_iSampleDown = 0;
    info.m_strProject = QStringLiteral("桥梁");
    info.m_strHoleName = hole;
    info.m_fPipeDepth = 12.0f;
    info.m_iHoleDiameter = 1200;
    info.m_iStep = 100;
    info.m_fInterval = 2.0f;
    RunFixture::makeRun(info, use, steps, waveLen);
    const bool ok = PileFile::Save(info, folder + QLatin1Char('/') + hole, true, nullptr, false, 0);
    RunFixture::clearLists();
    return ok ? folder + QLatin1Char('/') + hole + QStringLiteral(".LMO") : QString();
}

inline QString screenName()
{
    const QSize s = QGuiApplication::primaryScreen()->geometry().size();
    return QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
}

} // namespace SavedRun
