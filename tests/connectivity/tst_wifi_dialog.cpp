// The Wi-Fi and phone-link dialog: the worker held while it is open and released by every way out,
// the address typed part by part (a cancelled keypad changes nothing), discovery against the fake
// phone on loopback, a phone taken while the QR code is shown, and the plain rules beside it.
#include "connectivity/NetFacts.h"
#include "connectivity/WifiCtrl.h"
#include "connectivity/WifiDialogLogic.h"
#include "connectivity/ui/PhoneDialogs.h"
#include "connectivity/ui/QDlgSetWifi.h"
#include "core/AppPaths.h"
#include "core/Globals.h"
#include "core/PeerAddress.h"
#include "fakes/FakePhone.h"
#include "fakes/FreePort.h"
#include "ui_common/DialogRunner.h"
#include "ui_common/QDlgKeyNum.h"
#include "ui_common/TipView.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QtTest>

namespace {
InterfaceFacts gFacts;

void setLinked(bool linked)
{
    gFacts = InterfaceFacts();
    gFacts.present = true;
    gFacts.up = linked;
    gFacts.address = linked ? QStringLiteral("127.0.0.1") : QString();
    gFacts.prefix = 8;
}

QString outputDir()
{
    const QSize s = QGuiApplication::primaryScreen()->geometry().size();
    const QString dir = QStringLiteral("%1/connectivity/%2x%3")
                            .arg(qEnvironmentVariable("PILE_TEST_OUTPUT", QDir::tempPath()))
                            .arg(s.width())
                            .arg(s.height());
    QDir().mkpath(dir);
    return dir;
}

// Answers for the operator: tips close, keypads take `value` (cancel when negative).
struct Operator
{
    float value = -1.0f;
    int keypads = 0;
    int tips = 0;
    float keypadStart = -1.0f;
    int operator()(QDialog *d)
    {
        if (qobject_cast<TipView *>(d)) {
            ++tips;
            return 1;
        }
        if (auto *pad = qobject_cast<QDlgKeyNum *>(d)) {
            ++keypads;
            keypadStart = pad->m_fInitValue;
            if (value < 0)
                return 0;
            pad->m_fValue = value;
            return 1;
        }
        return 0;
    }
};
} // namespace

class TestWifiDialog : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QWifiCtrl *m_wifi = nullptr;

private slots:
    void initTestCase()
    {
        AppPaths::setProgramDir(m_dir.path());
        NetFacts::SetQuery([](const QString &name) { return name == QLatin1String("WLAN") ? gFacts : InterfaceFacts(); });
    }
    void init()
    {
        PeerAddress::setOverride(Peer::DiscoveryUdpPort, QString::number(FreePort::udp()));
        PeerAddress::setOverride(Peer::DiscoveryTcpPort, QString::number(FreePort::tcp()));
        PhoneLink::SetMobileIP(QString());
        setLinked(false);
        m_wifi = new QWifiCtrl;
        m_wifi->m_iDiscoveryMs = 400;
        m_wifi->UpdateTime();
    }
    void cleanup()
    {
        m_wifi->StopAndWait(2000);
        delete m_wifi;
        m_wifi = nullptr;
    }
    void cleanupTestCase() { NetFacts::SetQuery({}); }

    // Held while open; the exit button, Escape, the window's close, a reject and a dialog that is
    // destroyed unfinished each let the link checks run again.
    void everyExitReleasesTheWorker_data()
    {
        QTest::addColumn<int>("exit");
        QTest::newRow("exit button") << 0;
        QTest::newRow("Escape") << 1;
        QTest::newRow("close") << 2;
        QTest::newRow("reject") << 3;
        QTest::newRow("destroyed") << 4;
    }
    void everyExitReleasesTheWorker()
    {
        QFETCH(int, exit);
        Operator op;
        DialogRunner::ScopedScript script(std::ref(op));
        auto *dlg = new QDlgSetWifi(m_wifi, true);
        dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(dlg));
        QVERIFY(m_wifi->IsHeld());
        switch (exit) {
        case 0: dlg->BtnExit->click(); break;
        case 1: QTest::keyClick(dlg, Qt::Key_Escape); break;
        case 2: dlg->close(); break;
        case 3: dlg->reject(); break;
        default: break;
        }
        if (exit < 4) {
            QVERIFY(!dlg->isVisible());
            QCOMPARE(dlg->result(), exit == 0 ? 1 : 0);
            QVERIFY(!m_wifi->IsHeld());
        }
        delete dlg;
        QVERIFY(!m_wifi->IsHeld());
        QVERIFY(m_wifi->isRunning());
    }

    // Not linked: the scan fills the three test networks, the own address is "未获取到" and the
    // address row is off; the pictures of both themes differ.
    void openedWithoutALink()
    {
        Operator op;
        DialogRunner::ScopedScript script(std::ref(op));
        const int style = gStyle;
        QImage pictures[2];
        for (int theme : {0, 1}) {
            gStyle = theme;
            QDlgSetWifi dlg(m_wifi, true);
            dlg.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dlg));
            QCOMPARE(dlg.list->count(), 3);
            QCOMPARE(dlg.list->item(0)->text(), QStringLiteral("wifi-test1"));
            QCOMPARE(dlg.list->item(2)->text(), QStringLiteral("wifi-test3"));
            QVERIFY(!dlg.list->item(1)->icon().isNull());
            QCOMPARE(dlg.local_IP->text(), QStringLiteral("未获取到"));
            QVERIFY(!dlg.RenCodeBtn->isEnabled());
            for (QLineEdit *box : dlg.strIP)
                QVERIFY(!box->isEnabled());
            QVERIFY(!dlg.widget->isVisible());
            QVERIFY(dlg.BtnExit->isEnabled());
            QVERIFY(dlg.refreshTimer()->isActive());
            pictures[theme] = dlg.grab().toImage();
            // Opaque in both themes: the window colour fills it behind every child.
            QVERIFY(!dlg.testAttribute(Qt::WA_TranslucentBackground));
            QVERIFY(dlg.autoFillBackground());
            QCOMPARE(pictures[theme].pixelColor(1, 1).alpha(), 255);
            QVERIFY(pictures[theme].save(outputDir() + QStringLiteral("/QDlgSetWifi-%1.png").arg(theme ? "black" : "white")));
            dlg.BtnExit->click();
        }
        gStyle = style;
        QVERIFY(pictures[0] != pictures[1]);
        QCOMPARE(op.tips, 0);
    }

    // A press on a box opens the keypad at that part; only an accepted keypad sets the phone's
    // address (from the instrument's own when none was set).
    void addressTypedPartByPart_data()
    {
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<int>("box");
        QTest::addColumn<float>("typed");      // negative: cancelled
        QTest::addColumn<float>("keypadStart");
        QTest::addColumn<QString>("after");
        QTest::newRow("cancel, no address yet") << "" << 3 << -1.0f << 1.0f << "";
        QTest::newRow("last part, no address yet") << "" << 3 << 23.0f << 1.0f << "127.0.0.23";
        QTest::newRow("cancel keeps the address") << "127.0.0.9" << 3 << -1.0f << 9.0f << "127.0.0.9";
        QTest::newRow("a fraction is cut") << "127.0.0.9" << 2 << 12.7f << 0.0f << "127.0.12.9";
        QTest::newRow("bad parts count as 0") << "127.999.x.5" << 1 << 4.0f << 0.0f << "127.4.0.5";
        QTest::newRow("missing parts count as 0") << "127.1" << 0 << 127.0f << 127.0f << "127.1.0.0";
    }
    void addressTypedPartByPart()
    {
        QFETCH(QString, mobile);
        QFETCH(int, box);
        QFETCH(float, typed);
        setLinked(true);
        m_wifi->UpdateTime();
        Operator op;
        op.value = typed;
        DialogRunner::ScopedScript script(std::ref(op));
        QDlgSetWifi dlg(m_wifi, true);
        dlg.show();   // linked: a discovery runs first, finds nobody and shows the tip
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QCOMPARE(op.tips, 1);
        PhoneLink::SetMobileIP(mobile);
        dlg.ShowIPInfo();
        QVERIFY(dlg.strIP[box]->isEnabled());
        QTest::mouseClick(dlg.strIP[box], Qt::LeftButton);
        QCOMPARE(op.keypads, 1);
        QTEST(op.keypadStart, "keypadStart");
        QTEST(PhoneLink::MobileIP(), "after");
        const std::array<QString, 4> shown = WifiDialogLogic::BoxTexts(PhoneLink::MobileIP());
        for (int i = 0; i < 4; ++i)
            QCOMPARE(dlg.strIP[i]->text(), shown[size_t(i)]);
        dlg.BtnExit->click();
    }

    // Opened while linked: a discovery at once, the exit button off meanwhile, then the phone's
    // address in the boxes; no choice for one phone.
    void discoveryWhenOpened()
    {
        FakePhone phone;
        QVERIFY(phone.listenDiscovery(PeerAddress::port(Peer::DiscoveryUdpPort), PeerAddress::port(Peer::DiscoveryTcpPort)));
        setLinked(true);
        m_wifi->UpdateTime();
        m_wifi->m_iDiscoveryMs = 3000;
        m_wifi->RefreshLinkState();   // the own address shown is that of the last refresh
        Operator op;
        DialogRunner::ScopedScript script(std::ref(op));
        QDlgSetWifi dlg(m_wifi, true);
        bool exitOffDuringDiscovery = false;
        connect(m_wifi, &QWifiCtrl::NewMobileConnection, &dlg,
                [&] { exitOffDuringDiscovery = !dlg.BtnExit->isEnabled(); });
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QVERIFY(exitOffDuringDiscovery);
        QVERIFY(dlg.BtnExit->isEnabled());
        QCOMPARE(op.tips, 0);
        QCOMPARE(PhoneLink::MobileIP(), QStringLiteral("127.0.0.1"));
        const QStringList boxes{dlg.strIP[0]->text(), dlg.strIP[1]->text(), dlg.strIP[2]->text(), dlg.strIP[3]->text()};
        QCOMPARE(boxes, (QStringList{"127", "0", "0", "1"}));
        QCOMPARE(dlg.local_IP->text(), QStringLiteral("127.0.0.1"));
        QVERIFY(dlg.RenCodeBtn->isEnabled());
        QVERIFY(dlg.grab().save(outputDir() + QStringLiteral("/QDlgSetWifi-linked.png")));
        dlg.BtnExit->click();
    }

    // The QR code of the own address; a phone that connects meanwhile closes it without OK, and
    // its address becomes the phone's.
    void phoneTakenWhileTheQrCodeIsShown()
    {
        FakePhone phone;
        QVERIFY(phone.listenDiscovery(PeerAddress::port(Peer::DiscoveryUdpPort), PeerAddress::port(Peer::DiscoveryTcpPort)));
        setLinked(true);
        m_wifi->UpdateTime();
        Operator op;
        QString shownText;
        bool closedByPhone = false;
        DialogRunner::ScopedScript script([&](QDialog *d) {
            if (auto *code = qobject_cast<QRCodeDlg *>(d)) {
                shownText = code->m_strText;
                // The phone scans the code and answers: as if it got the discovery datagram.
                QTimer::singleShot(100, [] {
                    QUdpSocket u;
                    u.writeDatagram(QByteArray("BROADCAST"), QHostAddress::LocalHost, PeerAddress::port(Peer::DiscoveryUdpPort));
                });
                QTimer::singleShot(5000, code, [code] { code->reject(); });
                const int r = code->exec();
                closedByPhone = r == 1;
                return r;
            }
            return op(d);
        });
        QDlgSetWifi dlg(m_wifi, true);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        PhoneLink::SetMobileIP(QStringLiteral("127.0.0.77"));
        dlg.RenCodeBtn->click();
        QCOMPARE(shownText, QStringLiteral("127.0.0.1"));
        QVERIFY(closedByPhone);
        QCOMPARE(PhoneLink::MobileIP(), QStringLiteral("127.0.0.1"));
        QCOMPARE(dlg.strIP[3]->text(), QStringLiteral("1"));
        dlg.BtnExit->click();
    }

    void signalIcons_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("icon");
        const int rows[][2] = {{0, 0}, {9, 0}, {10, 1}, {29, 1}, {30, 2}, {49, 2}, {50, 3},
                               {69, 3}, {70, 4}, {89, 4}, {90, 5}, {100, 5}};
        for (const auto &r : rows)
            QTest::addRow("level %d", r[0]) << r[0] << r[1];
    }
    void signalIcons()
    {
        QFETCH(int, level);
        QFETCH(int, icon);
        QCOMPARE(WifiDialogLogic::SignalIconIndex(level), icon);
        QVERIFY(QFile::exists(WifiDialogLogic::SignalIconPath(level)));
        QVERIFY(!QDlgSetWifi::GetSignalIcon(level).isNull());
    }

    void boxTexts_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("address") << "192.168.043.7" << QStringList{"192", "168", "43", "7"};
        QTest::newRow("not numbers") << "a.b.1.c" << QStringList{"0", "0", "1", "0"};
        QTest::newRow("three parts") << "10.1.2" << QStringList{"10", "1", "2", ""};
        QTest::newRow("five parts") << "1.2.3.4.5" << QStringList{"1", "2", "3", "4"};
        QTest::newRow("empty") << "" << QStringList{"", "", "", ""};
    }
    void boxTexts()
    {
        QFETCH(QString, address);
        const std::array<QString, 4> t = WifiDialogLogic::BoxTexts(address);
        QTEST((QStringList{t[0], t[1], t[2], t[3]}), "boxes");
    }
};

QTEST_MAIN(TestWifiDialog)
#include "tst_wifi_dialog.moc"
