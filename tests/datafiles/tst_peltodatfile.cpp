// The text data file: head sections, record rows and the record file beside it.
#include "RunFixture.h"

#include "core/CtrlInfo.h"
#include "core/SampleDataList.h"
#include "datafiles/PeltoDatFile.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtEndian>
#include <QtTest>

// Drives CPeltoDatFile over a small synthetic run and checks the text file column by column and
// the record file byte by byte. init prepares a new record and five lists of three 16-sample
// steps. A test then changes m_info or the global lists and calls writeFile, which opens the
// files, writes the head before the rows, closes them and returns the decoded text lines. The
// writer works from a pointer to m_info, so changes have to come before writeFile. The temporary
// folder is shared by the tests, so t.TXT and t.REC get written over repeatedly.
class TstPeltoDatFile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    CCtrlInfo m_info;

    // An unreadable file gives an empty list. Text with line feeds but no CR LF pair at all gives
    // the single entry "bare LF", so the content checks fail with a telling value. A file that
    // ends in CR LF yields a last, empty entry, which headSections relies on.
    QStringList lines(const QString &path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QByteArray raw = f.readAll();
        if (raw.contains("\n") && !raw.contains("\r\n"))
            return {"bare LF"};
        return QTextCodec::codecForName("GB2312")->toUnicode(raw).split("\r\n");
    }
    QString textPath() const { return m_dir.filePath("t.TXT"); }
    QString recPath() const { return m_dir.filePath("t.REC"); }

    // Head and `nodes` records of the current record and lists.
    QStringList writeFile(int nodes)
    {
        CPeltoDatFile w(&m_info);
        w.OpenFiles();
        w.WriteHead();
        for (int i = 0; i < nodes; ++i)
            w.WriteRecord(i);
        w.CloseFiles();
        return lines(textPath());
    }
    // Skips the section title and the line below it, then drops blank lines, among them the empty
    // entry after the closing CR LF. Without the title the result is empty.
    QStringList rowsAfterHeader(const QStringList &all)
    {
        const int at = all.indexOf("TRVOK_PeltoDat_RayPara:");
        return at < 0 ? QStringList() : all.mid(at + 2).filter(QRegularExpression("\\S"));
    }

private slots:
    void init()
    {
        m_info = CCtrlInfo();
        m_info.m_strDataRoot = m_dir.path();
        m_info.m_strProject = QStringLiteral("工程");
        m_info.m_strDataFile = m_dir.filePath(QStringLiteral("工程/1#.LMO"));
        // The text file goes where m_strDataFile2 points, not into the data file's subfolder; the
        // record file is expected beside it under the same base name.
        m_info.m_strDataFile2 = textPath();
        m_info.m_iSectionNum = 5;
        RunFixture::makeRun(m_info, {true, true, true, true, true}, 3, 16);
    }
    void cleanup() { RunFixture::clearLists(); }

    void headSections()
    {
        m_info.m_iPipeNum = 4;
        m_info.m_strTestUnit.clear();
        // No records are written, so the last line of the file is also the end of the head.
        const QStringList l = writeFile(0);
        QCOMPARE(l.first(), QStringLiteral("TRVOK_PeltoDat_DatFormat:"));
        QVERIFY(l.contains(QStringLiteral("SITE     :工程")));
        QVERIFY(l.contains("UNIT     :"));
        QVERIFY(l.contains("INST     :VOK-PV3"));
        QVERIFY(l.contains("WHEELD   :63.0"));
        QVERIFY(l.contains("filt_Amp :00"));
        // Month and day are padded with a blank instead of a zero: 7 March ends in "- 3- 7".
        QVERIFY(l.filter(QRegularExpression("^DATE     :\\d{4}-[ 1][0-9]-[ 1-3][0-9]$")).size() == 1);
        QVERIFY(l.contains("PILED  mm: 2000.00"));
        QVERIFY(l.contains("PILELen m:   20.00"));
        QVERIFY(l.contains("PILEV m/s:    5120"));
        QVERIFY(l.contains("PIPENUM  :       4"));
        // There are eight pipe slots whatever the count: four pipes fill four of them and leave
        // four starred.
        QCOMPARE(l.filter(QRegularExpression("^Pipe[1-4]Dp  :   20.00$")).size(), 4);
        QCOMPARE(l.filter("Pipe*    :********").size(), 4);
        QVERIFY(l.contains("SectNum  :       6"));
        QVERIFY(l.contains("SectID0  :       X"));
        QVERIFY(l.contains("DestPipe3:      Y'"));
        QVERIFY(l.contains("SectID5  :        "));  // the empty sixth channel name
        QCOMPARE(l.filter("SectIDI  :********").size(), 4);

        const int defects = l.indexOf("TRVOK_PeltoDat_DefectPara:");
        QVERIFY(defects > 0);
        // Ten rows are expected although SectNum is 6: the first six belong to sections, and the
        // starred ones start at index 6. Padding keeps them all 124 characters wide.
        for (int i = 0; i < 10; ++i)
            QCOMPARE(l[defects + 2 + i].size(), 124);
        QVERIFY(l[defects + 2].startsWith("0          0    0.00"));
        QVERIFY(l[defects + 2 + 6].startsWith("SI  ********"));

        const int sp = l.indexOf("TRVOK_PeltoDat_SectionPara:");
        QVERIFY(sp > 0);
        const QString row0 = l[sp + 2];
        QCOMPARE(row0.size(), 124);
        QCOMPARE(row0.left(2), QStringLiteral("0 "));
        QCOMPARE(row0.mid(2, 10), QStringLiteral("     2.000"));  // CrossD in metres
        QCOMPARE(row0.mid(12, 8), QStringLiteral("    0.10"));    // Move
        QCOMPARE(row0.mid(20, 8), QStringLiteral("     200"));    // Gain
        QCOMPARE(row0.mid(28, 8), QStringLiteral("     0.0"));    // T0
        QCOMPARE(row0.mid(52, 8), QStringLiteral("      16"));    // DatLen
        QCOMPARE(row0.mid(60, 8), QStringLiteral("  500.00"));    // FiltL: upper corner
        QCOMPARE(row0.mid(68, 8), QStringLiteral("    0.50"));    // FiltH: lower corner
        // Sixth row: no entry has the empty sixth name, so the row takes the first entry's values and
        // no wave length.
        QCOMPARE(l[sp + 2 + 5].mid(52, 8), QStringLiteral("********"));
        // An unused row has a 4-character label and fifteen columns of 8, which again makes 124.
        QCOMPARE(l[sp + 2 + 6].size(), 4 + 15 * 8);
        QCOMPARE(l.last(), QString());
    }

    // Zero pipes star all eight slots, yet one section is still declared.
    void noPipes()
    {
        m_info.m_iPipeNum = 0;
        const QStringList l = writeFile(0);
        QCOMPARE(l.filter("Pipe*    :********").size(), 8);
        QVERIFY(l.contains("SectNum  :       1"));
    }

    void heightModeOne()
    {
        m_info.m_iHeightMode = 1;
        m_info.ctrlProInfo[0].baseHeight = 15.0f;
        m_info.ctrlProInfo[0].sensorOffset = 250;
        const QStringList l = writeFile(1);
        // The offset is in millimetres: 15.0 m less 250 mm is 14.75 m. The same 0.25 m raises
        // SourL from 10.00 to 10.25 below, while DestL stays at the step's depth.
        QVERIFY(l.contains("PILELen m:   14.75"));
        const QStringList rows = rowsAfterHeader(l);
        QCOMPARE(rows.first().mid(2, 8), QStringLiteral("   10.25"));  // SourL: depth + offset
        QCOMPARE(rows.first().mid(10, 8), QStringLiteral("   10.00"));  // DestL: depth
    }

    void recordsAndBlocks()
    {
        // Samples take two bytes each, so one wave fills 32 bytes of the record file.
        const int N = 16, recLen = 2 * N;
        const QStringList rows = rowsAfterHeader(writeFile(2));
        QCOMPARE(rows.size(), 10);
        for (int i = 0; i < 10; ++i) {
            QCOMPARE(rows[i].size(), 130);
            // Seek counts bytes from 1: row 0 has 1, row 1 has 33 and row 9 has 289.
            QCOMPARE(rows[i].mid(70, 12).trimmed().toInt(), 1 + i * recLen);  // Seek
            // The rows go through the five channels of one step before the next step starts.
            QCOMPARE(rows[i].left(2), QString::number(i % 5) + " ");
        }
        // Ta = (PeakIndex + 1) x interval + zero time; gain + 0.001 without decimals
        const SampleNode *n = gSampleData[0]->GetNode(0);
        QCOMPARE(rows[0].mid(26, 8).trimmed().toDouble(), (n->PeakIndex + 1) * 2.0 + n->ZeroTime);
        QCOMPARE(rows[0].mid(34, 8), QStringLiteral("    92.0"));
        QCOMPARE(rows[0].mid(82, 8).trimmed(), QString::number(int(n->Gain)));

        QFile rec(recPath());
        QVERIFY(rec.open(QIODevice::ReadOnly));
        const QByteArray b = rec.readAll();
        QCOMPARE(b.size(), 2 * 5 * recLen);
        for (int k = 0; k < 5; ++k)
            for (int i = 0; i < N; ++i) {
                // The second step's block starts at 5 x 32 = 160 and channel k at 160 + 32 k.
                // Samples are stored signed with the mid-scale 2047 taken off.
                const qint16 v = qFromLittleEndian<qint16>(b.constData() + 5 * recLen + k * recLen + 2 * i);
                QCOMPARE(int(v), int(RunFixture::sampleAt(k, 1, i, false)) - 2047);
            }
    }

    // Presence follows the count of shown sections, and a channel needs its own name among them.
    void channelsFromShownCount()
    {
        m_info.m_iSectionNum = 3;
        // The number in a row follows the channel's name, not its place: the third entry gets 3
        // once it is called Y'.
        m_info.ctrlProInfo[2].name = "Y'";
        const QStringList rows = rowsAfterHeader(writeFile(1));
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].left(2), QStringLiteral("0 "));
        QCOMPARE(rows[1].left(2), QStringLiteral("1 "));
        QCOMPARE(rows[2].left(2), QStringLiteral("3 "));  // Y' present, Y not
        QFile rec(recPath());
        QVERIFY(rec.open(QIODevice::ReadOnly));
        // The record file keeps no gap for the absent channels: three waves of 32 bytes make 96.
        QCOMPARE(rec.size(), qint64(3 * 2 * 16));
    }

    void midScaleWave()
    {
        // Mid-scale is the zero level, so this wave must give sixteen zero samples and a zero
        // maximum.
        for (int i = 0; i < 16; ++i)
            gSampleData[0]->GetNode(0)->SamData[i] = 2047;
        const QStringList rows = rowsAfterHeader(writeFile(1));
        QCOMPARE(rows[0].mid(58, 8), QStringLiteral("     0.0"));  // AbsMax
        QFile rec(recPath());
        QVERIFY(rec.open(QIODevice::ReadOnly));
        QCOMPARE(rec.read(32), QByteArray(32, '\0'));
    }

    // The record file has a name of its own: the binary data file is never written here.
    void binaryDataFileUntouched()
    {
        // QFile creates no folders, so the subfolder has to exist before the data file is opened.
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("工程")));
        QFile lmo(m_info.m_strDataFile);
        QVERIFY(lmo.open(QIODevice::WriteOnly));
        lmo.write("VOK-LM-2.0.1-20150715");
        lmo.close();
        m_info.m_strDataFile2.clear();  // text file beside the data file
        writeFile(2);
        QFile back(m_info.m_strDataFile);
        QVERIFY(back.open(QIODevice::ReadOnly));
        QCOMPARE(back.readAll(), QByteArray("VOK-LM-2.0.1-20150715"));
        QCOMPARE(CPeltoDatFile::TextFilePath(m_info), m_dir.filePath(QStringLiteral("工程/1#.TXT")));
        QVERIFY(QFile::exists(m_dir.filePath(QStringLiteral("工程/1#.TXT"))));
        QVERIFY(QFile::exists(m_dir.filePath(QStringLiteral("工程/1#.REC"))));

        m_info.m_strDataFile2 = m_info.m_strDataFile;  // pointed at the data file itself: refused
        writeFile(1);
        // The first readAll left the position at the end; without rewinding, the second comparison
        // would see no bytes.
        QVERIFY(back.seek(0));
        QCOMPARE(back.readAll(), QByteArray("VOK-LM-2.0.1-20150715"));
    }

    // Rows written without a head are left out of the text file, but the waves of the five
    // channels still reach the record file, 5 x 32 = 160 bytes. A text size of 0 also needs
    // OpenFiles to empty any t.TXT from an earlier test.
    void rowsBeforeHeadGoNowhere()
    {
        CPeltoDatFile w(&m_info);
        w.OpenFiles();
        w.WriteRecord(0);
        w.CloseFiles();
        QCOMPARE(QFileInfo(textPath()).size(), qint64(0));
        QCOMPARE(QFileInfo(recPath()).size(), qint64(5 * 32));
        QVERIFY(w.LoadData());
    }
};

// Runs with a core application, so the test needs no display.
QTEST_GUILESS_MAIN(TstPeltoDatFile)
#include "tst_peltodatfile.moc"
