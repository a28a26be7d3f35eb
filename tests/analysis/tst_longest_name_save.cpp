// A pile name of the longest length the name rule takes is saved whole: the acquisition's data
// files and the analysis save's data files and four reports, each saved twice, so that the second
// save replaces every file and puts the new one beside the old under the temporary's name first
// (as every save on the instrument's card does). One byte longer, the longest report cannot be
// saved so: the control that shows the temporaries are really named here.
#include "AnaTestUtil.h"
#include "HoleFileBuilder.h"
#include "datafiles/RunFixture.h"

#include "analysis/AnaCalc.h"
#include "analysis/AnaParam.h"
#include "analysis/AnaReport.h"
#include "analysis/AnaSave.h"
#include "analysis/HoleDataFile.h"
#include "core/CtrlInfo.h"
#include "core/FileNames.h"
#include "datafiles/PileFileWriter.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

class TstLongestNameSave : public QObject
{
    Q_OBJECT

    // Analysed, then saved twice; the files of the last save that failed.
    static QStringList analyseAndSaveTwice(const QString &folder, const QString &name)
    {
        HoleFileBuilder::Spec s;
        s.traces = 12;
        s.samples = 256;
        s.depth = [](int, int t) { return 1.0f * t; };
        s.wall = [](int, int) { return 200.0f; };
        const QString source = QDir(folder).filePath(name + QStringLiteral(".LMO"));
        CHoleDataFile o;
        if (!writeFile(source, HoleFileBuilder::container(s)) || readBySuffix(o, source) != 1)
            return {QStringLiteral("(source not read)")};
        gAnaParam.m_fMudVel = o.m_fMudVelocity;
        gAnaParam.m_nKBXMethod = 3;
        gAnaParam.m_nChannelPair = 0;
        if (AnaCalc::ReAnalyse(o) != AnaCalc::Outcome::Analysed)
            return {QStringLiteral("(not analysed)")};
        CAnaReport report;
        AnaSave::Outcome out;
        for (int i = 0; i < 2; ++i) {
            out = AnaSave::SaveAll(o, report);
            if (out.written.size() != 6)
                break;
        }
        return out.failed;
    }

private slots:
    void initTestCase() { gAnaParam.m_nCodecFlag = 1; }
    void cleanup() { RunFixture::clearLists(); }

    void longestNameSavesWhole_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("ascii at the limit") << QString(kMaxNameBytes, 'p');
        QTest::newRow("chinese at the limit") << QString(kMaxNameBytes / 3, QChar(0x6869));
    }
    void longestNameSavesWhole()
    {
        QFETCH(QString, name);
        QCOMPARE(CheckFileName(name), NameFault::None);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());

        // The test's data files: the copy (.LMOT) and the main file (.LMO).
        RunFixture::makeRun(gCtrlInfo, {true, true}, 4, 64);
        const QString dataFile = dir.filePath(name + QStringLiteral(".LMO"));
        for (int i = 0; i < 2; ++i)
            for (const bool copy : {true, false})
                QVERIFY2(PileFile::Save(gCtrlInfo, dataFile, true, nullptr, copy, 0), copy ? "LMOT" : "LMO");

        // The analysis save: "S" + name + .LMO, .LMD and the four reports.
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("analysis")));
        const QString folder = dir.filePath(QStringLiteral("analysis"));
        const QStringList failed = analyseAndSaveTwice(folder, name);
        QVERIFY2(failed.isEmpty(), qPrintable(failed.join(QLatin1Char(' '))));
        const QString s = QStringLiteral("S") + name;
        for (const QString &suffix : QStringList{".LMO", ".LMD"} + CAnaReport::ReportSuffixes())
            QVERIFY2(QFileInfo(QDir(folder).filePath(s + suffix)).size() > 0, qPrintable(suffix));
    }

    void oneByteLongerLosesTheLongestReport()
    {
        const QString name(kMaxNameBytes + 1, 'p');
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QCOMPARE(analyseAndSaveTwice(dir.path(), name), QStringList{QStringLiteral("S") + name + QStringLiteral("BW+2.PDF")});
    }
};

QTEST_MAIN(TstLongestNameSave)
#include "tst_longest_name_save.moc"
