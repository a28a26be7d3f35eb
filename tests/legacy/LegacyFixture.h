#pragma once
// A synthetic run for the older analysis views: 100 nodes per section from 20 m up by 0.1 m, each
// wave mid-scale with one echo burst whose place follows the node, so rows and lanes differ.
#include "core/CtrlInfo.h"
#include "core/SampleDataList.h"

#include <QDir>
#include <QImage>
#include <QString>

#include <cmath>
#include <vector>

namespace LegacyFixture {

constexpr int kNodes = 100;
constexpr int kWaveLen = 1024;

inline quint16 sample(int section, int node, int i)
{
    const int echo = 150 + 2 * node + 40 * section;
    const int d = i - echo;
    if (d < 0 || d >= 60)
        return 2048;
    return quint16(2048 + int(1800.0 * std::sin(d * 0.6) * std::exp(-d / 25.0)));
}

inline void makeRun(int nodes = kNodes)
{
    CCtrlInfo &c = gCtrlInfo;
    c.m_iWaveLen = kWaveLen;
    c.m_fInterval = 2.0f;
    c.m_fMudSpeed = 1.5f;
    c.m_iStep = 100;
    c.m_fHoleDepth = 20.0f;
    c.m_fPipeDepth = 20.0f;
    c.m_bAutoRecord = true;
    c.m_fSegScaleZ = 4.2f;
    const char *names[5] = {"X", "X'", "Y", "Y'", "Z"};
    for (int s = 0; s < 5; ++s) {
        c.ctrlProInfo[s].bShow = true;
        c.ctrlProInfo[s].bUse = true;
        c.ctrlProInfo[s].name = QString::fromLatin1(names[s]);
    }
    DeleteSampleLists(gSampleData, kSectionCount);
    std::vector<quint16> wave(kWaveLen);
    for (int s = 0; s < 5; ++s) {
        gSampleData[s] = new CSampleDataList;
        gSampleData[s]->SetSampleLen(kWaveLen);
        for (int n = 0; n < nodes; ++n) {
            for (int i = 0; i < kWaveLen; ++i)
                wave[size_t(i)] = sample(s, n, i);
            gSampleData[s]->AddWaveNode(wave.data(), 20.0f - 0.1f * n, 30.0f, 0.0f, 200.0f, kWaveLen);
            SampleNode *node = gSampleData[s]->GetCurNode();
            node->ArrivalIndex = 150 + 2 * n + 40 * s;
            node->Velocity = 1.0f + 0.02f * n;
            node->Distance = 900 + 4 * n + 50 * s;
        }
    }
}

// Writes a picture under the build's test-output folder.
inline void savePng(const QImage &img, const QString &name)
{
    const QString dir = qEnvironmentVariable("PILE_TEST_OUTPUT");
    if (!dir.isEmpty() && QDir().mkpath(dir))
        img.save(dir + QStringLiteral("/legacy-%1.png").arg(name));
}

} // namespace LegacyFixture
