/*
 * Plays the acquisition unit for the tests on two TCP ports: one answers framed "VOK" requests,
 * the other takes a program sent between "VOKS" and "VOKE". Command bytes are buffered, cut into
 * frames and logged, then answered from a rule queued for the request's letter or, without one,
 * from the current settings and the simulated world if there is one. Settings, rules and log are
 * shared between the test and the fake's thread under m_lock. Work on the sockets goes through
 * runInFake.
 */
#include "fakes/FakeAcquisitionUnit.h"

#include <QDeadlineTimer>

#include <chrono>
#include <QMutexLocker>
#include <QTcpSocket>
#include <QTimer>

namespace {
// Little-endian, low 16 bits only: 0x1234 is stored as 34 12 and -1 as FF FF. The buffer must
// already reach o + 1.
void put16(QByteArray &b, int o, int v)
{
    b[o] = char(v & 0xFF);
    b[o + 1] = char((v >> 8) & 0xFF);
}

// The quint8 casts stop a byte such as 0xFF from being sign-extended into the result. The value is
// 0 to 65535, so callers cast to qint16 where a field is signed.
int get16(const QByteArray &b, int o) { return quint8(b.at(o)) | (quint8(b.at(o + 1)) << 8); }

// The length counts the six header bytes too, so it must be at least 6. Bytes a caller does not
// set stay zero.
QByteArray frame(char letter, int length)
{
    QByteArray b(length, '\0');
    b[0] = 'V';
    b[1] = 'O';
    b[2] = 'K';
    b[3] = letter;
    put16(b, 4, length);
    return b;
}

void putWords(QByteArray &b, int o, const ProbeWords &w)
{
    put16(b, o, w.accX);
    put16(b, o + 2, w.accY);
    put16(b, o + 4, w.accZ);
    put16(b, o + 6, w.angleX);
    put16(b, o + 8, w.angleY);
    put16(b, o + 10, w.rotate);
}

// The wave setup of pair block p as the last 'F' record describes it.
WaveSetup setupFromParam(const QByteArray &f, int block, int samples)
{
    WaveSetup s;
    s.samples = samples;
    // Four groups of 44 bytes from offset 28 end at 204. A shorter record, or none received yet,
    // leaves the defaults.
    if (f.size() < 204)
        return s;
    // The word counts hundredths: 250 gives 2.5. Zero keeps the default interval.
    const int interval = get16(f, 22);
    if (interval > 0)
        s.intervalUs = interval / 100.0;
    // Only entries whose own first word and whose group's first word are nonzero are counted. With
    // entries 0 and 2 of group 0 and entry 1 of group 1 in use, block 2 is the last of these: base
    // 72, o = 72 + 4 + 10 = 86, delay at 88, gain at 90.
    int pair = 0;
    for (int t = 0; t < 4; ++t) {
        const int base = 28 + 44 * t;
        if (get16(f, base) == 0)
            continue;
        for (int r = 0; r < 4; ++r) {
            const int o = base + 4 + 10 * r;
            if (get16(f, o) == 0)
                continue;
            if (pair == block) {
                s.delaySamples = qint16(get16(f, o + 2));
                const int gain = qint16(get16(f, o + 4));
                s.gain = gain > 0 ? gain : 200;
                return s;
            }
            ++pair;
        }
    }
    // The record has fewer pairs in use than this block needs: the interval is set, delay and gain
    // keep their defaults.
    return s;
}
} // namespace

FakeAcquisitionUnit::FakeAcquisitionUnit(InstrumentWorld *world) : m_world(world) {}

// Stopped here because the members the thread works with are destroyed as soon as this body ends.
FakeAcquisitionUnit::~FakeAcquisitionUnit() { stopThread(); }

void FakeAcquisitionUnit::shutdownInFake()
{
    delete m_cmdServer;
    m_cmdServer = nullptr;
    delete m_progServer;
    m_progServer = nullptr;
}

// The lambda sets ok by reference, so runInFake must not return before it has run. The program
// port is not tried when the command port fails.
bool FakeAcquisitionUnit::listen(quint16 commandPort, quint16 programPort)
{
    bool ok = false;
    runInFake([&] {
        m_cmdServer = new OneClientServer(this);
        m_progServer = new OneClientServer(this);
        // Half a request from one connection must not be joined to the first bytes of the next.
        connect(m_cmdServer, &OneClientServer::clientChanged, this, [this] { m_cmdBuffer.clear(); });
        connect(m_cmdServer, &OneClientServer::bytes, this, &FakeAcquisitionUnit::onCommandBytes);
        connect(m_progServer, &OneClientServer::clientChanged, this, [this] {
            m_progBuffer.clear();
            m_progStarted = false;
        });
        connect(m_progServer, &OneClientServer::bytes, this, &FakeAcquisitionUnit::onProgramBytes);
        ok = m_cmdServer->listen(commandPort) && m_progServer->listen(programPort);
    });
    return ok;
}

quint16 FakeAcquisitionUnit::commandPort() const { return m_cmdServer ? m_cmdServer->port() : 0; }

quint16 FakeAcquisitionUnit::programPort() const { return m_progServer ? m_progServer->port() : 0; }

// ---- scripting ----

void FakeAcquisitionUnit::setFault(char letter, UnitFault fault, int arg, int times)
{
    QMutexLocker l(&m_lock);
    Rule r;
    r.fault = fault;
    r.arg = arg;
    r.times = times;
    // Rules for a letter queue up. One with times of 0 or less is never used up, so it hides those
    // added after it until clearFaults().
    m_rules[letter].append(r);
}

void FakeAcquisitionUnit::setRawAnswer(char letter, const QByteArray &answer, int times)
{
    QMutexLocker l(&m_lock);
    Rule r;
    r.isRaw = true;
    // Nothing shared with the test's copy: the fake's thread drops the rule when it is used up.
    r.raw = QByteArray(answer.constData(), answer.size());
    r.times = times;
    m_rules[letter].append(r);
}

void FakeAcquisitionUnit::clearFaults()
{
    QMutexLocker l(&m_lock);
    m_rules.clear();
}

void FakeAcquisitionUnit::setStatus(char letter, quint8 status)
{
    QMutexLocker l(&m_lock);
    m_status[letter] = status;
}

void FakeAcquisitionUnit::setVersion(const QByteArray &fiveChars)
{
    QMutexLocker l(&m_lock);
    // Made exactly five characters, as the 'A' answer holds: "12" becomes "12000", and a longer
    // text is cut.
    m_version = fiveChars.left(5).leftJustified(5, '0');
}

void FakeAcquisitionUnit::setHeight(quint16 heightCm, quint16 second)
{
    // Used only without a world; buildAnswer() takes both values from elsewhere when there is one.
    QMutexLocker l(&m_lock);
    m_heightCm = heightCm;
    m_second = second;
}

void FakeAcquisitionUnit::setProbeWords(const ProbeWords &words)
{
    QMutexLocker l(&m_lock);
    m_words = words;
}

void FakeAcquisitionUnit::setInitWord(qint16 value)
{
    QMutexLocker l(&m_lock);
    m_init = value;
}

void FakeAcquisitionUnit::setFourWaveForm(bool on)
{
    QMutexLocker l(&m_lock);
    m_fourWave = on;
}

void FakeAcquisitionUnit::setProgramVerdict(ProgramVerdict verdict)
{
    QMutexLocker l(&m_lock);
    m_verdict = verdict;
}

void FakeAcquisitionUnit::setProgramAnswerSplit(int at)
{
    QMutexLocker l(&m_lock);
    m_programSplit = at;
}

void FakeAcquisitionUnit::sendUnasked(const QByteArray &bytes)
{
    runInFake([&] {
        if (m_cmdServer)
            m_cmdServer->write(bytes);
    });
}

void FakeAcquisitionUnit::disconnectClient()
{
    runInFake([&] {
        if (m_cmdServer)
            m_cmdServer->disconnectClient();
    });
}

QList<QByteArray> FakeAcquisitionUnit::requests() const
{
    // A copy that shares nothing with the log: the server thread appends to it and drops its
    // oldest entries while the test walks the copy.
    QMutexLocker l(&m_lock);
    QList<QByteArray> copy;
    copy.reserve(m_requests.size());
    for (const QByteArray &r : m_requests)
        copy.append(QByteArray(r.constData(), r.size()));
    return copy;
}

int FakeAcquisitionUnit::requestCount(char letter) const
{
    QMutexLocker l(&m_lock);
    // Counted apart from the log, so the count goes on rising after old requests have been dropped
    // from it.
    return m_counts.value(letter, 0);
}

bool FakeAcquisitionUnit::waitForRequests(char letter, int count, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        if (requestCount(letter) >= count)
            return true;
        // Taken only after requestCount() has released the same mutex.
        QMutexLocker l(&m_lock);
        if (deadline.hasExpired())
            return false;
        // A request logged between the count and this wait gives its notice unheard, so the wait
        // is cut to 50 ms and the count read again.
        m_requestSeen.wait_for(m_lock, std::chrono::milliseconds(qBound(qint64(0), deadline.remainingTime(), qint64(50))));
    }
}

QByteArray FakeAcquisitionUnit::lastParamFrame() const
{
    QMutexLocker l(&m_lock);
    return m_lastParam;
}

QByteArray FakeAcquisitionUnit::receivedProgram() const
{
    QMutexLocker l(&m_lock);
    return m_program;
}

int FakeAcquisitionUnit::connectionCount() const { return m_cmdServer ? m_cmdServer->connections() : 0; }

// The last 'F' record is kept, because later sample answers still take their wave setup from it.
void FakeAcquisitionUnit::clearLog()
{
    QMutexLocker l(&m_lock);
    m_requests.clear();
    m_counts.clear();
    m_program.clear();
}

// ---- answers ----

QByteArray FakeAcquisitionUnit::statusAnswer(char letter, quint8 status)
{
    QByteArray b = frame(letter, 8);
    b[6] = char(status);
    b[7] = 'E';
    return b;
}

QByteArray FakeAcquisitionUnit::infoAnswer(quint8 status, const QByteArray &five)
{
    // Byte 7 stays zero, the five characters fill 8 to 12 and the trailer is at 13.
    QByteArray b = frame('A', 14);
    b[6] = char(status);
    for (int i = 0; i < 5; ++i)
        b[8 + i] = i < five.size() ? five.at(i) : '0';
    b[13] = 'E';
    return b;
}

QByteArray FakeAcquisitionUnit::stopAnswer(char letter, quint8 status, const ProbeWords &w)
{
    // Six words fill bytes 8 to 19, between the zero byte 7 and the trailer.
    QByteArray b = frame(letter, 21);
    b[6] = char(status);
    putWords(b, 8, w);
    b[20] = 'E';
    return b;
}

QByteArray FakeAcquisitionUnit::heightAnswer(quint16 status, quint16 heightCm, quint16 second)
{
    // The status is a whole word here and in the 'S' answer, but a single byte in the others.
    QByteArray b = frame('H', 13);
    put16(b, 6, status);
    put16(b, 8, heightCm);
    put16(b, 10, second);
    b[12] = 'E';
    return b;
}

QByteArray FakeAcquisitionUnit::sampleAnswer(quint16 status, quint16 heightCm, const ProbeWords &w,
                                             qint16 init, const QByteArray &data, bool fourWave)
{
    const int length = 24 + int(data.size()) + (fourWave ? 1 : 0);
    QByteArray b = frame('S', 24);
    // The field keeps only the low 16 bits: 65532 data bytes make 65556 in all, sent as 20.
    put16(b, 4, length & 0xFFFF);
    put16(b, 6, status);
    put16(b, 8, heightCm);
    putWords(b, 10, w);
    put16(b, 22, init);
    b += data;
    if (fourWave)
        b += 'E';
    return b;
}

// Stays within 0 to 4095. Blocks start 512 apart, so block 2, index 5 gives 1029, and index 512 of
// block 0 equals index 0 of block 1.
qint16 FakeAcquisitionUnit::patternSample(int block, int index) { return qint16((block * 512 + index) & 0x0FFF); }

QByteArray FakeAcquisitionUnit::sampleData(quint16 byteCount)
{
    bool fourWave;
    QByteArray param;
    {
        QMutexLocker l(&m_lock);
        fourWave = m_fourWave;
        param = m_lastParam;
    }
    // The count covers six blocks in either form. For 6000, a block is 1000 bytes or 500 samples,
    // and the four-wave form returns 4000 bytes. A remainder of the division stays zero at the end
    // of the six-block form.
    const int blockBytes = byteCount / 6;
    const int blocks = fourWave ? 4 : 6;
    const int samples = blockBytes / 2;
    QByteArray data(fourWave ? blockBytes * 4 : int(byteCount), '\0');
    for (int p = 0; p < blocks; ++p) {
        QVector<qint16> wave;
        if (m_world) {
            const WaveSetup setup = setupFromParam(param, p, samples);
            // The sixth block is asked for as -1. The loop below reads as many values as samples,
            // so the wave must have at least that many.
            wave = m_world->hole().wave(p < 5 ? p : -1, m_world->probeDepthM(), setup, m_rng);
        } else {
            wave.resize(samples);
            for (int i = 0; i < samples; ++i)
                wave[i] = patternSample(p, i);
        }
        for (int i = 0; i < samples; ++i)
            put16(data, p * blockBytes + 2 * i, quint16(wave[i]));
    }
    return data;
}

QByteArray FakeAcquisitionUnit::buildAnswer(const QByteArray &req)
{
    const char letter = req.at(3);
    quint8 status;
    QByteArray version;
    quint16 height, second;
    ProbeWords words;
    qint16 init;
    bool fourWave;
    {
        QMutexLocker l(&m_lock);
        // A letter without a set status answers 1. The values are copied so that the lock is free
        // again when sampleData() takes it.
        status = m_status.value(letter, 1);
        version = m_version;
        height = m_heightCm;
        second = m_second;
        words = m_words;
        init = m_init;
        fourWave = m_fourWave;
    }
    if (m_world) {
        height = m_world->unitHeightCm();
        second = 0;
        words = m_world->probeWords();
    }
    switch (letter) {
    case 'F':
        if (m_world && req.size() > 6)
            m_world->setLifting(req.at(6) == 1);
        return statusAnswer('F', status);
    case 'C':
        return statusAnswer('C', status);
    case 'B':
        if (m_world)
            m_world->setBegun(true);
        return statusAnswer('B', status);
    case 'A':
        return infoAnswer(status, version);
    case 'P':
    case 'X':
        if (m_world)
            m_world->setBegun(false);
        return stopAnswer(letter, status, words);
    case 'H':
        return heightAnswer(status, height, second);
    case 'S': {
        // The count is in bytes 7 and 8, so a request under 9 bytes gets an answer without
        // samples.
        const quint16 count = req.size() >= 9 ? quint16(get16(req, 7)) : 0;
        return sampleAnswer(status, height, words, init, sampleData(count), fourWave);
    }
    default:
        return QByteArray();
    }
}

bool FakeAcquisitionUnit::takeRule(char letter, Rule &rule)
{
    QMutexLocker l(&m_lock);
    auto it = m_rules.find(letter);
    if (it == m_rules.end() || it->isEmpty())
        return false;
    rule = it->first();
    // With times of 2, the first use leaves 1 and the second removes the rule, so the next one in
    // the queue takes over.
    if (it->first().times > 0 && --it->first().times == 0)
        it->removeFirst();
    return true;
}

void FakeAcquisitionUnit::handleRequest(const QByteArray &req)
{
    const char letter = req.at(3);
    {
        QMutexLocker l(&m_lock);
        // Logged before the answer goes out, so a test that has its answer also finds the request
        // counted.
        m_requests.append(req);
        if (m_requests.size() > kLogLimit)
            m_requests.removeFirst();
        ++m_counts[letter];
        if (letter == 'F')
            m_lastParam = req;
        m_requestSeen.notify_all();
    }
    Rule rule;
    const bool scripted = takeRule(letter, rule);
    // A raw answer skips buildAnswer(), so it leaves the world unchanged. The other faults, even
    // Silent, still apply the request to it.
    QByteArray answer = scripted && rule.isRaw ? rule.raw : buildAnswer(req);
    if (!scripted || rule.isRaw) {
        deliver(answer, Rule());
        return;
    }
    switch (rule.fault) {
    case UnitFault::WrongMagic:
        answer[0] = 'X';
        break;
    case UnitFault::WrongLetter:
        answer[3] = letter == 'Z' ? 'Y' : 'Z';
        break;
    case UnitFault::StatusZero:
        // 'H' and 'S' carry the status in two bytes, so both must be cleared.
        answer[6] = 0;
        if (letter == 'H' || letter == 'S')
            answer[7] = 0;
        break;
    case UnitFault::NoTrailer:
        answer[answer.size() - 1] = 0;
        break;
    case UnitFault::Short:
        // At least one byte goes: an arg of 10 leaves 11 of a 21-byte answer.
        answer.chop(qMax(rule.arg, 1));
        break;
    case UnitFault::Merged:
        answer += answer;
        break;
    // The faults of timing and connection leave the bytes alone and are carried out by deliver().
    default:
        break;
    }
    deliver(answer, rule);
}

void FakeAcquisitionUnit::deliver(const QByteArray &answer, const Rule &rule)
{
    QTcpSocket *conn = m_cmdServer->client();
    if (!conn)
        return;
    switch (rule.fault) {
    case UnitFault::Silent:
        return;
    case UnitFault::Disconnect:
        conn->disconnectFromHost();
        return;
    case UnitFault::Delay:
        // With the socket as context, the timer does nothing once that socket is deleted.
        QTimer::singleShot(qMax(rule.arg, 0), conn, [conn, answer] {
            conn->write(answer);
            conn->flush();
        });
        return;
    case UnitFault::Split: {
        // A 21-byte answer goes out as 10 bytes, then 11 after arg or 100 ms.
        const int half = int(answer.size()) / 2;
        conn->write(answer.left(half));
        conn->flush();
        const QByteArray rest = answer.mid(half);
        QTimer::singleShot(rule.arg > 0 ? rule.arg : 100, conn, [conn, rest] {
            conn->write(rest);
            conn->flush();
        });
        return;
    }
    default:
        conn->write(answer);
        conn->flush();
        return;
    }
}

void FakeAcquisitionUnit::onCommandBytes()
{
    QTcpSocket *conn = m_cmdServer->client();
    if (!conn)
        return;
    m_cmdBuffer += conn->readAll();
    // One read may hold several requests or only part of one. Whole ones are handled in order and
    // the rest waits for more bytes.
    for (;;) {
        // Resynchronise on the magic.
        const int at = int(m_cmdBuffer.indexOf("VOK"));
        if (at < 0) {
            // The last two bytes may be the "VO" of a magic split over two reads.
            m_cmdBuffer = m_cmdBuffer.right(2);
            return;
        }
        m_cmdBuffer.remove(0, at);
        if (m_cmdBuffer.size() < 6)
            return;
        const int length = get16(m_cmdBuffer, 4);
        if (length < 6 || length > 1024) {
            // Without dropping this magic, the search would find it again and never move on.
            m_cmdBuffer.remove(0, 3);
            continue;
        }
        if (m_cmdBuffer.size() < length)
            return;
        const QByteArray req = m_cmdBuffer.left(length);
        m_cmdBuffer.remove(0, length);
        handleRequest(req);
    }
}

// ---- program port ----

void FakeAcquisitionUnit::onProgramBytes()
{
    if (!m_progServer->client())
        return;
    ProgramVerdict verdict;
    {
        QMutexLocker l(&m_lock);
        verdict = m_verdict;
    }
    m_progBuffer += m_progServer->client()->readAll();
    if (!m_progStarted) {
        if (m_progBuffer.size() < 4)
            return;
        if (!m_progBuffer.startsWith("VOKS")) {
            m_progBuffer.clear();
            return;
        }
        // Program bytes that came with the marker stay in the buffer. Collecting starts whatever
        // the verdict, even a refused start.
        m_progBuffer.remove(0, 4);
        m_progStarted = true;
        if (verdict == ProgramVerdict::Silent)
            return;
        answerProgram(verdict == ProgramVerdict::RefuseStart ? "VOKS0" : "VOKS1");
        return;
    }
    // Checked on the collected buffer, so a marker split as "VO" and "KE" is found with the second
    // read.
    if (m_progBuffer.endsWith("VOKE")) {
        m_progBuffer.chop(4);
        {
            QMutexLocker l(&m_lock);
            // Stored before the answer, so a test that has seen the answer can read the program.
            m_program = m_progBuffer;
        }
        m_progBuffer.clear();
        m_progStarted = false;
        if (verdict == ProgramVerdict::Silent)
            return;
        answerProgram(verdict == ProgramVerdict::Accept ? "VOKE1" : "VOKE0");
    }
}

void FakeAcquisitionUnit::answerProgram(const QByteArray &answer)
{
    int at;
    {
        QMutexLocker l(&m_lock);
        at = m_programSplit;
    }
    QTcpSocket *conn = m_progServer->client();
    // A split outside the answer sends it whole. At 2, "VOKE1" goes as "VO", then "KE1" 50 ms
    // later.
    if (at <= 0 || at >= answer.size() || !conn) {
        m_progServer->write(answer);
        return;
    }
    conn->write(answer.left(at));
    conn->flush();
    const QByteArray rest = answer.mid(at);
    QTimer::singleShot(50, conn, [conn, rest] {
        conn->write(rest);
        conn->flush();
    });
}
