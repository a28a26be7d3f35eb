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

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

class TstAnaSave : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    bool load(CHoleDataFile &o, const QString &name, int traces = 12, int samples = 256,
              const QString &hole = QStringLiteral("P1"))
    {
        HoleFileBuilder::Spec s;
        s.traces = traces;
        s.samples = samples;
        s.hole = hole;
        s.depth = [](int, int t) { return 1.0f * t; };
        s.wall = [](int, int) { return 200.0f; };
        const QString path = m_dir.filePath(name);
        if (!writeFile(path, name.endsWith(QLatin1String(".LMS")) ? HoleFileBuilder::lms(s) : HoleFileBuilder::container(s)))
            return false;
        return readBySuffix(o, path) == 1;
    }

    // The bytes of every file of a set of results, by name.
    QMap<QString, QByteArray> setOf(const QString &base) const
    {
        QMap<QString, QByteArray> files;
        for (const QString &name : QDir(m_dir.path()).entryList({QStringLiteral("S") + base + QStringLiteral("*")}, QDir::Files))
            files.insert(name, readFile(m_dir.filePath(name)));
        return files;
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

    // A save is one set. P2.1 and P2.2 share the result names: the second asks once for the whole
    // set; declined, or on a card too full for the data files, every file of the first set stays
    // as it was, reports included; accepted, the whole set is the second's.
    void oneSet()
    {
        const QStringList names = {"SP2+2.PDF", "SP2.LMD", "SP2.LMO", "SP2.PDF", "SP2BW+2.PDF", "SP2BW.PDF"};  // sorted
        CHoleDataFile first, second;
        QVERIFY(load(first, QStringLiteral("P2.1.LMO"), 40, 2048, QStringLiteral("P2.1")));
        QVERIFY(load(second, QStringLiteral("P2.2.LMO"), 40, 2048, QStringLiteral("P2.2")));
        gAnaParam.m_nKBXMethod = 3;
        gAnaParam.m_nChannelPair = 0;
        for (CHoleDataFile *o : {&first, &second}) {
            gAnaParam.m_fMudVel = o->m_fMudVelocity;
            QCOMPARE(AnaCalc::ReAnalyse(*o), AnaCalc::Outcome::Analysed);
        }
        RecordingPrompter prompter;
        CAnaReport r;
        AnaSave::Outcome out = AnaSave::SaveAll(first, r);
        QVERIFY2(out.failed.isEmpty(), qPrintable(out.failed.join(QLatin1Char(' '))));
        QCOMPARE(out.written, (QStringList{"SP2.LMO", "SP2.LMD", "SP2.PDF", "SP2+2.PDF", "SP2BW.PDF", "SP2BW+2.PDF"}));
        QVERIFY(prompter.questions.isEmpty());
        const QMap<QString, QByteArray> before = setOf(QStringLiteral("P2"));
        QCOMPARE(before.keys(), names);

        // Its own results again: no question.
        QVERIFY(AnaSave::SaveAll(first, r).failed.isEmpty());
        QVERIFY(prompter.questions.isEmpty());
        const QMap<QString, QByteArray> own = setOf(QStringLiteral("P2"));

        // Declined: one question, nothing written.
        prompter.answer = false;
        out = AnaSave::SaveAll(second, r);
        QCOMPARE(prompter.questions.size(), 1);
        QVERIFY(out.declined);
        QVERIFY(out.written.isEmpty());
        QCOMPARE(setOf(QStringLiteral("P2")), own);

        // Accepted on a card with room for a report but not for the data file: nothing written
        // either, the reports of the first set stay beside its data files.
        prompter.answer = true;
        signal(SIGXFSZ, SIG_IGN);
        rlimit saved {};
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit card = saved;
        card.rlim_cur = 400 * 1024;
        QVERIFY(own.value(QStringLiteral("SP2.LMO")).size() > qsizetype(card.rlim_cur));
        QVERIFY(own.value(QStringLiteral("SP2BW.PDF")).size() < qsizetype(card.rlim_cur));
        QVERIFY(setrlimit(RLIMIT_FSIZE, &card) == 0);
        out = AnaSave::SaveAll(second, r);
        setrlimit(RLIMIT_FSIZE, &saved);
        QCOMPARE(prompter.questions.size(), 2);
        QVERIFY(out.written.isEmpty());
        QCOMPARE(out.failed.size(), 6);
        QCOMPARE(setOf(QStringLiteral("P2")), own);

        // Accepted: one question for the set, every file of it rewritten.
        out = AnaSave::SaveAll(second, r);
        QCOMPARE(prompter.questions.size(), 3);
        QVERIFY(out.failed.isEmpty());
        QCOMPARE(out.written.size(), 6);
        const QMap<QString, QByteArray> after = setOf(QStringLiteral("P2"));
        QCOMPARE(after.keys(), names);
        for (const QString &name : {QStringLiteral("SP2.LMO"), QStringLiteral("SP2.LMD")})
            QVERIFY2(after.value(name) != own.value(name), qPrintable(name));
        CHoleDataFile back;
        QCOMPARE(readBySuffix(back, m_dir.filePath(QStringLiteral("SP2.LMD"))), 1);
        QCOMPARE(back.m_strHoleNo, QStringLiteral("P2.2"));
    }

    // What the replace check compares: the identity after its text defaults (a hole without number
    // or date is not asked about its own result), and the run held (two .LMS holes of one base
    // name, whose files carry no project texts, are asked about).
    void replaceCheckIdentity_data()
    {
        QTest::addColumn<QString>("firstName");
        QTest::addColumn<QString>("firstHole");
        QTest::addColumn<int>("firstTraces");
        QTest::addColumn<QString>("secondName");
        QTest::addColumn<QString>("secondHole");
        QTest::addColumn<int>("secondTraces");
        QTest::addColumn<int>("questions");
        QTest::newRow("empty hole number, same file") << "E1.LMO" << "" << 12 << "E1.LMO" << "" << 12 << 0;
        QTest::newRow("one .LMS hole again") << "L1.1.LMS" << "" << 12 << "L1.1.LMS" << "" << 12 << 0;
        QTest::newRow("two .LMS holes of one base name") << "L2.1.LMS" << "" << 12 << "L2.2.LMS" << "" << 14 << 1;
        QTest::newRow("two holes of one base name") << "H3.1.LMO" << "H3.1" << 12 << "H3.2.LMO" << "H3.2" << 12 << 1;
    }
    void replaceCheckIdentity()
    {
        QFETCH(QString, firstName);
        QFETCH(QString, firstHole);
        QFETCH(int, firstTraces);
        QFETCH(QString, secondName);
        QFETCH(QString, secondHole);
        QFETCH(int, secondTraces);
        QFETCH(int, questions);
        RecordingPrompter prompter;
        {
            CHoleDataFile o;
            QVERIFY(load(o, firstName, firstTraces, 256, firstHole));
            QVERIFY(o.WriteLMOFile());
        }
        CHoleDataFile o;
        QVERIFY(load(o, secondName, secondTraces, 256, secondHole));
        QVERIFY(o.WriteLMOFile() == (questions == 0));
        QCOMPARE(prompter.questions.size(), questions);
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
