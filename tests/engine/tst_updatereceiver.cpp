// The update receiver takes a program only when it carries a valid signature, and installs it once
// the program passes its test start (the real program answers it) through recorded platform
// commands; anything unsigned, altered or failing its test start (hung, crashed, ended with an
// error, no marker) is answered "VOKE0" and deleted, with nothing of its trial left running.
#include "TestClock.h"
#include "acquisition/engine/SockThread.h"
#include "core/UpdateSignature.h"
#include "core/AppPaths.h"
#include "core/NewProgram.h"
#include "fakes/RecordingCommands.h"
#include "fakes/TrialPrograms.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Never run: refused before its test start, or a test start that leaves no marker.
QByteArray someProgram()
{
    QByteArray p = "#!/bin/sh\n: a program that does not start\nexit 0\n#";
    for (int i = 0; i < 20000; ++i)
        p.append(char('a' + (i * 131 + 7) % 26));
    return p + '\n';
}

// The program as built (ZEPW_EXE): it answers a test start by leaving its marker.
QByteArray realProgram()
{
    static const QByteArray bytes = [] {
        QFile f(qEnvironmentVariable("ZEPW_EXE"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    return bytes;
}

// A small program that starts the real one with its arguments, so that the framing cases need not
// carry the whole of it.
QByteArray startingProgram()
{
    QByteArray p = "#!/bin/sh\nexec '" + QFile::encodeName(qEnvironmentVariable("ZEPW_EXE")) + "' \"$@\"\n#";
    for (int i = 0; i < 20000; ++i)
        p.append(char('a' + (i * 131 + 7) % 26));
    return p + '\n';
}

} // namespace

class TestUpdateReceiver : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void signedFileInstalls();
    void keyFromSettings();
    void refusedFiles_data();
    void refusedFiles();
    void testStart_data();
    void testStart();
    void secondStartMarkerDiscardsEarlierBytes();
    void endMarkerInAReadOfItsOwn();
    void listensOnlyOnTheGivenAddress();
    void markersSplitOrFollowedOverTheSocket_data();
    void markersSplitOrFollowedOverTheSocket();
    void transferBeyondTheLimitIsRefusedAndDeleted();
    void silentTransferIsDeletedAfterTheIdleTime();
    void limitsFromSettings();

private:
    bool connectClient();
    QByteArray exchange(const QByteArray &bytes, int answerBytes = 5);
    QByteArray sendFile(const QByteArray &file, int chunk);
    QString appPath() const { return AppPaths::inProgramDir(SockThread::kAppName); }

    QTemporaryDir *m_dir = nullptr;
    TestClock *m_clock = nullptr;
    RecordingCommands *m_cmds = nullptr;
    SockThread *m_recv = nullptr;
    QTcpSocket *m_client = nullptr;
    QByteArray m_pub, m_sec;
    QByteArray m_rowPub;
};

void TestUpdateReceiver::init()
{
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    AppPaths::setProgramDir(m_dir->path());
    m_clock = new TestClock;
    NewProgram::s_trialMs = 30000;
    m_cmds = new RecordingCommands;
    QVERIFY(UpdateSignature::GenerateKeyPair(&m_pub, &m_sec));
    m_recv = new SockThread;
    // Only the received program really runs; the real one started through it finds its folder
    // here.
    m_cmds->passThrough({AppPaths::inProgramDir(QStringLiteral("update"))});
    qputenv("ZEPW_APP_DIR", QFile::encodeName(m_dir->path()));
    QVERIFY2(!realProgram().isEmpty(), "ZEPW_EXE");
}

void TestUpdateReceiver::cleanup()
{
    delete m_client;
    m_client = nullptr;
    delete m_recv;
    m_recv = nullptr;
    delete m_cmds;
    delete m_clock;
    AppPaths::setProgramDir(QString());
    qunsetenv("ZEPW_APP_DIR");
    delete m_dir;
}

bool TestUpdateReceiver::connectClient()
{
    m_client = new QTcpSocket;
    m_client->connectToHost(QHostAddress::LocalHost, m_recv->FilePort());
    const QDeadlineTimer deadline(30000);
    while (m_client->state() != QAbstractSocket::ConnectedState && !deadline.hasExpired())
        QTest::qWait(10);
    return m_client->state() == QAbstractSocket::ConnectedState;
}

QByteArray TestUpdateReceiver::exchange(const QByteArray &bytes, int answerBytes)
{
    m_client->write(bytes);
    m_client->flush();
    if (answerBytes <= 0) {
        // A pause, so the next write comes as a read of its own (a busy machine may join them,
        // which the joined-reads cases cover as well).
        QTest::qWait(20);
        return {};
    }
    QByteArray got;
    const QDeadlineTimer deadline(30000);
    while (got.size() < answerBytes && !deadline.hasExpired()) {
        QTest::qWait(10);
        got += m_client->readAll();
    }
    return got;
}

QByteArray TestUpdateReceiver::sendFile(const QByteArray &file, int chunk)
{
    if (exchange("VOKS") != "VOKS1")
        return "no VOKS1";
    for (int at = 0; at < file.size(); at += chunk)
        exchange(file.mid(at, chunk), 0);
    return exchange("VOKE");
}

void TestUpdateReceiver::signedFileInstalls()
{
    QFile old(appPath());
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old program");
    old.close();
    m_recv->SetPublicKey(m_pub);
    m_recv->SetLimits(512 << 20, 60000);
    QVERIFY(m_recv->Start(QHostAddress::LocalHost, 0, 0));
    QVERIFY(connectClient());

    // The whole program as built: its own test start passes.
    const QByteArray program = realProgram();
    QCOMPARE(exchange("VOKS"), QByteArray("VOKS1"));
    m_client->write(UpdateSignature::Sign(program, m_sec));
    m_client->write("VOKE");
    QByteArray got;
    QTRY_VERIFY_WITH_TIMEOUT((got += m_client->readAll()).size() >= 5, 180000);
    QCOMPARE(got, QByteArray("VOKE1"));

    QFile app(appPath());
    QVERIFY(app.open(QIODevice::ReadOnly));
    QCOMPARE(app.readAll(), program);   // the trailer is not part of the installed program
    // 0755: owner, group and other bits (Qt's user bits mirror the owner's and are left out).
    const int ownerGroupOther = 0x7000 | 0x0070 | 0x0007;
    QCOMPARE(int(app.permissions()) & ownerGroupOther,
             int(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                 | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther));
    QVERIFY(!QFile::exists(m_recv->UpdatePath()));
    QVERIFY(QDir(m_dir->path()).entryList({"*.VOK"}, QDir::Files).isEmpty());

    const QList<RecordingCommands::Call> calls = m_cmds->calls();
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls[0].program, m_recv->UpdatePath());
    QCOMPARE(calls[0].args.mid(0, 2), QStringList({"-qws", "-V"}));
    QVERIFY(QRegularExpression("^\\d{14}$").match(calls[0].args.value(2)).hasMatch());
    QCOMPARE(calls[1].line(), QString("reboot -f"));
    QCOMPARE(m_cmds->syncCount(), 1);
}

void TestUpdateReceiver::keyFromSettings()
{
    QSettings settings(UpdateSignature::SettingsPath(), QSettings::IniFormat);
    settings.setValue("Update/PublicKey", QString::fromLatin1(m_pub.toHex()));
    settings.sync();
    QCOMPARE(UpdateSignature::PublicKeyFromSettings(), m_pub);
    QVERIFY(m_recv->Start(QHostAddress::LocalHost, 0, 0));
    QVERIFY(connectClient());
    QCOMPARE(sendFile(UpdateSignature::Sign(startingProgram(), m_sec), 4096), QByteArray("VOKE1"));
}

void TestUpdateReceiver::refusedFiles_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("keySet");

    QByteArray otherPub, otherSec;
    UpdateSignature::GenerateKeyPair(&otherPub, &otherSec);
    const QByteArray program = someProgram();
    QByteArray pub, sec;
    UpdateSignature::GenerateKeyPair(&pub, &sec);
    m_rowPub = pub;   // refusedFiles() installs this key
    const QByteArray good = UpdateSignature::Sign(program, sec);

    QByteArray tampered = good;
    tampered[100] = char(tampered[100] ^ 0x01);
    QByteArray badSignature = good;
    badSignature[program.size() + 3] = char(badSignature[program.size() + 3] ^ 0x80);

    QTest::newRow("unsigned") << program << true;
    QTest::newRow("altered after signing") << tampered << true;
    QTest::newRow("altered signature") << badSignature << true;
    QTest::newRow("signed with another key") << UpdateSignature::Sign(program, otherSec) << true;
    QTest::newRow("trailer cut short") << good.left(good.size() - 1) << true;
    QTest::newRow("only a trailer's length") << good.right(UpdateSignature::kTrailerBytes - 1) << true;
    QTest::newRow("no key on the instrument") << good << false;
}

void TestUpdateReceiver::refusedFiles()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, keySet);
    if (keySet)
        m_recv->SetPublicKey(m_rowPub);   // the key the rows were signed with
    QVERIFY(m_recv->Start(QHostAddress::LocalHost, 0, 0));
    QVERIFY(connectClient());

    QCOMPARE(sendFile(file, 3000), QByteArray("VOKE0"));
    QVERIFY(!QFile::exists(m_recv->UpdatePath()));
    QVERIFY(!QFile::exists(appPath()));
    QVERIFY(m_cmds->calls().isEmpty());
    QCOMPARE(m_cmds->syncCount(), 0);
}

void TestUpdateReceiver::testStart_data()
{
    QTest::addColumn<QByteArray>("program");
    QTest::addColumn<bool>("passes");
    QTest::addColumn<bool>("hangs");
    for (const TrialPrograms::Program &p : TrialPrograms::all())
        QTest::newRow(p.name) << p.body << p.passes << p.hangs;
}

// The same rule as the software update's: installed only when the test start ended by itself with
// 0 within the bound and left its marker; otherwise "VOKE0", the program deleted, the installed
// application as it was, and nothing of the trial left running.
void TestUpdateReceiver::testStart()
{
    QFETCH(QByteArray, program);
    QFETCH(bool, passes);
    QFETCH(bool, hangs);
    if (hangs)
        NewProgram::s_trialMs = 5000;
    QFile old(appPath());
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old program");
    old.close();
    m_recv->SetPublicKey(m_pub);
    QVERIFY(m_recv->Start(QHostAddress::LocalHost, 0, 0));
    QVERIFY(connectClient());
    QCOMPARE(sendFile(UpdateSignature::Sign(program, m_sec), 8000), QByteArray(passes ? "VOKE1" : "VOKE0"));

    QFile app(appPath());
    QVERIFY(app.open(QIODevice::ReadOnly));
    QCOMPARE(app.readAll(), passes ? program : QByteArray("old program"));
    QVERIFY(!QFile::exists(m_recv->UpdatePath()));
    QVERIFY(QDir(m_dir->path()).entryList({"*.VOK"}, QDir::Files).isEmpty());
    const QList<RecordingCommands::Call> calls = m_cmds->calls();
    QCOMPARE(calls.size(), passes ? 2 : 1);   // the trial, then the reboot only when installed
    QCOMPARE(calls.at(0).args.value(1), QString("-V"));
    QVERIFY(calls.at(0).asGroup);
    QCOMPARE(calls.at(0).timeoutMs, NewProgram::s_trialMs);
    if (passes)
        return;
    QTRY_VERIFY(TrialPrograms::leftNothingRunning(m_dir->path()));
}

void TestUpdateReceiver::secondStartMarkerDiscardsEarlierBytes()
{
    m_recv->SetPublicKey(m_pub);
    QVERIFY(m_recv->Start(QHostAddress::LocalHost, 0, 0));
    QVERIFY(connectClient());
    QCOMPARE(exchange("VOKS"), QByteArray("VOKS1"));
    exchange(QByteArray(5000, 'x'), 0);
    QTRY_COMPARE(QFileInfo(m_recv->UpdatePath()).size(), qint64(5000));
    const QByteArray program = startingProgram();
    QCOMPARE(sendFile(UpdateSignature::Sign(program, m_sec), 2000), QByteArray("VOKE1"));
    QFile app(appPath());
    QVERIFY(app.open(QIODevice::ReadOnly));
    QCOMPARE(app.readAll(), program);
}

void TestUpdateReceiver::endMarkerInAReadOfItsOwn()
{
    m_recv->SetPublicKey(m_pub);
    QVERIFY(m_recv->Start(QHostAddress::LocalHost, 0, 0));
    QVERIFY(connectClient());
    const QByteArray program = startingProgram();
    const QByteArray signedFile = UpdateSignature::Sign(program, m_sec);
    QCOMPARE(exchange("VOKS"), QByteArray("VOKS1"));
    exchange(signedFile, 0);
    QTRY_COMPARE(QFileInfo(m_recv->UpdatePath()).size(), qint64(signedFile.size()));
    QCOMPARE(exchange("VOKE"), QByteArray("VOKE1"));
    // Verified and trimmed to the program: the marker alone added nothing.
    QFile app(appPath());
    QVERIFY(app.open(QIODevice::ReadOnly));
    QCOMPARE(app.readAll(), program);
}

void TestUpdateReceiver::listensOnlyOnTheGivenAddress()
{
    QVERIFY(!m_recv->StartServers(QHostAddress(QHostAddress::Any), 0, 0));
    QVERIFY(!m_recv->StartServers(QHostAddress(QHostAddress::AnyIPv4), 0, 0));
    QVERIFY(!m_recv->StartServers(QHostAddress(QHostAddress::AnyIPv6), 0, 0));
    QVERIFY(!m_recv->StartServers(QHostAddress(), 0, 0));
    QVERIFY(m_recv->StartServers(QHostAddress::LocalHost, 0, 0));
    QVERIFY(m_recv->DataPort() != 0);
    // The command port takes connections and ignores what they send.
    QTcpSocket data;
    data.connectToHost(QHostAddress::LocalHost, m_recv->DataPort());
    QTRY_VERIFY(data.state() == QAbstractSocket::ConnectedState);
    data.write("VOKS");
    // Room for an answer that should not come: a busy machine may give it less, which can only
    // let a fault pass, never fail a port that answers nothing.
    QTest::qWait(50);
    QCOMPARE(data.bytesAvailable(), qint64(0));
    QVERIFY(m_cmds->calls().isEmpty());
}

void TestUpdateReceiver::markersSplitOrFollowedOverTheSocket_data()
{
    QTest::addColumn<QList<QByteArray>>("tail");   // reads after the file's bytes
    QTest::newRow("end marker split over two reads") << QList<QByteArray>{"VO", "KE"};
    QTest::newRow("end marker split 3|1") << QList<QByteArray>{"VOK", "E"};
    QTest::newRow("end marker followed by more bytes") << QList<QByteArray>{"VOKEmore bytes"};
}

void TestUpdateReceiver::markersSplitOrFollowedOverTheSocket()
{
    QFETCH(QList<QByteArray>, tail);
    m_recv->SetPublicKey(m_pub);
    QVERIFY(m_recv->Start(QHostAddress::LocalHost, 0, 0));
    QVERIFY(connectClient());
    QByteArray program = startingProgram();
    program.append("the marker texts VOKS and VOKE inside the program");
    const QByteArray signedFile = UpdateSignature::Sign(program, m_sec);
    QCOMPARE(exchange("VOKS"), QByteArray("VOKS1"));
    exchange(signedFile.left(signedFile.size() - 3), 0);
    exchange(signedFile.right(3), 0);
    for (int i = 0; i + 1 < tail.size(); ++i)
        exchange(tail.at(i), 0);
    QCOMPARE(exchange(tail.last()), QByteArray("VOKE1"));
    QFile app(appPath());
    QVERIFY(app.open(QIODevice::ReadOnly));
    QCOMPARE(app.readAll(), program);
}

void TestUpdateReceiver::transferBeyondTheLimitIsRefusedAndDeleted()
{
    m_recv->SetPublicKey(m_pub);
    m_recv->SetLimits(10000, 60000);
    QVERIFY(m_recv->Start(QHostAddress::LocalHost, 0, 0));
    QVERIFY(connectClient());
    QCOMPARE(exchange("VOKS"), QByteArray("VOKS1"));
    exchange(QByteArray(9000, 'x'), 0);
    QTRY_COMPARE(QFileInfo(m_recv->UpdatePath()).size(), qint64(9000));
    // The byte that passes the limit ends it: refused, deleted, the connection closed.
    QCOMPARE(exchange(QByteArray(1001, 'y')), QByteArray("VOKE0"));
    QVERIFY(!QFile::exists(m_recv->UpdatePath()));
    QTRY_VERIFY(m_client->state() == QAbstractSocket::UnconnectedState);
    QVERIFY(m_cmds->calls().isEmpty());
}

void TestUpdateReceiver::silentTransferIsDeletedAfterTheIdleTime()
{
    m_recv->SetPublicKey(m_pub);
    m_recv->SetLimits(1 << 20, 300);
    QVERIFY(m_recv->Start(QHostAddress::LocalHost, 0, 0));
    QVERIFY(connectClient());
    QCOMPARE(exchange("VOKS"), QByteArray("VOKS1"));
    exchange(QByteArray(5000, 'x'), 0);
    QTRY_COMPARE(QFileInfo(m_recv->UpdatePath()).size(), qint64(5000));
    QByteArray got;
    QTRY_VERIFY((got += m_client->readAll()) == "VOKE0");
    QVERIFY(!QFile::exists(m_recv->UpdatePath()));
    QVERIFY(m_cmds->calls().isEmpty());
}

void TestUpdateReceiver::limitsFromSettings()
{
    QCOMPARE(UpdateSignature::MaxBytesFromSettings(), UpdateSignature::kDefaultMaxBytes);
    QCOMPARE(UpdateSignature::IdleSecondsFromSettings(), UpdateSignature::kDefaultIdleSeconds);
    struct Row {
        const char *maxBytes;
        const char *idle;
        qint64 wantMax;
        int wantIdle;
    };
    for (const Row &r : {Row{"2000000", "5", 2000000, 5}, Row{"-1", "0", UpdateSignature::kDefaultMaxBytes, 30},
                         Row{"99999999999", "601", UpdateSignature::kDefaultMaxBytes, 30},
                         Row{"many", "x", UpdateSignature::kDefaultMaxBytes, 30}}) {
        {
            QSettings settings(UpdateSignature::SettingsPath(), QSettings::IniFormat);
            settings.setValue("Update/MaxBytes", r.maxBytes);
            settings.setValue("Update/IdleSeconds", r.idle);
        }
        QCOMPARE(UpdateSignature::MaxBytesFromSettings(), r.wantMax);
        QCOMPARE(UpdateSignature::IdleSecondsFromSettings(), r.wantIdle);
    }
}

QTEST_GUILESS_MAIN(TestUpdateReceiver)
#include "tst_updatereceiver.moc"
