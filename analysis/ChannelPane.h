#pragma once
// One probe channel (X, X', Y or Y') of a data file opened for analysis: its traces, the values of
// each trace record, the hole-wall line, the hole diameter per trace, the display state the analysis
// window lays out, and the screen and report images. A plain record with operations; GUI thread only
// (the float matrix below is made on first use without a lock), except that a report save builds one
// pane's report picture on a thread of its own while the GUI thread writes another pane's picture
// (the build reads the traces and writes only that pane's report members).
//
// Sizes: m_nValues = m_nDepth x m_nSamples values per trace matrix; every per-trace array holds
// m_nDepth elements. The traces as loaded are kept as the 16-bit values of the file (loading only
// moves or drops samples, so they stay exact). The current traces are those same values until a
// processing step first changes them: only then is the float matrix m_pWave made, so opening a file,
// its pictures, paintings, picks and writers read the 16-bit values and a 200 m hole fits in memory.
// Readers go through TraceValues(), writers through Trace().
//
// A pane read from a file knows where its traces lie in it (m_source): once the float matrix is
// made, the 16-bit traces are dropped and read again from the file when "原始数据" or "处理数据"
// needs them, after checking that they are still the same. The snapshot is not a copy either: the
// processing steps are deterministic, so the pane keeps the steps that made its current traces from
// those as loaded, and the snapshot is the steps up to it, done again when it is brought back (with
// the wall line each cut used). Only when something else wrote the traces through Trace() is the
// snapshot a copy in m_pProcWave. One float matrix is then all that a processed pane holds.
#include <QByteArray>
#include <QImage>
#include <QLine>
#include <QPainter>
#include <QString>
#include <QtGlobal>

#include "analysis/TraceAllocator.h"
#include "core/LaidText.h"

#include <array>
#include <memory>
#include <vector>

// The 16-bit traces of a pane, trace after trace.
using TraceBlock = std::vector<qint16, TraceAllocator<qint16>>;

// Where a pane's traces as loaded lie in the file they were read from, and how the reader placed
// them, so that they can be read again exactly. Set by the readers; empty for a pane made otherwise.
struct TraceSource {
    QString path;
    qint64 fileSize = 0;
    qint64 start = 0;        // the first record
    qint64 recordSize = 0;
    qint32 samplesAt = 0;    // the samples' place in a record
    bool aligned = false;    // moved by each record's delay and re-sampled onto mud (the .LMO)
    float dtus = 0.0f, mud = 0.0f, zeroTime = 0.0f;
    qint8 code = 0;
    std::vector<qint32> record;  // per trace: its record's number in the file
    // A hash of the traces as loaded, taken when they are first dropped; a reading again must give it.
    size_t hash = 0;
    bool hashed = false;
    bool Valid() const { return !path.isEmpty(); }
};
// Reads the traces as loaded again into block (m_nValues values), as the reader placed them; false
// after a message to the operator when the file is gone, unreadable or no longer what was opened
// (block then unspecified).
bool ReadTracesAgain(const TraceSource &source, int traces, int samples, TraceBlock &block);
// The hash a reading again is checked with.
size_t TracesHash(const TraceBlock &block);

// One processing step as done, to be done again exactly.
struct TraceStep {
    enum Kind : quint8 { Normalize, Balance, RemoveBackground, CutMudNoise, Envelope, BoxSmooth };
    Kind kind = Normalize;
    qint32 traceWin = 0, sampleWin = 0;               // BoxSmooth
    std::shared_ptr<const std::vector<qint32>> wall;  // CutMudNoise: the wall line it used
    bool operator==(const TraceStep &o) const
    {
        return kind == o.kind && traceWin == o.traceWin && sampleWin == o.sampleWin
               && (wall == o.wall || (wall && o.wall && *wall == *o.wall));
    }
};

// A rectangle in window pixels, inclusive (right = left + width - 1).
struct PaneRect {
    int top = 0, left = 0, right = 0, bottom = 0, width = 0, height = 0;
};

class CChannelPane
{
public:
    CChannelPane();
    ~CChannelPane();
    CChannelPane(CChannelPane &&) noexcept;
    CChannelPane &operator=(CChannelPane &&) noexcept;
    CChannelPane(const CChannelPane &) = delete;
    CChannelPane &operator=(const CChannelPane &) = delete;

    // (Re)allocates the per-trace arrays and the traces as loaded from m_nDepth and m_nValues; wall
    // indices -1, diameters 100000.0, the float matrix and the snapshot dropped. The traces are
    // zeros unless the caller writes every sample itself (zeroTraces false: the readers).
    void AllocArrays(bool zeroTraces = true);
    // m_fMinValue and m_fMaxValue of the current traces (both 0 for a pane without values).
    void CalMinMax();
    // The largest magnitude among the current traces (0 without values).
    float AbsMaxValue() const;
    void FreeReportImage();

    // Whether the float matrix holds the current traces (a processing step has made it).
    bool WaveMade() const { return m_nValues > 0 && m_pWave.size() == size_t(m_nValues); }
    // Whether the 16-bit traces as loaded are in memory.
    bool OrgWaveHeld() const { return m_nValues > 0 && m_pOrgWave.size() == size_t(m_nValues); }
    bool HasTraces() const { return m_nDepth > 0 && m_nSamples > 0 && (WaveMade() || OrgWaveHeld()); }
    // Makes the float matrix from the traces as loaded, once, for a caller that writes it directly.
    void MakeWave();
    // Sample k of trace t, to be changed: m_pWave[t * m_nSamples + k], the matrix made first. What is
    // written there is the caller's: a later snapshot is then a copy.
    float *Trace(int t)
    {
        MakeWave();
        return m_pWave.data() + qsizetype(t) * m_nSamples;
    }
    // The m_nSamples values of trace t, to be read: in the float matrix once made, else trace t as
    // loaded converted into buf (m_nSamples floats), which is returned.
    const float *TraceValues(int t, float *buf) const;
    // Trace t as loaded (m_nSamples 16-bit values) while those are the current traces, else null.
    const qint16 *LoadedTrace(int t) const
    {
        return WaveMade() || !OrgWaveHeld() ? nullptr : m_pOrgWave.data() + qsizetype(t) * m_nSamples;
    }
    // Sample k of trace t of the current traces.
    float Sample(int t, int k) const
    {
        const size_t at = size_t(t) * size_t(m_nSamples) + size_t(k);
        return WaveMade() ? m_pWave[at] : float(m_pOrgWave[at]);
    }

    // Processing of the traces.
    void NormalizeWaves();
    void BalanceWaves();
    void RemoveBackground();
    void CutMudNoise();
    // The two restores; false after a message to the operator when the traces as loaded had to be
    // read again and could not be (the file gone, unreadable or changed): the pane is as it was.
    bool RestoreOrgData();
    bool RestoreProcData();
    void EnvelopeWaves();
    void BoxSmoothWaves(int nTraceWin, int nSampleWin);

    // The hole-wall line.
    void WallToTime();
    void ShiftWallOut();
    void ShiftWallIn();
    void SmoothWall(int window);
    void SmoothTraceLine(int window);
    void SetWallPoint(int trace, int sample);
    void TraceWallLocal(int trace, int sample);
    void RefineWall();

    // Envelope of the n samples of in into out (n values, 0 .. 2047).
    static void TraceEnvelope(float *out, const float *in, int n);
    void MakeReportImageBW();
    // The screen picture of the traces in m_nColorMap, scaled to its place in the profile
    // (m_rcImage); the colour report picture in the display record's colour map.
    void MakeImage();
    void MakeReportImage();
    // While the reports of one save are printed the pane keeps the scaled levels of its report
    // picture, so its colour and grey pages map the same levels (built once) through their tables.
    // Switching it either way drops what was kept.
    void KeepReportLevels(bool keep);

    // The colour levels (0 .. 255) of the first cols samples of every trace, one row per trace, in
    // picture column order (mirrored for X and Y); null without traces or columns.
    QImage LevelImage(int cols) const;
    // The same scaled to width x height with the fast transformation (the pixels the toolkit's
    // scaling takes), built without the picture at its own size where it can be.
    QImage ScaledLevelImage(int cols, int width, int height) const;
    // A picture of levels (Grayscale8) through a colour table, as RGB888; it owns its pixels (those
    // of reuse when it has the size and nobody else holds them).
    static QImage Colourise(const QImage &levels, const uchar *red, const uchar *green, const uchar *blue,
                            QImage reuse = QImage());

    // Painters on the analysis window.
    void DrawProfWave(QPainter *painter, int nFirstTrace);
    void DrawProfImage(QPainter *painter);
    // The wave view; without its time axis (the ticks and numbers above the view) when withAxis
    // is false, for a picture that still holds the axis as drawn.
    void DrawWave(QPainter *painter, bool withAxis = true);
    // Where the last DrawWave put its six read-outs (velocity, time, amplitude, depth, span, gain),
    // window pixels; nothing drawn, empty rectangles.
    const std::array<QRect, 6> &WaveReadOuts() const { return m_waveReadOuts; }
    // What DrawWave draws the time axis from, appended to values.
    void PutWaveAxisValues(QByteArray &values) const;
    // Whether all DrawWave draws but the time axis lies from the view frame's top row down: the
    // view is high enough for its read-outs.
    bool WaveBelowAxis() const;
    // Everything one of the painters draws from (the pane's values and the display record's; the
    // per-trace arrays of the profile as hashes), as it stood when a caller last kept a drawing of it.
    struct PaintInputs {
        QByteArray values;
        std::vector<float> trace;
    };
    // Whether DrawProfImage would draw what it drew when kept was taken; when not, kept is taken
    // anew from the pane as it is now.
    bool ProfImageUnchanged(PaintInputs &kept) const;
    // The same for DrawWave, after keeping the cursor inside the pane as DrawWave does.
    bool WaveUnchanged(PaintInputs &kept);

    // Snapshot of the current traces: the steps that made them, or a copy in m_pProcWave when they
    // are not all known.
    void TakeSnapshot();
    // m_nSampleImage: the samples whose distance lies within the design diameter (at least ten, at
    // most the trace), by the profile's rule.
    void CalSampleImage();

    qint8 m_cChannel = 0;
    qint8 m_bSelected = 0;
    qint32 m_nChannelPara1 = 0;
    qint32 m_nChannelPara2 = 0;
    float m_fDelay = 0.0f;
    float m_fZeroTime = 0.0f;
    qint32 m_nDepth = 0;
    qint32 m_nRecords = 0;
    qint32 m_nValues = 0;
    float m_fDepthStart = 0.0f;
    float m_fDepthEnd = 0.0f;
    float m_fGain = 3.0f;
    float m_fMinValue = 0.0f;
    float m_fMaxValue = 0.0f;
    float m_fAbsMax = 0.0f;
    qint32 m_nColorMap = 0;
    std::vector<qint8> m_pTraceChannel;
    std::vector<float> m_pDepth;
    std::vector<float> m_pWallTime;
    std::vector<float> m_pVelocity;
    std::vector<qint32> m_pRecValue5;
    std::vector<float> m_pGain;
    std::vector<float> m_pTraceDelay;
    std::vector<float> m_pRecValue8;
    std::vector<float> m_pPickTime2;
    // The 40-byte block of every record as read (empty for files without one), written back as is;
    // its fields (the correction's direction and distance first) are read from it where needed.
    std::vector<char> m_pRecBlock;
    std::vector<qint32> m_pWallIndex;
    std::vector<qint32> m_pWallIndexOrg;
    std::vector<qint32> m_pTraceLine;
    std::vector<float> m_pHoleDiameter;
    std::vector<float, TraceAllocator<float, false>> m_pWave;
    TraceBlock m_pOrgWave;
    std::vector<float> m_pProcWave;
    TraceSource m_source;
    float m_fVelocity = 1.5f;
    qint32 m_nSamples = 0;
    qint32 m_nPanes = 0;
    float m_fInterval = 0.0f;
    float m_fMoveStep = 0.0f;
    float m_fDesignDepth = 0.0f;
    qint32 m_nSpan = 0;
    qint32 m_nbytePerLine = 0;
    qint32 m_nbytePerImg = 0;
    std::vector<uchar> m_pRed, m_pGreen, m_pBlue;
    std::vector<uchar> m_pImageBits;
    std::unique_ptr<QImage> m_pImage;
    // The wall line's distinct segments on the screen picture, and what they were made from.
    std::vector<QLine> m_wallLines;
    size_t m_wallLinesKey = 0;
    std::vector<uchar> m_pRptRed, m_pRptGreen, m_pRptBlue;
    std::vector<uchar> m_pRptImageBits;
    std::unique_ptr<QImage> m_pReportImage;
    qint32 m_nCurTrace = 0;
    qint32 m_nCurSample = 0;
    qint32 m_bShow = 0;
    qint32 m_bShowWave = 0;
    qint32 m_bShowProfile = 0;
    qint32 m_bProfileImage = 0;
    qint32 m_bScaleRight = 0;
    qint32 m_bScaleLeft = 0;
    qint32 m_nDirection = 0;   // 1: distance 0 at the left edge (X', Y'); 0: at the right edge (X, Y)
    PaneRect m_rcWave;
    PaneRect m_rcProf;
    struct ImagePlace {
        int height = 0, top = 0, bottom = 0, width = 0, left = 0, right = 0;
    } m_rcImage;
    QString m_strName;
    qint32 m_nSampleImage = 0;
    qint32 m_nMinIndex = 0;
    qint32 m_nRptSamples = 0;
    float m_fRptOffset = 0.0f;
    float m_fRptSpan = 0.0f;
    float m_fRptCellWidth = 0.0f;
    float m_fRptCellHeight = 0.0f;
    float m_fRptImageWidth = 0.0f;
    float m_fRptImageHeight = 0.0f;

private:
    // The wave view's texts, each place's last few kept laid out (most change only with the pane).
    static constexpr int kWaveTexts = 25;
    std::unique_ptr<LaidText[]> m_waveTexts;
    LaidText &WaveText(int place);
    std::array<QRect, 6> m_waveReadOuts{};
    // The wave view's column of every sample, and the view and sample count they were worked out
    // for (n, width, left, right, direction).
    std::vector<int> m_waveColumns;
    std::array<int, 5> m_waveColumnsKey{};
    // Keeps the wave view's cursor (trace and sample) inside the pane.
    void KeepCursorInside();
    // The float matrix made from the traces as loaded (those dropped when the file has them).
    void EnsureWave();
    // One step on the float matrix; the public steps and the snapshot's steps done again run it.
    void ApplyStep(const TraceStep &step);
    // Does a step as the operator asked: the snapshot first when the step takes one.
    void RunStep(TraceStep step, bool snapshot);
    // The current traces made again from the traces as loaded by steps; false after a message.
    bool Replay(const std::vector<TraceStep> &steps);
    // The steps that made the current traces from those as loaded, while all are known.
    std::vector<TraceStep> m_steps;
    bool m_stepsKnown = true;
    // The snapshot: none taken yet, the steps that made it, or a copy in m_pProcWave.
    enum class Snapshot : quint8 { None, Steps, Copy } m_snapshot = Snapshot::None;
    std::vector<TraceStep> m_snapshotSteps;

    // Keeps a wall index in m_nMinIndex .. m_nSampleImage - 1, the lower bound first.
    int KeepLowFirst(int v) const;
    // The same with the upper bound first (the picks).
    int KeepHighFirst(int v) const;
    // The tracing steps on a line (the wall line or the scratch line).
    void TraceLine(std::vector<qint32> &line, int trace, int sample);
    void SmoothLine(std::vector<qint32> &line, int window);
    // Window energies around z into r (n values); returns the mean computed last. row: n floats
    // for the trace's values.
    float Search(int t, int z, std::vector<float> &r, std::vector<float> &row) const;
    int PeakSnap(int t, int z, std::vector<float> &r, std::vector<float> &row) const;
    int OnsetPick(int t, int z, std::vector<float> &r, std::vector<float> &row) const;
    bool WallReady() const;
    void BuildReportImage();
    struct RptLevelsKey {
        int cols = 0, width = 0, height = 0;
        float gain = 0.0f;
        bool operator==(const RptLevelsKey &o) const
        {
            return cols == o.cols && width == o.width && height == o.height && gain == o.gain;
        }
    };
    bool m_bKeepRptLevels = false;
    QImage m_rptLevels;
    RptLevelsKey m_rptLevelsKey;
};
