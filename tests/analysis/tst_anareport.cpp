// The four PDF reports of a hole: names beside the data file, one A4 page each, the head texts as
// text of the page, the Chinese labels drawn with real glyphs and the English ones on the English
// screen, colour and grey pictures where the page layout puts them, the span and depth grid, and
// reports that cannot be written reported as such with an older report left as it was.
#include "AnaTestUtil.h"
#include "HoleFileBuilder.h"
#include "PdfTools.h"

#include "analysis/AnaParam.h"
#include "analysis/AnaReport.h"
#include "analysis/HoleDataFile.h"
#include "core/Globals.h"
#include "core/SafeSave.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <cmath>
#include <limits>

namespace {
constexpr int kDpi = 100;
constexpr double kScale = kDpi / 300.0;

QRect toPixels(const QRectF &dots)
{
    return QRect(int(dots.left() * kScale), int(dots.top() * kScale), int(dots.width() * kScale),
                 int(dots.height() * kScale));
}

// Pixels darker than mid-grey inside the rectangle.
int ink(const QImage &img, const QRect &r)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (img.valid(x, y) && qGray(img.pixel(x, y)) < 128)
                ++n;
    return n;
}

// Pixels of a clear colour (not a grey) inside the rectangle.
int coloured(const QImage &img, const QRect &r)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            if (!img.valid(x, y))
                continue;
            const QColor c = img.pixelColor(x, y);
            if (std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 60)
                ++n;
        }
    return n;
}

QImage crop(const QImage &img, const QRect &r) { return img.copy(r); }

// The encoded pixels of every picture a PDF file holds, as the page writer stored them.
QList<QByteArray> imageStreams(const QByteArray &pdf)
{
    QList<QByteArray> out;
    for (qsizetype at = pdf.indexOf("/Subtype /Image"); at >= 0; at = pdf.indexOf("/Subtype /Image", at + 1)) {
        const qsizetype begin = pdf.indexOf("stream\n", at);
        const qsizetype end = begin < 0 ? -1 : pdf.indexOf("endstream", begin);
        if (end > begin)
            out << pdf.mid(begin + 7, end - begin - 7);
    }
    return out;
}
} // namespace

class TstAnaReport : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // A hole of 50 m design depth, 2000 mm design diameter, traces from 5 m to 24.5 m.
    bool load(CHoleDataFile &o, const QString &folder, const QString &name)
    {
        HoleFileBuilder::Spec s;
        s.traces = 40;
        s.samples = 512;
        s.holeDepth = 50.0f;
        s.elevation = 3.25f;
        s.project = QStringLiteral("桩基工程");
        s.hole = QStringLiteral("P1");
        s.depth = [](int, int t) { return 5.0f + 0.5f * t; };
        s.wall = [](int, int t) { return 600.0f + 4.0f * t; };
        const QString path = folder + QLatin1Char('/') + name;
        if (!writeFile(path, HoleFileBuilder::container(s)))
            return false;
        o.SetPath(path);
        return o.ReadLMOFile() == 1;
    }

    QStringList reportPaths(const QString &folder, const QString &base)
    {
        QStringList p;
        for (const QString &s : CAnaReport::ReportSuffixes())
            p << folder + QStringLiteral("/S") + base + s;
        return p;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // As the analysis window sets it: the data files' texts are GBK.
        gAnaParam.m_nCodecFlag = 1;
    }

    void fourReports()
    {
        CHoleDataFile o;
        QVERIFY(load(o, m_dir.path(), QStringLiteral("P12.A.LMO")));
        CAnaReport r;
        gAnaParam.m_strSaveInfo.clear();
        QVERIFY(r.PrintPdf(o));
        const QStringList paths = reportPaths(m_dir.path(), QStringLiteral("P12"));
        QCOMPARE(r.m_strWritten, paths);
        QVERIFY(r.m_strFailed.isEmpty());
        QVERIFY(gAnaParam.m_strSaveInfo.endsWith(QStringLiteral("正在保存 SP12BW+2.PDF 文件中...")));
        for (const CChannelPane &p : o.m_pPanes)
            QVERIFY(!p.m_pReportImage);

        const float L = r.m_fMarginLeft, W = r.m_fTableWidth, R = r.m_fRowHeight, top = r.m_fTableTop;
        const float M = L + W / 2, Q = r.m_fPicHeight, y5 = top + 5 * R;
        for (int k = 0; k < 4; ++k) {
            const QString &pdf = paths[k];
            QVERIFY2(QFileInfo::exists(pdf), qPrintable(pdf));
            const QImage page = PdfTools::render(pdf, PdfTools::outDir() + QStringLiteral("/report-%1").arg(k), kDpi);
            const QString info = PdfTools::info(pdf);
            QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))), qPrintable(info));
            QVERIFY2(info.contains(QStringLiteral("(A4)")), qPrintable(info));
            // Shared CJK glyphs come back as their compatibility forms.
            const QString text = PdfTools::text(pdf).normalized(QString::NormalizationForm_KC);
            for (const QString &want : {QStringLiteral("VOK-ZEP成孔(槽)质量检测报告"), QStringLiteral("项目编号"),
                                        QStringLiteral("P12"), QStringLiteral("桩基工程"), QStringLiteral("2000 mm"),
                                        QStringLiteral("50.000 m"), QStringLiteral("-46.75 m"), QStringLiteral("业主代表"),
                                        QString::fromLatin1(k % 2 == 0 ? "X'(mm)" : "Y'(mm)")})
                QVERIFY2(text.contains(want), qPrintable(want + QStringLiteral(" in ") + pdf + QStringLiteral(":\n") + text));
            QVERIFY(text.contains(QRegularExpression(QStringLiteral("\\bP1\\b"))));
            // The text layer as typed: the ideographs themselves, never a radical that looks alike.
            const QString typed = PdfTools::text(pdf);
            for (const QString &want : {QStringLiteral("工程名称"), QStringLiteral("项目编号"), QStringLiteral("桩基工程")})
                QVERIFY2(typed.contains(want), qPrintable(want + QStringLiteral(" in ") + pdf + QStringLiteral(":\n") + typed));
            for (QChar c : typed)
                QVERIFY2(c.unicode() < 0x2E80 || c.unicode() > 0x2FDF, qPrintable(QString::number(c.unicode(), 16)));

            QVERIFY2(qAbs(page.width() - 827) <= 1 && qAbs(page.height() - 1169) <= 1, "an A4 page at 100 dpi");
            // Both pictures start 5 m down a 50 m axis: a tenth of the picture height below its top.
            const CChannelPane &left = o.m_pPanes[k % 2 == 0 ? 0 : 2];
            const float yTop = y5 + 0.1f * Q, h = left.m_fRptImageHeight, w = left.m_fRptImageWidth;
            QVERIFY(w > 100.0f && h > 100.0f);
            const QRect leftBody = toPixels(QRectF(M - left.m_fRptOffset - w + 10, yTop + 10, w - 20, h - 20));
            const QRect rightBody = toPixels(QRectF(M + left.m_fRptOffset + 10, yTop + 10, w - 20, h - 20));
            const QRect above = toPixels(QRectF(M - left.m_fRptOffset - w + 10, yTop - 30, w - 20, 20));
            const bool colour = k < 2;
            QVERIFY2((coloured(page, leftBody) > leftBody.width() * leftBody.height() / 2) == colour, qPrintable(pdf));
            QVERIFY2((coloured(page, rightBody) > rightBody.width() * rightBody.height() / 2) == colour, qPrintable(pdf));
            QCOMPARE(coloured(page, above), 0);
            if (!colour)
                QVERIFY(ink(page, leftBody) > 0);
        }
        QVERIFY(PdfTools::fonts(paths[0]).contains(QStringLiteral("CJK")));
    }

    // The English reports: the title and every label of the head and of the signature rows in
    // English; the only Chinese left is the operator's own texts.
    void englishReports()
    {
        QTranslator english;
        QVERIFY(english.load(QStringLiteral(":/Language/English.qm")));
        QVERIFY(QCoreApplication::installTranslator(&english));
        gLanguage = 1;
        CHoleDataFile o;
        CAnaReport r;
        const bool printed = load(o, m_dir.path(), QStringLiteral("E12.LMO")) && r.PrintPdf(o);
        QCoreApplication::removeTranslator(&english);
        gLanguage = 0;
        QVERIFY(printed);
        QCOMPARE(r.m_strWritten, reportPaths(m_dir.path(), QStringLiteral("E12")));
        for (const QString &pdf : r.m_strWritten) {
            QString text = PdfTools::text(pdf);
            for (const QString &want :
                 {"VOK-ZEP Pore Forming Quality Inspection Report", "Project Name", "Detect Time", "Construct Unit",
                  "Project ID", "Hole ID", "Hole Dia", "Hole Depth", "Evaluation", "Driver", "Detect People",
                  "Quality Inspector", "Supervisor", "Owner"})
                QVERIFY2(text.contains(want), qPrintable(want + QStringLiteral(" in ") + pdf + QStringLiteral(":\n") + text));
            QVERIFY(text.contains(o.m_strProjectName) && text.contains(o.m_strBuildUnit));
            text.remove(o.m_strProjectName).remove(o.m_strBuildUnit);
            QVERIFY2(PdfTools::cjk(text).isEmpty(), qPrintable(PdfTools::cjk(text) + QStringLiteral(" in ") + pdf));
        }
    }

    // Each page holds exactly the pictures of its own two sections, colour or grey, the same as the
    // panes build them one by one: the pictures of a save are built beside the writing of the
    // previous one, on another thread.
    void picturesOfEachPage()
    {
        HoleFileBuilder::Spec s;
        s.traces = 60;
        s.samples = 512;
        s.holeDepth = 40.0f;
        s.depth = [](int, int t) { return 2.0f + 0.5f * t; };
        s.wall = [](int c, int t) { return 500.0f + 150.0f * c + 3.0f * t; };
        s.sample = [](int c, int t, int k) { return (c * 577 + t * 31 + k * (5 + c)) % 1800 - 900; };
        const QString path = m_dir.filePath(QStringLiteral("E5.LMO"));
        QVERIFY(writeFile(path, HoleFileBuilder::container(s)));
        CHoleDataFile o;
        o.SetPath(path);
        QVERIFY(o.ReadLMOFile() == 1);
        CAnaReport r;
        QVERIFY(r.PrintPdf(o));
        QCOMPARE(r.m_strWritten.size(), 4);

        // The pictures of each page built alone, stored by a bare page as the report stores them.
        const auto alone = [&](int channel, bool bw) {
            CChannelPane *pane = o.PaneOfChannel(channel);
            if (!pane)
                return QByteArray();
            bw ? pane->MakeReportImageBW() : pane->MakeReportImage();
            const QImage picture = *pane->m_pReportImage;
            pane->FreeReportImage();
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            {
                QPdfWriter pdf(&buffer);
                pdf.setResolution(300);
                QPainter p(&pdf);
                p.drawImage(QPoint(0, 0), picture);
            }
            const QList<QByteArray> streams = imageStreams(bytes);
            return streams.size() == 1 ? streams.first() : QByteArray();
        };
        QList<QByteArray> expected;
        for (int k = 0; k < 4; ++k)
            for (int side = 0; side < 2; ++side) {
                expected << alone((k % 2 == 0 ? 0 : 2) + side, k >= 2);
                QVERIFY(expected.last().size() > 1000);
            }
        for (int i = 0; i < expected.size(); ++i)
            for (int j = i + 1; j < expected.size(); ++j)
                QVERIFY2(expected[i] != expected[j], "every picture of a save differs from the others");
        for (int k = 0; k < 4; ++k) {
            const QList<QByteArray> got = imageStreams(readFile(r.m_strWritten[k]));
            QCOMPARE(got.size(), 2);
            QVERIFY2(got.contains(expected[2 * k]) && got.contains(expected[2 * k + 1]), qPrintable(r.m_strWritten[k]));
        }
    }

    // The labels are real glyphs: two labels of four different characters in cells of one width
    // differ (missing glyphs would be the same four boxes), and a page without texts has no ink there.
    void labelsRendered()
    {
        CHoleDataFile o;
        QVERIFY(load(o, m_dir.path(), QStringLiteral("G.LMO")));
        CAnaReport r;
        QVERIFY(r.PrintPdf(o));
        const QString control = m_dir.filePath(QStringLiteral("control.pdf"));
        {
            QPdfWriter pdf(control);
            pdf.setResolution(300);
            pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
            QPainter p;
            QVERIFY(p.begin(&pdf));
            r.DrawFrame(p);
            QVERIFY(p.end());
        }
        const QImage page = PdfTools::render(m_dir.filePath(QStringLiteral("SG.PDF")), PdfTools::outDir() + "/report-labels", kDpi);
        const QImage blank = PdfTools::render(control, PdfTools::outDir() + "/report-control", kDpi);
        const float L = r.m_fMarginLeft, W = r.m_fTableWidth, R = r.m_fRowHeight, top = r.m_fTableTop;
        const QRect project = toPixels(QRectF(L + 12, top + 12, W / 8 - 24, R - 24));   // 工程名称
        const QRect unit = toPixels(QRectF(L + 12, top + R + 12, W / 8 - 24, R - 24));  // 施工单位
        QVERIFY(ink(page, project) > 20);
        QVERIFY(ink(page, unit) > 20);
        QCOMPARE(ink(blank, project), 0);
        QCOMPARE(ink(blank, unit), 0);
        QVERIFY(crop(page, project) != crop(page, unit));
    }

    void scales_data()
    {
        QTest::addColumn<float>("depth");
        QTest::addColumn<int>("diameter");
        QTest::addColumn<double>("step");
        QTest::addColumn<QStringList>("spanLabels");
        const QStringList d1200 = {"0", "-400", "-800", "-1200", "0", "400", "800", "1200"};
        QTest::newRow("10 m: every metre") << 10.0f << 1200 << 1.0 << d1200;
        QTest::newRow("30 m: 1.5 rounds up to 2") << 30.0f << 1200 << 2.0 << d1200;
        QTest::newRow("50 m: 2.5 rounds up to 3") << 50.0f << 1200 << 3.0 << d1200;
        QTest::newRow("5 m: raised to 1") << 5.0f << 1200 << 1.0 << d1200;
        QTest::newRow("2000 mm") << 20.0f << 2000 << 1.0 << QStringList{"0", "-400", "-800", "-1200", "-1600", "-2000",
                                                                        "0", "400", "800", "1200", "1600", "2000"};
        const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
        QTest::newRow("no depth, no diameter") << 0.0f << 0 << 0.0 << QStringList();
        QTest::newRow("negative") << -20.0f << -1200 << 0.0 << QStringList();
        QTest::newRow("infinite depth") << inf << 1200 << 0.0 << d1200;
        QTest::newRow("NaN depth") << nan << 1200 << 0.0 << d1200;
        QTest::newRow("lines closer than a dot") << 20.0f << 2000000000 << 1.0 << QStringList();
    }
    void scales()
    {
        QFETCH(float, depth);
        QFETCH(int, diameter);
        QFETCH(double, step);
        QFETCH(QStringList, spanLabels);
        CAnaReport r;
        r.SetupPage();
        const ReportScales s = r.Scales(depth, diameter);
        QStringList labels;
        for (const auto &line : s.span)
            labels << line.second;
        QCOMPARE(labels, spanLabels);
        QCOMPARE(s.depthStep, step);
        const float y0 = r.m_fTableTop + 5 * r.m_fRowHeight;
        if (step > 0) {
            // About twenty lines down the picture, labelled in metres from the second on.
            QVERIFY(!s.depth.empty());
            QCOMPARE(s.depth.front().first, y0);
            QVERIFY(s.depth.front().second.isEmpty());
            QCOMPARE(s.depth[1].second, QString::number(step));
            QVERIFY(s.depth.back().first < y0 + r.m_fPicHeight + 1.0f);
            QCOMPARE(int(s.depth.size()), int(std::floor(double(depth) / step)) + 1);
        } else {
            QVERIFY(s.depth.empty());
        }
        if (!spanLabels.isEmpty()) {
            const float g = r.m_fPicWidth / (float(diameter) / 50.0f);
            QVERIFY(qAbs(s.dotted[1] - s.dotted[0] + g) < 0.01f);
            if (diameter == 1200)
                QVERIFY(qAbs(g - 41.98f) < 0.01f);
        } else {
            QVERIFY(s.dotted.empty());
        }
    }

    // A folder that cannot be written to and a write that fails at the end: the reports count as not
    // written, and an older report of that name is left as it was.
    void unwritable()
    {
        const QString folder = m_dir.filePath(QStringLiteral("gone"));
        QVERIFY(QDir().mkpath(folder));
        CHoleDataFile o;
        QVERIFY(load(o, folder, QStringLiteral("Q3.LMO")));
        CAnaReport r;
        QVERIFY(QDir(folder).removeRecursively());
        QVERIFY(!r.PrintPdf(o));
        QVERIFY(r.m_strWritten.isEmpty());
        QCOMPARE(r.m_strFailed, reportPaths(folder, QStringLiteral("Q3")));
        for (const QString &p : r.m_strFailed)
            QVERIFY(!QFileInfo::exists(p));

        CHoleDataFile k;
        QVERIFY(load(k, m_dir.path(), QStringLiteral("K4.LMO")));
        QVERIFY(r.PrintPdf(k));
        const QByteArray before = readFile(r.m_strWritten.first());
        SafeSave::injectFaultForTests(false);
        const bool ok = r.PrintPdf(k);
        SafeSave::clearFaultForTests();
        QVERIFY(!ok);
        QCOMPARE(r.m_strFailed.size(), 4);
        QCOMPARE(readFile(r.m_strFailed.first()), before);
    }
};

QTEST_MAIN(TstAnaReport)
#include "tst_anareport.moc"
