/*
 * Draws the inspection report of a hole as A4 pages with at most two sections each.
 * SaveTestReportPages() calls SaveTestReport() from section 0 and, with more than two sections,
 * again from section 2; the overloads without a Source use the live globals. DrawPage() lays out
 * the page and calls the drawing functions, which take label steps, levels and colours from the
 * rule functions. DrawCellText() leaves its font set on the painter and later measuring and
 * drawing rely on it, so the order of calls within a page matters.
 */
#include "filemanager/report/AcqReport.h"

#include "acquisition/AppModel.h"
#include "core/CtrlInfo.h"
#include "core/Fonts.h"
#include "core/Globals.h"
#include "core/PdfInMemory.h"
#include "core/SafeSave.h"
#include "core/SampleDataList.h"
#include "core/TextTrueFont.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QLoggingCategory>
#include <QPageLayout>
#include <QPainter>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

Q_LOGGING_CATEGORY(lcReport, "zepw.filemanager.report")

namespace AcqReport {

namespace {

// Upper bound of PictureSamples() and size of the row buffers in DrawSegPicture(). The two must
// agree, since a row is filled up to the count that PictureSamples() returns.
constexpr int kMaxSamples = 20480;
constexpr int kLevels = 15;

const QRgb kPalette[16] = {
    qRgb(0, 118, 245), qRgb(0, 103, 230), qRgb(0, 88, 215),  qRgb(0, 118, 200),
    qRgb(0, 105, 200), qRgb(30, 255, 57), qRgb(70, 255, 23), qRgb(100, 255, 9),
    qRgb(120, 231, 0), qRgb(125, 202, 0), qRgb(135, 150, 0), qRgb(145, 93, 0),
    qRgb(160, 24, 0),  qRgb(180, 0, 0),   qRgb(210, 0, 0),   qRgb(255, 0, 0),
};

QString Tr(const char *text) { return QCoreApplication::translate("CCtrlInfo", text); }

// The face is the text-true copy, so the page's ideographs do not read back as radicals.
QFont CellFont(int pointSize, int weight)
{
    QFont f(QStringLiteral("Sans Serif"));
    // A very flat cell makes DrawCellText() ask for size 0, which Qt refuses.
    f.setPointSize(std::max(pointSize, 1));
    f.setWeight(QFont::Weight(weight));
    f.setItalic(false);
    return TextTrueFont::Of(f);
}

// Pixel heights of the cell font by size, weight and resolution: the fitting loop asks often.
int FontPixelHeight(int pointSize, int weight, QPaintDevice *device)
{
    // Size, weight and resolution are packed into one key of 32, 16 and 16 bits, so devices of
    // different resolution do not get each other's heights. The hash has no lock: calls must come
    // from one thread.
    static QHash<quint64, int> cache;
    const int dpi = device ? device->logicalDpiY() : 96;
    const quint64 key = (quint64(quint32(pointSize)) << 32) | (quint64(quint16(weight)) << 16) | quint16(dpi);
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    const int h = pointSize < 1 ? 0 : QFontMetrics(CellFont(pointSize, weight), device).height();
    cache.insert(key, h);
    return h;
}

// These two sections are drawn mirrored, with distance 0 at the right edge; the others have it at
// the left.
bool EvenSection(int section) { return section == 0 || section == 2; }

// Design depth of the picture rows: the hole depth of the record.
float PictureDepthRange(const CCtrlInfo &info) { return info.m_fHoleDepth; }

// When true, the first node of a list is the lowest row of the picture and the later ones go
// upwards.
bool RowsFromBottom(const CCtrlInfo &info)
{
    return info.m_iSampleDown == 0 || CAppModel::Instance()->m_ctrlParam.bFileOpened;
}

// A section counts when it is switched on and has a list. DrawPage() picks its sections by the
// same test, so the number of columns matches what is drawn.
int CountSections(const Source &src, int first)
{
    int n = 0;
    for (int s = first; s <= 3; ++s)
        if (src.info.ctrlProInfo[s].bUse && src.lists[s])
            ++n;
    return n;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Rules

int DistanceLabelStep(float minimum, float maximum)
{
    // About a 4.5th of the range, rounded down to hundreds: 1000 gives 222 and so 200, while 400
    // gives 88, hence 0 and then the least step, 50. Both kinds of result are multiples of 50, so
    // they fall on the ticks of DrawDistanceAxis(). The negated comparison also turns NaN away.
    const double range = double(maximum) - double(minimum);
    if (!(range > 0.0) || !std::isfinite(range))
        return 0;
    const int s = int(range / 4.5 / 100.0) * 100;
    return s <= 49 ? 50 : s;
}

int PictureSamples(int designDiameter, float velocity, float interval)
{
    if (!(velocity > 0.0f) || !(interval > 0.0f) || !std::isfinite(velocity) || !std::isfinite(interval))
        return 0;
    // The diameter is made even first, so 1001 counts as 1000. Velocity 1.5 and interval 1 then
    // give 2000 / 1.5, so 1333 samples across the picture. On a result of 0 DrawSegPicture()
    // leaves the row out.
    const double n = 2.0 * (2.0 * std::trunc(0.5 * designDiameter)) / double(velocity) / double(interval);
    if (!(n >= 1.0))
        return 0;
    return n > kMaxSamples ? kMaxSamples : int(n);
}

int SampleLevel(quint16 sample, bool mud)
{
    // Only the distance from 2047 counts, not its sign. Three times the distance, capped at 2046,
    // is scaled to 0..254 and cut into steps of 17: sample 2347 is 300 away, 900 scales to 112,
    // and that is level 6. The cap is reached at a distance of 682.
    int d = 3 * std::abs(int(sample) - 2047);
    d = std::min(d, 2046);
    int k;
    // With mud set, distances up to 136 drop to level 0. The next one, 137, gives 411, scales to
    // 51 and is level 3, so levels 1 and 2 do not occur.
    if (mud && d <= 408) {
        k = 0;
    } else {
        const float v = float(255 * 2047 - 255 * d) / -2047.0f + 255.0f;
        k = std::clamp(int(v), 0, 255);
    }
    if (k <= 16)
        return 0;
    const int level = k / 17;
    return level <= 13 ? level : 14;
}

QRgb LevelColour(int level, bool grey)
{
    level = std::clamp(level, 0, kLevels - 1);
    if (!grey)
        return kPalette[level];
    // White at level 0, black at level 14, and 17 darker for each level between: level 7 is 255 -
    // 119 = 136.
    const int b = level == 0 ? 0 : level == 14 ? 255 : 17 * level;
    return qRgb(255 - b, 255 - b, 255 - b);
}

bool IsScaleMark(float depth, float designDepth, float step)
{
    if (designDepth > 1.0f)
        return depth - std::floor(depth) < 0.00001f;
    if (!(step != 0.0f))
        return false;
    return float(std::trunc(depth)) / step == 5.0f;
}

QString ReportPath(const QString &path, int format, int firstSection)
{
    const char *ext = format == Pdf ? "PDF" : format == Png ? "png" : format == Jpeg ? "jpg" : "bmp";
    QString p = path;
    const QString suffix = QLatin1Char('.') + QLatin1String(ext);
    // An extension that already fits keeps its case: "a.pdf" stays, "a.LMO" becomes "a.PDF". The
    // name therefore has a dot when the "+2" goes in, giving "a+2.PDF".
    if (!p.endsWith(suffix, Qt::CaseInsensitive)) {
        const int dot = p.lastIndexOf(QLatin1Char('.'));
        if (dot >= 0)
            p.truncate(dot);
        p += QLatin1Char('.') + QString::fromLatin1(ext).toUpper();
    }
    if (firstSection > 0) {
        const int dot = p.lastIndexOf(QLatin1Char('.'));
        p.insert(dot, QStringLiteral("+2"));
    }
    return p;
}

QString PdfPathOf(const QString &reportPath)
{
    const int dot = reportPath.lastIndexOf(QLatin1Char('.'));
    return (dot >= 0 ? reportPath.left(dot) : reportPath) + QStringLiteral(".PDF");
}

// ---------------------------------------------------------------------------------------------------
// Text cells, head and signature row

int DrawCellText(QPainter &painter, const QString &text, const QRect &rect, int flags, int weight)
{
    // The text aims at three fifths of a line's height: a cell 50 high gives 30 for one line and
    // 15 for each of two.
    const int lines = int(text.count(QLatin1Char('\n'))) + 1;
    int target = (rect.height() / lines) * 3 / 5;
    // The search runs over sizes 0.1 pt apart, which come in whole points: each size is tried alone,
    // then against the next one.
    QPaintDevice *device = painter.device();
    for (int size = 1; size <= 300; ++size) {
        const int ha = FontPixelHeight(size, weight, device);
        if (ha <= target && FontPixelHeight(size, weight, device) >= target) {
            target = ha;
            break;
        }
        const int hb = FontPixelHeight(size + 1, weight, device);
        if (ha <= target && hb >= target) {
            target = ha;
            break;
        }
    }
    // The font stays on the painter after the call. DrawPage() and DrawDistanceAxis() pass blank
    // text just to set it before they measure.
    painter.setFont(CellFont(target, weight));
    painter.drawText(rect.translated(0, 5), flags, text);
    return target;
}

void DrawReportHead(QPainter &painter, const QRect &rect, const CCtrlInfo &info, const QDateTime &moment)
{
    // The head is a grid of five rows and eight columns, counted from 0; Y and X turn row and
    // column numbers, fractions included, into pixels. Rows 2 and 3 are split at columns 1, 5 and
    // 6, row 4 at each column. The line above row 2 comes from the page frame in DrawPage().
    const double r = rect.height() / 5.0;
    const double w = rect.width() * 0.125;
    const int L = rect.left(), T = rect.top(), R = rect.right(), B = rect.bottom();
    auto Y = [&](double rows) { return int(T + rows * r); };
    auto X = [&](double cols) { return int(L + cols * w); };
    painter.drawLine(L, Y(3), R, Y(3));
    painter.drawLine(L, Y(4), R, Y(4));
    painter.drawLine(L, B, R, B);
    for (int c : {1, 5, 6})
        painter.drawLine(X(c), Y(2), X(c), B);
    for (int c : {2, 3, 4, 7})
        painter.drawLine(X(c), Y(4), X(c), B);

    const QString title = gLanguage == 1 ? Tr("VOK-ZEP Pore Forming Quality Inspection Report")
                                         : Tr("VOK-ZEP成孔(槽)质量检测报告");
    DrawCellText(painter, title, QRect(QPoint(L, Y(0.5)), QPoint(R, Y(2))), Qt::AlignCenter, QFont::Normal);

    auto cell = [&](double c0, double c1, double r0, double r1, const QString &text, int flags) {
        DrawCellText(painter, text, QRect(QPoint(X(c0), Y(r0)), QPoint(X(c1), r1 >= 5 ? B : Y(r1))), flags,
                     QFont::Normal);
    };
    const int left = Qt::AlignLeft | Qt::AlignVCenter;
    const QString when = moment.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ')
                         + moment.toString(QStringLiteral("hh:mm:ss"));
    cell(0, 1, 2, 3, Tr("工程名称"), Qt::AlignCenter);
    cell(1, 5, 2, 3, QLatin1Char(' ') + info.m_strProject, left);
    cell(5, 6, 2, 3, Tr("检测时间"), Qt::AlignCenter);
    cell(6, 8, 2, 3, when, Qt::AlignCenter);
    cell(0, 1, 3, 4, Tr("施工单位"), Qt::AlignCenter);
    cell(1, 5, 3, 4, QLatin1Char(' ') + info.m_strBuildUnit, left);
    cell(5, 6, 3, 4, Tr("项目编号"), Qt::AlignCenter);
    cell(0, 1, 4, 5, Tr("检测孔(槽)号"), Qt::AlignCenter);
    cell(1, 2, 4, 5, info.m_strHoleName, Qt::AlignCenter);
    cell(2, 3, 4, 5, Tr("设计孔(槽)径"), Qt::AlignCenter);
    cell(3, 4, 4, 5, QStringLiteral("%1mm").arg(info.m_iHoleDiameter), Qt::AlignCenter);
    cell(4, 5, 4, 5, Tr("设计孔(槽)深"), Qt::AlignCenter);
    cell(5, 6, 4, 5, QStringLiteral("%1m").arg(double(info.m_fHoleDepth), 0, 'f', 3), Qt::AlignCenter);
    cell(6, 7, 4, 5, Tr("顶部标高"), Qt::AlignCenter);
    cell(7, 8, 4, 5, QStringLiteral("%1m").arg(double(info.m_fLiquidLevel), 0, 'f', 3), Qt::AlignCenter);
}

void DrawSignRow(QPainter &painter, const QRect &rect)
{
    const double half = rect.height() * 0.5;
    const double cw = rect.width() / 6.0;
    const int L = rect.left(), T = rect.top(), R = rect.right(), B = rect.bottom();
    painter.drawLine(L, T + 2, R, T + 2);
    painter.drawLine(L, int(T + half), R, int(T + half));
    for (int c = 1; c <= 5; ++c)
        painter.drawLine(int(L + c * cw), T + 2, int(L + c * cw), B);
    auto label = [&](int col, bool upper, const char *text) {
        const QRect box(QPoint(int(L + col * cw), upper ? T + 2 : int(T + half)),
                        QPoint(int(L + (col + 1) * cw), upper ? int(T + half) : B));
        DrawCellText(painter, Tr(text), box, Qt::AlignCenter, QFont::Normal);
    };
    label(0, true, "司机");
    label(2, true, "检测人");
    label(4, true, "质检员");
    label(0, false, "监理");
    label(2, false, "业主代表");
}

// ---------------------------------------------------------------------------------------------------
// Section picture, depth scale, distance axes

void DrawSegPicture(QPainter *painter, const QRect &rect, const CCtrlInfo &info, const CSampleDataList *list,
                    int section)
{
    if (!painter || section < 0 || section > 3 || !info.ctrlProInfo[section].bUse || !list
        || list->SampleTotal < 1 || !list->HeadNode)
        return;
    const float step = float(info.m_iStep);
    // One row more than the steps, for depth 0: 10 m at a step of 100 gives 101. A step of 0 makes
    // the result infinite instead of stopping the program, and the check below returns.
    const double rows = (double(PictureDepthRange(info)) + 0.0001) * 1000.0 / double(step) + 1.0;
    if (!(step > 0.0f) || !(rows > 0.0) || !std::isfinite(rows))
        return;
    const double h = rect.height() / rows * 0.5;
    const bool fromBottom = RowsFromBottom(info);
    const bool grey = info.m_iDisplayMode == 3;
    const bool mud = info.m_fWaveOption > 0.0f;
    const float interval = info.m_fInterval;
    // Reused for each row. 2048 is 1 away from the middle value and so level 0, which makes places
    // without a sample show the background colour.
    std::vector<quint16> work(kMaxSamples, 2048);
    std::vector<QRgb> colours(kMaxSamples);

    int i = 0;
    for (const SampleNode *node = list->HeadNode; node && i < list->SampleTotal; node = node->Next, ++i) {
        const double y = fromBottom ? rect.bottom() - h - 2.0 * h * i : rect.top() + h + 2.0 * h * i;
        const int n = PictureSamples(info.m_iHoleDiameter, node->Velocity, interval);
        if (n < 1)
            continue;
        const double sw = double(rect.width()) / n;
        // Offset of the first sample in picture positions. It is clamped while still a double,
        // because converting a value outside int's range is undefined.
        const double zs = double(node->ZeroTime) / double(interval);
        const int s = std::isfinite(zs) ? int(std::clamp(zs, -1e9, 1e9)) : 0;
        std::fill(work.begin(), work.begin() + n, quint16(2048));
        const int have = SampleNodeCapacity(node, std::min(info.m_iWaveLen, int(list->SampleLen)));
        for (int j = 0; j < have; ++j) {
            long pos;
            // Mirrored sections count down from the right: with n = 1333 and s = 10 the first
            // sample goes to 1323, the next to 1322, and the loop ends where the position would be
            // 0. In the other sections the first goes to 10 and the rest follow to its right.
            // Positions outside the row, as a negative offset gives, are dropped.
            if (EvenSection(section)) {
                if (long(s) + j == n)
                    break;
                pos = long(n) - s - j;
            } else {
                pos = long(s) + j;
            }
            if (pos >= 0 && pos < n)
                work[size_t(pos)] = node->SamData[j];
        }
        for (int p = 0; p < n; ++p)
            colours[size_t(p)] = LevelColour(SampleLevel(work[size_t(p)], mud), grey);
        const int y0 = int(y - h), y1 = int(y + h);
        // Sample p is centred on p * sw, so a run reaches half a sample past both its ends.
        // QRect's corner points are inclusive, hence the -1; a run whose edges fall on the same
        // pixel has no width and draws nothing.
        auto paintRun = [&](int from, int to, QRgb c) {
            const int x0 = int(rect.left() + (from - 0.5) * sw);
            const int x1 = int(rect.left() + (to + 0.5) * sw);
            painter->fillRect(QRect(QPoint(x0, y0), QPoint(std::max(x1, x0) - 1, std::max(y1, y0) - 1)), QColor(c));
        };
        int start = 0;
        // Neighbours of one colour become one rectangle. Each run is painted up to p, the first
        // sample of the next colour, and the next run paints over that overlap, so rounding leaves
        // no gap.
        for (int p = 1; p < n; ++p) {
            if (colours[size_t(p)] != colours[size_t(start)]) {
                paintRun(start, p, colours[size_t(start)]);
                start = p;
            }
        }
        paintRun(start, n - 1, colours[size_t(start)]);
        paintRun(n - 1, n - 1, colours[size_t(n - 1)]);
    }
}

void DrawDepthScale(QPainter &painter, const QRect &rect, const CCtrlInfo &info, float reach)
{
    const QPen old = painter.pen();
    painter.setPen(QPen(Qt::black, 2));
    const float step = float(info.m_iStep) / 1000.0f;
    const float design = info.m_fHoleDepth;
    const double rowsD = std::ceil(double(design) / double(step) + 1.0);
    if (!(step > 0.0f) || !std::isfinite(rowsD) || rowsD < 1.0 || rowsD > 1e6) {
        painter.setPen(old);
        return;
    }
    const int rows = int(rowsD);
    const double q = double(rect.height()) / rows;
    // Marks thin out as the rows get narrower. At 3 pixels a row e is 3 and the period 15; with
    // marks at whole metres and a step of 0.1 m both conditions meet every 30 rows, so every 3 m.
    const int e = q > 0.0 ? int(std::min(10.0 / q, 1e6)) : 0;
    const int period = e == 0 ? 5 : 5 * e;
    const double o = info.m_iSampleDown == 1 ? q - 1.0 : 0.0;
    const int fh = QFontMetrics(painter.font(), painter.device()).height();
    for (int i = 1; i <= rows + 1; ++i) {
        const float depth = step * float(i - 1);
        if (!IsScaleMark(depth, design, step) || (i - 1) % period != 0)
            continue;
        const int t = int((i - 0.5) * q - o);
        // A positive reach extends the line to the right of the scale, a negative one to the left.
        // DrawPage() uses this to run the marks of each scale across the section beside it.
        if (t > 0)
            painter.drawLine(int(rect.left() + std::min(reach, 0.0f)), rect.top() + t,
                             int(rect.right() + std::max(reach, 0.0f)), rect.top() + t);
        if (i == 1)
            continue;
        const QString label = QStringLiteral("%1m").arg(double(depth), 0, 'f', design > 1.0f ? 0 : 2);
        painter.drawText(QRect(QPoint(rect.left(), rect.top() + t - fh), QPoint(rect.right(), rect.top() + t - 1)),
                         Qt::AlignCenter, label);
    }
    painter.setPen(old);
}

namespace {

// The k-th tick's offset and whether it is drawn; false in `more` ends the sequence.
struct Tick {
    int t = 0;
    bool drawn = false;
    bool more = false;
};

Tick TickAt(int k, int g, int W, int mode, bool even)
{
    Tick r;
    const bool plain = mode == 1 || mode == 2 || mode == 3;
    // Modes 1 to 3 set ticks g apart, others 2 * g. Even sections run left from the right edge,
    // the rest run right from 0: with W = 400 and g = 50 that is 400 down to 50, or 0 up to 350.
    const long step = plain ? long(k) * g : 2L * k * g;
    if (even) {
        r.t = int(W - step);
        r.more = r.t >= 1;
    } else {
        r.t = int(step);
        r.more = r.t < W;
    }
    // Modes 2 and 3 leave out a tick too near the far edge. With W = 360 and g = 50 the last tick
    // of a section that runs right is at 350; it has 10 pixels left, less than g - 39 = 11, and is
    // not drawn.
    if (mode == 1)
        r.drawn = true;
    else if (mode == 2 || mode == 3)
        r.drawn = even ? r.t >= g - 39 : W - r.t >= g - 39;
    else
        r.drawn = even ? r.t >= g - 39 : r.t + g > 40;
    return r;
}

} // namespace

void DrawDistanceAxis(QPainter &painter, int section, const QRect &band, const CCtrlInfo &info, float minimum,
                      float maximum, int axisMode, float tickLength)
{
    Q_UNUSED(info);
    const QPen old = painter.pen();
    const int L = band.left(), T = band.top(), B = band.bottom();
    const int W = band.right() - band.left() + 1, H = band.height();
    const bool even = EvenSection(section);
    const int s = DistanceLabelStep(minimum, maximum);
    const double range = double(maximum) - double(minimum);
    // Pixels for 50 units of distance: 400 pixels over a range of 1000 give 20. The labels are
    // then 200 apart, so in mode 1 every fourth tick is solid and labelled and those between are
    // dotted.
    const int g = s > 0 ? int(std::min(50.0 * W / range, 1e6)) : 0;
    const int w10 = W / 10;
    const float f = H / 15.0f - 2.0f;
    DrawCellText(painter, QStringLiteral(" "), QRect(QPoint(L, T), QPoint(band.right(), int(T + 0.5f * H - f))),
                 Qt::AlignCenter, QFont::Normal);
    const int w2 = QFontMetrics(painter.font(), painter.device()).horizontalAdvance(QStringLiteral("  "));
    const QPen solid(Qt::black, 2, Qt::SolidLine), dotted(Qt::black, 2, Qt::DotLine);
    if (s > 0) {
        for (int k = 0;; ++k) {
            const Tick tick = TickAt(k, g, W, axisMode, even);
            if (!tick.more)
                break;
            const int v = 50 * k;
            const int x = L + tick.t;
            if (tick.drawn) {
                if (v % s == 0) {
                    double value = even ? -(double(minimum) + v) : double(minimum) + v;
                    if (value == 0.0)
                        value = 0.0;   // the zero of an even section reads "0", not "-0"
                    QRect box(QPoint(x - w10, int(B - 0.5f * H + 2)), QSize(2 * w10, int(0.5f * H - f)));
                    if (v == 0)
                        box.translate(even ? -w2 : w2, 0);
                    const QPen keep = painter.pen();
                    DrawCellText(painter, Tr("%1").arg(value, 0, 'f', 0), box, Qt::AlignCenter, QFont::Normal);
                    painter.setPen(keep);
                    painter.setPen(solid);
                } else {
                    painter.setPen(dotted);
                }
                // The tick runs on below the band by tickLength. DrawPage() passes the height of
                // the picture, which makes the ticks grid lines.
                painter.drawLine(x, int(B - f), x, int(B + tickLength + 2));
            }
            // A zero pitch would never move on: the axis ends after its first tick.
            if (g <= 0)
                break;
        }
    }
    painter.setPen(old);
    DrawCellText(painter, info.ctrlProInfo[std::clamp(section, 0, 4)].name + QStringLiteral("(mm)"),
                 QRect(QPoint(L, T), QPoint(L + W - 1, T + int(0.5 * H) - 1)), Qt::AlignCenter, QFont::Normal);
    painter.setPen(old);
}

void DrawDistanceAxisOpt(QPainter &painter, int section, const QRect &band, const CCtrlInfo &info, float minimum,
                         float maximum, int axisMode)
{
    Q_UNUSED(info);
    const QPen old = painter.pen();
    const int L = band.left(), T = band.top(), B = band.bottom();
    const int W = band.right() - band.left() + 1;
    const bool even = EvenSection(section);
    const double range = double(maximum) - double(minimum);
    // Here the step is not rounded to hundreds and each drawn tick has a label. A range of 1000
    // gives s = 222, and 400 pixels give p = 88, so in mode 1 from a minimum of 0 the labels are
    // 0, 222, 444, 666 and 888, negative in even sections. A range below 4.5 gives the title
    // alone.
    const int s = range > 0.0 && std::isfinite(range) ? int(range / 4.5) : 0;
    const int p = s > 0 ? int(std::min(double(W) * s / range, 1e6)) : 0;
    painter.setPen(QPen(Qt::black, 3, Qt::SolidLine));
    const QFontMetrics fm(painter.font(), painter.device());
    const int blank = fm.horizontalAdvance(QLatin1Char(' '));
    if (s > 0) {
        for (int k = 0;; ++k) {
            const Tick tick = TickAt(k, p, W, axisMode, even);
            if (!tick.more)
                break;
            const long v = long(k) * s;
            const int x = L + tick.t;
            if (tick.drawn) {
                painter.drawLine(x, T, x, T + 5);
                const double value = even ? -(double(minimum) + v) : double(minimum) + v;
                const QString text = Tr("%1").arg(value, 0, 'f', 0);
                const int tw = fm.horizontalAdvance(text);
                int left = x - tw / 2;
                if (v == 0)
                    left = even ? x - blank - tw : x + blank;
                painter.drawText(QRect(left, T + 5, tw + blank, fm.height()), Qt::AlignLeft | Qt::AlignTop, text);
            }
            if (p <= 0)
                break;
        }
    }
    const QString title = info.ctrlProInfo[std::clamp(section, 0, 4)].name + QStringLiteral("(mm)");
    const int tw = fm.horizontalAdvance(title);
    painter.drawText(QRect(L + W / 2 - tw / 2, (T + 20 + B - fm.height()) / 2, tw, fm.height()),
                     Qt::AlignLeft | Qt::AlignTop, title);
    painter.setPen(old);
}

// ---------------------------------------------------------------------------------------------------
// Pages

namespace {

// Everything a page draws into the printable area W x H: frame, heading, scales and sections.
void DrawPage(QPainter &painter, int Wfull, int H, const Source &src, int firstSection, int n,
              const Progress &progress)
{
    const CCtrlInfo &info = src.info;
    painter.fillRect(QRect(0, 0, Wfull, H), Qt::white);
    const int W = Wfull - 2;
    // The page is 50 units high. With H = 1000 the head takes 0 to 100, the axis band 100 to 140,
    // the pictures 140 to 960 and the signature row the rest. The frame starts at unit 2, which
    // leaves the title above it.
    const double u = H / 50.0;
    const int u2 = int(2 * u), u5 = int(5 * u), u6 = int(6 * u), u7 = int(7 * u), hb = int(H - 2 * u);

    painter.setPen(QPen(Qt::black, 10));
    painter.drawLine(0, u2, W, u2);
    painter.drawLine(0, H - 1, W, H - 1);
    painter.drawLine(0, u2, 0, H - 1);
    painter.drawLine(W, u2, W, H - 1);
    painter.setPen(QPen(Qt::black, 4));
    DrawReportHead(painter, QRect(0, 0, W, u5), info, QDateTime::currentDateTime());
    DrawSignRow(painter, QRect(0, hb, W, int(2 * u)));

    // The empty text only sets a font that fits the page height; the scale columns at both sides
    // are then made five digits wide.
    DrawCellText(painter, QString(), QRect(0, 0, 10, H / 75), Qt::AlignCenter, QFont::Normal);
    int m = 5 * QFontMetrics(painter.font(), painter.device()).horizontalAdvance(QLatin1Char('0'));
    const int picH = int(H - 9 * u);
    if (n > 0) {
        const double cw = double(W - 2 * m) / n;
        int k = 0;
        for (int s = firstSection; s <= 3 && k < n; ++s) {
            if (!info.ctrlProInfo[s].bUse || !src.lists[s])
                continue;
            const int left = int(m + k * cw);
            {
                // The lock covers just the reading of the samples and is released before
                // processEvents() runs other handlers.
                SampleListsLocker lock;
                DrawSegPicture(&painter, QRect(left, u7, int(cw), picH), info, src.lists[s], s);
            }
            // Drawn after the picture, which would otherwise cover the grid lines.
            DrawDistanceAxis(painter, s, QRect(left, u5, int(cw), u7 - u5), info, 0.0f,
                             float(info.m_iHoleDiameter), 1, float(H - 9 * u));
            painter.setPen(QPen(Qt::black, 4));
            ++k;
            if (progress) {
                // A page is worth 25 points: two sections report 12 and 25, on the second page 37
                // and 50.
                progress(int(double(k) / n * 100.0 * 0.25) + (firstSection > 0 ? 25 : 0));
                QThread::msleep(10);
                // Event handlers run here in the middle of the page. The lists in src must still
                // exist when the next section is drawn.
                QCoreApplication::processEvents();
            }
        }
        if (n == 2) {
            painter.setPen(QPen(Qt::black, 6));
            painter.drawLine(W / 2, u7 + 2, W / 2, hb - 2);
            painter.setPen(QPen(Qt::black, 4));
        }
        // The axes have changed the font, so it is set again; the depth scales use it for their
        // labels.
        DrawCellText(painter, QString(), QRect(0, 0, 10, H / 75), Qt::AlignCenter, QFont::Normal);
        m = 5 * QFontMetrics(painter.font(), painter.device()).horizontalAdvance(QLatin1Char('0'));
        const int top = u7 + 1, bottom = u7 + 1 + picH - 1;
        DrawDepthScale(painter, QRect(QPoint(0, top), QPoint(m - 1, bottom)), info, float(cw));
        DrawDepthScale(painter, QRect(QPoint(W - m, top), QPoint(W - 1, bottom)), info, -float(cw));
    }
    // A page without a section keeps its head, frame and signature row.
    painter.setPen(QPen(Qt::black, 4));
    painter.drawLine(0, u6, W, u6);
    painter.drawLine(0, u7, W, u7);
    painter.drawLine(m, u7, m, hb);
    painter.drawLine(W - m, u7, W - m, hb);
}

} // namespace

QStringList SaveTestReport(const Source &src, const QString &path, int format, bool unused, const Progress &progress,
                           int firstSection)
{
    Q_UNUSED(unused);
    InstallFontSubstitutions();
    if (format == Jpeg)
        std::puts("jpg-begin");
    const QString out = ReportPath(path, format, firstSection);
    qCInfo(lcReport).noquote() << "OutPDF:" << out;
    const QString pdfPath = PdfPathOf(out);
    QStringList written;

    // Both files are made in memory and replace an older one only when written whole (the PDF
    // engine does not check its own writes).
    PdfInMemory pdf;
    pdf.writer().setResolution(96);
    pdf.writer().setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                           QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
    pdf.writer().setCreator(QStringLiteral("ZEPW"));
    QPainter page;
    if (page.begin(&pdf.writer())) {
        const QRect area = page.viewport();
        const int n = std::min(CountSections(src, firstSection), 2);
        QByteArray pictureBytes;
        if (format == Pdf) {
            DrawPage(page, area.width(), area.height(), src, firstSection, n, progress);
        } else {
            // For a picture format the page is drawn once, at four times the PDF's pixel size, and
            // the image goes both into the PDF and into the picture file. That PDF holds an image
            // instead of text and lines.
            QImage picture(4 * area.width(), 4 * area.height(), QImage::Format_RGB32);
            picture.fill(Qt::white);
            QPainter pp(&picture);
            DrawPage(pp, picture.width(), picture.height(), src, firstSection, n, progress);
            pp.end();
            page.fillRect(area, Qt::white);
            page.drawImage(area, picture);
            QBuffer buffer(&pictureBytes);
            const char *kind = format == Png ? "PNG" : format == Jpeg ? "JPEG" : "BMP";
            if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, kind))
                pictureBytes.clear();
        }
        // The document is complete only after end(), so saving waits for it. When it fails the PDF
        // is not saved, but the picture file is still tried.
        if (page.end()) {
            const SafeSave::Result saved = pdf.saveAs(pdfPath);
            if (saved.ok)
                written << pdfPath;
            else
                qCWarning(lcReport).noquote() << "report not written:" << pdfPath << saved.error;
        }
        if (format != Pdf) {
            const SafeSave::Result saved =
                pictureBytes.isEmpty() ? SafeSave::Result() : SafeSave::writeAll(out, pictureBytes);
            if (saved.ok)
                written << out;
            else
                qCWarning(lcReport).noquote() << "picture not written:" << out << saved.error;
        }
    }
    return written;
}

QStringList SaveTestReportPages(const Source &src, const QString &path, int format, bool unused,
                                const Progress &progress)
{
    QStringList written = SaveTestReport(src, path, format, unused, progress, 0);
    // With all four sections in use, 0 and 1 go on the first page and 2 and 3 on the second, whose
    // file name carries the "+2". The result lists the files written for both.
    if (CountSections(src, 0) > 2)
        written += SaveTestReport(src, path, format, unused, progress, 2);
    return written;
}

Source LiveSource()
{
    // Only pointers to the lists are taken, so the report reads the live samples, and DrawPage()
    // locks the lists while it draws them.
    Source src{gCtrlInfo, {}};
    for (int s = 0; s < 5; ++s)
        src.lists[s] = gSampleData[s];
    return src;
}

QStringList SaveTestReportPages(const QString &path, int format, bool unused, const Progress &progress)
{
    return SaveTestReportPages(LiveSource(), path, format, unused, progress);
}

QStringList SaveTestReport(const QString &path, int format, bool unused, const Progress &progress, int firstSection)
{
    return SaveTestReport(LiveSource(), path, format, unused, progress, firstSection);
}

} // namespace AcqReport
