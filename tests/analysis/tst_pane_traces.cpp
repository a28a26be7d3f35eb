// The traces of an opened file through every sequence of processing steps, restores and wall edits
// the analysis window allows: the current traces, the pictures made from them and the saved files
// must stay exactly what they were when every pane kept its traces as loaded, its float traces and
// a full copy for its snapshot (the hashes below were taken from that program).
#include "AnaTestUtil.h"
#include "HoleFileBuilder.h"

#include "analysis/AnaParam.h"
#include "analysis/HoleDataFile.h"
#include "core/AppPaths.h"
#include "datafiles/PileFileLayout.h"

#include <QCryptographicHash>
#include <QStringList>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using HoleFileBuilder::Spec;

namespace {

// The four kinds of file the window opens, each with traces that the reader moves and re-samples
// where it can.
Spec fixture(const QString &kind)
{
    Spec s;
    s.traces = 24;
    s.samples = 128;
    s.entryZero = {0.5f, 1.0f, 0.0f, 0.0f};
    s.wall = [](int c, int t) { return 120.0f + 4.0f * float(c) + 2.0f * float(t % 4); };
    // One trace in five recorded at a lower velocity: re-sampled onto the file's.
    s.velocity = [](int, int t) { return t % 5 == 2 ? 1.2f : 1.5f; };
    s.delay = [](int, int t) { return 2.0f * float(t % 3); };
    s.sample = [](int c, int t, int k) {
        const int burst = k >= 62 + 2 * c && k < 80 + 2 * c ? ((k & 1) ? -1500 : 1500) : 0;
        return (c * 977 + t * 131 + k * 37) % 2001 - 1000 + burst / (1 + t % 3);
    };
    if (kind == QLatin1String("LMO grouped")) {
        s.id = "VOK-LM-2.0.0-20150715";  // no record block
        s.interleaved = false;
        s.falling = true;
    } else if (kind == QLatin1String("LMD")) {
        s.id = "VOK-ZEP-2.0.1-20150715";
        s.resultSection = true;
    }
    return s;
}

QString fileName(const QString &kind)
{
    return kind == QLatin1String("LMS") ? QStringLiteral("hole.LMS")
           : kind == QLatin1String("LMD") ? QStringLiteral("hole.LMD")
                                          : QStringLiteral("hole.LMO");
}

void addTraces(QCryptographicHash &h, const CChannelPane &p)
{
    std::vector<float> buf(size_t(p.m_nSamples));
    for (int t = 0; t < p.m_nDepth; ++t)
        h.addData(QByteArrayView(reinterpret_cast<const char *>(p.TraceValues(t, buf.data())),
                                 qsizetype(sizeof(float)) * p.m_nSamples));
    const QImage levels = p.LevelImage(p.m_nSamples);
    for (int y = 0; y < levels.height(); ++y)
        h.addData(QByteArrayView(reinterpret_cast<const char *>(levels.constScanLine(y)), levels.width()));
    if (p.m_pImage && !p.m_pImage->isNull())
        for (int y = 0; y < p.m_pImage->height(); ++y)
            h.addData(QByteArrayView(reinterpret_cast<const char *>(p.m_pImage->constScanLine(y)), p.m_pImage->width() * 3));
}

// The saved files: the whole .LMS and the .LMO from its test data on (its header carries the time
// of the save).
void addSaved(QCryptographicHash &h, CHoleDataFile &o)
{
    o.m_bReplaceAgreed = true;
    QVERIFY(o.WriteLMSFile());
    QVERIFY(o.WriteLMOFile());
    h.addData(readFile(o.ResultPath("LMS")));
    const QByteArray lmo = readFile(o.ResultPath("LMO"));
    QVERIFY(lmo.size() > PileFileLayout::kHeaderSize);
    const qint32 data = qFromLittleEndian<qint32>(lmo.constData() + PileFileLayout::kOffsetTable + 4 * PileFileLayout::SecTestData);
    QVERIFY(data > 0 && data < lmo.size());
    h.addData(lmo.mid(data));
}

} // namespace

class TstPaneTraces : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Opens a fresh copy of the fixture of that kind; the panes get a place for their pictures.
    bool open(CHoleDataFile &o, const QString &kind)
    {
        const Spec s = fixture(kind);
        const QString path = m_dir.filePath(fileName(kind));
        if (!writeFile(path, kind == QLatin1String("LMS") ? HoleFileBuilder::lms(s) : HoleFileBuilder::container(s)))
            return false;
        if (readBySuffix(o, path) != 1)
            return false;
        for (CChannelPane &p : o.m_pPanes) {
            p.m_rcProf = PaneRect{0, 0, 199, 299, 200, 300};
            p.MakeImage();
        }
        return true;
    }

    // One action of the window on every pane: '1' step 1, '5' step 5, 'o' "原始数据", 'p'
    // "处理数据", 'w' the wall line moved and traced anew, 'e' envelope, 'b' box smoothing; 's' saves.
    static void act(CHoleDataFile &o, QChar a, QCryptographicHash &h)
    {
        if (a == QLatin1Char('s')) {
            addSaved(h, o);
            return;
        }
        for (CChannelPane &p : o.m_pPanes) {
            switch (a.toLatin1()) {
            case '1':
                p.BalanceWaves();
                p.RemoveBackground();
                p.BalanceWaves();
                p.NormalizeWaves();
                break;
            case '5':
                p.BalanceWaves();
                p.CutMudNoise();
                p.CutMudNoise();
                p.BalanceWaves();
                p.NormalizeWaves();
                break;
            case 'o':
                p.RestoreOrgData();
                break;
            case 'p':
                p.RestoreProcData();
                break;
            case 'w':
                p.ShiftWallOut();
                p.ShiftWallOut();
                p.ShiftWallOut();
                p.SetWallPoint(p.m_nDepth / 3, 90);
                break;
            case 'e':
                p.EnvelopeWaves();
                break;
            case 'b':
                p.BoxSmoothWaves(3, 5);
                break;
            default:
                QFAIL("unknown action");
            }
            p.MakeImage();
            addTraces(h, p);
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        AppPaths::setProgramDir(m_dir.path());
        gAnaParam.m_nCodecFlag = 1;
    }

    // Each row: the kind of file, the actions in turn, and the hash of every pane's traces and
    // pictures after each action and of the files saved on the way.
    void sequences_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("actions");
        QTest::addColumn<QString>("hash");
        const auto row = [](const char *kind, const char *actions, const char *hash) {
            QTest::addRow("%s %s", kind, actions) << QString::fromLatin1(kind) << QString::fromLatin1(actions)
                                                  << QString::fromLatin1(hash);
        };
        row("LMO", "s", "2704fde4aded5174");
        row("LMO", "p", "9f77b386f380694d");
        row("LMO", "o", "9f77b386f380694d");
        row("LMO", "1s", "777c6a2a94068596");
        row("LMO", "5s", "e92ce5477f6b76bf");
        row("LMO", "1p", "8d5159ef492abeab");
        row("LMO", "5p", "fa400b08d00a2a6b");
        row("LMO", "1o", "2989317018f9ec49");
        row("LMO", "1op", "7e6f400825287a33");
        row("LMO", "1o1", "b5f9ee892fbef073");
        row("LMO", "11p", "98316569d29583c1");
        row("LMO", "15p", "9bf57e2d6dd3a8cd");
        row("LMO", "51ps", "bff84b890da29277");
        row("LMO", "1pp", "df8d15d9dcbb10b1");
        row("LMO", "1p1p", "b0ecb01db88520c4");
        row("LMO", "1po", "de14dcfe6e95d519");
        row("LMO", "1pop", "f31c867cf9ecaed0");
        row("LMO", "5w5p", "7f078bf0a6be61f4");
        row("LMO", "5wp5op", "bd8324ae85c00d8b");
        row("LMO", "w5o5p", "5d22277b2ab47811");
        row("LMO", "1so5ps", "10ed3f6d2916998b");
        row("LMO", "1ep", "9ada4532dacaacab");
        row("LMO", "e1p", "a5a537b762b26a24");
        row("LMO", "1bp", "e421ade5833d1c50");
        row("LMO", "b5pob", "ec5b4e3ee4af7ba2");
        row("LMO grouped", "1op", "7e6f400825287a33");
        row("LMO grouped", "5w5ps", "3db50001e941ae8b");
        row("LMD", "1op", "fce2025fcf00f257");
        row("LMD", "5w1ps", "cdf6c5e3a3005c65");
        row("LMS", "1op", "fce2025fcf00f257");
        row("LMS", "5w1ps", "78386a41d24a5e18");
    }
    void sequences()
    {
        QFETCH(QString, kind);
        QFETCH(QString, actions);
        QFETCH(QString, hash);
        CHoleDataFile o;
        QVERIFY(open(o, kind));
        QCryptographicHash h(QCryptographicHash::Sha1);
        for (const QChar a : actions) {
            act(o, a, h);
            if (QTest::currentTestFailed())
                return;
        }
        QCOMPARE(QString::fromLatin1(h.result().toHex().left(16)), hash);
    }

    // A pane of an opened file holds one block of traces whatever ran: the 16-bit traces as loaded
    // until a step and after "原始数据", the floats after a step and after "处理数据", never a copy
    // for the snapshot.
    void oneBlockHeld()
    {
        CChannelPane fresh;
        QVERIFY(!fresh.HasTraces());
        CHoleDataFile o;
        QVERIFY(open(o, QStringLiteral("LMO")));
        const auto held = [&o] {
            QStringList kinds;
            for (const CChannelPane &p : o.m_pPanes)
                kinds << QStringLiteral("%1%2%3").arg(p.OrgWaveHeld() ? "16" : "", p.WaveMade() ? "f" : "",
                                                      p.m_pProcWave.empty() ? "" : "+copy");
            kinds.removeDuplicates();
            return kinds.join(QLatin1Char(' '));
        };
        QCOMPARE(held(), QStringLiteral("16"));
        const struct {
            char action;
            const char *after;
        } steps[] = {{'1', "f"}, {'p', "f"}, {'o', "16"}, {'p', "f"}, {'5', "f"}, {'o', "16"}, {'o', "16"}, {'1', "f"}};
        QCryptographicHash h(QCryptographicHash::Sha1);
        for (const auto &step : steps) {
            act(o, QLatin1Char(step.action), h);
            QVERIFY2(held() == QLatin1String(step.after), qPrintable(QStringLiteral("after %1: %2").arg(step.action).arg(held())));
        }
    }

    // A restore that must read the traces as loaded again checks that the file still holds them: gone
    // or changed, the operator is told once per restore and the pane keeps what it shows; the same
    // bytes written anew are the same traces.
    void fileChangedBeforeARestore_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("message");
        const QString changed = QStringLiteral("数据文件已被改变，不能再读出它的原始数据：hole.LMO");
        QTest::newRow("removed") << "removed" << QStringLiteral("不能打开数据文件：hole.LMO");
        QTest::newRow("other samples, same size") << "samples" << changed;
        QTest::newRow("a byte longer") << "longer" << changed;
        QTest::newRow("sections in another order") << "sections" << changed;
        QTest::newRow("the same bytes written anew") << "same" << QString();
    }
    void fileChangedBeforeARestore()
    {
        QFETCH(QString, change);
        QFETCH(QString, message);
        const QString kind = QStringLiteral("LMO");
        CHoleDataFile loaded;
        QVERIFY(open(loaded, kind));
        const auto traces = [](const CChannelPane &p) {
            QByteArray v;
            for (int t = 0; t < p.m_nDepth; ++t)
                for (int k = 0; k < p.m_nSamples; ++k) {
                    const float x = p.Sample(t, k);
                    v.append(reinterpret_cast<const char *>(&x), sizeof x);
                }
            return v.toHex();
        };
        CHoleDataFile o;
        QVERIFY(open(o, kind));
        QCryptographicHash ignored(QCryptographicHash::Sha1);
        act(o, QLatin1Char('1'), ignored);
        const QByteArray processed = traces(o.m_pPanes[0]);

        const QString path = m_dir.filePath(fileName(kind));
        Spec s = fixture(kind);
        QByteArray bytes = HoleFileBuilder::container(s);
        if (change == QLatin1String("removed")) {
            QVERIFY(QFile::remove(path));
        } else if (change == QLatin1String("samples")) {
            s.sample = [old = s.sample](int c, int t, int k) { return old(c, t, k) + (t == 5 && k == 9 ? 1 : 0); };
            bytes = HoleFileBuilder::container(s);
        } else if (change == QLatin1String("longer")) {
            bytes.append('\0');
        } else if (change == QLatin1String("sections")) {
            s.codes = {1, 0, 2, 3};
            bytes = HoleFileBuilder::container(s);
        }
        if (change != QLatin1String("removed")) {
            QCOMPARE(bytes.size() == HoleFileBuilder::container(fixture(kind)).size(), change != QLatin1String("longer"));
            QVERIFY(writeFile(path, bytes));
        }

        RecordingPrompter prompter;
        const bool ok = message.isEmpty();
        QCOMPARE(o.m_pPanes[0].RestoreOrgData(), ok);
        QCOMPARE(traces(o.m_pPanes[0]), ok ? traces(loaded.m_pPanes[0]) : processed);
        // "处理数据" after step 1 needs the traces as loaded too.
        QCOMPARE(o.m_pPanes[1].RestoreProcData(), ok);
        const QStringList texts = ok ? QStringList() : QStringList{message, message};
        const QStringList titles = ok ? QStringList() : QStringList{QStringLiteral("读文件错误！"), QStringLiteral("读文件错误！")};
        QCOMPARE(prompter.texts, texts);
        QCOMPARE(prompter.titles, titles);
        QCOMPARE(o.m_pPanes[0].WaveMade(), !ok);
    }
};

QTEST_GUILESS_MAIN(TstPaneTraces)
#include "tst_pane_traces.moc"
