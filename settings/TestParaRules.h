#pragma once
// The rules of the test-parameters dialog without a window: the save checks over the fields' texts,
// the sample interval and length a hole diameter suggests, where a section entry is shown, the
// text cut of the name fields, the values a record is opened with, the pipe picture's geometry, the
// pulley correction and the check of a program file for the acquisition unit.
#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVector>

class CCtrlInfo;

namespace TestPara {

// The texts of the fields the save checks, as the dialog holds them (trimmed by the check).
struct Fields {
    QString project, projectPath, testUnit, buildUnit, tester, pileNo;
    QString pipeNum;   // current text of the pipe-count list
    QString pileLen, pileBG, pileD, move;
    struct Row {
        bool ticked = false;
        int gainIndex = -1;   // current index of the gain list
        QString delay;
    } rows[5];
};

// What the checks compare against: the record's sample interval (us), samples per wave, largest
// negative delay in sample intervals, and the data root the project and pile name must stay under
// (empty: not checked).
struct Limits {
    float interval = 2.0f;
    int waveLen = 2048;
    int maxNegDelay = 300;
    QString dataRoot;
};
Limits LimitsOf(const CCtrlInfo &record);

// The message of the first failing check, or empty when the fields may be saved.
QString FirstFault(const Fields &fields, const Limits &limits);

// The delay check of one row (empty when accepted): above 9999, a negative delay spanning more
// than the allowed sample intervals, below -9999, above what the wave length leaves.
QString DelayFault(float value, int row, const Limits &limits);
// The delay keypad's own refusal of a negative delay (empty when accepted).
QString NegativeDelayFault(float value, const Limits &limits);
// The range the delay checks accept.
float MinDelay(const Limits &limits);
float MaxDelay(const Limits &limits);

// Sample interval (us) and length a hole diameter suggests.
struct Suggestion {
    float interval;
    int length;
};
Suggestion SuggestSample(int diameterMm, bool wetHole);
// True when the record already holds the suggestion (no question is asked).
bool HoldsSuggestion(float interval, int length, const Suggestion &s);

// The row (0..4) of a section entry: the row whose caption equals the name, else the entry's own
// index.
int SectionRow(const QString &name, int entryIndex);
// The captions of the five rows ("X", "X'", "Y", "Y'", "Z").
QString RowCaption(int row);

// The typed text cut to at most maxBytes bytes in the local 8-bit (GBK) form, never inside a
// character.
QString CutToLocalBytes(const QString &text, int maxBytes);

// Values a stored record is shown with, so that a hidden field never blocks the save: the pipe
// count inside the list's 2..4, a gain that is one of the list's steps (200 otherwise), a delay
// inside the checked range.
int ShownPipeCount(int pipeNum);
int ShownGain(int gain);
float ShownDelay(float delay, const Limits &limits);

// The gain steps of the lists.
const QVector<int> &GainSteps();

// ---- pipe picture ----
struct PipeLabel {
    QString text;
    QPoint point;   // the pipe's point on the circle
    QRect box;      // where its label is drawn (left and top aligned, clipped to the box)
};
struct PipePicture {
    int cx = 0, cy = 0, r = 0, p = 0;
    QVector<PipeLabel> labels;
};
// Geometry of the picture of width w and height h with n pipes (1..5; others draw no pipe).
PipePicture PipePictureGeometry(int w, int h, int n, int offsetAngle);

// ---- pulley ----
// The pulley diameter that makes the encoder depth match the cable depth at the end of a run:
// (wheel + cable) x (cable depth / encoder depth) - cable. The wheel as it stands when the encoder
// depth is not above 0.
double CorrectedPulleyDiameter(double wheelMm, double cableMm, double cableDepthM, double encoderDepthM);

// ---- program file for the acquisition unit ----
constexpr qint64 kMaxProgramBytes = 16 * 1024 * 1024;
struct ProgramFile {
    bool ok = false;
    QString fault;      // the operator's message when not ok
    QString name;       // file name without folder
    qint64 size = 0;
    QByteArray sha256;  // hex
};
// A regular, non-empty file no larger than the bound, read to hash it.
ProgramFile CheckProgramFile(const QString &path, qint64 maxBytes = kMaxProgramBytes);

} // namespace TestPara
