#pragma once
// The small black-and-white picture of one section's wave train that the fixed-frame upload sends in
// image pieces: 562 x 1090 pixels, one bit per pixel; each depth step's wave one horizontal trace,
// stacked by depth (the first step lowest), time scales above and below, a depth scale on the left
// and the section's name as the title. Drawn from copies of the waves: the lists are only read.
#include <QByteArray>
#include <QRect>
#include <QString>

class CCtrlInfo;
class CSampleDataList;
class QPainter;

namespace SegWavePicture {

constexpr int kWidth = 562;
constexpr int kHeight = 1090;
const QRect kOuter(QPoint(0, 0), QPoint(560, 1088));
const QRect kPlot(QPoint(45, 90), QPoint(556, 1049));
const QRect kUpperScale(QPoint(45, 50), QPoint(556, 89));
const QRect kLowerScale(QPoint(45, 1050), QPoint(556, 1089));

// Depth steps the pile length holds, the pitch of one step and the height of a full-scale trace.
struct Geometry {
    float N = 1.0f, p = 960.0f, A = 50.0f;
};
// N = 1000 x pile length / move step + 1, p = 960 / N, A = 2p held within 15..50; a step of 0 or a
// non-positive N gives one step over the whole plot.
Geometry GeometryOf(float pileLength, int moveStep);

// False without drawing when section k is not selected or the name ends neither in ".png" nor ".PNG";
// otherwise `out` holds the PNG and the result is true. The background is always white.
bool DrawSegWaveToPNG(const CCtrlInfo &info, CSampleDataList *const lists[5], int k, QByteArray &out,
                      const QString &fileName);
bool DrawSegWaves(QPainter &painter, const QRect &plot, const CCtrlInfo &info, CSampleDataList *const lists[5],
                  int k, float A, float p);
void DrawScale(QPainter &painter, const QRect &band, int placement, float start, float end, QString &unit,
               bool reverse, int minorDivisions, bool noLabels);
void DrawDepthScale(QPainter &painter, const QRect &rect, const CCtrlInfo &info, CSampleDataList *const lists[5],
                    float length, float startDepth);

} // namespace SegWavePicture
