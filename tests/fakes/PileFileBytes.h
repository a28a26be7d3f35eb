#pragma once
// The pile data file (.LMO, its LMOT copy, .LMD) built byte by byte from the layout table, for the
// tests of both its readers and both its writers. The positions are written out here by hand and
// never taken from the program's own layout header or writers, so a wrong offset there shows.
#include "fakes/ExpectedBytes.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

namespace PileFileBytes {

// The bits of a float, for the four-byte fields one side stores as a float and the other as an int.
inline qint32 floatBits(float v)
{
    qint32 u;
    std::memcpy(&u, &v, 4);
    return u;
}

struct Entry {
    int code = 0, use = 0;
    qint32 diameter = 0, gain = 0;
    float delay = 0.0f, zeroTime = 0.0f;
};

struct Record {
    int code = 0;
    float depth = 0.0f, arrival = 0.0f, velocity = 0.0f;
    qint32 distance = 0;
    float gain = 0.0f, zeroTime = 0.0f, angle = 0.0f, peak = 0.0f;
    // The version block (40 bytes after the fields above).
    qint32 amendDir = 0, amendDist = 0, noise = 0;
    int seconds = 0;                 // uint16
    QByteArray blockRest;            // bytes 14 .. 39 of the block, zero where not given
    std::vector<int> wave;           // the stored int16 values
};

struct Results {
    qint32 para[3] = {};
    QString date, time, text1, text2, text3, text4, text5;
    char pad = ' ';
    int flag = 0;
    float values[6] = {};            // max, min, mean, eccentricity, sediment, verticality
    qint32 blockSize = 46;
    int blocks = 0;                  // block k holds byte k, then zeros
};

struct File {
    QByteArray id = "VOK-LM-2.0.1-20150715";  // blank-padded to 40 bytes
    // Where each section is placed; the offset table stores these unless stored[] says otherwise.
    qint32 at[12] = {88, 506, 706, 741, 836, 0, 0, 0, 0, 0, 0, 948};
    static constexpr qint32 kAsPlaced = INT_MIN;
    qint32 stored[12] = {kAsPlaced, kAsPlaced, kAsPlaced, kAsPlaced, kAsPlaced, kAsPlaced,
                         kAsPlaced, kAsPlaced, kAsPlaced, kAsPlaced, kAsPlaced, kAsPlaced};
    bool versionBlock = true;         // 200-byte test section and 40-byte record block

    QString project, hole, testUnit, buildUnit, tester, date, time, standard;
    char datePad = '\0';              // the date and time; the other texts are blank-padded

    float pipeDepth = 0.0f;
    qint32 holeDiameter = 0;
    float holeDepth = 0.0f, liquidLevel = 0.0f;
    int pipeCount = 0;
    float step = 0.0f;
    qint32 offsetAngle = 0;
    int liftCode = 0, digitalFilter = 0;
    float waveValue = 0.0f;
    int waveFlag = 0, judgeCode = 0;
    float judgeAmp = 0.0f, judgeVar = 0.0f, judgeFreq = 0.0f;
    qint32 judgeStart = 0;
    int judgeFlag = 0;
    int liftSampling = 0, compass = 0;
    qint32 startAngle = 0;            // raw four bytes

    float interval = 0.0f;
    qint32 waveLen = 0;
    float highPass = 0.0f, lowPass = 0.0f;
    qint32 pulseWidth = 0;            // raw four bytes
    int highVoltage = 0;
    float wheelDiameter = 0.0f, cableDiameter = 0.0f;
    int fileFlag = 0, scaleFlag = 0;
    float scale = 0.0f;

    int inUse = 0;
    qint32 entrySize = 18;
    std::vector<Entry> entries;       // 18 bytes apart

    float longitude = 0.0f, latitude = 0.0f;
    QString instId, serial, termIp;
    qint32 termPort = 0;

    Results results;                  // written when at[5] is set

    qint32 count = 0;                 // records per channel as stored
    qint32 recordSize = 0;
    // Records one after the other from the test-data section on, recordSize bytes apart; one whose
    // fields and wave do not fit in recordSize is left zero.
    std::vector<Record> records;
    qint64 size = -1;                 // the file's size; -1 for the end of the last record
};

inline int recordFields(bool versionBlock) { return versionBlock ? 73 : 33; }

// One record at a position; the block only with the version block.
inline void putRecord(ExpectedBytes &e, qint64 at, const Record &r, bool versionBlock)
{
    e.u8(at, r.code & 0xFF);
    e.f32(at + 1, r.depth);
    e.f32(at + 5, r.arrival);
    e.f32(at + 9, r.velocity);
    e.i32(at + 13, r.distance);
    e.f32(at + 17, r.gain);
    e.f32(at + 21, r.zeroTime);
    e.f32(at + 25, r.angle);
    e.f32(at + 29, r.peak);
    if (versionBlock) {
        e.i32(at + 33, r.amendDir);
        e.i32(at + 37, r.amendDist);
        e.i32(at + 41, r.noise);
        e.u16(at + 45, r.seconds);
        for (int i = 0; i < r.blockRest.size() && i < 26; ++i)
            e.u8(at + 47 + i, quint8(r.blockRest[i]));
    }
    const qint64 wave = at + recordFields(versionBlock);
    for (size_t k = 0; k < r.wave.size(); ++k)
        e.i16(wave + 2 * qint64(k), r.wave[k]);
}

inline QByteArray build(const File &f)
{
    const qint64 data = f.at[11];
    const qint64 end = data + 8 + qint64(f.records.size()) * f.recordSize;
    // Room for every section whatever the size; the bytes are cut to the size at the end.
    qint64 room = std::max<qint64>(end, 88);
    for (int i = 0; i < 11; ++i)
        if (f.at[i])
            room = std::max<qint64>(room, f.at[i] + 418 + 46 * qint64(f.results.blocks));
    ExpectedBytes e(room);
    const qint64 size = f.size >= 0 ? f.size : end;

    // The id as given (a NUL in it stays), then blanks.
    for (int i = 0; i < 40; ++i)
        e.u8(i, i < f.id.size() ? quint8(f.id[i]) : ' ');
    for (int i = 0; i < 12; ++i)
        e.i32(40 + 4 * i, f.stored[i] != File::kAsPlaced ? f.stored[i] : f.at[i]);

    if (const qint64 p = f.at[0]) {
        e.text(p, 80, f.project, ' ');
        e.text(p + 80, 80, f.hole, ' ');
        e.text(p + 160, 80, f.testUnit, ' ');
        e.text(p + 240, 80, f.buildUnit, ' ');
        e.text(p + 320, 80, f.tester, ' ');
        e.text(p + 400, 10, f.date, f.datePad);
        e.text(p + 410, 8, f.time, f.datePad);
    }
    if (const qint64 p = f.at[1]) {
        e.f32(p, f.pipeDepth);
        e.i32(p + 4, f.holeDiameter);
        e.f32(p + 8, f.holeDepth);
        e.f32(p + 12, f.liquidLevel);
        e.u8(p + 16, f.pipeCount & 0xFF);
        e.f32(p + 17, f.step);
        e.i32(p + 21, f.offsetAngle);
        e.u8(p + 25, f.liftCode);
        e.u8(p + 26, f.digitalFilter);
        e.f32(p + 27, f.waveValue);
        e.u8(p + 31, f.waveFlag);
        e.u8(p + 32, f.judgeCode);
        e.f32(p + 33, f.judgeAmp);
        e.f32(p + 37, f.judgeVar);
        e.f32(p + 41, f.judgeFreq);
        e.i32(p + 45, f.judgeStart);
        e.u8(p + 49, f.judgeFlag);
        e.text(p + 50, 80, f.standard, ' ');
        if (f.versionBlock) {
            e.u8(p + 130, f.liftSampling);
            e.u8(p + 131, f.compass);
            e.i32(p + 132, f.startAngle);
        }
    }
    if (const qint64 p = f.at[2]) {
        e.f32(p, f.interval);
        e.i32(p + 4, f.waveLen);
        e.f32(p + 8, f.highPass);
        e.f32(p + 12, f.lowPass);
        e.i32(p + 16, f.pulseWidth);
        e.u8(p + 20, f.highVoltage & 0xFF);
        e.f32(p + 21, f.wheelDiameter);
        e.f32(p + 25, f.cableDiameter);
        e.u8(p + 29, f.fileFlag & 0xFF);
        e.u8(p + 30, f.scaleFlag);
        e.f32(p + 31, f.scale);
    }
    if (const qint64 p = f.at[3]) {
        e.u8(p, f.inUse);
        e.i32(p + 1, f.entrySize);
        for (size_t c = 0; c < f.entries.size(); ++c) {
            const Entry &n = f.entries[c];
            const qint64 q = p + 5 + 18 * qint64(c);
            e.u8(q, n.code & 0xFF);
            e.u8(q + 1, n.use);
            e.i32(q + 2, n.diameter);
            e.i32(q + 6, n.gain);
            e.f32(q + 10, n.delay);
            e.f32(q + 14, n.zeroTime);
        }
    }
    if (const qint64 p = f.at[4]) {
        e.f32(p, f.longitude);
        e.f32(p + 4, f.latitude);
        e.text(p + 8, 40, f.instId, ' ');
        e.text(p + 48, 40, f.serial, ' ');
        e.text(p + 88, 20, f.termIp, ' ');
        e.i32(p + 108, f.termPort);
    }
    if (const qint64 p = f.at[5]) {
        const Results &r = f.results;
        e.i32(p, r.para[0]);
        e.i32(p + 4, r.para[1]);
        e.i32(p + 8, r.para[2]);
        e.text(p + 12, 10, r.date, r.pad);
        e.text(p + 22, 8, r.time, r.pad);
        e.text(p + 30, 10, r.text1, r.pad);
        e.text(p + 40, 10, r.text2, r.pad);
        e.text(p + 50, 100, r.text3, r.pad);
        e.text(p + 150, 100, r.text4, r.pad);
        e.text(p + 250, 20, r.text5, r.pad);
        e.u8(p + 270, r.flag);
        for (int i = 0; i < 6; ++i)
            e.f32(p + 271 + 4 * i, r.values[i]);
        e.i32(p + 295, r.blockSize);
        for (int k = 0; k < r.blocks; ++k)
            e.u8(p + 299 + 46 * k, k);
    }
    if (!data)
        return e.bytes().left(size);
    e.i32(data, f.count);
    e.i32(data + 4, f.recordSize);
    qint64 at = data + 8;
    for (const Record &r : f.records) {
        if (f.recordSize >= recordFields(f.versionBlock) + 2 * qint64(r.wave.size()))
            putRecord(e, at, r, f.versionBlock);
        at += f.recordSize;
    }
    return e.bytes().left(size);
}

} // namespace PileFileBytes
