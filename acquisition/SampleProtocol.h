#pragma once
// Command protocol of the probe's acquisition unit: request frames "VOK" + letter + 16-bit length,
// the acquisition parameter record that the 'F' frame carries, and the functions that build, send
// and check the frames. All command functions block the calling thread for at most the client's
// answer window; any thread may call them.
#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <atomic>

class CMyTcpSock;
class CCtrlInfo;

struct SampleRx {
    quint8 byRx;     // receiving transducer 1..4, 0 when empty
    qint32 nDelay;   // samples
    qint32 nGain;
    qint32 nLowCut;  // Hz
    qint32 nHighCut; // kHz
};
struct SampleTx {
    quint8 byTx;     // transmitting transducer 1..4, 0 when the block is empty
    qint32 nReserved;
    SampleRx rx[4];
};

struct SampleParam {
    quint8 bLiftSample = 1;   // 1: waves taken while lifting
    quint8 byHighVoltage = 0;
    qint32 nPulseWidth = 0;
    qint32 nSamples = 0;
    qint32 nTransducers = 0;
    qint32 nSpacing = 0;
    qint32 nReserved1 = 0;
    float fInterval = 0.0f;   // us
    qint32 nReserved2 = 0;
    qint32 nReserved3 = 0;
    float fCableDiameter = 0.0f;  // cm
    float fWheelDiameter = 0.0f;  // cm
    SampleTx tx[4] = {};
};

// The live record. Written by BuildSampleParam (GUI thread), read whole through GetSampleParam.
extern SampleParam gSampleParam;
// The one client of the command link; null until the first command creates it.
extern CMyTcpSock *gSampleSock;

// ---- recorded probe height (cm) ----
void AddCurHeight(int mm);
void ClearCurHeight();
void SetCurHeight(int cm);
int GetCurHeight();

// ---- the record ----
void ClearSampleParam();
// Rebuilds gSampleParam from a copy of gCtrlInfo taken under the acquisition lock.
void BuildSampleParam();
// Rebuilds gSampleParam from a copy of the live record (a screen that published a change during a
// run builds from the copy it published, not from the record the thread may be writing).
void BuildSampleParam(const CCtrlInfo &published);
// The same from any record (tests, tools).
SampleParam MakeSampleParam(const CCtrlInfo &info);
// A consistent copy of gSampleParam (the GUI thread may be rebuilding it).
SampleParam GetSampleParam();

// ---- frames (pure; no socket) ----
namespace ProbeFrame {
constexpr int kParamFrameLen = 204;
constexpr int kSixWaveHeader = 24;
constexpr int kFourWaveHeader = 25;

QByteArray Header(char letter, int length);
QByteArray ParamFrame(const SampleParam &p);          // 'F'
QByteArray InfoFrame(const QByteArray &yyyymmdd);     // 'A'
QByteArray ShortFrame(char letter);                   // 'C', 'B', 'P', 'X'
QByteArray HeightFrame(quint32 runState);             // 'H'
QByteArray SampleFrame(quint16 byteCount);            // 'S'
// Magic, letter and more than 7 bytes.
bool IsValidAnswer(const char *answer, int length, char letter);
// Expected length of an 'S' answer for a byte count: 24 + n, or 25 + n/6*4 in the four-wave form.
int SampleAnswerLength(quint16 byteCount, bool fourWave);
// How long the 'S' answer for a byte count is, told from the first `have` bytes received: the
// six-wave length once that many are there, the four-wave length for an answer that ends in 'E'
// there and says so in its length word (bytes 4-5), or, once the answer window is over, that
// nothing more came after it. fourWaveSeen: the unit's last answer was of the four-wave form; its
// answers are then taken at their 'E' at once and, when the window ends, at the four-wave length
// without it as well (the reader then tells the missing mark). 0: not yet (or never) complete.
int SampleAnswerLengthOf(const char *bytes, int have, bool windowOver, quint16 byteCount, bool fourWaveSeen);
quint16 Word(const char *p);

// What an 'S' answer carries. received: bytes taken (0 when none came); total: the expected length;
// rc: the client's result. The wave data go to dest (room bytes) only when the answer is complete.
struct SampleAnswer {
    bool valid = false;       // magic, letter and at least the header
    quint8 result = 0;        // byte 6
    quint16 status = 0;       // bytes 6-7
    quint16 height = 0;       // bytes 8-9, cm
    qint16 words[6] = {};     // probe state: accX, accY, accZ, angleX, angleY, rotation
    qint16 init = 0;          // bytes 22-23
    bool copied = false;
};
SampleAnswer TakeSampleAnswer(const char *answer, int received, int total, bool fourWave, int rc, char *dest,
                              int room);

// The short answers, each read from the bytes one cycle took (length of them). An answer that is not
// valid for its letter reads as nothing (valid false, status 0).
// 'F', 'C', 'B': the status byte 6.
quint8 StatusOf(const char *answer, int length, char letter);
// 'A': the status, and the unit's version "V1.0." + bytes 8-12 when the answer holds them.
struct InfoAnswer {
    bool valid = false;
    quint8 status = 0;
    QString version;   // empty when the answer is shorter
};
InfoAnswer TakeInfoAnswer(const char *answer, int length);
// 'X' (stop) or 'P' (pause): the status, and the probe state words 8-19 when the answer holds them.
struct StopAnswer {
    bool valid = false;
    quint8 status = 0;
    bool hasState = false;
    qint16 words[6] = {};   // accX, accY, accZ, angleX, angleY, rotation
};
StopAnswer TakeStopAnswer(const char *answer, int length, char letter);
// 'H': the status with the two height words 8-9 and 10-11 (cm); valid only with both words.
struct HeightAnswer {
    bool valid = false;
    quint8 status = 0;
    quint16 height = 0;
    quint16 second = 0;
};
HeightAnswer TakeHeightAnswer(const char *answer, int length);
} // namespace ProbeFrame

// ---- link ----
void MakeSampleLink();
int ReLink();
// True while the command connection to the unit is up (a dropped connection stays down until the
// next ReLink).
bool SampleLinkConnected();

// ---- commands: each returns the status byte of a valid answer, else 0 ----
quint8 SendSampleParam(const SampleParam &param);
quint8 SendSampleParam();   // sends a consistent copy of gSampleParam
quint8 GetSampleBoxInfo();
QString GetSampleBoxVersion(bool ask);
quint8 SendClearCmd();
quint8 SendBeginCmd();
// Stop ('X', stop true) or pause ('P'). Never refused because another request runs: it waits for
// that cycle to end and is then sent.
quint8 SendStopCmd(bool stop);
quint8 GetSampleHeightSock(quint16 &height, quint16 &second, bool useRecordedHeight, quint32 runState);
// Reads byteCount data bytes of waves into dest (which holds destBytes bytes; -1 means byteCount).
quint8 ReadSampleDataSock(quint16 byteCount, qint16 *dest, quint16 &height, bool useRecordedHeight,
                          bool &initialised, int destBytes = -1);
int SendSampleBoxProgram(const QString &path);

QString HexDumpText(const char *bytes, int count);

// Closes the command link and stops its thread (called once at the end of the process).
void ShutdownSampleLink();
