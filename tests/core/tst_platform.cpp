// The peer table and the platform command layer: defaults, environment overrides, the fake.
#include "core/AppPaths.h"
#include "core/PeerAddress.h"
#include "fakes/RecordingCommands.h"

#include <QTemporaryDir>
#include <QtTest>

// Checks how peer values are looked up and how platform commands and program-folder queries
// answer. A peer value starts as a table default, which an environment variable replaces and an
// override replaces in turn. These settings outlive a slot and Qt Test runs slots in declaration
// order, so the peer and folder checks undo their changes before the next slot runs.
class TestPlatform : public QObject
{
    Q_OBJECT
private slots:
    void defaultsAndEnvironment_data()
    {
        QTest::addColumn<int>("peer");
        QTest::addColumn<QString>("def");
        QTest::newRow("unit") << int(Peer::UnitHost) << "192.168.0.176";
        QTest::newRow("unit port") << int(Peer::UnitPort) << "6543";
        QTest::newRow("program port") << int(Peer::UnitProgramPort) << "7755";
        QTest::newRow("winch") << int(Peer::WinchHost) << "192.168.0.128";
        QTest::newRow("winch port") << int(Peer::WinchPort) << "2000";
        QTest::newRow("phone port") << int(Peer::PhonePort) << "5005";
        QTest::newRow("discovery udp") << int(Peer::DiscoveryUdpPort) << "9001";
        QTest::newRow("discovery tcp") << int(Peer::DiscoveryTcpPort) << "9002";
        QTest::newRow("web port") << int(Peer::WebPort) << "8580";
        QTest::newRow("web path") << int(Peer::WebPath) << "/qmtv/services";
    }
    void defaultsAndEnvironment()
    {
        QFETCH(int, peer);
        QFETCH(QString, def);
        // The peer number indexes the table directly, so entries must stand in enum order; the
        // next check fails for one out of place.
        const PeerEntry &e = PeerAddress::table()[peer];
        QCOMPARE(int(e.peer), peer);
        QCOMPARE(QString::fromLatin1(e.defaultValue), def);
        const QByteArray saved = qgetenv(e.envVar);
        qunsetenv(e.envVar);
        QCOMPARE(PeerAddress::value(Peer(peer)), def);
        // Port rows get this address too: value() returns the raw text without a port check.
        qputenv(e.envVar, "127.0.0.9");
        QCOMPARE(PeerAddress::value(Peer(peer)), QString("127.0.0.9"));
        PeerAddress::setOverride(Peer(peer), "x");
        QCOMPARE(PeerAddress::value(Peer(peer)), QString("x"));
        // Left in place, "x" would still hide the environment from the loopback slot that follows.
        PeerAddress::setOverride(Peer(peer), QString());
        if (saved.isEmpty())
            qunsetenv(e.envVar);
        else
            qputenv(e.envVar, saved);
    }
    void testsRunOnLoopback()
    {
        QCOMPARE(PeerAddress::unitHost(), QString("127.0.0.1"));
        QCOMPARE(PeerAddress::winchHost(), QString("127.0.0.1"));
    }
    void badPortFallsBackToDefault()
    {
        qputenv("ZEPW_WINCH_PORT", "99999");
        // 99999 exceeds 16 bits; truncation would give 99999 - 65536 = 34463, not the table's
        // 2000.
        QCOMPARE(PeerAddress::winchPort(), quint16(2000));
        qunsetenv("ZEPW_WINCH_PORT");
    }
    void desktopLogsDestructiveCommands()
    {
        QVERIFY(!PlatformCommands::onDevice());
        QVERIFY(PlatformCommands::isDestructive("reboot"));
        QVERIFY(PlatformCommands::isDestructive("/bin/umount"));
        QVERIFY(!PlatformCommands::isDestructive("true"));
        // Not run on a desktop: reported as done.
        QCOMPARE(Platform::run("reboot", {"-f"}), 0);
        QCOMPARE(Platform::run("true", {}), 0);
        QCOMPARE(Platform::run("false", {}), 1);
        // -1 tells a program that could not start from one that ran and failed, such as false with
        // 1.
        QCOMPARE(Platform::run("/nonexistent/program", {}), -1);
    }
    void recordingFakeTakesOver()
    {
        RecordingCommands fake;
        fake.setExitCode("mount", 32);
        // Constructing the fake is enough to redirect Platform, so nothing is mounted and the
        // preset 32 comes back.
        QCOMPARE(Platform::run("mount", {"/dev/sda1", "/mnt"}), 32);
        Platform::sync();
        Platform::sync();
        QCOMPARE(fake.lines(), QStringList{"mount /dev/sda1 /mnt"});
        QCOMPARE(fake.syncCount(), 2);
    }
    void markerFolderNeedsADirectory()
    {
        QTemporaryDir dir;
        AppPaths::setProgramDir(dir.path());
        QFile f(dir.filePath("English.language"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // The name exists, but as a regular file, which does not count as a marker.
        QVERIFY(!AppPaths::hasMarkerFolder("English.language"));
        QVERIFY(QDir(dir.path()).mkdir("VOK_Winch.Simulator"));
        QVERIFY(AppPaths::hasMarkerFolder("VOK_Winch.Simulator"));
        QCOMPARE(AppPaths::inProgramDir("ZEPW_MUR.ini"), dir.path() + "/ZEPW_MUR.ini");
        // The temporary folder is deleted on return, so the program folder must stop pointing at
        // it.
        AppPaths::setProgramDir(QString());
    }
};

QTEST_GUILESS_MAIN(TestPlatform)
#include "tst_platform.moc"
