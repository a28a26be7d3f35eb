#pragma once
// The six tagged head sections of the text data file, each a fixed list of text fields whose first
// field is the section's tag. Reset() fills every field with its placeholder.
#include <QString>
#include <QStringList>

namespace Pelto {
// Number formats of the text data file.
// fixed(w,p): p decimals, right-aligned in at least w characters.
QString fixed(double v, int width, int prec);
// fixed(p): p decimals, no fill.
QString fixedNoFill(double v, int prec);
// int(w): right-aligned in at least w characters; a negative width left-aligns.
QString integer(qint64 v, int width);

extern const char *const kAsterisks;    // "********"
extern const char *const kTempCell;     // "    TEMP"
extern const char *const kTempLine;     // "TEMP     :********"
extern const char *const kCrLf;
} // namespace Pelto

struct PeltoDatFormat {
    enum { Tag, Format, Site, Date, Unit, Person, Inst, Soft, PileId, WheelD, LineD, FiltAmp, Temp0,
           FieldCount = Temp0 + 4 };
    QString f[FieldCount];
    void Reset();
    QString Text() const;  // every field followed by CR LF
};

struct PeltoPilePipePara {
    enum { Tag, PileD, PileLen, PileL, PileV, PileW, PipeD, SensorD, AporeDeg, Temp0,
           PipeNum = Temp0 + 6, Pipe0, FieldCount = Pipe0 + 8 };
    QString f[FieldCount];
    void Reset();
    QString Text() const;  // every field followed by CR LF
};

struct PeltoSection {
    enum { Tag, SectNum, Group0, Temp0 = Group0 + 30, FieldCount = Temp0 + 4 };
    QString f[FieldCount];
    void Reset();
};

struct PeltoDefectPara {
    enum { Tag, Header, SI, Num, Defect0, Temp0 = Defect0 + 10, FieldCount = Temp0 + 4 };
    QString f[FieldCount];
    void Reset();
    QString Row() const;  // the 16 row cells joined
};

struct PeltoSectionPara {
    enum { Tag, Header, SI, CrossD, Move, Gain, T0, dT, Delay, DatLen, FiltL, FiltH, SenDH, Temp0,
           FieldCount = Temp0 + 5 };
    QString f[FieldCount];
    void Reset();
    QString Text() const;  // the 16 row cells joined
};

struct PeltoRayPara {
    enum { Tag, Header, SI, SourL, DestL, T, Ta, A, Tf1, Tf2, AbsMax, Del, Seek, Gain, Delay, Temp0,
           FieldCount = Temp0 + 4 };
    QString f[FieldCount];
    void Reset();
    QString Text() const;  // the 17 row cells joined
};
