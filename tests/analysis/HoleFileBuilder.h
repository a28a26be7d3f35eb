#pragma once
// Builds data files for the analysis tests byte by byte from the layout table, without the project's
// own writers: the container (.LMO from the acquisition, .LMD with an analysis-result section) and
// the compact .LMS file. Every value differs per channel and trace so a misplaced field shows.
#include "datafiles/ExpectedBytes.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

namespace HoleFileBuilder {

struct Spec {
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
    static constexpr int kUnset = -0x7FFFFFFF;
    int paneCountByte = kUnset;  // stored pane count; unset for codes.size()
    int recordSize = kUnset;     // stored record size; unset for the natural size
    int traceCountField = kUnset;
    // Values of channel entry c at trace position t (0 = shallowest) and sample k.
    std::function<float(int, int)> depth = [](int, int t) { return 1.0f + 0.1f * t; };
    std::function<float(int, int)> wall = [](int c, int t) { return 200.0f + 10.0f * c + 2.0f * t; };
    std::function<float(int, int)> velocity = [](int, int) { return 1.5f; };
    std::function<float(int, int)> delay = [](int, int) { return 0.0f; };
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
    return ver.endsWith("0.1") || ver.endsWith("0.2");
}
inline bool longBlock(const Spec &s)
{
    const QByteArray ver = s.id.startsWith("VOK-ZEP") ? s.id.mid(8, 5) : s.id.mid(7, 5);
    return ver.endsWith("0.2");
}
inline int naturalRecord(const Spec &s) { return 33 + (hasBlock(s) ? 40 : 0) + 2 * s.samples; }
inline int blockByte(int c, int t, int i) { return (c * 7 + t * 3 + i) & 0xFF; }

// Trace position of the record at file step d.
inline int traceAt(const Spec &s, int d) { return s.falling ? s.traces - 1 - d : d; }

inline void putRecord(ExpectedBytes &e, qint64 at, const Spec &s, int c, int t, bool block)
{
    e.u8(at, s.codes[size_t(c)] & 0xFF);
    e.f32(at + 1, s.depth(c, t));
    e.f32(at + 5, s.wall(c, t));
    e.f32(at + 9, s.velocity(c, t));
    e.i32(at + 13, 1000 * c + t);
    e.f32(at + 17, 10.0f + t);
    e.f32(at + 21, s.delay(c, t));
    e.f32(at + 25, 0.5f * t);
    e.f32(at + 29, 7.0f + t);
    qint64 smp = at + 33;
    if (block) {
        e.i32(at + 33, 100 + t);
        e.i32(at + 37, 200 + c);
        e.i32(at + 41, 300 + t);
        e.i16(at + 45, 400 + t);
        for (int i = 14; i < 40; ++i)
            e.u8(at + 33 + i, blockByte(c, t, i));
        smp += 40;
    }
    for (int k = 0; k < s.samples; ++k)
        e.i16(smp + 2 * k, s.sample(c, t, k));
}

inline QByteArray container(const Spec &s)
{
    const int N = int(s.codes.size());
    const bool block = hasBlock(s);
    const int R = s.recordSize != Spec::kUnset ? s.recordSize : naturalRecord(s);
    const qint64 resultAt = 948;
    const qint64 dataAt = s.resultSection ? 948 + 299 + 46 * N : 948;
    const qint64 size = dataAt + 8 + qint64(N) * s.traces * R;
    ExpectedBytes e(size);
    QByteArray id = s.id;
    id.append(40 - id.size(), ' ');
    e.raw(0, id.constData());
    int offs[12] = {88, 506, 706, 741, 836, s.resultSection ? int(resultAt) : 0, 0, 0, 0, 0, 0, int(dataAt)};
    for (int i = 0; i < 12; ++i)
        e.i32(40 + 4 * i, s.fieldOffset[i] != Spec::kUnset ? s.fieldOffset[i] : offs[i]);
    e.text(88, 80, s.project, ' ');
    e.text(168, 80, s.hole, ' ');
    e.text(248, 80, s.testUnit, ' ');
    e.text(328, 80, s.buildUnit, ' ');
    e.text(408, 80, s.tester, ' ');
    e.text(488, 10, s.date, '\0');
    e.text(498, 8, s.time, '\0');
    e.f32(506, s.holeDepth);
    e.i32(510, s.diameter);
    e.f32(514, s.testDepth);
    e.f32(518, s.elevation);
    e.u8(522, 4);
    e.f32(523, s.moveStep);
    e.i32(527, 15);
    e.u8(531, 5);
    e.u8(532, 1);
    e.f32(533, 0.75f);
    e.u8(537, 1);
    e.u8(538, 2);
    e.f32(539, 1.25f);
    e.f32(543, 2.5f);
    e.f32(547, 3.75f);
    e.i32(551, 17);
    e.u8(555, 1);
    e.text(556, 80, s.standard, ' ');
    e.u8(636, 1);
    e.u8(637, 1);
    e.i32(638, 0x12345678);
    e.f32(706, s.dt);
    e.i32(710, s.samples);
    e.f32(714, 0.5f);
    e.f32(718, 500.0f);
    e.f32(722, 8.0f);
    e.u8(726, 2);
    e.f32(727, 63.0f);
    e.f32(731, 10.0f);
    e.u8(735, 1);
    e.u8(736, 1);
    e.f32(737, 1.5f);
    e.u8(741, s.paneCountByte != Spec::kUnset ? s.paneCountByte : N);
    e.i32(742, 18);
    for (int c = 0; c < 5; ++c) {
        const qint64 at = 746 + 18 * c;
        e.u8(at, c < N ? s.codes[size_t(c)] & 0xFF : c);
        e.u8(at + 1, c < N ? 1 : 0);
        e.i32(at + 2, c < N ? 2000 + c : 0);
        e.i32(at + 6, c < N ? 200 : 0);
        e.f32(at + 10, c < int(s.entryDelay.size()) ? s.entryDelay[size_t(c)] : 0.0f);
        e.f32(at + 14, c < int(s.entryZero.size()) ? s.entryZero[size_t(c)] : 0.0f);
    }
    e.f32(836, 113.25f);
    e.f32(840, 22.5f);
    e.text(844, 40, QStringLiteral("DEV01"), ' ');
    e.text(884, 40, QStringLiteral("00000042"), ' ');
    e.text(924, 20, QStringLiteral("10.0.0.9"), ' ');
    e.i32(944, 6000);
    if (s.resultSection) {
        e.i32(resultAt, 1);
        e.i32(resultAt + 4, 2);
        e.i32(resultAt + 8, 3);
        e.text(resultAt + 12, 10, QStringLiteral("2024-06-01"), ' ');
        e.text(resultAt + 22, 8, QStringLiteral("12:00:00"), ' ');
        e.text(resultAt + 30, 10, QStringLiteral("C30"), ' ');
        e.text(resultAt + 40, 10, QStringLiteral("II"), ' ');
        e.u8(resultAt + 270, 1);
        for (int i = 0; i < 6; ++i)
            e.f32(resultAt + 271 + 4 * i, s.results[i]);
        e.i32(resultAt + 295, 46);
        for (int k = 0; k < N; ++k)
            e.u8(resultAt + 299 + 46 * k, k);
    }
    e.i32(dataAt, s.traceCountField != Spec::kUnset ? s.traceCountField : s.traces);
    e.i32(dataAt + 4, R);
    qint64 at = dataAt + 8;
    const qint64 minR = naturalRecord(s);
    for (int a = 0; a < (s.interleaved ? s.traces : N); ++a)
        for (int b = 0; b < (s.interleaved ? N : s.traces); ++b) {
            const int c = s.interleaved ? b : a;
            const int d = s.interleaved ? a : b;
            if (R >= minR)
                putRecord(e, at, s, c, traceAt(s, d), block);
            at += R;
        }
    return e.bytes();
}

// The .LMS layout: header, entries E bytes apart, then interleaved records without a block.
inline QByteArray lms(const Spec &s, int entrySize = 18)
{
    const int N = int(s.codes.size());
    const int R = s.recordSize != Spec::kUnset ? s.recordSize : 33 + 2 * s.samples;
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
        for (int i = 18; i < entrySize; ++i)
            e.u8(at + i, 0xEE);
    }
    e.i32(25 + qint64(N) * entrySize, s.traceCountField != Spec::kUnset ? s.traceCountField : s.traces);
    e.i32(29 + qint64(N) * entrySize, R);
    qint64 at = start;
    for (int d = 0; d < s.traces; ++d)
        for (int c = 0; c < N; ++c) {
            if (R >= 33 + 2 * s.samples)
                putRecord(e, at, s, c, traceAt(s, d), false);
            at += R;
        }
    return e.bytes();
}

} // namespace HoleFileBuilder
