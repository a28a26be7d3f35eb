/*
 * Turns a Spec into the bytes of a test data file, in one of two layouts. For the container,
 * file() fills a PileFileBytes::File with header values and records, and container() has it built
 * into bytes. For .LMS, lms() writes header, entries and records straight to computed offsets.
 * Both routes take record contents from record() and trace order from traceAt(), so the same Spec
 * yields matching channel data in either format. A test changes the Spec first, then builds;
 * nothing is kept between calls.
 */
#pragma once
// Data files for the analysis tests, without the project's own writers: the container (.LMO from
// the acquisition, .LMD with an analysis-result section) through the shared byte builder, and the
// compact .LMS file. Every value differs per channel and trace so a misplaced field shows.
#include "fakes/PileFileBytes.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

namespace HoleFileBuilder {

struct Spec {
    // The version inside the id, here 2.0.1, decides whether container records carry the extra
    // block, so changing the id also changes the natural record size.
    QByteArray id = "VOK-LM-2.0.1-20150715";
    QString project = QStringLiteral("桩基工程"), hole = QStringLiteral("P1"), testUnit = QStringLiteral("检测站"),
            buildUnit = QStringLiteral("施工队"), tester = QStringLiteral("张三"), date = QStringLiteral("2024-05-06"),
            time = QStringLiteral("07:08:09"), standard = QStringLiteral("规范");
    float holeDepth = 20.0f, testDepth = 19.5f, elevation = 3.25f, moveStep = 100.0f, dt = 2.0f;
    int diameter = 2000;
    int samples = 16;
    int traces = 3;
    std::vector<int> codes = {0, 1, 2, 3};
    std::vector<float> entryDelay, entryZero;  // per entry, 0 when missing
    bool interleaved = true;
    bool falling = false;   // records run from the deepest trace upwards
    // The marker lies far from plausible values, so 0 and -1 remain usable as deliberately wrong
    // counts, sizes or offsets.
    static constexpr int kUnset = -0x7FFFFFFF;
    // Overrides the count byte alone: entries and records are still produced for the codes, so a
    // test can make the two disagree. The trace count field works the same way.
    int paneCountByte = kUnset;  // stored pane count; unset for codes.size()
    int recordSize = kUnset;     // stored record size; unset for the natural size
    int traceCountField = kUnset;
    // Values of channel entry c at trace position t (0 = shallowest) and sample k.
    std::function<float(int, int)> depth = [](int, int t) { return 1.0f + 0.1f * t; };
    // Channel entry 2 at trace 1 gives 200 + 20 + 2 = 222.
    std::function<float(int, int)> wall = [](int c, int t) { return 200.0f + 10.0f * c + 2.0f * t; };
    std::function<float(int, int)> velocity = [](int, int) { return 1.5f; };
    std::function<float(int, int)> delay = [](int, int) { return 0.0f; };
    // Stays within -1000 to 999 for non-negative indices: entry 1, trace 2, sample 3 gives 401 -
    // 1000 = -599.
    std::function<int(int, int, int)> sample = [](int c, int t, int k) { return (c * 300 + t * 40 + k * 7) % 2000 - 1000; };
    bool resultSection = false;
    float results[6] = {1980.5f, 1890.25f, 1950.75f, 12.5f, 0.25f, 0.125f};
    int fieldOffset[12] = {kUnset, kUnset, kUnset, kUnset, kUnset, kUnset,
                           kUnset, kUnset, kUnset, kUnset, kUnset, kUnset}; // overrides when set
};

inline bool hasBlock(const Spec &s)
{
    // The id's version: characters 7..11 (.LMO) or 8..12 (.LMD).
    const QByteArray ver = s.id.startsWith("VOK-ZEP") ? s.id.mid(8, 5) : s.id.mid(7, 5);
    // Just the ending is compared, so 1.0.1 and 2.0.1 both count as having a block.
    return ver.endsWith("0.1") || ver.endsWith("0.2");
}
inline bool longBlock(const Spec &s)
{
    const QByteArray ver = s.id.startsWith("VOK-ZEP") ? s.id.mid(8, 5) : s.id.mid(7, 5);
    return ver.endsWith("0.2");
}
// With the default 16 samples this is 33 + 40 + 32 = 105 bytes, or 65 without the block.
inline int naturalRecord(const Spec &s) { return 33 + (hasBlock(s) ? 40 : 0) + 2 * s.samples; }
inline int blockByte(int c, int t, int i) { return (c * 7 + t * 3 + i) & 0xFF; }

// Trace position of the record at file step d.
inline int traceAt(const Spec &s, int d) { return s.falling ? s.traces - 1 - d : d; }

// The record of channel entry c at trace position t.
inline PileFileBytes::Record record(const Spec &s, int c, int t)
{
    PileFileBytes::Record r;
    r.code = s.codes[size_t(c)];
    r.depth = s.depth(c, t);
    r.arrival = s.wall(c, t);
    r.velocity = s.velocity(c, t);
    // Entry and trace can be read back from the number: 2001 is entry 2, trace 1.
    r.distance = 1000 * c + t;
    r.gain = 10.0f + t;
    r.zeroTime = s.delay(c, t);
    r.angle = 0.5f * t;
    r.peak = 7.0f + t;
    r.amendDir = 100 + t;
    r.amendDist = 200 + c;
    r.noise = 300 + t;
    r.seconds = quint16(400 + t);
    // Supplies 26 bytes, positions 14 to 39 of the 40 that naturalRecord counts for the block.
    for (int i = 14; i < 40; ++i)
        r.blockRest.append(char(blockByte(c, t, i)));
    for (int k = 0; k < s.samples; ++k)
        r.wave.push_back(s.sample(c, t, k));
    return r;
}

// The block flag comes from the caller, not from the id, because .LMS records have no block even
// when the id would call for one.
inline void putRecord(ExpectedBytes &e, qint64 at, const Spec &s, int c, int t, bool block)
{
    PileFileBytes::putRecord(e, at, record(s, c, t), block);
}

// The container's fields for a spec; container() gives its bytes.
inline PileFileBytes::File file(const Spec &s)
{
    const int N = int(s.codes.size());
    PileFileBytes::File f;
    f.id = s.id;
    f.versionBlock = hasBlock(s);
    if (s.resultSection) {
        f.at[5] = 948;
        // The result section starts at 948 and takes 299 bytes plus 46 per channel; with four
        // channels the next part starts at 1431.
        f.at[11] = 948 + 299 + 46 * N;
    }
    // An override goes into stored and leaves at unchanged.
    for (int i = 0; i < 12; ++i)
        if (s.fieldOffset[i] != Spec::kUnset)
            f.stored[i] = s.fieldOffset[i];
    f.project = s.project;
    f.hole = s.hole;
    f.testUnit = s.testUnit;
    f.buildUnit = s.buildUnit;
    f.tester = s.tester;
    f.date = s.date;
    f.time = s.time;
    f.standard = s.standard;
    f.pipeDepth = s.holeDepth;
    f.holeDiameter = s.diameter;
    f.holeDepth = s.testDepth;
    f.liquidLevel = s.elevation;
    f.pipeCount = 4;
    f.step = s.moveStep;
    f.offsetAngle = 15;
    f.liftCode = 5;
    f.digitalFilter = 1;
    f.waveValue = 0.75f;
    f.waveFlag = 1;
    f.judgeCode = 2;
    f.judgeAmp = 1.25f;
    f.judgeVar = 2.5f;
    f.judgeFreq = 3.75f;
    f.judgeStart = 17;
    f.judgeFlag = 1;
    f.liftSampling = 1;
    f.compass = 1;
    // Four different bytes, so a wrong byte order changes the value read.
    f.startAngle = 0x12345678;
    f.interval = s.dt;
    f.waveLen = s.samples;
    f.highPass = 0.5f;
    f.lowPass = 500.0f;
    f.pulseWidth = PileFileBytes::floatBits(8.0f);
    f.highVoltage = 2;
    f.wheelDiameter = 63.0f;
    f.cableDiameter = 10.0f;
    f.fileFlag = 1;
    f.scaleFlag = 1;
    f.scale = 1.5f;
    f.inUse = s.paneCountByte != Spec::kUnset ? s.paneCountByte : N;
    // Five entries are filled whatever the number of codes. With the four default codes, slot 4
    // gets its own index as code, use 0 and zero values.
    for (int c = 0; c < 5; ++c) {
        PileFileBytes::Entry e;
        e.code = c < N ? s.codes[size_t(c)] : c;
        e.use = c < N ? 1 : 0;
        e.diameter = c < N ? 2000 + c : 0;
        e.gain = c < N ? 200 : 0;
        e.delay = c < int(s.entryDelay.size()) ? s.entryDelay[size_t(c)] : 0.0f;
        e.zeroTime = c < int(s.entryZero.size()) ? s.entryZero[size_t(c)] : 0.0f;
        f.entries.push_back(e);
    }
    f.longitude = 113.25f;
    f.latitude = 22.5f;
    f.instId = QStringLiteral("DEV01");
    f.serial = QStringLiteral("00000042");
    f.termIp = QStringLiteral("10.0.0.9");
    f.termPort = 6000;
    f.results.para[0] = 1;
    f.results.para[1] = 2;
    f.results.para[2] = 3;
    f.results.date = QStringLiteral("2024-06-01");
    f.results.time = QStringLiteral("12:00:00");
    f.results.text1 = QStringLiteral("C30");
    f.results.text2 = QStringLiteral("II");
    f.results.flag = 1;
    std::copy(s.results, s.results + 6, f.results.values);
    f.results.blocks = N;
    f.count = s.traceCountField != Spec::kUnset ? s.traceCountField : s.traces;
    f.recordSize = s.recordSize != Spec::kUnset ? s.recordSize : naturalRecord(s);
    // Interleaved files put the channels of one trace side by side, so entry c at step d is record
    // 4 * d + c with four codes. Otherwise a channel's traces are contiguous: 3 * c + d with three
    // traces.
    for (int a = 0; a < (s.interleaved ? s.traces : N); ++a)
        for (int b = 0; b < (s.interleaved ? N : s.traces); ++b) {
            const int c = s.interleaved ? b : a;
            const int d = s.interleaved ? a : b;
            // When falling, step 0 of three traces takes trace 2, so the values are reversed along
            // with the order.
            f.records.push_back(record(s, c, traceAt(s, d)));
        }
    return f;
}

inline QByteArray container(const Spec &s) { return PileFileBytes::build(file(s)); }

// The .LMS layout: header, entries E bytes apart, then interleaved records without a block.
inline QByteArray lms(const Spec &s, int entrySize = 18)
{
    const int N = int(s.codes.size());
    const int R = s.recordSize != Spec::kUnset ? s.recordSize : 33 + 2 * s.samples;
    // The 33 bytes are 25 of header before the entries and two 4-byte fields after them. Four
    // entries of 18 bytes put the first record at 105.
    const qint64 start = 33 + qint64(N) * entrySize;
    ExpectedBytes e(start + qint64(N) * s.traces * R);
    e.f32(0, s.holeDepth);
    e.i32(4, s.diameter);
    e.f32(8, s.moveStep);
    e.f32(12, s.dt);
    e.i32(16, s.samples);
    e.u8(20, s.paneCountByte != Spec::kUnset ? s.paneCountByte : N);
    e.i32(21, entrySize);
    for (int c = 0; c < N; ++c) {
        const qint64 at = 25 + qint64(c) * entrySize;
        e.u8(at, s.codes[size_t(c)] & 0xFF);
        e.u8(at + 1, 1);
        e.i32(at + 2, 2000 + c);
        e.i32(at + 6, 200);
        e.f32(at + 10, c < int(s.entryDelay.size()) ? s.entryDelay[size_t(c)] : 0.0f);
        e.f32(at + 14, c < int(s.entryZero.size()) ? s.entryZero[size_t(c)] : 0.0f);
        // Entries need at least the 18 bytes written above. Bytes beyond them get 0xEE, so a
        // reader that ignores the stored entry size picks up wrong values instead of zeros.
        for (int i = 18; i < entrySize; ++i)
            e.u8(at + i, 0xEE);
    }
    e.i32(25 + qint64(N) * entrySize, s.traceCountField != Spec::kUnset ? s.traceCountField : s.traces);
    e.i32(29 + qint64(N) * entrySize, R);
    qint64 at = start;
    for (int d = 0; d < s.traces; ++d)
        for (int c = 0; c < N; ++c) {
            // A record size too small for the samples leaves the records unwritten, since they
            // would overlap and the last would pass the end. The position still advances by R,
            // which keeps the file length in line with the stored size.
            if (R >= 33 + 2 * s.samples)
                putRecord(e, at, s, c, traceAt(s, d), false);
            at += R;
        }
    return e.bytes();
}

} // namespace HoleFileBuilder
