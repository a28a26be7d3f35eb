#pragma once
// A scriptable acquisition unit on loopback: answers the probe command frames ('F' 'A' 'C' 'B' 'P'
// 'X' 'H' 'S') on its command port and takes program files on its program port. A test names the
// fault it wants per command letter; without one every request gets a well-formed answer.
// With an InstrumentWorld attached, heights and waves come from the simulated probe and hole.
#include "fakes/FakePeer.h"
#include "fakes/InstrumentWorld.h"
#include "fakes/OneClientServer.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>

#include <condition_variable>

class QTcpSocket;

enum class UnitFault {
    None,
    Silent,       // no answer at all
    Delay,        // answer after arg ms
    Short,        // the answer without its last arg bytes (default 1)
    Split,        // first half, then the rest after arg ms (default 100)
    WrongMagic,   // byte 0 is not 'V'
    WrongLetter,  // byte 3 names another command
    StatusZero,   // status byte (word for 'H' and 'S') 0
    NoTrailer,    // last byte not 'E'
    Merged,       // the answer twice in one write
    Disconnect,   // the connection is closed instead of answering
};

enum class ProgramVerdict {
    Accept,       // "VOKS1" ... "VOKE1"
    Refuse,       // "VOKS1" ... "VOKE0"
    RefuseStart,  // "VOKS0"
    Silent,       // never answers
};

class FakeAcquisitionUnit : public FakePeer
{
    Q_OBJECT
public:
    explicit FakeAcquisitionUnit(InstrumentWorld *world = nullptr);
    ~FakeAcquisitionUnit() override;

    // Listens on 127.0.0.1 (0: an ephemeral port). False when a port is taken.
    bool listen(quint16 commandPort = 0, quint16 programPort = 0);
    quint16 commandPort() const;
    quint16 programPort() const;

    // ---- scripting (any thread) ----
    // A fault for the next `times` requests of that letter (-1: until cleared). Rules queue up.
    void setFault(char letter, UnitFault fault, int arg = 0, int times = -1);
    // These exact bytes answer the next `times` requests of that letter (-1: until cleared).
    void setRawAnswer(char letter, const QByteArray &answer, int times = -1);
    void clearFaults();
    void setStatus(char letter, quint8 status);
    void setVersion(const QByteArray &fiveChars);
    void setHeight(quint16 heightCm, quint16 second = 0);   // used without a world
    void setProbeWords(const ProbeWords &words);            // used without a world
    void setInitWord(qint16 value);
    void setFourWaveForm(bool on);
    void setProgramVerdict(ProgramVerdict verdict);
    // Each program-port answer in two writes: its first `at` bytes, then the rest 50 ms later
    // (0: whole).
    void setProgramAnswerSplit(int at);
    // Sends these bytes on the command connection now, unasked.
    void sendUnasked(const QByteArray &bytes);
    void disconnectClient();

    // ---- what the fake saw ----
    QList<QByteArray> requests() const;
    int requestCount(char letter) const;
    bool waitForRequests(char letter, int count, int timeoutMs) const;
    QByteArray lastParamFrame() const;
    QByteArray receivedProgram() const;
    int connectionCount() const;
    void clearLog();

    // ---- well-formed answers (built from the frame layout, not from the program's code) ----
    static QByteArray statusAnswer(char letter, quint8 status);            // 'F' 'C' 'B': 8 bytes
    static QByteArray infoAnswer(quint8 status, const QByteArray &five);   // 'A': 14 bytes
    static QByteArray stopAnswer(char letter, quint8 status, const ProbeWords &w);  // 'P' 'X': 21
    static QByteArray heightAnswer(quint16 status, quint16 heightCm, quint16 second);  // 'H': 13
    static QByteArray sampleAnswer(quint16 status, quint16 heightCm, const ProbeWords &w, qint16 init,
                                   const QByteArray &data, bool fourWave);
    // Wave data without a world: sample i of block p is (p * 512 + i) & 0x0FFF.
    static qint16 patternSample(int block, int index);


private:
    struct Rule {
        UnitFault fault = UnitFault::None;
        int arg = 0;
        int times = -1;
        QByteArray raw;
        bool isRaw = false;
    };
    void shutdownInFake() override;
    void onCommandBytes();
    void onProgramBytes();
    void answerProgram(const QByteArray &answer);
    void handleRequest(const QByteArray &frame);
    QByteArray buildAnswer(const QByteArray &request);
    QByteArray sampleData(quint16 byteCount);
    void deliver(const QByteArray &answer, const Rule &rule);
    bool takeRule(char letter, Rule &rule);

    InstrumentWorld *m_world;
    OneClientServer *m_cmdServer = nullptr;
    OneClientServer *m_progServer = nullptr;
    QByteArray m_cmdBuffer;
    QByteArray m_progBuffer;
    bool m_progStarted = false;

    mutable QMutex m_lock;
    // A standard wait on the toolkit's mutex, which the thread sanitizer can follow.
    mutable std::condition_variable_any m_requestSeen;
    QHash<char, QList<Rule>> m_rules;
    QHash<char, quint8> m_status;
    QByteArray m_version = "24011";
    quint16 m_heightCm = 0, m_second = 0;
    ProbeWords m_words;
    qint16 m_init = 1;
    bool m_fourWave = false;
    ProgramVerdict m_verdict = ProgramVerdict::Accept;
    int m_programSplit = 0;
    QList<QByteArray> m_requests;         // the latest kLogLimit requests
    QHash<char, int> m_counts;            // every request since clearLog, by letter
    static constexpr int kLogLimit = 10000;
    QByteArray m_lastParam;
    QByteArray m_program;
    quint32 m_rng = 0x12345678u;
};
