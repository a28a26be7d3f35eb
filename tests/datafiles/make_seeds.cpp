// Writes the fuzz seeds: small valid data files from the writer (run by hand when the layout changes;
// the output is committed under seeds/).
#include "RunFixture.h"

#include "core/CtrlInfo.h"
#include "datafiles/PileFileWriter.h"

#include <QCoreApplication>
#include <QFile>
#include <QtEndian>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    CCtrlInfo info;
    info.m_iSampleDown = 0;
    info.m_strProject = QStringLiteral("长江 大桥");
    RunFixture::makeRun(info, {true, true}, 3, 8);
    PileFile::Save(info, out + "/two-sections", true, nullptr, false, 0);

    RunFixture::makeRun(info, {true, true, true, true}, 2, 4);
    gSampleData[0]->HeadNode->NoiseLevel = 1;
    PileFile::Save(info, out + "/four-sections", true, nullptr, false, 0);

    // With an analysis-result section appended, as the analysis back end writes.
    QFile f(out + "/four-sections.LMO");
    f.open(QIODevice::ReadOnly);
    QByteArray b = f.readAll();
    f.close();
    const qint32 at = qint32(b.size());
    b.append(QByteArray(300, '\x11'));
    qToLittleEndian<qint32>(at, b.data() + 60);
    b.replace(0, 22, "VOK-ZEP-2.0.1-20150715");
    QFile lmd(out + "/analysed.LMD");
    lmd.open(QIODevice::WriteOnly);
    lmd.write(b);
    RunFixture::clearLists();
    return 0;
}
