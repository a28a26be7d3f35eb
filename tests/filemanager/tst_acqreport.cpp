// The acquisition-side report: page files and their names, the section picture's colours and rows,
// the scales' rules, and inputs that give nothing to draw.
#include "acquisition/AppModel.h"
#include "analysis/PdfTools.h"
#include "core/CtrlInfo.h"
#include "core/Fonts.h"
#include "core/Globals.h"
#include "core/SampleDataList.h"
#include "datafiles/RunFixture.h"
#include "filemanager/report/AcqReport.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <algorithm>
#include <csignal>
#include <sys/resource.h>

using namespace AcqReport;

namespace {

// Checks the acquisition-side report from both ends: whole pages are written to a temporary folder
// and read back as text or pixels, and single sections are painted into a small image whose
// colours are known in advance. makeTest() or oneNodeTest() first fills the global record
// gCtrlInfo and the lists gSampleData, which the drawing then reads unless a Source is handed to
// it. The tests share these globals, so a test that draws builds its own record first, and
// cleanup() empties them afterwards. Some PDF checks need the pdfinfo and pdftotext programs.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Gives the program's standard output, or an empty string when it cannot be started or takes
// longer than 30 s. A missing tool therefore shows up as a failed text check in the caller, with
// nothing in the message.
QString run(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Builds a run with the sections marked in `use`, then sets the head's values on top of it. The
// order matters: the record is reset first and the fixture fills it next, so the fixed texts, date
// and time have to come last to be the ones a test can look for.
void makeTest(const std::vector<bool> &use, int steps)
{
    gCtrlInfo = CCtrlInfo();
    RunFixture::makeRun(gCtrlInfo, use, steps, 1024);
    gCtrlInfo.m_strProject = QStringLiteral("滨江大桥工程");
    gCtrlInfo.m_strBuildUnit = QStringLiteral("BuilderCo");
    gCtrlInfo.m_strHoleName = QStringLiteral("P12");
    gCtrlInfo.m_fHoleDepth = 20.0f;
    gCtrlInfo.m_iStep = 100;
    gCtrlInfo.m_fInterval = 2.0f;
    gCtrlInfo.m_strTestDate = QStringLiteral("2020-01-02");
    gCtrlInfo.m_strTestTime = QStringLiteral("03:04:05");
}

// One node of section `section`: samples j = 1..50 strong (level 14), 51..100 level 5, j = 101..150
// a small deviation (level 2, background with the mud compensation), the rest mid level; n = 200
// samples across the column (velocity 10 mm/us, interval 2 us, 2000 mm).
void oneNodeTest(int section)
{
    gCtrlInfo = CCtrlInfo();
    for (int s = 0; s < 5; ++s)
        gCtrlInfo.ctrlProInfo[s].bUse = s == section;
    gCtrlInfo.m_iHoleDiameter = 2000;
    gCtrlInfo.m_fInterval = 2.0f;
    gCtrlInfo.m_iWaveLen = 512;
    gCtrlInfo.m_fHoleDepth = 0.9999f;   // with a 100 mm step: 11 rows
    gCtrlInfo.m_iStep = 100;
    gCtrlInfo.m_iSampleDown = 0;
    RunFixture::newLists(gSampleData, 512);
    std::vector<quint16> wave(512, 2048);
    // Judging by scaleRules(), where an offset of 136 from 2047 counts as d = 408, the offset is
    // tripled. The 100 used for the small deviation below thus gives d = 300, under that limit,
    // which is why the mud compensation turns it into background.
    for (int j = 1; j <= 50; ++j)
        wave[size_t(j)] = 2047 + 682;
    for (int j = 51; j <= 100; ++j)
        wave[size_t(j)] = 2047 - 241;
    for (int j = 101; j <= 150; ++j)
        wave[size_t(j)] = 2047 + 100;
    gSampleData[section]->AddWaveNode(wave.data(), 1.0f, 0.0f, 0.0f, 100.0f, 512);
    // The picture takes the velocity from the node, not from the record, so the velocity cases
    // further down change it here too.
    gSampleData[section]->GetCurNode()->Velocity = 10.0f;
}

QImage picture(int section)
{
    // The width equals the 200 samples of oneNodeTest(), so one pixel column shows one sample and
    // a test can work out the sample from x.
    QImage img(200, 110, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    DrawSegPicture(&p, img.rect(), gCtrlInfo, gSampleData[section], section);
    return img;
}

} // namespace

class TestAcqReport : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { InstallFontSubstitutions(); }
    // Qt Test calls this after each data row, also when a check failed and left the test early.
    // That is why tests may leave the record, the lists and the opened-file flag changed.
    // gLanguage is not restored here; a test that changes it must put it back itself.
    void cleanup()
    {
        RunFixture::clearLists();
        gCtrlInfo = CCtrlInfo();
        CAppModel::Instance()->m_ctrlParam.bFileOpened = false;
    }

    void reportPaths_data()
    {
        // `format` picks the extension (0 PDF, 1 PNG, 2 JPG, 7 BMP). One that already fits,
        // whatever its case, is kept; another is replaced, and a missing one added, in capitals. A
        // `first` of 2 puts "+2" ahead of the extension, while 0 adds nothing.
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("first");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("pdf");
        QTest::newRow("pdf keeps a name of any case") << "/d/P12.Pdf" << 0 << 0 << "/d/P12.Pdf" << "/d/P12.PDF";
        QTest::newRow("txt becomes PNG") << "/d/P12.txt" << 1 << 0 << "/d/P12.PNG" << "/d/P12.PDF";
        QTest::newRow("jpeg") << "/d/P12.LMO" << 2 << 0 << "/d/P12.JPG" << "/d/P12.PDF";
        QTest::newRow("bmp from no extension") << "/d/P12" << 7 << 0 << "/d/P12.BMP" << "/d/P12.PDF";
        QTest::newRow("second page file") << "/d/P12.PDF" << 0 << 2 << "/d/P12+2.PDF" << "/d/P12+2.PDF";
        QTest::newRow("second page, picture") << "/d/P12.png" << 1 << 2 << "/d/P12+2.png" << "/d/P12+2.PDF";
    }
    void reportPaths()
    {
        QFETCH(QString, path);
        QFETCH(int, format);
        QFETCH(int, first);
        QFETCH(QString, expected);
        QFETCH(QString, pdf);
        QCOMPARE(ReportPath(path, format, first), expected);
        // The PDF's name is derived from the finished page name, so it carries the page suffix
        // along: "/d/P12.png" with page 2 becomes "/d/P12+2.png" and then "/d/P12+2.PDF".
        QCOMPARE(PdfPathOf(ReportPath(path, format, first)), pdf);
    }

    void pdfPagesOfTwoAndFourSections_data()
    {
        QTest::addColumn<int>("sections");
        QTest::addColumn<int>("files");
        QTest::newRow("two sections, one file") << 2 << 1;
        QTest::newRow("four sections, two files") << 4 << 2;
    }
    void pdfPagesOfTwoAndFourSections()
    {
        QFETCH(int, sections);
        QFETCH(int, files);
        // Two sections select the first pair alone and four add the second pair; the fifth section
        // stays off in both rows.
        makeTest({true, true, sections > 2, sections > 3, false}, 60);
        QTemporaryDir dir;
        int lastProgress = -1;
        const QStringList written =
            SaveTestReportPages(dir.filePath("P12.PDF"), 0, false, [&](int v) { lastProgress = v; });
        QCOMPARE(written.size(), files);
        for (const QString &f : written)
            QFile::copy(f, QString::fromLocal8Bit(qgetenv("PILE_TEST_OUTPUT")) + "/acqreport-" + QFileInfo(f).fileName());
        QCOMPARE(written.first(), dir.filePath("P12.PDF"));
        if (files == 2)
            QCOMPARE(written.last(), dir.filePath("P12+2.PDF"));
        // The last value reported is 25 after one page file and 50 after two, so a caller must not
        // wait for 100 from this call.
        QCOMPARE(lastProgress, files == 2 ? 50 : 25);
        for (const QString &f : written) {
            const QString info = run("pdfinfo", {f});
            // The line end after the 1 keeps a count such as 10 or 12 from passing.
            QVERIFY2(info.contains(QRegularExpression("Pages:\\s+1\\n")), qPrintable(info));
            // A4 is 210 x 297 mm, which is 595.28 x 841.89 points at 72 to the inch. The pattern
            // accepts both the cut 841 and the rounded 842.
            QVERIFY2(info.contains(QRegularExpression("Page size:\\s+595(\\.\\d+)? x 84[12](\\.\\d+)? pts \\(A4\\)")), qPrintable(info));
            // The text layer reads as typed (no radicals for the ideographs), without the layout's blanks.
            const QString text = run("pdftotext", {f, "-"}).remove(QRegularExpression("\\s"));
            // The range covers the two Unicode blocks of CJK and Kangxi radicals. A sign such as 工
            // exists there as a look-alike with its own code, and text extracted that way would
            // look right but not be found by the search for 工程名称.
            for (const QChar c : text)
                QVERIFY2(c.unicode() < 0x2E80 || c.unicode() > 0x2FDF, qPrintable(text));
            for (const char *t : {"工程名称", "检测时间", "施工单位", "检测孔(槽)号", "设计孔(槽)径", "顶部标高", "司机",
                                  "业主代表", "滨江大桥工程", "BuilderCo", "-1600"})
                QVERIFY2(text.contains(QString::fromUtf8(t)), qPrintable(QString::fromUtf8(t) + "\n" + text));
            QVERIFY2(text.contains(QDate::currentDate().toString("yyyy-MM-dd")), qPrintable(text));
        }
        const QString second = run("pdftotext", {written.last(), "-"});
        // With four sections the last file must carry the second pair, recognised by its Y axis;
        // with two the single file carries X.
        QVERIFY2(second.contains(files == 2 ? "Y(mm)" : "X(mm)"), qPrintable(second));
        // The head shows the moment of drawing; the record keeps the test's own date and time.
        QCOMPARE(gCtrlInfo.m_strTestDate, QStringLiteral("2020-01-02"));
        QCOMPARE(gCtrlInfo.m_strTestTime, QStringLiteral("03:04:05"));
    }

    // The English page: title, head and signature labels in English; the project name, the
    // operator's own text, is the only Chinese left on it.
    void englishPage()
    {
        makeTest({true, true, false, false, false}, 40);
        QTranslator english;
        QVERIFY(english.load(QStringLiteral(":/Language/English.qm")));
        QVERIFY(QCoreApplication::installTranslator(&english));
        gLanguage = 1;
        QTemporaryDir dir;
        const QStringList written = SaveTestReportPages(dir.filePath("E12.PDF"), 0, false);
        // Undone before the first check on the result: a failed check returns at once, and the
        // later tests would then run in English with a pointer to a destroyed translator.
        QCoreApplication::removeTranslator(&english);
        gLanguage = 0;
        QCOMPARE(written, QStringList{dir.filePath("E12.PDF")});
        QString text = PdfTools::text(written.first());
        for (const char *want : {"VOK-ZEP Pore Forming Quality Inspection Report", "Project Name", "Detect Time",
                                 "Construct Unit", "Project ID", "Hole ID", "Hole Dia", "Hole Depth", "Evaluation",
                                 "Driver", "Detect People", "Quality Inspector", "Supervisor", "Owner"})
            QVERIFY2(text.contains(QLatin1String(want)), qPrintable(QLatin1String(want) + "\n" + text));
        QVERIFY(text.contains(gCtrlInfo.m_strProject));
        text.remove(gCtrlInfo.m_strProject);
        QVERIFY2(PdfTools::cjk(text).isEmpty(), qPrintable(PdfTools::cjk(text)));
    }

    void pngPageHasThePictures()
    {
        makeTest({true, true, false, false, false}, 40);
        QTemporaryDir dir;
        const QStringList written = SaveTestReportPages(dir.filePath("P12.txt"), 1, false);
        // Asking for a picture writes the PDF as well, and the PDF comes first in the list, so
        // last() below is the picture.
        QCOMPARE(written, QStringList({dir.filePath("P12.PDF"), dir.filePath("P12.PNG")}));
        const QImage page(written.last());
        QVERIFY(!page.isNull());
        QCOMPARE(page.pixel(page.width() / 2, 3), qRgb(255, 255, 255));
        // Palette colours in the picture band; the control page without sections has none.
        auto paletteCount = [](const QImage &img) {
            int n = 0;
            // Looks at every seventh pixel between 20 % and 80 % of the height and counts those in
            // the colour of a sample at rest (2048). That is the background of a section's
            // picture, so it covers a large area wherever one is drawn.
            for (int y = img.height() / 5; y < img.height() * 4 / 5; y += 7)
                for (int x = 0; x < img.width(); x += 7)
                    n += LevelColour(SampleLevel(2048, false), false) == img.pixel(x, y) ? 1 : 0;
            return n;
        };
        QVERIFY(paletteCount(page) > 100);
        for (CtrlProInfo &s : gCtrlInfo.ctrlProInfo)
            s.bUse = false;
        const QStringList empty = SaveTestReportPages(dir.filePath("E.png"), 1, false);
        QCOMPARE(paletteCount(QImage(empty.last())), 0);
    }

    // A card with room for less than the page files: each is cut at some byte on the way and counts
    // as not written, and the files of an earlier report stay byte for byte.
    void cutFilesLeaveTheEarlierOnes()
    {
        makeTest({true, true, false, false, false}, 40);
        QTemporaryDir dir;
        const QStringList earlier = SaveTestReportPages(dir.filePath("P12.txt"), 1, false);
        QCOMPARE(earlier, QStringList({dir.filePath("P12.PDF"), dir.filePath("P12.PNG")}));
        QList<QByteArray> before;
        for (const QString &f : earlier)
            before << readAll(f);
        // Another project name makes the new pages differ from the earlier ones, so that old and
        // new files can be told apart by their bytes.
        gCtrlInfo.m_strProject = QStringLiteral("另一个工程");
        // By default this signal ends the process when a file grows past the limit. Ignored, the
        // write fails with an error instead, much as on a full card.
        signal(SIGXFSZ, SIG_IGN);
        rlimit saved {};
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit card = saved;
        // Half of the smaller file cuts both: with 60000 and 40000 bytes the limit is 20000.
        // Lowering just the soft limit lets the saved value be put back without special rights.
        card.rlim_cur = rlim_t(std::min(before[0].size(), before[1].size()) / 2);
        QVERIFY(setrlimit(RLIMIT_FSIZE, &card) == 0);
        const QStringList written = SaveTestReportPages(dir.filePath("P12.txt"), 1, false);
        // Put back before the checks, since a failed one leaves the test and the limit would stay
        // for the rest of the process.
        setrlimit(RLIMIT_FSIZE, &saved);
        QCOMPARE(written, QStringList());
        for (int i = 0; i < earlier.size(); ++i)
            QVERIFY2(readAll(earlier[i]) == before[i], qPrintable(earlier[i]));
        // Also shows that the failed attempt left no visible partial file beside the two reports.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"P12.PDF", "P12.PNG"}));
        // Room again: both replaced.
        QCOMPARE(SaveTestReportPages(dir.filePath("P12.txt"), 1, false), earlier);
        QVERIFY(readAll(earlier[0]) != before[0]);
    }

    // The pages are drawn from the record and lists they are given: the test in hand is neither read
    // nor changed, not even for a moment while a page is drawn (the live views read it meanwhile).
    void drawsFromTheGivenSourceOnly()
    {
        makeTest({true, true, false, false, false}, 40);
        const CCtrlInfo given = gCtrlInfo;
        // The record is copied, while the lists are the ones the globals refer to. Switching off
        // the global sections afterwards therefore leaves the source with its own selection.
        Source src{given, {}};
        for (int s = 0; s < 5; ++s)
            src.lists[s] = gSampleData[s];
        for (CtrlProInfo &s : gCtrlInfo.ctrlProInfo)
            s.bUse = false;
        // An unlikely value as a marker: the progress callback reads it back during the drawing,
        // so even a short swap of the global record would be noticed.
        gCtrlInfo.m_fSegScale = 777.0f;
        QList<float> seen;
        QTemporaryDir dir;
        const QStringList written =
            SaveTestReportPages(src, dir.filePath("S.txt"), 1, false, [&](int) { seen << gCtrlInfo.m_fSegScale; });
        QCOMPARE(written.size(), 2);
        // Without a single progress call the loop below would check nothing and pass.
        QVERIFY(!seen.isEmpty());
        for (float v : seen)
            QCOMPARE(v, 777.0f);
        QCOMPARE(gCtrlInfo.m_fSegScale, 777.0f);
        const QImage page(written.last());
        int coloured = 0;
        for (int y = page.height() / 5; y < page.height() * 4 / 5; y += 7)
            for (int x = 0; x < page.width(); x += 7)
                coloured += LevelColour(SampleLevel(2048, false), false) == page.pixel(x, y) ? 1 : 0;
        QVERIFY(coloured > 100);   // the given record's sections, though the one in hand has none
    }

    void pictureColoursByLevel_data()
    {
        QTest::addColumn<int>("section");
        QTest::addColumn<int>("mode");     // display mode
        QTest::addColumn<bool>("mud");
        QTest::addColumn<int>("x");        // pixel column probed
        QTest::addColumn<QRgb>("colour");
        const QRgb grey170 = qRgb(170, 170, 170);
        // Even section: sample j at position n - j, so the strong samples are at the right.
        QTest::newRow("X strong") << 0 << 2 << false << 175 << qRgb(210, 0, 0);
        // Traced: column 125 is sample 200 - 125 = 75, within 51..100. In the same way 175 gives
        // sample 25, 75 gives 125 and 25 gives 175, one in each group of samples.
        QTest::newRow("X level 5") << 0 << 2 << false << 125 << qRgb(30, 255, 57);
        QTest::newRow("X small deviation") << 0 << 2 << false << 75 << qRgb(0, 88, 215);
        QTest::newRow("X small deviation, mud on") << 0 << 2 << true << 75 << qRgb(0, 118, 245);
        QTest::newRow("X background") << 0 << 2 << false << 25 << qRgb(0, 118, 245);
        QTest::newRow("grey: strong is black") << 0 << 3 << false << 175 << qRgb(0, 0, 0);
        QTest::newRow("grey: level 5") << 0 << 3 << false << 125 << grey170;
        QTest::newRow("grey: background white") << 0 << 3 << false << 25 << qRgb(255, 255, 255);
        // Odd section: mirrored.
        QTest::newRow("X' strong at the left") << 1 << 2 << false << 25 << qRgb(210, 0, 0);
        // Here sample j lies at position j, so column 175 is sample 175, one of those at rest.
        QTest::newRow("X' background at the right") << 1 << 2 << false << 175 << qRgb(0, 118, 245);
    }
    void pictureColoursByLevel()
    {
        QFETCH(int, section);
        QFETCH(int, mode);
        QFETCH(bool, mud);
        QFETCH(int, x);
        QFETCH(QRgb, colour);
        oneNodeTest(section);
        // Must follow oneNodeTest(), which resets the whole record and with it the display mode
        // and the mud option.
        gCtrlInfo.m_iDisplayMode = mode;
        gCtrlInfo.m_fWaveOption = mud ? 1.0f : 0.0f;
        const QImage img = picture(section);
        // Depth mode 0: the first row is at the bottom (11 rows of 10 px); the top stays white.
        QCOMPARE(QColor(img.pixel(x, 105)), QColor(colour));
        QCOMPARE(img.pixel(x, 5), qRgb(255, 255, 255));
    }

    void rowsFromTheTopInDepthMode()
    {
        oneNodeTest(0);
        gCtrlInfo.m_iSampleDown = 1;
        QImage img = picture(0);
        QCOMPARE(img.pixel(175, 5), qRgb(210, 0, 0));
        QCOMPARE(img.pixel(175, 105), qRgb(255, 255, 255));
        // An opened file always climbs from the bottom.
        CAppModel::Instance()->m_ctrlParam.bFileOpened = true;
        // The top-down setting is still 1 here, so the changed direction comes from the
        // opened-file flag alone.
        img = picture(0);
        QCOMPARE(img.pixel(175, 105), qRgb(210, 0, 0));
    }

    void degenerateInputsDrawNothing_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("velocity 0") << "velocity";
        QTest::newRow("interval 0") << "interval";
        QTest::newRow("depth step 0") << "step";
        QTest::newRow("no steps") << "empty";
        QTest::newRow("section not selected") << "unselected";
        QTest::newRow("negative velocity") << "negative";
    }
    void degenerateInputsDrawNothing()
    {
        QFETCH(QString, what);
        oneNodeTest(0);
        // Each case spoils one value of a record that otherwise draws, so an all-white picture can
        // be put down to that value.
        if (what == "velocity")
            gSampleData[0]->GetCurNode()->Velocity = 0.0f;
        else if (what == "negative")
            gSampleData[0]->GetCurNode()->Velocity = -3.0f;
        else if (what == "interval")
            gCtrlInfo.m_fInterval = 0.0f;
        else if (what == "step")
            gCtrlInfo.m_iStep = 0;
        else if (what == "empty")
            RunFixture::newLists(gSampleData, 512);
        else
            gCtrlInfo.ctrlProInfo[0].bUse = false;
        QImage img = picture(0);
        QImage white(img.size(), img.format());
        white.fill(Qt::white);
        QCOMPARE(img, white);
        // The scales and axes with the same record end as well.
        QPainter p(&img);
        DrawDepthScale(p, img.rect(), gCtrlInfo, 50.0f);
        DrawDistanceAxis(p, 0, QRect(0, 0, 200, 40), gCtrlInfo, 0.0f, 0.0f, 1, 50.0f);
        DrawDistanceAxis(p, 1, QRect(0, 0, 3, 40), gCtrlInfo, 0.0f, 2000.0f, 5, 50.0f);
        DrawDistanceAxisOpt(p, 0, QRect(0, 0, 2, 40), gCtrlInfo, 0.0f, 3.0f, 2);
        // Nothing is compared from the scales on; reaching the end is the check. A depth of 0 with
        // a negative scale is the last input that must not keep the drawing in a loop.
        gCtrlInfo.m_fHoleDepth = 0.0f;
        DrawDepthScale(p, img.rect(), gCtrlInfo, -50.0f);
    }

    void oneStepManySamples()
    {
        oneNodeTest(0);
        gSampleData[0]->GetCurNode()->Velocity = 0.0001f;   // n would be far above 20480
        QCOMPARE(PictureSamples(2000, 0.0001f, 2.0f), 20480);
        const QImage img = picture(0);
        // Column 100 of 200 falls near sample 10240 of 20480, far beyond the 512 recorded ones.
        // Such positions must come out as level 0 and not be read from the wave.
        QCOMPARE(img.pixel(100, 105), LevelColour(0, false));
    }

    void scaleRules()
    {
        QCOMPARE(DistanceLabelStep(0, 2000), 400);
        QCOMPARE(DistanceLabelStep(0, 150), 50);
        QCOMPARE(DistanceLabelStep(0, 0), 0);
        QCOMPARE(PictureSamples(2000, 10.0f, 2.0f), 200);
        QCOMPARE(PictureSamples(2001, 10.0f, 2.0f), 200);   // the diameter is halved to whole mm first
        QCOMPARE(SampleLevel(2047 + 136, true), 0);           // d = 408: background with the compensation
        QVERIFY(SampleLevel(2047 + 136, false) > 0);
        // One count further (137) both calls agree: the compensation blanks small deviations but
        // leaves the levels above its limit as they are.
        QCOMPARE(SampleLevel(2047 + 137, true), SampleLevel(2047 + 137, false));
        // Both ends of the 12-bit range stop at the top level, 14, which an offset of 682 already
        // reaches in oneNodeTest().
        QCOMPARE(SampleLevel(0, false), 14);
        QCOMPARE(SampleLevel(4095, false), 14);
        struct Mark {
            float depth, design, step;
            bool mark;
        } marks[] = {
            {3.0f, 20.0f, 0.1f, true}, {3.5f, 20.0f, 0.1f, false}, {0.5f, 1.0f, 0.1f, false},
            {0.0f, 1.0f, 0.0f, false}, {0.9f, 0.9f, 0.0f, false},
        };
        // A whole metre such as 3.0 gets a mark and 3.5 does not. The two rows with a step of 0
        // fix the answer for that input as no mark.
        for (const Mark &m : marks)
            QCOMPARE(IsScaleMark(m.depth, m.design, m.step), m.mark);
        // Labels of a shallow design depth carry two decimals; the step test is on the whole metres.
        QCOMPARE(IsScaleMark(5.0f, 1.0f, 1.0f), true);
    }
};

QTEST_MAIN(TestAcqReport)
#include "tst_acqreport.moc"
