/*
 * Lays out the four A4 reports of a hole and writes them as PDF files. SetupPage converts
 * centimetres to printer dots and stores them in members that the drawing methods read, so it has
 * to run first. PrintPdf then takes one page at a time: frame, head texts, two pane pictures and
 * scales are drawn in memory and the result is saved. Meanwhile PicturesAhead prepares the next
 * picture on another thread; the finished image waits on its pane until DrawPanePicture draws and
 * frees it. A page that fails is recorded and the next one is still tried.
 */
#include "analysis/AnaReport.h"

#include "analysis/AnaParam.h"
#include "analysis/AnaSupport.h"
#include "analysis/HoleDataFile.h"
#include "core/Fonts.h"
#include "core/Globals.h"
#include "core/Numeric.h"
#include "core/PdfInMemory.h"
#include "core/SafeSave.h"
#include "core/TextTrueFont.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QPageLayout>
#include <QPainter>

#include <cmath>
#include <future>

namespace {
// Texts are looked up in the "QObject" context; one without a translation comes back as it was
// passed in.
QString trQ(const char *s) { return QCoreApplication::translate("QObject", s); }

// Handles waiting events between the drawing steps, so the window keeps responding during a save.
// Other handlers of the application can therefore run while a page is half drawn.
void settle() { QCoreApplication::processEvents(); }

// Unshaped text: the CJK font's shaped digits carry no character mapping, so the report's numbers
// would be missing from its text (search, copy, archive tools). The face is the text-true copy, so
// the ideographs do not read back as radicals (made when the page is set up, once the font
// substitutions are in place).
QFont reportFont(int points, bool textTrue = true)
{
    QFont f(QStringLiteral("Microsoft YaHei"), points);
    f.setStyleStrategy(QFont::PreferNoShaping);
    return textTrue ? TextTrueFont::Of(f) : f;
}

// The report pictures of a save in the order its pages draw them, the next one built on another
// thread while this one draws the current one: the page writer spends that time here encoding the
// picture and, at a page's end, its fonts. A picture is only ever built by one thread and drawn
// after its build is complete; the two in hand always belong to different panes.
class PicturesAhead
{
public:
    explicit PicturesAhead(CHoleDataFile &f)
    {
        // Gives channels 0, 1, 2, 3 in colour and then the same four in grey, so page k finds its
        // pictures at 2 * k and 2 * k + 1.
        for (int k = 0; k < 4; ++k)
            for (int side = 0; side < 2; ++side)
                m_order.push_back({f.PaneOfChannel((k % 2 == 0 ? 0 : 2) + side), k >= 2});
        start(0);
    }
    PicturesAhead(const PicturesAhead &) = delete;
    PicturesAhead &operator=(const PicturesAhead &) = delete;
    ~PicturesAhead()
    {
        // The job works on a pane of the file, so it must end before this object goes. Unlike get,
        // wait does not rethrow an exception from the job, which a destructor must not let out.
        if (m_job.valid())
            m_job.wait();
    }

    // Picture i is built (on its pane) when this returns, and the one after it is under way.
    void take(int i)
    {
        // Waiting first keeps two builds from overlapping, whether or not the picture under way is
        // the one asked for.
        finish();
        // The picture ahead is a different one when a page was skipped. If page 1 cannot be
        // started, picture 2 is still the one ahead when page 2 asks for 4, and 4 is built here on
        // the calling thread.
        if (m_ahead != i)
            build(m_order[size_t(i)]);
        m_ahead = -1;
        const int next = i + 1;
        // The caller is about to draw picture i from its pane, so the next build may start only on
        // another pane.
        if (next < int(m_order.size()) && m_order[size_t(next)].pane != m_order[size_t(i)].pane)
            start(next);
    }

    // Waits for the picture under way, if any.
    void finish()
    {
        // get passes on an exception thrown by the build and leaves the future invalid, so a
        // second call does nothing.
        if (m_job.valid())
            m_job.get();
    }

private:
    struct Picture
    {
        CChannelPane *pane;
        bool bw;
    };
    static void build(const Picture &p)
    {
        // A channel without a pane keeps its place in the order, so the numbering stays right.
        if (!p.pane)
            return;
        if (p.bw)
            p.pane->MakeReportImageBW();
        else
            p.pane->MakeReportImage();
    }
    void start(int i)
    {
        const Picture p = m_order[size_t(i)];
        m_ahead = i;
        // The async policy forces a real thread; a deferred job would not start until it was
        // waited for. The lambda holds its own copy of the entry.
        m_job = std::async(std::launch::async, [p] { build(p); });
    }

    std::vector<Picture> m_order;
    std::future<void> m_job;
    int m_ahead = -1;
};

QPen reportPen(float width, Qt::PenStyle style)
{
    QPen p(QBrush(Qt::black), qreal(width), style, Qt::SquareCap, Qt::BevelJoin);
    return p;
}
} // namespace

// These fonts leave out the text-true copy; SetupPage replaces all three before a report is drawn.
CAnaReport::CAnaReport()
    : m_penTitle(reportPen(7.0f, Qt::SolidLine)), m_penThick(reportPen(5.0f, Qt::SolidLine)),
      m_penThin(reportPen(2.0f, Qt::SolidLine)), m_penDot(reportPen(2.0f, Qt::DotLine)),
      m_fontTitle(reportFont(14, false)), m_fontText(reportFont(9, false)), m_fontScale(reportFont(9, false))
{
    AnaSupport::SelectCodecs(gAnaParam.m_nCodecFlag, false);
}

CAnaReport::~CAnaReport() = default;

void CAnaReport::SetupPage()
{
    m_nResolution = 300;
    // 300 dots per inch are about 118.1 dots per centimetre, so the page is about 2480 by 3508
    // dots and each margin 150.
    const float cm = float(m_nResolution) / 2.54f;
    m_fDotsPerCm = cm;
    m_fPageWidth = 21.0f * cm;
    m_fPageHeight = 29.7f * cm;
    m_fMarginLeft = m_fMarginRight = m_fMarginTop = m_fMarginBottom = 1.27f * cm;
    m_fTextInset = 7.0f;
    m_fThickLineWidth = 5.0f;
    m_fThinLineWidth = 2.0f;
    m_penTitle = reportPen(7.0f, Qt::SolidLine);
    m_penThick = reportPen(m_fThickLineWidth, Qt::SolidLine);
    m_penThin = reportPen(m_fThinLineWidth, Qt::SolidLine);
    m_penDot = reportPen(m_fThinLineWidth, Qt::DotLine);
    m_fFrameHeight = m_fPageHeight - m_fMarginTop - m_fMarginBottom - cm;
    m_fTitleHeight = cm;
    m_fRowHeight = 0.5f * cm;
    m_fTableTop = m_fMarginTop + cm;
    m_fTableWidth = m_fPageWidth - m_fMarginLeft - m_fMarginRight;
    m_fHalfWidth = m_fTableWidth / 2.0f;
    m_fQuarterWidth = m_fTableWidth / 4.0f;
    m_fSixthWidth = m_fTableWidth / 6.0f;
    m_fEighthWidth = m_fTableWidth * 0.125f;
    m_fScaleStripWidth = 0.7f * cm;
    m_fontTitle = reportFont(14);
    m_fontText = reportFont(9);
    m_fontScale = reportFont(9);
    // Each half of the table holds one picture and, at its outer edge, one depth scale strip:
    // about 1090 - 83 = 1007 dots remain for the picture.
    m_fPicWidth = m_fHalfWidth - m_fScaleStripWidth;
    // The seven rows are the five above the pictures and the two signature rows below them, which
    // leaves about 2676 dots.
    m_fPicHeight = m_fPageHeight - m_fMarginBottom - 7.0f * m_fRowHeight - m_fTableTop;
}

void CAnaReport::SetupPage(const CHoleDataFile &f)
{
    SetupPage();
    // DrawHeadText picks these by position: the first eight fill two rows of four cells, the last
    // eight the third row. An entry added or removed shifts all that follow.
    m_pHeadText = {trQ("工程名称"),
                   f.m_strProjectName,
                   trQ("检测时间"),
                   f.m_strTestDate + QLatin1Char(' ') + f.m_strTestTime,
                   trQ("施工单位"),
                   f.m_strBuildUnit,
                   trQ("项目编号"),
                   f.m_strBaseName,
                   trQ("检测孔(槽)号"),
                   f.m_strHoleNo,
                   trQ("设计孔(槽)径"),
                   trQ("%1 mm").arg(f.m_nHoleDiameter),
                   trQ("设计孔(槽)深"),
                   trQ("%1 m").arg(double(f.m_fHoleDepth), 0, 'f', 3),
                   trQ("顶部标高"),
                   // As the instrument has always printed it: top elevation minus design depth.
                   QString::number(double(f.m_fElevation - f.m_fHoleDepth), 'g', 6) + QStringLiteral(" m")};
    m_pSignText = {trQ("司机"), trQ("检测人"), trQ("质检员"), trQ("监理"), trQ("业主代表")};
}

QStringList CAnaReport::ReportSuffixes()
{
    // The order is tied to the page number k in PrintPdf: odd k shows the second channel pair, and
    // k from 2 up is grey. The progress texts and PicturesAhead follow the same order.
    return {QStringLiteral(".PDF"), QStringLiteral("+2.PDF"), QStringLiteral("BW.PDF"), QStringLiteral("BW+2.PDF")};
}

bool CAnaReport::PrintPdf(CHoleDataFile &f)
{
    // The substitutions must be in place before SetupPage creates the text-true fonts.
    InstallFontSubstitutions();
    SetupPage(f);
    m_strWritten.clear();
    m_strFailed.clear();
    // Each pane's levels are built once for its colour and its grey page.
    for (CChannelPane &p : f.m_pPanes) {
        // The cell size and the kept levels are set before PicturesAhead exists, because its
        // constructor already starts a build on another thread.
        p.m_fRptCellWidth = m_fPicWidth;
        p.m_fRptCellHeight = m_fPicHeight;
        p.KeepReportLevels(true);
    }
    static const char *const kProgress[4] = {".PDF 文件中...", "+2.PDF 文件中...", "BW.PDF 文件中...",
                                             "BW+2.PDF 文件中..."};
    const QStringList suffixes = ReportSuffixes();
    qCInfo(lcAnalysis).noquote() << trQ("93 开始打印...");
    PicturesAhead pictures(f);
    for (int k = 0; k < 4; ++k) {
        const QString path = f.m_strFileDir + trQ("/S") + f.m_strBaseName + trQ(suffixes[k].toUtf8().constData());
        gAnaParam.m_strSaveInfo = trQ("当前日期 ")
                                  + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss ddd "))
                                  + trQ("正在保存 S") + f.m_strBaseName + trQ(kProgress[k]);
        const int left = (k % 2 == 0) ? 0 : 2;
        // Drawn in memory, then written beside the old report, every byte checked, and swapped in
        // only when complete.
        PdfInMemory pdf;
        pdf.writer().setResolution(m_nResolution);
        // With zero page margins the painter's origin is the corner of the sheet; the margins are
        // already part of the coordinates from SetupPage. At the same 300 dots per inch, one
        // painter unit is one dot.
        pdf.writer().setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        pdf.writer().setCreator(QStringLiteral("ZEPW"));
        settle();
        // Declared after pdf, so the painter is destroyed before the writer it paints on.
        QPainter p;
        bool ok = p.begin(&pdf.writer());
        if (ok) {
            settle();
            DrawFrame(p);
            settle();
            DrawHeadText(p);
            settle();
            for (int side = 0; side < 2; ++side) {
                pictures.take(2 * k + side);
                settle();
                DrawPanePicture(p, f, left + side);
                settle();
            }
            DrawScales(p, f);
            settle();
            // The document is complete only once the painter has ended, so this result decides
            // whether it is saved.
            ok = p.end();
            settle();
        }
        const SafeSave::Result saved = ok ? pdf.saveAs(path) : SafeSave::Result();
        (saved.ok ? m_strWritten : m_strFailed) << path;
        if (!saved.ok)
            qCWarning(lcAnalysis).noquote() << "report not written:" << path << saved.error;
    }
    // If the last page could not be started, picture 6 may still be building. It has to finish
    // before the loop below frees the pane images.
    pictures.finish();
    for (CChannelPane &p : f.m_pPanes) {
        p.FreeReportImage();
        p.KeepReportLevels(false);
    }
    return m_strFailed.isEmpty();
}

void CAnaReport::DrawFrame(QPainter &p)
{
    const float L = m_fMarginLeft, T = m_fMarginTop, W = m_fTableWidth, r = m_fRowHeight, top = m_fTableTop;
    const float H = m_fPageHeight, B = m_fMarginBottom, Q = m_fPicHeight, s = m_fScaleStripWidth;
    const float M = L + W / 2.0f;
    p.setPen(m_penTitle);
    p.setBrush(Qt::NoBrush);
    p.setFont(m_fontTitle);
    const QString title = gLanguage == 1 ? trQ("VOK-ZEP Pore Forming Quality Inspection Report")
                                         : trQ("VOK-ZEP成孔(槽)质量检测报告");
    p.drawText(QRectF(L, T, W, m_fDotsPerCm), Qt::AlignCenter, title);
    p.drawRect(QRectF(L, top, W, m_fFrameHeight));
    // The centre line stops one thick line width short at both ends, so it does not run over the
    // horizontal rules.
    p.drawLine(QPointF(M, top + 5 * r + m_fThickLineWidth), QPointF(M, H - B - 2 * r - m_fThickLineWidth));
    p.setPen(m_penThick);
    for (int k = 1; k <= 5; ++k)
        p.drawLine(QPointF(L, top + k * r), QPointF(L + W, top + k * r));
    p.drawLine(QPointF(L, H - B - 2 * r), QPointF(L + W, H - B - 2 * r));
    p.drawLine(QPointF(L, H - B - r), QPointF(L + W, H - B - r));
    // These column borders and the eighths below must match the cell positions in DrawHeadText.
    for (float x : {L + W / 8, L + 5 * W / 8, L + 3 * W / 4})
        p.drawLine(QPointF(x, top), QPointF(x, top + 2 * r));
    for (int k = 1; k <= 7; ++k)
        p.drawLine(QPointF(L + k * W / 8, top + 2 * r), QPointF(L + k * W / 8, top + 3 * r));
    for (int k = 1; k <= 5; ++k)
        p.drawLine(QPointF(L + k * W / 6, H - B - 2 * r), QPointF(L + k * W / 6, H - B));
    p.drawLine(QPointF(L + s, top + 5 * r), QPointF(L + s, top + 5 * r + Q));
    p.drawLine(QPointF(L + W - s, top + 5 * r), QPointF(L + W - s, top + 5 * r + Q));
}

void CAnaReport::DrawHeadText(QPainter &p)
{
    const float L = m_fMarginLeft, W = m_fTableWidth, r = m_fRowHeight, top = m_fTableTop;
    const float H = m_fPageHeight, B = m_fMarginBottom;
    p.setFont(m_fontText);
    const auto cell = [&](float x, float y, float w, int i, const QStringList &texts) {
        // A missing text leaves its cell blank, so the page can also be drawn after the SetupPage
        // that takes no file and fills no texts.
        if (i < texts.size())
            p.drawText(QRectF(x, y, w, r), Qt::AlignCenter, texts[i]);
    };
    const float xs[4] = {L, L + W / 8, L + 5 * W / 8, L + 3 * W / 4};
    const float ws[4] = {W / 8, W / 2, W / 8, W / 4};
    for (int row = 0; row < 2; ++row)
        for (int c = 0; c < 4; ++c)
            cell(xs[c], top + row * r, ws[c], 4 * row + c, m_pHeadText);
    for (int c = 0; c < 8; ++c)
        cell(L + c * W / 8, top + 2 * r, W / 8, 8 + c, m_pHeadText);
    // Labels stand in every second cell, which leaves the cell to the right of each one empty for
    // the signature.
    cell(L, H - B - 2 * r, W / 6, 0, m_pSignText);
    cell(L + 2 * W / 6, H - B - 2 * r, W / 6, 1, m_pSignText);
    cell(L + 4 * W / 6, H - B - 2 * r, W / 6, 2, m_pSignText);
    cell(L, H - B - r, W / 6, 3, m_pSignText);
    cell(L + 2 * W / 6, H - B - r, W / 6, 4, m_pSignText);
}

void CAnaReport::DrawPanePicture(QPainter &p, CHoleDataFile &f, int variant)
{
    static const char *const kLabels[4] = {"X(mm)", "X'(mm)", "Y(mm)", "Y'(mm)"};
    const float L = m_fMarginLeft, W = m_fTableWidth, r = m_fRowHeight, top = m_fTableTop, Q = m_fPicHeight;
    const float M = L + W / 2.0f;
    const bool right = variant % 2 == 1;
    p.setFont(m_fontText);
    // The label is drawn before the pane is looked up, so a page with a missing channel still
    // names that half.
    p.drawText(QPointF((right ? M : L) + 1.5f * W / 8, top + 3.7f * r), QLatin1String(kLabels[variant & 3]));
    CChannelPane *pane = f.PaneOfChannel(variant);
    if (!pane)
        return;
    if (pane->m_pReportImage && !pane->m_pReportImage->isNull()) {
        const float w = pane->m_fRptImageWidth, h = pane->m_fRptImageHeight;
        // Both pictures are placed outwards from the centre line M: the right one starts at the
        // offset, the left one ends at it.
        const float x = right ? M + pane->m_fRptOffset : M - w - pane->m_fRptOffset;
        // The picture starts at the depth of its first trace: with a hole depth of 40 and a first
        // depth of 2, it sits one twentieth of the picture height below the top.
        const float depthAt = f.m_fHoleDepth > 0.0f ? f.m_fFirstDepth / f.m_fHoleDepth * Q : 0.0f;
        const float y = top + 5 * r + depthAt;
        const QRect target(TruncToInt(x), TruncToInt(y), TruncToInt(w), TruncToInt(h));
        p.drawImage(target, *pane->m_pReportImage);
    }
    pane->FreeReportImage();
}

ReportScales CAnaReport::Scales(float depth, int diameter) const
{
    ReportScales s;
    const float L = m_fMarginLeft, W = m_fTableWidth, r = m_fRowHeight, top = m_fTableTop, Q = m_fPicHeight;
    const float P = m_fPicWidth, strip = m_fScaleStripWidth;
    const float M = L + W / 2.0f;
    const float D = float(diameter);
    // Dots per 50 mm: a diameter of 1000 divides the picture width into 20 steps of about 50 dots.
    const float g = P / (D / 50.0f);
    // Lines closer than a dot say nothing and, for a nonsense diameter, would never end.
    if (diameter > 0 && std::isfinite(g) && g >= 1.0f) {
        for (int k = 0; M - k * g > L + strip; ++k)
            s.dotted.push_back(M - k * g);
        for (int k = 0; M + k * g < M + P; ++k)
            s.dotted.push_back(M + k * g);
        const float G = 8.0f * g;
        // Turns a position back into millimetres from the centre line, so labels on the left half
        // are negative.
        const auto label = [&](float x) { return QString::number(double((x - M) / P * D), 'g', 6); };
        for (int k = 0; M - k * G > L + strip - 1.0f; ++k)
            s.span.emplace_back(M - k * G, label(M - k * G));
        // One dot of slack keeps a line that falls on the outer edge despite rounding. At diameter
        // 800, G is half the picture width, so the line for 800 lies exactly there.
        for (int k = 0; M + k * G < M + P + 1.0f; ++k)
            s.span.emplace_back(M + k * G, label(M + k * G));
    }
    if (std::isfinite(depth) && depth > 0.0f) {
        // Aims at about twenty intervals in whole metres: a depth of 50 gives 2.5, rounded up to a
        // step of 3, and a depth of 8 would round to 0 and is raised to 1.
        const double n = std::max(std::floor(double(depth) / 20.0 + 0.5), 1.0);
        const double h = double(Q) / double(depth) * n;
        if (std::isfinite(h) && h >= 1.0) {
            s.depthStep = n;
            s.depthDots = h;
            const double y0 = double(top + 5 * r);
            // The line at depth 0 gets an empty label, which DrawScales takes as a line without
            // text.
            for (int k = 0; y0 + k * h < y0 + double(Q) + 1.0; ++k)
                s.depth.emplace_back(float(y0 + k * h), k == 0 ? QString() : QString::number(k * n, 'g', 6));
        }
    }
    return s;
}

void CAnaReport::DrawScales(QPainter &p, const CHoleDataFile &f)
{
    // Runs after the pictures, so the grid lies on top of them.
    const float L = m_fMarginLeft, W = m_fTableWidth, r = m_fRowHeight, top = m_fTableTop, Q = m_fPicHeight;
    const ReportScales s = Scales(f.m_fHoleDepth, f.m_nHoleDiameter);
    const float y0 = top + 4.9f * r, y1 = top + 5 * r + Q;
    p.setPen(m_penDot);
    for (float x : s.dotted)
        p.drawLine(QPointF(x, y0), QPointF(x, y1));
    p.setPen(m_penThin);
    for (const auto &line : s.span) {
        p.drawLine(QPointF(line.first, y0), QPointF(line.first, y1));
        // The text starts an eighth of an inch, 37.5 dots, left of its line, so that it sits
        // roughly over it.
        p.drawText(QPointF(line.first - 0.125f * float(m_nResolution), top + 4.7f * r), line.second);
    }
    p.setFont(m_fontScale);
    const double h = s.depthDots;
    for (const auto &line : s.depth) {
        p.drawLine(QPointF(L, line.first), QPointF(L + W, line.first));
        if (line.second.isEmpty())
            continue;
        // The baseline is a tenth of a step above the line, so the number does not touch it; the
        // same number goes into the strips on both sides.
        const float y = float(double(line.first) - 0.1 * h);
        p.drawText(QPointF(L + m_fTextInset, y), line.second);
        p.drawText(QPointF(L + W - m_fScaleStripWidth + m_fTextInset, y), line.second);
    }
}
