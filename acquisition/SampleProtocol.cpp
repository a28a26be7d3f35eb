/*
 * Turns the live settings into a parameter record, encodes requests to the acquisition unit as
 * byte frames, sends them through one shared TCP client and decodes what comes back. A command
 * runs from a ProbeFrame builder through exchange() to a checker that picks out status, height or
 * state words. Sample reads call GetData directly, because only the bytes of their answer tell its
 * length. The commands' result of 0 covers a failed exchange as well as a zero status. The record,
 * the client's creation and the version text each have their own mutex, none of which is held
 * during network waits.
 */
#include "acquisition/SampleProtocol.h"

#include "acquisition/AcqLog.h"
#include "acquisition/AppModel.h"
#include "acquisition/MyTcpSock.h"
#include "core/CtrlInfo.h"
#include "core/LiveSettings.h"
#include "core/PeerAddress.h"

#include <QCoreApplication>
#include <QDate>
#include <QMutex>
#include <QMutexLocker>

#include <cmath>
#include <cstring>
#include <limits>

SampleParam gSampleParam;
CMyTcpSock *gSampleSock = nullptr;

namespace {
QMutex paramLock;      // gSampleParam: rebuilt in the GUI thread, sent by the acquisition thread
QMutex sockLock;       // creation of gSampleSock
QMutex versionLock;
QString sampleBoxVersion;
// Centimetres. AddCurHeight divides its millimetres by 10 before adding, so each step drops its
// own remainder: 25 mm adds 2.
std::atomic<int> gCurHeight{0};

// Truncation toward zero that cannot overflow (a zero interval must not make a wild value).
int truncToInt(double v)
{
    // NaN fails both range tests below and would reach the cast, which is undefined for it.
    if (std::isnan(v))
        return 0;
    if (v >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (v <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(v);
}

// Low byte first. Bits above the sixteenth are dropped, so 70000 is written as 4464. The caller
// must make sure that offset + 1 lies inside b.
void put16(QByteArray &b, int offset, int value)
{
    b[offset] = char(value & 0xFF);
    b[offset + 1] = char((value >> 8) & 0xFF);
}

qint16 s16(const char *p) { return qint16(ProbeFrame::Word(p)); }

// withHost matters only to the call that creates the client; once one exists it is returned as it
// is, connected or not.
CMyTcpSock *sockOrCreate(bool withHost)
{
    QMutexLocker l(&sockLock);
    if (!gSampleSock) {
        gSampleSock = new CMyTcpSock();
        if (withHost) {
            gSampleSock->SetHost(PeerAddress::unitHost(), PeerAddress::unitPort());
            gSampleSock->ClearAnswered();
        }
        // Post routines run while the application object is being destroyed, so the client's
        // thread is ended then and not left to static destruction.
        if (QCoreApplication::instance())
            qAddPostRoutine(ShutdownSampleLink);
        if (withHost) {
            CMyTcpSock *s = gSampleSock;
            // Connecting can take up to 3000 ms. With the lock still held, other threads asking
            // for the client or its state would wait as long.
            l.unlock();
            s->ConnectToHost();
            return s;
        }
    }
    return gSampleSock;
}

// One exchange with an answer of any length (at most 200 bytes).
int exchange(const QByteArray &frame, QByteArray &answer,
             CMyTcpSock::WhenBusy whenBusy = CMyTcpSock::WhenBusy::Refuse)
{
    MakeSampleLink();
    CMyTcpSock *sock = sockOrCreate(true);
    // GetData needs room for 200 bytes when len goes in as 0, so the buffer gets its full size
    // before data() is taken.
    answer.resize(CMyTcpSock::kMaxUnsizedAnswer);
    int len = 0;
    const int rc = sock->GetData(frame.constData(), int(frame.size()), answer.data(), len, whenBusy);
    // Busy, timed-out and unconnected cycles all leave an empty answer, which the checkers reject
    // by its length.
    answer.resize(rc > 0 ? len : 0);
    return rc;
}

quint8 statusOf(const QByteArray &answer, char letter)
{
    return ProbeFrame::StatusOf(answer.constData(), int(answer.size()), letter);
}

// For commands that are a bare letter and whose answer matters only for its status byte.
quint8 simpleCommand(char letter)
{
    QByteArray answer;
    if (exchange(ProbeFrame::ShortFrame(letter), answer) <= 0)
        return 0;
    return statusOf(answer, letter);
}
} // namespace

// ---- recorded height ----

void AddCurHeight(int mm) { gCurHeight += mm / 10; }
void ClearCurHeight() { gCurHeight = 0; }
void SetCurHeight(int cm) { gCurHeight = cm; }
int GetCurHeight() { return gCurHeight; }

// ---- the record ----

void ClearSampleParam()
{
    SampleParam p;
    // The flag is the inverse of the setting: 0 in m_iSampleDown gives 1 here.
    p.bLiftSample = gCtrlInfo.m_iSampleDown == 0 ? 1 : 0;
    QMutexLocker l(&paramLock);
    gSampleParam = p;
}

// Works only on the record passed in and touches no globals, so it needs no lock. The transmitter
// blocks are filled only when channel sorting is on.
SampleParam MakeSampleParam(const CCtrlInfo &info)
{
    SampleParam p;
    p.bLiftSample = info.m_iSampleDown == 0 ? 1 : 0;
    p.nPulseWidth = info.m_iPulseWidth;
    p.nSamples = info.m_iWaveLen;
    int used = 0;
    for (const PipeInfo &pipe : info.pipeInfo)
        used += pipe.bUse ? 1 : 0;
    p.nTransducers = used;
    p.nSpacing = info.m_iStep;
    p.fInterval = info.m_fInterval;
    // A tenth of the setting is kept here and ParamFrame sends it times 100, so a setting of 48
    // goes out as 480.
    p.fCableDiameter = float(info.m_fCableD / 10.0);
    p.fWheelDiameter = float(info.wheelD / 10.0);
    p.byHighVoltage = quint8(info.m_iHighVoltage & 0xFF);

    // Transducer numbers start at 1, which leaves 0 free to mean unused.
    int number[4];
    for (int k = 0; k < 4; ++k)
        number[k] = info.pipeInfo[k].bUse ? k + 1 : 0;
    // An ascending exchange sort that gathers the zeros in front: {1, 0, 3, 4} becomes {0, 1, 3,
    // 4}. Used numbers are all different, so the equality branch meets only pairs of zeros.
    for (int a = 0; a <= 2; ++a) {
        for (int b = 3; b > a; --b) {
            if (number[a] > number[b] && info.m_bSortChannels)
                std::swap(number[a], number[b]);
            else if (number[a] == number[b])
                number[b] = 0;
        }
    }
    if (!info.m_bSortChannels)
        return p;

    const double hp = info.m_fHighPass;
    // A high-pass near 0.01 is scaled by 10000 and gives 100; others are scaled by 1000, so 0.05
    // gives 50. The added 0.00001 keeps binary rounding from dropping the product just below the
    // whole number before truncation.
    const double lowCutFactor = (hp > 0.009 && hp < 0.011) ? 10000.0 : 1000.0;
    const int lowCut = truncToInt((hp + 0.00001) * lowCutFactor);
    const int highCut = truncToInt(info.m_fLowPass);

    // block packs the transmitters without gaps although pos may skip zeros; section counts the
    // pairs across all transmitters.
    int block = 0;
    int section = 0;
    for (int pos = 0; pos <= 2; ++pos) {
        if (number[pos] == 0)
            continue;
        SampleTx &tx = p.tx[block];
        tx.byTx = quint8(number[pos]);
        tx.nReserved = 0;
        // Each transmitter is paired with the transducers sorted after it. {0, 1, 3, 4} gives the
        // pairs 1-3, 1-4 and 3-4, using sections 0, 1 and 2. Since zeros stand in front, no
        // receiver here is 0.
        for (int i = 1; i <= 3 - pos; ++i) {
            SampleRx &rx = tx.rx[i - 1];
            rx.byRx = quint8(number[pos + i]);
            rx.nLowCut = lowCut;
            rx.nHighCut = highCut;
            if (section < 5) {
                const CtrlProInfo &sec = info.ctrlProInfo[section];
                // Only the section's own delay is raised to 0; the sum with the offsets below is
                // not limited again.
                float delay = sec.delay >= 0.0f ? sec.delay : 0.0f;
                if (!info.m_bAutoZero)
                    delay += info.m_fDelayOffset + info.m_fZeroDelay[section];
                // The delay is sent as a number of sampling intervals: 200 at an interval of 2.5
                // gives 80.
                rx.nDelay = info.m_fInterval != 0.0f ? truncToInt(delay / info.m_fInterval) : 0;
                rx.nGain = sec.gain;
            } else {
                // With all four transducers in use the sixth pair has no section of its own.
                rx.nDelay = 0;
                rx.nGain = 0;
            }
            ++section;
        }
        ++block;
    }
    return p;
}

// From a copy taken under the acquisition lock: the thread may be changing the delays.
void BuildSampleParam() { BuildSampleParam(CopyLiveRecord()); }

void BuildSampleParam(const CCtrlInfo &published)
{
    const SampleParam p = MakeSampleParam(published);
    // The conversion is finished by now, so the lock covers only the copy that GetSampleParam()
    // may be reading in another thread.
    QMutexLocker l(&paramLock);
    gSampleParam = p;
}

SampleParam GetSampleParam()
{
    QMutexLocker l(&paramLock);
    return gSampleParam;
}

// ---- frames ----

quint16 ProbeFrame::Word(const char *p) { return quint16(quint8(p[0]) | (quint8(p[1]) << 8)); }

// The length at bytes 4 and 5 counts the whole frame, these six bytes included. The rest is
// zero-filled, so builders need to set only what differs.
QByteArray ProbeFrame::Header(char letter, int length)
{
    QByteArray b(qMax(length, 6), '\0');
    b[0] = 'V';
    b[1] = 'O';
    b[2] = 'K';
    b[3] = letter;
    put16(b, 4, length);
    return b;
}

// Offsets are the wire layout. The last field written ends at byte 203, so kParamFrameLen must be
// at least 204.
QByteArray ProbeFrame::ParamFrame(const SampleParam &p)
{
    QByteArray b = Header('F', kParamFrameLen);
    b[6] = char(p.bLiftSample);
    // Sent in units of 512 samples in one byte: 2048 becomes 4.
    b[7] = char(quint8(p.nSamples / 512));
    put16(b, 8, p.nTransducers);
    put16(b, 10, p.nPulseWidth);
    put16(b, 12, p.nReserved2);
    put16(b, 14, p.nReserved3);
    put16(b, 16, p.nSpacing);
    // Hundredths. The small addition makes up for float values lying just under the decimal: 2.54
    // is stored as about 2.53999996 and would otherwise be cut to 253.
    put16(b, 18, truncToInt((double(p.fCableDiameter) + 0.0005) * 100.0));
    put16(b, 20, truncToInt((double(p.fWheelDiameter) + 0.0005) * 100.0));
    // Half a hundredth is added here, so a positive interval is rounded to the nearest hundredth.
    put16(b, 22, truncToInt((double(p.fInterval) + 0.005) * 100.0));
    put16(b, 24, p.nReserved1);
    put16(b, 26, p.byHighVoltage);
    for (int t = 0; t < 4; ++t) {
        // A transmitter block takes 44 bytes: 4 for its own two words, then four receivers of 10
        // bytes each. Unused entries are sent too, which keeps the offsets fixed.
        const int base = 28 + 44 * t;
        put16(b, base, p.tx[t].byTx);
        put16(b, base + 2, p.tx[t].nReserved);
        for (int r = 0; r < 4; ++r) {
            const SampleRx &rx = p.tx[t].rx[r];
            const int o = base + 4 + 10 * r;
            put16(b, o, rx.byRx);
            put16(b, o + 2, rx.nDelay);
            put16(b, o + 4, rx.nGain);
            put16(b, o + 6, rx.nLowCut);
            put16(b, o + 8, rx.nHighCut);
        }
    }
    return b;
}

QByteArray ProbeFrame::InfoFrame(const QByteArray &yyyymmdd)
{
    QByteArray b = Header('A', 16);
    // A date shorter than eight characters is filled up with '0' and a longer one is cut, so the
    // end mark stays at byte 15.
    for (int i = 0; i < 8; ++i)
        b[6 + i] = i < yyyymmdd.size() ? yyyymmdd.at(i) : '0';
    b[14] = 0;
    b[15] = 'E';
    return b;
}

QByteArray ProbeFrame::ShortFrame(char letter) { return Header(letter, 6); }

QByteArray ProbeFrame::HeightFrame(quint32 runState)
{
    QByteArray b = Header('H', 11);
    // Low byte first: 0xF7000004 goes out as 04 00 00 F7.
    for (int i = 0; i < 4; ++i)
        b[6 + i] = char((runState >> (8 * i)) & 0xFF);
    b[10] = 'E';
    return b;
}

QByteArray ProbeFrame::SampleFrame(quint16 byteCount)
{
    QByteArray b = Header('S', 12);
    b[6] = 1;
    // The count sits at the odd offset 7, straight after the single byte at 6.
    put16(b, 7, byteCount);
    b[9] = 0;
    b[10] = 0;
    b[11] = 'E';
    return b;
}

// More than seven bytes are required so that callers may read the status at byte 6, alone or as a
// word. The length word in the answer is not compared here.
bool ProbeFrame::IsValidAnswer(const char *answer, int length, char letter)
{
    return answer && length > 7 && answer[0] == 'V' && answer[1] == 'O' && answer[2] == 'K'
        && answer[3] == letter;
}

// Four-wave answers carry four sixths of the requested bytes: 6144 requested means 4096 of
// samples. The division comes first, so a count that is not a multiple of 6 is rounded down.
int ProbeFrame::SampleAnswerLength(quint16 byteCount, bool fourWave)
{
    return fourWave ? kFourWaveHeader + byteCount / 6 * 4 : kSixWaveHeader + byteCount;
}

// The order of the tests matters. An 'E' at the four-wave end may be plain sample data inside a
// six-wave answer still arriving, so by itself it decides only when the last answer was four-wave.
// Otherwise a full six-wave length, a matching length word or the end of the window must settle
// it.
int ProbeFrame::SampleAnswerLengthOf(const char *a, int have, bool windowOver, quint16 byteCount,
                                     bool fourWaveSeen)
{
    const int six = SampleAnswerLength(byteCount, false);
    const int four = SampleAnswerLength(byteCount, true);
    if (!a || have <= 0)
        return 0;
    const bool markAtFour = have >= four && a[four - 1] == 'E';
    if (fourWaveSeen && markAtFour)
        return four;
    if (have >= six)
        return six;
    // Six bytes must be there before the length word at 4 and 5 can be read.
    if (markAtFour && have >= 6 && Word(a + 4) == four)
        return four;
    // When the window ends, an answer that stopped at its 'E' is of the four-wave form unless its
    // length word says six-wave.
    if (windowOver && have >= four && ((markAtFour && have == four && Word(a + 4) != six) || fourWaveSeen))
        return four;
    return 0;
}

// ---- link ----

void MakeSampleLink()
{
    {
        // The inner scope releases the lock before sockOrCreate(), which takes the same
        // non-recursive mutex. Two threads may both get past this test; the second check there
        // still creates only one client.
        QMutexLocker l(&sockLock);
        if (gSampleSock)
            return;
    }
    sockOrCreate(true);
}

int ReLink()
{
    qCDebug(lcAcq) << "ReLink()";
    CMyTcpSock *sock = nullptr;
    {
        QMutexLocker l(&sockLock);
        if (!gSampleSock) {
            // No address is given here, because new and existing clients both receive it below.
            gSampleSock = new CMyTcpSock();
            if (QCoreApplication::instance())
                qAddPostRoutine(ShutdownSampleLink);
        }
        sock = gSampleSock;
    }
    // The client lives for the process: each re-link takes the unit's address as the settings give
    // it now, not as they were when the client was made.
    sock->SetHost(PeerAddress::unitHost(), PeerAddress::unitPort());
    // ConnectToHost does nothing while the current socket counts as answered, so the mark has to
    // go first.
    sock->ClearAnswered();
    sock->ConnectToHost();
    return sock->ConnectionState();
}

// Only looks: it neither creates a client nor connects one, and is false while none exists.
bool SampleLinkConnected()
{
    QMutexLocker l(&sockLock);
    return gSampleSock && gSampleSock->ConnectionState() == 3;
}

void ShutdownSampleLink()
{
    CMyTcpSock *sock = nullptr;
    {
        QMutexLocker l(&sockLock);
        sock = gSampleSock;
    }
    // The object itself stays (callers may still hold the pointer); only its thread ends.
    if (sock)
        sock->Shutdown();
}

// ---- commands ----

quint8 SendSampleParam(const SampleParam &param)
{
    QByteArray answer;
    if (exchange(ProbeFrame::ParamFrame(param), answer) <= 0)
        return 0;
    return statusOf(answer, 'F');
}

quint8 SendSampleParam() { return SendSampleParam(GetSampleParam()); }

// Sends today's date and takes the version from the answer. An answer too short to hold a version
// still gives its status and leaves the remembered version alone.
quint8 GetSampleBoxInfo()
{
    QByteArray answer;
    const QByteArray date = QDate::currentDate().toString(QStringLiteral("yyyyMMdd")).toLatin1();
    if (exchange(ProbeFrame::InfoFrame(date), answer) <= 0)
        return 0;
    const ProbeFrame::InfoAnswer info = ProbeFrame::TakeInfoAnswer(answer.constData(), int(answer.size()));
    if (!info.version.isEmpty()) {
        {
            // Released before the model is called: if that call led back to GetSampleBoxVersion(),
            // a held versionLock would deadlock.
            QMutexLocker l(&versionLock);
            sampleBoxVersion = info.version;
        }
        CAppModel::Instance()->SetProbeVersion(info.version);
    }
    return info.status;
}

// Asks the unit only while the remembered text is blank, and then blocks for a whole exchange. If
// that fails, the blank text is returned.
QString GetSampleBoxVersion(bool ask)
{
    bool empty;
    {
        QMutexLocker l(&versionLock);
        // Noted under the lock but acted on outside it, since GetSampleBoxInfo() locks versionLock
        // itself.
        empty = sampleBoxVersion.trimmed().isEmpty();
    }
    if (ask && empty)
        GetSampleBoxInfo();
    QMutexLocker l(&versionLock);
    return sampleBoxVersion;
}

quint8 SendClearCmd() { return simpleCommand('C'); }
quint8 SendBeginCmd() { return simpleCommand('B'); }

quint8 SendStopCmd(bool stop)
{
    const char letter = stop ? 'X' : 'P';
    QByteArray answer;
    // Stop and pause come from the GUI while the acquisition thread may be mid-request: they wait
    // for that cycle instead of being refused.
    if (exchange(ProbeFrame::ShortFrame(letter), answer, CMyTcpSock::WhenBusy::Queue) <= 0)
        return 0;
    // The letter is passed on so that an answer to pause is not accepted for stop, or the reverse.
    const ProbeFrame::StopAnswer a = ProbeFrame::TakeStopAnswer(answer.constData(), int(answer.size()), letter);
    if (a.hasState)
        CAppModel::Instance()->UpdateProbeState(a.words[0], a.words[1], a.words[2], a.words[3], a.words[4],
                                                a.words[5]);
    return a.status;
}

quint8 GetSampleHeightSock(quint16 &height, quint16 &second, bool useRecordedHeight, quint32 runState)
{
    QByteArray answer;
    if (exchange(ProbeFrame::HeightFrame(runState), answer) <= 0) {
        // With the recorded height the outputs are set even though the exchange failed. Without it
        // they keep the caller's values.
        if (useRecordedHeight) {
            height = quint16(GetCurHeight() & 0xFFFF);
            second = 0;
        }
        return 0;
    }
    const ProbeFrame::HeightAnswer a = ProbeFrame::TakeHeightAnswer(answer.constData(), int(answer.size()));
    // An answer that fails the check changes neither output, even when the recorded height is
    // wanted.
    if (!a.valid)
        return 0;
    if (useRecordedHeight) {
        height = quint16(GetCurHeight() & 0xFFFF);
        second = 0;
    } else {
        height = a.height;
        ACQ_TRACE() << " GetSampleHeightSock height:" << height;
        second = a.second;
    }
    return a.status;
}

quint8 ReadSampleDataSock(quint16 byteCount, qint16 *dest, quint16 &height, bool useRecordedHeight,
                          bool &initialised, int destBytes)
{
    // The form of the answer is the unit's: whichever it sends is read, and the switch keeps the
    // form of its last answer.
    CAppModel *model = CAppModel::Instance();
    const bool fourWaveSeen = model->m_bSampleHead25;
    ACQ_TRACE() << "ReadSampleDataSock len:" << byteCount << " nMinNeedLen:"
                << (fourWaveSeen ? ProbeFrame::kFourWaveHeader : ProbeFrame::kSixWaveHeader);
    // Stays true on every failure, so a lost answer is not reported as an uninitialised unit.
    initialised = true;

    MakeSampleLink();
    CMyTcpSock *sock = sockOrCreate(true);
    const QByteArray frame = ProbeFrame::SampleFrame(byteCount);
    const int six = ProbeFrame::SampleAnswerLength(byteCount, false);
    const int four = ProbeFrame::SampleAnswerLength(byteCount, true);
    // Sized for the longer of the two forms, since the form is known only once the bytes arrive.
    QByteArray answer(qMax(qMax(six, four), int(CMyTcpSock::kMaxUnsizedAnswer)), '\0');
    // Goes in as the room of the buffer and comes back as the answer's length.
    int received = int(answer.size());
    const int rc = sock->GetData(frame.constData(), int(frame.size()), answer.data(), received,
                                 [byteCount, fourWaveSeen](const char *bytes, int have, bool windowOver) {
                                     return ProbeFrame::SampleAnswerLengthOf(bytes, have, windowOver, byteCount,
                                                                             fourWaveSeen);
                                 });
    // The length tells the form. Should both lengths coincide it cannot, and the answer is read as
    // six-wave.
    const bool fourWave = rc > 0 ? received == four && four != six : fourWaveSeen;
    const int total = fourWave ? four : six;

    if (useRecordedHeight)
        height = quint16(GetCurHeight() & 0xFFFF);
    // A negative destBytes means that dest holds byteCount bytes.
    const int room = destBytes < 0 ? int(byteCount) : destBytes;
    if (fourWave)
        ACQ_TRACE() << "total Size:" << total << " ,recvLden:" << (rc > 0 ? received : 0);
    const ProbeFrame::SampleAnswer a = ProbeFrame::TakeSampleAnswer(
        answer.constData(), rc > 0 ? received : 0, total, fourWave, rc, reinterpret_cast<char *>(dest), room);
    if (!a.valid)
        return 0;
    // Changed only by an answer that passed the check, so a timeout or a damaged header does not
    // switch the form expected next.
    model->m_bSampleHead25 = fourWave;
    height = useRecordedHeight ? quint16(GetCurHeight() & 0xFFFF) : a.height;
    if (a.init != 1)
        ACQ_TRACE() << "nInitSet:" << a.init;
    initialised = a.init != 0;
    model->UpdateProbeState(a.words[0], a.words[1], a.words[2], a.words[3], a.words[4], a.words[5]);
    if (fourWave && a.copied)
        ACQ_TRACE() << "sample";
    return a.result;
}

// Header fields and samples are judged apart: an answer can be valid, with height and state words
// filled in, while copied stays false because the samples were incomplete or the status was 0.
ProbeFrame::SampleAnswer ProbeFrame::TakeSampleAnswer(const char *a, int received, int total, bool fourWave,
                                                      int rc, char *dest, int room)
{
    SampleAnswer out;
    const int h = fourWave ? kFourWaveHeader : kSixWaveHeader;
    if (rc < 0 || !a || received < h || !IsValidAnswer(a, received, 'S'))
        return out;
    out.valid = true;
    // The low byte of the status word. The copy condition below looks at the whole word, so 0x0100
    // gives result 0 and still counts as non-zero.
    out.result = quint8(a[6]);
    out.status = Word(a + 6);
    out.height = Word(a + 8);
    for (int i = 0; i < 6; ++i)
        out.words[i] = s16(a + 10 + 2 * i);
    out.init = s16(a + 22);
    // Only a complete answer of the expected length is copied, and never more than the room.
    const bool complete = rc > 0 && out.status > 0 && received == total && dest;
    if (!fourWave) {
        if (complete && received > kSixWaveHeader) {
            // The lower bound of 0 keeps a negative difference from turning into a huge size_t. A
            // smaller room cuts the samples short, and copied is set all the same.
            std::memcpy(dest, a + kSixWaveHeader, size_t(qBound(0, total - kSixWaveHeader, room)));
            out.copied = true;
        }
    } else if (complete && received > kFourWaveHeader && a[total - 1] == 'E') {
        // Samples start at kSixWaveHeader in both forms; kFourWaveHeader only sets how many bytes
        // are taken. The closing 'E' must be in place first.
        std::memcpy(dest, a + kSixWaveHeader, size_t(qBound(0, total - kFourWaveHeader, room)));
        out.copied = true;
    }
    return out;
}

quint8 ProbeFrame::StatusOf(const char *answer, int length, char letter)
{
    return IsValidAnswer(answer, length, letter) ? quint8(answer[6]) : 0;
}

ProbeFrame::InfoAnswer ProbeFrame::TakeInfoAnswer(const char *answer, int length)
{
    InfoAnswer out;
    if (!IsValidAnswer(answer, length, 'A'))
        return out;
    out.valid = true;
    out.status = quint8(answer[6]);
    // The five version characters fill bytes 8 to 12, hence at least 13 bytes.
    if (length > 12)
        out.version = QStringLiteral("V1.0.") + QString::fromLatin1(answer + 8, 5);
    return out;
}

ProbeFrame::StopAnswer ProbeFrame::TakeStopAnswer(const char *answer, int length, char letter)
{
    StopAnswer out;
    if (!IsValidAnswer(answer, length, letter))
        return out;
    out.valid = true;
    out.status = quint8(answer[6]);
    // Six words from byte 8 end at byte 19. A shorter answer still counts for its status, with
    // hasState left unset.
    if (length >= 20) {
        out.hasState = true;
        for (int i = 0; i < 6; ++i)
            out.words[i] = s16(answer + 8 + 2 * i);
    }
    return out;
}

ProbeFrame::HeightAnswer ProbeFrame::TakeHeightAnswer(const char *answer, int length)
{
    HeightAnswer out;
    // Height and second take bytes 8 to 11, so twelve bytes are the minimum.
    if (!IsValidAnswer(answer, length, 'H') || length <= 11)
        return out;
    out.valid = true;
    out.status = quint8(answer[6]);
    out.height = Word(answer + 8);
    out.second = Word(answer + 10);
    return out;
}

// Blocks until the unit gives its verdict or the window of 60 s by default runs out. Passes on
// SendFile's 1, 0 or -1. A client created here gets no command address and is not connected.
int SendSampleBoxProgram(const QString &path)
{
    CMyTcpSock *sock = sockOrCreate(false);
    return sock->SendFile(path);
}

QString HexDumpText(const char *bytes, int count)
{
    QString s = QStringLiteral("RecvLen=%1 : ").arg(count);
    // The quint8 cast stops sign extension: 0xFF prints as ff, not ffffffff. bytes must hold count
    // bytes; a count of 0 gives the prefix alone.
    for (int i = 0; i < count; ++i)
        s += QStringLiteral("%1 ").arg(uint(quint8(bytes[i])), 2, 16, QLatin1Char('0'));
    return s;
}
