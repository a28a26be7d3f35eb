// The processed data files: bytes against a file built by hand from the layout, read-write-read
// round trips with the record blocks, and failed writes that keep the older file.
#include "AnaTestUtil.h"
#include "HoleFileBuilder.h"
#include "PaneFixture.h"

#include "analysis/AnaParam.h"
#include "analysis/HoleDataFile.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <sys/resource.h>

using HoleFileBuilder::Spec;

// Builds data files in memory, loads them into a CHoleDataFile, calls one of its writers and
// checks the bytes or the values read back. load() puts the input into one temporary folder shared
// by the tests, and the result lands beside it: the source name cut at its first dot with S in
// front, so P7.1.LMO gives SP7.LMO. The tests use different base names to keep their results
// apart. After reading an .LMO, the .LMD writer needs CalHoleGeometry() to succeed first. Samples
// are stored as fractions of the file's largest absolute sample, so round trips compare scaled
// values, not raw ones.
class TstHoleDataFileWrite : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Panes X and X', two traces of four samples. A value is 100c + 10t + k and so tells its
    // place: pane 1, trace 1, sample 3 is 113. The one exception, -1600, is the largest by
    // magnitude and sets the scale, which shows that the peak is taken from absolute values.
    Spec small() const
    {
        Spec s;
        s.codes = {0, 1};
        s.traces = 2;
        s.samples = 4;
        s.sample = [](int c, int t, int k) { return (c == 1 && t == 0 && k == 2) ? -1600 : 100 * c + 10 * t + k; };
        return s;
    }

    // Goes through a real file because the path of this read later decides where the object's
    // results are written. False covers both an input that could not be written and a read result
    // other than 1.
    bool load(CHoleDataFile &o, const QByteArray &bytes, const QString &name)
    {
        if (!writeFile(path(name), bytes))
            return false;
        return readBySuffix(o, path(name)) == 1;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Global, so it holds for all the tests here; set before the first file is read or
        // written.
        gAnaParam.m_nCodecFlag = 1;
    }

    // The .LMO writer's bytes, field by field from the layout table.
    void lmoBytes()
    {
        const Spec s = small();
        CHoleDataFile o;
        QVERIFY(load(o, HoleFileBuilder::container(s), QStringLiteral("P7.1.LMO")));
        // The blanks test the trimming; the check after the write shows that the member itself is
        // trimmed, not just the bytes.
        o.m_strTester = QStringLiteral("  李四  ");
        QVERIFY(o.WriteLMOFile());
        QCOMPARE(o.m_strTester, QStringLiteral("李四"));

        // What was read, as this writer stores it: its id ends in a NUL, its date and time are
        // blank-padded, the tester trimmed; pane by pane, last trace first, samples scaled by the
        // largest, -1600 in X'.
        const int N = 2, T = 2, n = 4, R = 2 * n + 73;
        // Starts from the file that was loaded and changes only what the writer stores
        // differently. The fields left alone must come back byte for byte.
        PileFileBytes::File f = HoleFileBuilder::file(s);
        // The explicit length keeps the closing NUL: 21 characters and the NUL make 22.
        f.id = QByteArray("VOK-LM-2.0.1-20150715\0", 22);
        f.tester = QStringLiteral("李四");
        f.datePad = ' ';
        f.records.clear();
        // Gives the order (0,1), (0,0), (1,1), (1,0) as pane and trace.
        for (int c = 0; c < N; ++c)
            for (int t = T - 1; t >= 0; --t) {
                PileFileBytes::Record r = HoleFileBuilder::record(s, c, t);
                // The product is cut toward zero, not rounded: 100 gives 127.94 and is stored as
                // 127, -1600 gives -2047.
                for (int k = 0; k < n; ++k)
                    r.wave[size_t(k)] = int(float(s.sample(c, t, k)) / 1600.0f * 2047.0);
                f.records.push_back(r);
            }
        const QByteArray got = readFile(path(QStringLiteral("SP7.LMO")));
        QCOMPARE(firstDifference(got, PileFileBytes::build(f)), qint64(-1));
        // 81 bytes: four samples of two bytes each and 73 bytes for the rest of the record.
        QCOMPARE(o.m_nRecordSize, R);
        QCOMPARE(o.m_nSectionOffset[11], 948);
    }

    // Read, write, read: the same traces up to the 12-bit scaling, the same walls, blocks and order,
    // also for a file that was itself written here.
    void roundTrip_data()
    {
        QTest::addColumn<bool>("falling");
        QTest::newRow("rising") << false;
        QTest::newRow("falling") << true;
    }
    void roundTrip()
    {
        QFETCH(bool, falling);
        Spec s;
        s.falling = falling;
        s.traces = 5;
        s.samples = 300;
        CHoleDataFile a;
        QVERIFY(load(a, HoleFileBuilder::container(s), QStringLiteral("R.LMO")));
        QVERIFY(a.WriteLMOFile());
        CHoleDataFile b;
        // Loaded under another name, so b's own result would be named after copy.LMO until its
        // path is set below.
        QVERIFY(load(b, readFile(path(QStringLiteral("SR.LMO"))), QStringLiteral("copy.LMO")));
        QCOMPARE(b.m_nTraceCount, 5);
        // The peak of the source; in b this sample has become 2047 or -2047.
        const float A = a.m_fAmpAbsMax;
        for (int c = 0; c < 4; ++c) {
            const CChannelPane &p = a.m_pPanes[size_t(c)], &q = b.m_pPanes[size_t(c)];
            QCOMPARE(q.m_pDepth, p.m_pDepth);
            QCOMPARE(q.m_pWallTime, p.m_pWallTime);
            QCOMPARE(q.m_pWallIndex, p.m_pWallIndex);
            QCOMPARE(q.m_pRecBlock, p.m_pRecBlock);
            QCOMPARE(q.m_pRecValue5, p.m_pRecValue5);
            QCOMPARE(q.m_pPickTime2, p.m_pPickTime2);
            const std::vector<float> pv = PaneFixture::values(p), qv = PaneFixture::values(q);
            // Checked before the loop, which would pass without comparing anything if both vectors
            // were empty.
            QCOMPARE(qv.size(), size_t(5 * 300));
            QCOMPARE(pv.size(), qv.size());
            for (size_t i = 0; i < pv.size(); ++i)
                QCOMPARE(qv[i], float(int(pv[i] / A * 2047.0)));
        }
        QCOMPARE(b.m_strHoleNo, a.m_strHoleNo);
        QCOMPARE(b.m_nRunValue, a.m_nRunValue);
        // Points b back at the first source name, so that its write replaces SR.LMO, the file the
        // next load reads.
        b.SetPath(path(QStringLiteral("R.LMO")));
        QVERIFY(b.WriteLMOFile());
        CHoleDataFile c;
        QVERIFY(load(c, readFile(path(QStringLiteral("SR.LMO"))), QStringLiteral("copy2.LMO")));
        const std::vector<float> bv = PaneFixture::values(b.m_pPanes[3]), cv = PaneFixture::values(c.m_pPanes[3]);
        QCOMPARE(cv.size(), size_t(5 * 300));
        QCOMPARE(bv.size(), cv.size());
        // The second scaling is worked out again, not taken as a plain copy: the cut toward zero
        // can cost one count when the float quotient falls just below the exact one.
        for (size_t i = 0; i < bv.size(); ++i)
            QCOMPARE(cv[i], float(int(bv[i] / b.m_fAmpAbsMax * 2047.0)));
        // Compared with a, not b, so the blocks have come through two writes.
        QCOMPARE(c.m_pPanes[3].m_pRecBlock, a.m_pPanes[3].m_pRecBlock);
    }

    // The writers read the traces as loaded and the float traces a processing step makes from them
    // alike: a file written before any step equals the one written once they are made.
    void bothTraceFormsWriteAlike_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::newRow("LMO") << QStringLiteral("LMO");
        QTest::newRow("LMS") << QStringLiteral("LMS");
    }
    void bothTraceFormsWriteAlike()
    {
        QFETCH(QString, suffix);
        Spec s;
        s.traces = 4;
        s.samples = 64;
        // Delays of 0, 2 or 4 that differ between neighbouring traces, for example 4 for pane 1,
        // trace 1, so the two forms are not compared on traces that share one delay.
        s.delay = [](int c, int t) { return 2.0f * float((c + t) % 3); };
        CHoleDataFile o;
        const bool lms = suffix == QLatin1String("LMS");
        QVERIFY(load(o, lms ? HoleFileBuilder::lms(s) : HoleFileBuilder::container(s), QStringLiteral("W.") + suffix));
        // A failed write gives an empty array. The check on loaded rules that out before the
        // comparison, where two failures would count as equal.
        const auto write = [&] {
            if (!(lms ? o.WriteLMSFile() : o.WriteLMOFile()))
                return QByteArray();
            return readFile(path(QStringLiteral("SW.") + suffix));
        };
        const QByteArray loaded = write();
        QVERIFY(!loaded.isEmpty());
        for (CChannelPane &p : o.m_pPanes) {
            // Still false after the first write, so that writer worked from the loaded form and
            // did not make the float traces on the way.
            QVERIFY(!p.WaveMade());
            p.MakeWave();
        }
        QCOMPARE(write(), loaded);
        o.m_pPanes[1].Trace(2)[5] += 500.0f;  // control: a changed sample changes the file
        QVERIFY(write() != loaded);
    }

    // .LMD: the analysis-result section between the upload section and the test data.
    void lmdFile()
    {
        Spec s;
        CHoleDataFile o;
        QVERIFY(load(o, HoleFileBuilder::container(s), QStringLiteral("D.LMO")));
        // Refused while there is no geometry to store, and no file may be left behind by the
        // attempt.
        QVERIFY(!o.WriteLMDFile());
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("SD.LMD"))));
        QCOMPARE(o.CalHoleGeometry(), 1);
        QVERIFY(o.WriteLMDFile());
        const QByteArray b = readFile(path(QStringLiteral("SD.LMD")));
        QVERIFY(b.startsWith(QByteArray("VOK-ZEP-2.0.1-20150715\0", 23)));
        const auto i32 = [&](int at) { return qFromLittleEndian<qint32>(b.constData() + at); };
        // Reads the bits as a little-endian integer and copies them into the float. Fields start
        // at odd offsets such as 930 + 271 = 1201, where reading through a float pointer would be
        // misaligned.
        const auto f32 = [&](int at) {
            const quint32 u = qFromLittleEndian<quint32>(b.constData() + at);
            float v;
            std::memcpy(&v, &u, 4);
            return v;
        };
        QCOMPARE(i32(56), 746 + 72);
        QCOMPARE(i32(60), 858 + 72);
        // The result section runs from 930 to 1413, which is 483 bytes: 299 of fixed fields and
        // four pane entries of 46.
        QCOMPARE(i32(84), 1413);
        // Eight bytes, then 12 records (four panes of three traces) of 2 x 16 + 73 = 105 bytes,
        // 2681 bytes in all.
        QCOMPARE(qint64(b.size()), qint64(1413 + 8 + 12 * (2 * 16 + 73)));
        QCOMPARE(int(b[741]), 4);
        // Start of the result section, the same number the file holds at offset 60.
        const int r = 930;
        QCOMPARE(QByteArray(b.constData() + r + 30, 10), QByteArray("C80       "));
        QCOMPARE(f32(r + 271), o.m_fDiaMax);
        QCOMPARE(f32(r + 275), o.m_fDiaMin);
        QCOMPARE(f32(r + 279), o.m_fDiaMean);
        QCOMPARE(f32(r + 283), o.m_fEccentricity);
        QCOMPARE(f32(r + 291), o.m_fVerticality);
        // The size of one pane entry; the next check steps over three of them to the entry that
        // begins with code 3.
        QCOMPARE(i32(r + 295), 46);
        QCOMPARE(int(b[r + 299 + 46 * 3]), 3);
        // CalHoleGeometry() is not called on this object, so its results and its analysed flag can
        // only come from the file.
        CHoleDataFile back;
        QVERIFY(load(back, b, QStringLiteral("back.LMD")));
        QCOMPARE(back.m_fDiaMean, o.m_fDiaMean);
        QCOMPARE(back.m_fDiaMax, o.m_fDiaMax);
        QCOMPARE(back.m_nAnalysed, 1);
        QCOMPARE(back.m_pPanes[2].m_pWallIndex, o.m_pPanes[2].m_pWallIndex);
    }

    // Empty texts take their defaults (kept in the members); long ones are cut at the field.
    void textDefaults()
    {
        // Three cases: a null text, one of blanks only, which counts as empty, and 100 characters
        // for a field of 80 bytes.
        Spec s = small();
        s.project = QString();
        s.hole = QStringLiteral("   ");
        s.tester = QString(100, QLatin1Char('W'));
        CHoleDataFile o;
        QVERIFY(load(o, HoleFileBuilder::container(s), QStringLiteral("T.LMO")));
        // Cleared after loading, so the writer and not the reader has to supply these defaults.
        o.m_strUploadText1.clear();
        o.m_strStandard.clear();
        QVERIFY(o.WriteLMOFile());
        QCOMPARE(o.m_strProjectName, QStringLiteral("Korvanta"));
        QCOMPARE(o.m_strHoleNo, QStringLiteral("1"));
        const QByteArray b = readFile(path(QStringLiteral("ST.LMO")));
        QCOMPARE(b.mid(88, 80), QByteArray("Korvanta").append(72, ' '));
        QCOMPARE(b.mid(168, 80), QByteArray("1").append(79, ' '));
        QCOMPARE(b.mid(408, 80), QByteArray(80, 'W'));
        QCOMPARE(b.mid(844, 40), QByteArray("1").append(39, ' '));
        // The text has 14 characters, 28 bytes in GBK; trimming takes off the padding of the
        // 80-byte field.
        QCOMPARE(QTextCodec::codecForName("GBK")->toUnicode(b.mid(556, 80)).trimmed(),
                 QStringLiteral("公路、铁路、建筑、广东规范等"));
    }

    // Every pane is scaled by the largest sample of all: here in X'.
    void scaledByTheLargest()
    {
        // The peaks lie in different panes: 3000 in X', -1500 in X. Scaled by its own peak, X
        // would reach -2047.
        Spec s = small();
        s.sample = [](int c, int t, int k) { return c == 1 && t == 1 && k == 3 ? 3000 : (c == 0 && k == 0 ? -1500 : 10); };
        CHoleDataFile o;
        QVERIFY(load(o, HoleFileBuilder::container(s), QStringLiteral("A.LMO")));
        QVERIFY(o.WriteLMOFile());
        CHoleDataFile b;
        QVERIFY(load(b, readFile(path(QStringLiteral("SA.LMO"))), QStringLiteral("A2.LMO")));
        QCOMPARE(b.m_pPanes[1].Trace(1)[3], 2047.0f);
        // -1500 / 3000 x 2047 = -1023.5, cut to -1023.
        QCOMPARE(b.m_pPanes[0].Trace(0)[0], float(int(-1500.0f / 3000.0f * 2047.0)));
    }

    // Here the peak becomes 32767, not the 2047 of an .LMO, so the expected samples use that
    // factor.
    void lmsRoundTrip()
    {
        Spec s;
        s.traces = 3;
        s.samples = 40;
        CHoleDataFile o;
        QVERIFY(load(o, HoleFileBuilder::lms(s), QStringLiteral("L.LMS")));
        QVERIFY(o.WriteLMSFile());
        const QByteArray b = readFile(path(QStringLiteral("SL.LMS")));
        // 33 bytes, 18 for each of four panes, and 12 records of 33 + 2 x 40 bytes: 33 + 72 + 1356
        // = 1461.
        QCOMPARE(qint64(b.size()), qint64(33 + 4 * 18 + 12 * (33 + 80)));
        CHoleDataFile back;
        QVERIFY(load(back, b, QStringLiteral("L2.LMS")));
        const float A = o.m_fAmpAbsMax;
        for (int c = 0; c < 4; ++c) {
            QCOMPARE(back.m_pPanes[size_t(c)].m_pWallIndex, o.m_pPanes[size_t(c)].m_pWallIndex);
            QCOMPARE(back.m_pPanes[size_t(c)].m_pDepth, o.m_pPanes[size_t(c)].m_pDepth);
            QCOMPARE(back.m_pPanes[size_t(c)].Trace(2)[7], float(int(o.m_pPanes[size_t(c)].Trace(2)[7] / A * 32767.0)));
        }
    }

    // A write that cannot be made leaves the older file and says so.
    void failedWrites()
    {
        const Spec s = small();
        CHoleDataFile o;
        QVERIFY(load(o, HoleFileBuilder::container(s), QStringLiteral("F.LMO")));
        QVERIFY(o.WriteLMOFile());
        const QByteArray before = readFile(path(QStringLiteral("SF.LMO")));
        o.m_pPanes[0].Trace(0)[0] = 5.0f;  // the next file would differ

        RecordingPrompter prompter;
        // Writing past the size limit raises SIGXFSZ, which ends the process by default. When it
        // is ignored, the write fails with EFBIG instead, the cause expected in the message below.
        signal(SIGXFSZ, SIG_IGN);
        rlimit saved {};
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit tiny = saved;
        // Stops the write partway, as the text fields alone reach beyond byte 844. Only the soft
        // limit is lowered; with the hard limit kept, an ordinary process may raise it again.
        tiny.rlim_cur = 600;
        QVERIFY(setrlimit(RLIMIT_FSIZE, &tiny) == 0);
        const bool ok = o.WriteLMOFile();
        // Restored before the checks, because a failed QVERIFY returns at once and would leave the
        // later tests under the limit.
        setrlimit(RLIMIT_FSIZE, &saved);
        QVERIFY(!ok);
        QCOMPARE(prompter.titles, QStringList{QStringLiteral("写入文件错误！")});
        // The cause first, then the file.
        const QString text = prompter.texts.value(0);
        QVERIFY2(text.startsWith(qt_error_string(EFBIG) + QLatin1Char('\n')), qPrintable(text));
        QVERIFY2(text.endsWith(QStringLiteral("不能写到数据文件：") + path(QStringLiteral("SF.LMO"))), qPrintable(text));
        QCOMPARE(readFile(path(QStringLiteral("SF.LMO"))), before);

        // A folder where the file should be.
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("SF.LMD")));
        // Lets the .LMD write get past its need for a geometry, so that it fails on the folder.
        QCOMPARE(o.CalHoleGeometry(), 1);
        QVERIFY(!o.WriteLMDFile());
        QCOMPARE(prompter.titles.size(), 2);
        QVERIFY(QFileInfo(path(QStringLiteral("SF.LMD"))).isDir());
        // Hidden files are listed too, so a temporary file left by either failed write would show.
        // QDir::Files leaves out the SF.LMD folder.
        const QStringList left = QDir(m_dir.path()).entryList({QStringLiteral("SF*")}, QDir::Files | QDir::Hidden);
        QCOMPARE(left, QStringList{QStringLiteral("SF.LMO")});
    }

    // "P2.1.LMO" and "P2.2.LMO" share the result name: the second asks before replacing.
    void resultOfAnotherSource()
    {
        // The two sources differ only in the hole number, which is enough to make their results
        // differ.
        Spec one = small();
        one.hole = QStringLiteral("P2.1");
        Spec two = small();
        two.hole = QStringLiteral("P2.2");
        CHoleDataFile a, b;
        QVERIFY(load(a, HoleFileBuilder::container(one), QStringLiteral("P2.1.LMO")));
        QVERIFY(load(b, HoleFileBuilder::container(two), QStringLiteral("P2.2.LMO")));
        RecordingPrompter prompter;
        QVERIFY(a.WriteLMOFile());
        QVERIFY(a.WriteLMOFile());  // its own result: no question
        QVERIFY(prompter.questions.isEmpty());
        const QByteArray first = readFile(path(QStringLiteral("SP2.LMO")));
        // A refusal counts as a failed write: false comes back and the first result stays byte for
        // byte.
        prompter.answer = false;
        QVERIFY(!b.WriteLMOFile());
        QCOMPARE(prompter.questions.size(), 1);
        QCOMPARE(readFile(path(QStringLiteral("SP2.LMO"))), first);
        prompter.answer = true;
        QVERIFY(b.WriteLMOFile());
        // Asked a second time, so the earlier refusal is not remembered.
        QCOMPARE(prompter.questions.size(), 2);
        QVERIFY(readFile(path(QStringLiteral("SP2.LMO"))) != first);
    }
};

// Makes a QCoreApplication, so no display is needed. The .moc is included below because the
// Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TstHoleDataFileWrite)
#include "tst_holedatafile_write.moc"
