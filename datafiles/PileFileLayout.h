#pragma once
// Byte layout of the pile data file (.LMO, its LMOT copy, .LMD). Files travel on USB disks and are
// read by the analysis screen and by other programs: every offset here is part of the format.
// All numbers little-endian; floats IEEE-754 single precision.
#include <QtGlobal>

namespace PileFileLayout {

// Header
constexpr int kIdOffset = 0;
constexpr int kIdSize = 40;              // blank-padded id text
constexpr int kOffsetTable = 40;         // twelve int32 section offsets
constexpr int kOffsetCount = 12;
constexpr int kHeaderSize = 88;

constexpr const char *kBrand = "VOK";
constexpr const char *kBadBrand = "BAD";  // first three bytes while the file is being written
constexpr const char *kModel = "LM";
constexpr const char *kVersion = "2.0.1";

// Section indexes in the offset table
enum Section {
    SecProject = 0,
    SecTestBasic = 1,
    SecInstrument = 2,
    SecChannels = 3,
    SecUpload = 4,
    SecAnalysis = 5,     // written by the analysis back end only
    SecTestData = 11,
};

// Where this writer puts the sections
constexpr int kProjectStart = 88;
constexpr int kTestBasicStart = 506;
constexpr int kTestBasicStartOld = 636; // offset entry 2 of files without the version block
constexpr int kInstrumentStart = 706;
constexpr int kChannelsStart = 741;
constexpr int kUploadStart = 836;
constexpr int kTestDataStart = 948;
constexpr int kRecordsStart = 956;       // also the size of a file without records

// Section 0, project information (418 bytes)
constexpr int kTextWide = 80;
constexpr int kDateSize = 10;
constexpr int kTimeSize = 8;
constexpr int kProjectSize = 5 * kTextWide + kDateSize + kTimeSize;

// Section 1, test basic parameters (200 bytes; 130 without the version block)
constexpr int kTestBasicSize = 200;
constexpr int kTestBasicSizeOld = 130;
constexpr int kTestBasicReserved = 64;

// Section 2, instrument parameters (35 bytes)
constexpr int kInstrumentSize = 35;

// Section 3, channel parameters (95 bytes)
constexpr int kChannelEntries = 5;
constexpr int kChannelEntrySize = 18;
constexpr int kChannelsSize = 1 + 4 + kChannelEntries * kChannelEntrySize;

// Section 4, upload parameters (112 bytes)
constexpr int kTextMid = 40;
constexpr int kTextShort = 20;
constexpr int kUploadSize = 4 + 4 + kTextMid + kTextMid + kTextShort + 4;

// Section 11: n (int32), record size (int32), then the records
constexpr int kRecordFixed = 73;         // record bytes before the wave (version 2.0.1)
constexpr int kRecordFixedOld = 33;      // without the version block
constexpr int kRecordReserved = 26;
constexpr int kRecordSkipAfterNoise = 28; // Seconds (uint16), then reserved bytes the reader passes over

// Analysis-result section (index 5): float fields relative to its start
constexpr int kAnaMaxD = 271;
constexpr int kAnaMinD = 275;
constexpr int kAnaMeanD = 279;
constexpr int kAnaEccentricity = 283;
constexpr int kAnaSediment = 287;
constexpr int kAnaVerticality = 291;

// A wave sample is stored as sample - 2047; the reader adds it back.
constexpr int kSampleShift = 2047;
// Wave lengths a reader accepts before it sizes a buffer.
constexpr int kMaxWaveLen = 8192;
// Gains above this are read back as this.
constexpr int kMaxGain = 8000;
// NoiseLevel above this (as unsigned) is stored and read as 0.
constexpr quint32 kMaxNoiseLevel = 80;

constexpr qint64 recordSize(int waveLen) { return 2 * qint64(waveLen) + kRecordFixed; }
constexpr qint64 fileSize(qint64 records, int waveLen) { return kRecordsStart + records * recordSize(waveLen); }

} // namespace PileFileLayout
