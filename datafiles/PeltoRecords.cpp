/*
 * Supplies the default texts of the six head sections and joins their fields for output. Reset()
 * has to run first, since fields start out empty; a caller can then replace fields by index before
 * asking for the text. Sections of labelled lines get CR LF after each field, while the table
 * sections yield one row of cells with no line end, without their tag and header.
 */
#include "datafiles/PeltoRecords.h"

#include <QCoreApplication>

const char *const Pelto::kAsterisks = "********";
const char *const Pelto::kTempCell = "    TEMP";
const char *const Pelto::kTempLine = "TEMP     :********";
const char *const Pelto::kCrLf = "\r\n";

namespace {
// The lookup happens at the call, so labels follow the translator installed when Reset() runs.
// Section tags go through L() instead and stay the same in every language.
QString trQ(const char *text) { return QCoreApplication::translate("QObject", text); }
QString L(const char *text) { return QString::fromLatin1(text); }

template <int N> QString linesOf(const QString (&f)[N])
{
    QString out;
    for (const QString &s : f)
        out += s + QLatin1String(Pelto::kCrLf);
    return out;
}

// No separator is added, so columns line up only if each cell brings its own padding.
template <int N> QString joined(const QString (&f)[N], int from)
{
    QString out;
    for (int i = from; i < N; ++i)
        out += f[i];
    return out;
}
} // namespace

// The width is a minimum: 12.34 with width 8 and one decimal gives four blanks and 12.3, but
// 1234567.8 takes nine characters and pushes later columns right.
QString Pelto::fixed(double v, int width, int prec) { return QStringLiteral("%1").arg(v, width, 'f', prec); }

QString Pelto::fixedNoFill(double v, int prec) { return QString::number(v, 'f', prec); }

QString Pelto::integer(qint64 v, int width) { return QStringLiteral("%1").arg(v, width); }

void PeltoDatFormat::Reset()
{
    f[Tag] = L("TRVOK_PeltoDat_DatFormat:");
    f[Format] = trQ("Format   :VOK_Pelto_000");
    f[Site] = trQ("SITE     :");
    f[Date] = trQ("DATE     :");
    f[Unit] = trQ("UNIT     :");
    f[Person] = trQ("PERSON   :");
    f[Inst] = trQ("INST     :VOK-PV3");
    f[Soft] = trQ("SOFT     :VOK_Pelto V1.0.0");
    f[PileId] = trQ("PILEID   :");
    f[WheelD] = trQ("WHEELD   :");
    f[LineD] = trQ("LINED    :");
    f[FiltAmp] = trQ("filt_Amp :");
    for (int i = Temp0; i < FieldCount; ++i)
        f[i] = trQ(Pelto::kTempLine);
}

QString PeltoDatFormat::Text() const { return linesOf(f); }

void PeltoPilePipePara::Reset()
{
    f[Tag] = L("TRVOK_PeltoDat_PilePipePara:");
    f[PileD] = trQ("PILED  mm:");
    f[PileLen] = trQ("PILELen m:");
    f[PileL] = trQ("PILEL   m:");
    f[PileV] = trQ("PILEV m/s:");
    f[PileW] = trQ("PILEW  mm:");
    f[PipeD] = trQ("PIPED  mm:");
    f[SensorD] = trQ("SENSORDmm:");
    f[AporeDeg] = trQ("APoreDeg :");
    for (int i = Temp0; i < PipeNum; ++i)
        f[i] = L(Pelto::kTempLine);
    f[PipeNum] = L("PIPENUM  :");
    for (int i = Pipe0; i < FieldCount; ++i)
        f[i] = L("Pipe*    :********");
}

QString PeltoPilePipePara::Text() const { return linesOf(f); }

void PeltoSection::Reset()
{
    f[Tag] = L("TRVOK_PeltoDat_Section:");
    f[SectNum] = L("SectNum  :");
    // Group g takes three consecutive fields; g = 9 ends at Group0 + 29, just before Temp0, so
    // another group needs a larger enum.
    for (int g = 0; g < 10; ++g) {
        f[Group0 + 3 * g] = L("SectIDI  :********");
        f[Group0 + 3 * g + 1] = L("SourPipeI:********");
        f[Group0 + 3 * g + 2] = L("DestPipeI:********");
    }
    for (int i = Temp0; i < FieldCount; ++i)
        f[i] = L(Pelto::kTempLine);
}

void PeltoDefectPara::Reset()
{
    f[Tag] = L("TRVOK_PeltoDat_DefectPara:");
    f[Header] = L("SI       Num Defect0 Defect1 Defect2 Defect3 Defect4 Defect5 Defect6 Defect7 Defect8 "
                  "Defect9    Temp    Temp    Temp    Temp");
    f[SI] = L("SI  ");
    for (int i = Num; i < FieldCount; ++i)
        f[i] = L(Pelto::kAsterisks);
}

// Straight after Reset() the row is 4 + 15 * 8 = 124 characters, as wide as the header.
QString PeltoDefectPara::Row() const { return joined(f, SI); }

void PeltoSectionPara::Reset()
{
    f[Tag] = L("TRVOK_PeltoDat_SectionPara:");
    f[Header] = L("SI    CrossD    Move    Gain  T0(us)  dT(us)   Delay  DatLen   FiltL   FiltH  Sen_dH    "
                  "TEMP    TEMP    TEMP    TEMP    TEMP");
    f[SI] = L("SI  ");
    for (int i = CrossD; i < FieldCount; ++i)
        f[i] = L(Pelto::kAsterisks);
}

QString PeltoSectionPara::Text() const { return joined(f, SI); }

void PeltoRayPara::Reset()
{
    f[Tag] = L("TRVOK_PeltoDat_RayPara:");
    f[Header] = L("SI   SourL   DestL   T(us)  Ta(us)   A(dB) Tf1(us) Tf2(us)  AbsMax Del    Seek        "
                  "Gain   Delay    Temp    Temp    Temp    Temp");
    const QString zero = Pelto::fixed(0.0, 8, 1);
    // These cells are left without any width, so until they are filled with padded text a joined
    // row is short and its later columns shift left.
    for (int i : {SI, SourL, DestL, Seek, Gain, Delay})
        f[i].clear();
    for (int i : {T, Ta, A, Tf1, Tf2, AbsMax})
        f[i] = zero;
    f[Del] = Pelto::integer(0, 4);
    for (int i = Temp0; i < FieldCount; ++i)
        f[i] = L(Pelto::kTempCell);
}

QString PeltoRayPara::Text() const { return joined(f, SI); }
