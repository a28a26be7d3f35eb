#pragma once
// The acquisition-side report: the test held in gCtrlInfo and gSampleData drawn onto A4 pages (PDF,
// and on request a PNG, JPEG or BMP picture of the page). One page holds the head, the section
// pictures of at most two sections side by side with their distance axes and depth scales, and a
// signature row; a second page file with "+2" before the extension holds the third and fourth
// sections. No widgets: the page goes through QPdfWriter and QImage, and the caller's progress bar
// is reached through a callback. Nothing of the screens starts it.
#include <QColor>
#include <QDateTime>
#include <QRect>
#include <QString>
#include <QStringList>

#include <functional>

class CCtrlInfo;
class CSampleDataList;
class QPainter;

namespace AcqReport {

enum Format { Pdf = 0, Png = 1, Jpeg = 2 /* any other value: BMP */ };

// Progress of the caller's bar, 0..100.
using Progress = std::function<void(int)>;

// The path the page is written under: the format's extension (kept when the path already ends in it,
// whatever the case; otherwise replacing everything from the last '.'), "+2" before the last '.' for
// the second page file.
QString ReportPath(const QString &path, int format, int firstSection);
// The PDF written beside it: the report path up to its last '.', then ".PDF".
QString PdfPathOf(const QString &reportPath);

// What a report draws: the test's record and its section lists (0..4; a null list is a section
// without data). Drawing changes neither; the caller holds the lists while the pages are drawn.
struct Source {
    const CCtrlInfo &info;
    const CSampleDataList *lists[5];
};
// The record and lists of the test in hand (gCtrlInfo, gSampleData).
Source LiveSource();

// Writes the first page file from section 0 and, when more than two of the sections 0..3 are selected
// and have a list, the second page file from section 2. Returns the files written (PDF first).
QStringList SaveTestReportPages(const Source &src, const QString &path, int format, bool unused,
                                const Progress &progress = {});
// One page file from `firstSection` (0 or 2); the files written.
QStringList SaveTestReport(const Source &src, const QString &path, int format, bool unused, const Progress &progress,
                           int firstSection);
// The same for the test in hand.
QStringList SaveTestReportPages(const QString &path, int format, bool unused, const Progress &progress = {});
QStringList SaveTestReport(const QString &path, int format, bool unused, const Progress &progress,
                           int firstSection);

// ---- the pieces of the page ----
// Fits the font to the cell (its height / lines x 3/5), draws the text 5 pixels down; the font stays
// set on the painter. Returns the point size chosen.
int DrawCellText(QPainter &painter, const QString &text, const QRect &rect, int flags, int weight);
// The head with the moment of drawing; the record is not changed.
void DrawReportHead(QPainter &painter, const QRect &rect, const CCtrlInfo &info, const QDateTime &moment);
void DrawSignRow(QPainter &painter, const QRect &rect);

// The colour-mapped picture of one section's waves (sections 0..3), one row per depth step.
void DrawSegPicture(QPainter *painter, const QRect &rect, const CCtrlInfo &info, const CSampleDataList *list,
                    int section);
// Depth scale with grid lines reaching `reach` pixels right (> 0) or left (< 0) of the rectangle.
void DrawDepthScale(QPainter &painter, const QRect &rect, const CCtrlInfo &info, float reach);
bool IsScaleMark(float depth, float designDepth, float step);
// Distance axis of a section column from minimum to maximum (mm), ticks `tickLength` long below it.
void DrawDistanceAxis(QPainter &painter, int section, const QRect &band, const CCtrlInfo &info, float minimum,
                      float maximum, int axisMode, float tickLength);
// A coarser axis with short ticks and plain texts.
void DrawDistanceAxisOpt(QPainter &painter, int section, const QRect &band, const CCtrlInfo &info, float minimum,
                         float maximum, int axisMode);

// ---- the rules behind the pieces ----
// Label step of the distance axis in mm: (range / 4.5 / 100) x 100, at least 50; 0 for an empty range.
int DistanceLabelStep(float minimum, float maximum);
// Samples across a picture column for a step's velocity (mm/us): 2 x (2 x trunc(D / 2)) / v / interval,
// held within 1..20480; 0 when velocity or interval give none.
int PictureSamples(int designDiameter, float velocity, float interval);
// Palette level 0..14 of a sample (mid level 2047), with or without the mud compensation.
int SampleLevel(quint16 sample, bool mudCompensation);
// Colour of a level: the palette, or in the grey image 255 - 17 x level (white background).
QRgb LevelColour(int level, bool grey);

} // namespace AcqReport
