// The writes of one save: .LMO always, .LMD only for an analysed hole and with figures computed
// again over lines traced since the calculation, the four reports; the question and the summary
// texts, which name only what was written; the progress tick.
#include "AnaTestUtil.h"
#include "HoleFileBuilder.h"

#include "analysis/AnaCalc.h"
#include "analysis/AnaParam.h"
#include "analysis/AnaReport.h"
#include "analysis/AnaSave.h"
#include "analysis/HoleDataFile.h"

#include <QTemporaryDir>
#include <QtTest>

class TstAnaSave : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    bool load(CHoleDataFile &o, const QString &name)
    {
        HoleFileBuilder::Spec s;
        s.traces = 12;
        s.samples = 256;
        s.depth = [](int, int t) { return 1.0f * t; };
        s.wall = [](int, int) { return 200.0f; };
        const QString path = m_dir.filePath(name);
        if (!writeFile(path, HoleFileBuilder::container(s)))
            return false;
        o.SetPath(path);
        if (o.ReadLMOFile() != 1)
            return false;
        o.m_nLoaded = 1;
        return true;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        gAnaParam.m_nCodecFlag = 1;
    }

    void notAnalysed()
    {
        CHoleDataFile o;
        QVERIFY(load(o, QStringLiteral("N5.1.LMO")));
        CAnaReport r;
        const AnaSave::Outcome out = AnaSave::SaveAll(o, r);
        QCOMPARE(out.written, (QStringList{"SN5.LMO", "SN5.PDF", "SN5+2.PDF", "SN5BW.PDF", "SN5BW+2.PDF"}));
        QVERIFY(out.failed.isEmpty());
        QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("SN5.LMD"))));
        const QString summary = AnaSave::SummaryText(out, false, QStringLiteral("N5"), 1.24);
        QCOMPARE(summary, QStringLiteral("                    您成功另存了当前处理数据和图像！\n"
                                         "     * 另存的数据文件名: SN5.LMO\n"
                                         "     * 另存的图像文件名: SN5.PDF\n"
                                         "     * 保存文件耗时：1.2 秒"));
        QCOMPARE(AnaSave::ConfirmText(false, QStringLiteral("N5.1.LMO"), QStringLiteral("N5")),
                 QStringLiteral("当前的数据文件名: N5.1.LMO\n另存为数据文件名: SN5.LMO\n另存为图像文件名: SN5.PDF\n"
                                "还没有孔径分析，您确定只另存处理数据吗？"));
    }

    // Lines traced again after the calculation: the .LMD carries figures of the lines it holds.
    void analysedAndTracedSince()
    {
        CHoleDataFile o;
        QVERIFY(load(o, QStringLiteral("A1.LMO")));
        gAnaParam.m_fMudVel = o.m_fMudVelocity;
        gAnaParam.m_nKBXMethod = 3;
        gAnaParam.m_nChannelPair = 1;
        QCOMPARE(AnaCalc::ReAnalyse(o), AnaCalc::Outcome::Analysed);
        const float before = o.m_fDiaMax;
        for (qint32 &w : o.m_pPanes[1].m_pWallIndex)
            w += 10;
        o.m_pPanes[1].WallToTime();
        gAnaParam.m_nChannelPair = 0;
        CAnaReport r;
        const AnaSave::Outcome out = AnaSave::SaveAll(o, r);
        QVERIFY(out.recalculated);
        QCOMPARE(out.written.mid(0, 2), (QStringList{"SA1.LMO", "SA1.LMD"}));
        QCOMPARE(out.written.size(), 6);
        // X' 20 us later at the file's velocity, with the X-X' pair of the calculation.
        const float expected = before + 0.5f * o.m_fMudVelocity * 20.0f;
        QCOMPARE(o.m_fDiaMax, expected);
        CHoleDataFile back;
        back.SetPath(m_dir.filePath(QStringLiteral("SA1.LMD")));
        QCOMPARE(back.ReadLMDFile(), 1);
        QCOMPARE(back.m_fDiaMax, expected);
        QCOMPARE(back.m_fDiaMean, o.m_fDiaMean);
        QCOMPARE(gAnaParam.m_nChannelPair, 0);
        QCOMPARE(AnaSave::ConfirmText(true, QStringLiteral("A1.LMO"), QStringLiteral("A1")),
                 QStringLiteral("当前的数据文件名: A1.LMO\n另存为数据文件名: SA1.LMO\n另存为结果文件名: SA1.LMD\n"
                                "另存为图像文件名: SA1.PDF\n已进行孔径分析，您确定要另存处理数据和分析结果吗？"));
        QVERIFY(AnaSave::SummaryText(out, true, QStringLiteral("A1"), 0.5).contains(QStringLiteral("     * 另存的结果文件名: SA1.LMD\n")));
    }

    void failedFilesNamed()
    {
        AnaSave::Outcome out;
        out.written = QStringList{"SB.LMO"};
        out.failed = QStringList{"SB.LMD", "SB.PDF"};
        const QString t = AnaSave::SummaryText(out, true, QStringLiteral("B"), 2.0);
        QVERIFY(!t.contains(QStringLiteral("您成功")));
        QCOMPARE(t, QStringLiteral("                    以下文件没有保存成功！\n"
                                   "     * SB.LMD\n"
                                   "     * SB.PDF\n"
                                   "     已保存的文件:\n"
                                   "     * SB.LMO\n"
                                   "     * 保存文件耗时：2.0 秒"));
    }

    void progressTick_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("start") << 0 << 1;
        QTest::newRow("before the end") << 98 << 99;
        QTest::newRow("starts again after 50 s") << 99 << 0;
    }
    void progressTick()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QCOMPARE(AnaSave::NextSaveCount(from), to);
    }
};

QTEST_MAIN(TstAnaSave)
#include "tst_anasave.moc"
