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
constexpr const char *kAnalysisModel = "ZEP"; // the model in the id of the analysis back end's files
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

// Where the acquisition's writer puts the sections
constexpr int kProjectStart = 88;
constexpr int kTestBasicStart = 506;
constexpr int kInstrumentStart = 706;
constexpr int kChannelsStart = 741;
constexpr int kUploadStart = 836;
constexpr int kTestDataStart = 948;

// Field offsets inside each section, from the section's own start (the offset table gives it).

// Section 0, project information (418 bytes): blank-padded texts, the date and time NUL-padded.
constexpr int kTextWide = 80;
constexpr int kDateSize = 10;
constexpr int kTimeSize = 8;
namespace Project {
constexpr int kName = 0;
constexpr int kHole = 80;
constexpr int kTestUnit = 160;
constexpr int kBuildUnit = 240;
constexpr int kTester = 320;
constexpr int kDate = 400;
constexpr int kTime = 410;
constexpr int kSize = 418;
} // namespace Project

// Section 1, test basic parameters (200 bytes; 130 without the version block)
namespace TestBasic {
constexpr int kPipeDepth = 0;      // float; the analysis reads it as the hole's design depth
constexpr int kHoleDiameter = 4;   // int32, mm
constexpr int kHoleDepth = 8;      // float; the analysis: depth tested
constexpr int kLiquidLevel = 12;   // float; the analysis: top elevation
constexpr int kPipeCount = 16;     // byte
constexpr int kStep = 17;          // float, mm
constexpr int kOffsetAngle = 21;   // int32
constexpr int kLiftMode = 25;      // byte code
constexpr int kDigitalFilter = 26; // byte
constexpr int kWaveValue = 27;     // float
constexpr int kWaveFlag = 31;      // byte
constexpr int kJudgeMethod = 32;   // byte code
constexpr int kJudgeAmp = 33;      // float
constexpr int kJudgeVar = 37;      // float
constexpr int kJudgeFreq = 41;     // float
constexpr int kJudgeStart = 45;    // int32
constexpr int kJudgeFlag = 49;     // byte
constexpr int kStandard = 50;      // text, kTextWide
// The version block
constexpr int kLiftSampling = 130; // byte
constexpr int kCompass = 131;      // byte
constexpr int kStartAngle = 132;   // four bytes: float heading (the analysis keeps them as an int32)
constexpr int kReserved = 136;     // zero bytes to the end
constexpr int kSize = 200;
constexpr int kSizeOld = 130;
} // namespace TestBasic

// Section 2, instrument parameters (35 bytes)
namespace Instrument {
constexpr int kInterval = 0;       // float, microseconds
constexpr int kWaveLen = 4;        // int32, samples per wave
constexpr int kHighPass = 8;       // float
constexpr int kLowPass = 12;       // float
constexpr int kPulseWidth = 16;    // int32 (the analysis reads a float)
constexpr int kHighVoltage = 20;   // byte
constexpr int kWheelDiameter = 21; // float, mm
constexpr int kCableDiameter = 25; // float, mm
constexpr int kFileFlag = 29;      // byte
constexpr int kScaleFlag = 30;     // byte
constexpr int kScale = 31;         // float
constexpr int kSize = 35;
} // namespace Instrument

// Section 3, channel parameters (95 bytes as written: five entries)
namespace Channels {
constexpr int kInUse = 0;          // byte, entries in use
constexpr int kEntrySize = 1;      // int32, 18
constexpr int kEntries = 5;        // first entry
} // namespace Channels
// One channel entry (18 bytes)
namespace Entry {
constexpr int kCode = 0;           // byte, section code
constexpr int kUse = 1;            // byte
constexpr int kDiameter = 2;       // int32
constexpr int kGain = 6;           // int32
constexpr int kDelay = 10;         // float, microseconds
constexpr int kZeroTime = 14;      // float, microseconds
constexpr int kSize = 18;
} // namespace Entry
constexpr int kChannelEntries = 5;   // entries the acquisition always writes

// Section 4, upload parameters (112 bytes)
constexpr int kTextMid = 40;
constexpr int kTextShort = 20;
namespace Upload {
constexpr int kLongitude = 0;      // float
constexpr int kLatitude = 4;       // float
constexpr int kInstId = 8;         // text, kTextMid
constexpr int kSerial = 48;        // text, kTextMid
constexpr int kTermIp = 88;        // text, kTextShort
constexpr int kTermPort = 108;     // int32
constexpr int kSize = 112;
} // namespace Upload

// Analysis-result section (index 5), written by the analysis back end, then one block per channel
namespace Analysis {
constexpr int kPara1 = 0;          // int32
constexpr int kPara2 = 4;          // int32
constexpr int kPara3 = 8;          // int32
constexpr int kDate = 12;          // text, 10
constexpr int kTime = 22;          // text, 8
constexpr int kText1 = 30;         // text, 10
constexpr int kText2 = 40;         // text, 10
constexpr int kText3 = 50;         // text, 100
constexpr int kText4 = 150;        // text, 100
constexpr int kText5 = 250;        // text, 20
constexpr int kFlag = 270;         // byte
constexpr int kMaxD = 271;         // six floats: largest, smallest and mean diameter, eccentricity,
constexpr int kMinD = 275;         // sediment, verticality
constexpr int kMeanD = 279;
constexpr int kEccentricity = 283;
constexpr int kSediment = 287;
constexpr int kVerticality = 291;
constexpr int kChannelBlockSize = 295; // int32, size of one channel block
constexpr int kSize = 299;         // before the channel blocks
constexpr int kChannelBlock = 46;
} // namespace Analysis

// Section 11: n (int32), record size (int32), then the records
namespace TestData {
constexpr int kCount = 0;          // int32, records per channel
constexpr int kRecordSize = 4;     // int32
constexpr int kRecords = 8;        // the first record
} // namespace TestData

// One step record
namespace Record {
constexpr int kCode = 0;           // byte, section code
constexpr int kDepth = 1;          // float, m
constexpr int kArrival = 5;        // float, first-arrival time (the analysis: wall time)
constexpr int kVelocity = 9;       // float
constexpr int kDistance = 13;      // int32
constexpr int kGain = 17;          // float
constexpr int kZeroTime = 21;      // float (the analysis: the trace's delay)
constexpr int kAngle = 25;         // float
constexpr int kPeak = 29;          // float, peak time
constexpr int kHeadSize = 33;      // the fields above; the wave follows here without the version block
// The version block (40 bytes)
constexpr int kAmendDir = 33;      // int32
constexpr int kAmendDist = 37;     // int32
constexpr int kNoiseLevel = 41;    // int32
constexpr int kSeconds = 45;       // uint16
constexpr int kReserved = 47;      // zero bytes to the wave
constexpr int kBlockSize = 40;
constexpr int kWave = kHeadSize + kBlockSize;
} // namespace Record

// A wave sample is stored as sample - 2047; the reader adds it back.
constexpr int kSampleShift = 2047;
// Wave lengths a reader accepts before it sizes a buffer.
constexpr int kMaxWaveLen = 8192;
// Gains above this are read back as this.
constexpr int kMaxGain = 8000;
// NoiseLevel above this (as unsigned) is stored and read as 0.
constexpr quint32 kMaxNoiseLevel = 80;

constexpr int kRecordsStart = kTestDataStart + TestData::kRecords; // also the size of a file without records
constexpr qint64 recordSize(int waveLen) { return 2 * qint64(waveLen) + Record::kWave; }
constexpr qint64 fileSize(qint64 records, int waveLen) { return kRecordsStart + records * recordSize(waveLen); }

} // namespace PileFileLayout
