// The upload settings dialog offscreen, against the fake phone on loopback for the link: what it
// shows on opening, its editors, OK without a link, OK with incomplete or complete settings, Cancel
// after an edit, and the parameter file each leaves. A picture under $PILE_TEST_OUTPUT/settings/.
#include "filemanager/OperatorAnswers.h"

#include "connectivity/NetFacts.h"
#include "connectivity/WifiCtrl.h"
#include "core/AppPaths.h"
#include "core/CtrlInfo.h"
#include "fakes/FakePhone.h"
#include "settings/CDlgSetGPRS.h"
#include "ui_common/CDlgNumKey.h"
#include "upload/UploadThreads.h"
#include "upload/UploadWorkers.h"

#include <set>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

namespace {
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

class TstSetGprsDlg : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    FakePhone *m_phone = nullptr;

    void linkTo(bool phone)
    {
        delete m_phone;
        m_phone = nullptr;
        PhoneLink::SetMobileIP(QStringLiteral("127.0.0.1"));
        if (phone) {
            m_phone = new FakePhone;
            QVERIFY(m_phone->listen());
            gMobilePort = m_phone->port();
        } else {
            gMobilePort = 1;   // nothing listens there
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        AppPaths::setProgramDir(m_dir.path());
        EnsureUploadMaster()->SetLinkCheckInterval(300);
    }
    void cleanupTestCase()
    {
        gUploadThreadCtrl->Stop();
        gUploadThreadCtrl->wait(5000);
        delete m_phone;
    }
    void init()
    {
        QFile::remove(CCtrlInfo::GetParaFilePath());
        gCtrlInfo.m_strInstID = QStringLiteral("INST-1");
        gCtrlInfo.m_strSerial = QStringLiteral("LIU-1");
        gCtrlInfo.m_strHoleName = QStringLiteral("H-12");
        gCtrlInfo.m_strUpHoleName = QStringLiteral("old");
        gCtrlInfo.m_fLongitude = 113.25f;
        gCtrlInfo.m_fLatitude = 23.125f;
        gCtrlInfo.m_iSendType = 1;
        gCtrlInfo.m_iLinkState = 0;
        gCtrlInfo.m_strServerName = QStringLiteral("VOK");
        gCtrlInfo.m_ucServerIP[0] = 10;
        gCtrlInfo.m_iServerPort = 5007;
    }

    // Opening: send type 2 with Wi-Fi checked, the cable choice disabled in mode 1 only, the hole
    // number copied in, the GPS with six decimals, the hidden controls hidden, the phone's address.
    void opening_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("test settings") << 0;
        QTest::newRow("file manager") << 1;
    }
    void opening()
    {
        QFETCH(int, mode);
        linkTo(false);
        CDlgSetGPRS dlg(mode);
        dlg.show();
        QCOMPARE(gCtrlInfo.m_iSendType, 2);
        QVERIFY(dlg.rBtnWifi->isChecked() && !dlg.rBtnBT->isChecked() && !dlg.rBtnLine->isChecked());
        QCOMPARE(dlg.rBtnLine->isEnabled(), mode == 0);
        QCOMPARE(gCtrlInfo.m_strUpHoleName, QStringLiteral("H-12"));
        QCOMPARE(dlg.edPileID->text(), QStringLiteral("H-12"));
        QCOMPARE(dlg.edInstID->text(), QStringLiteral("INST-1"));
        QCOMPARE(dlg.edX->text(), QStringLiteral("113.250000"));
        QCOMPARE(dlg.edY->text(), QStringLiteral("23.125000"));
        QCOMPARE(dlg.cbGPRSGuiFan->currentText(), QStringLiteral("VOK"));
        for (QWidget *w : {static_cast<QWidget *>(dlg.cbGPRSGuiFan), static_cast<QWidget *>(dlg.groupBoxBT),
                           static_cast<QWidget *>(dlg.lbWifi)})
            QVERIFY(!w->isVisible());
        QCOMPARE(dlg.lbServerAddress->text(), QStringLiteral("127.0.0.1"));
        QVERIFY(dlg.lbSock->text().contains(QStringLiteral("未连接")));
        if (mode == 1) {
            const QSize s = QGuiApplication::primaryScreen()->geometry().size();
            const QString out = QStringLiteral("%1/settings/%2x%3")
                                    .arg(qEnvironmentVariable("PILE_TEST_OUTPUT", QDir::tempPath()))
                                    .arg(s.width())
                                    .arg(s.height());
            QDir().mkpath(out);
            dlg.grab().save(out + "/upload-settings.png");
        }
    }

    // The server address line: the phone the upload goes to (the one found, else the one set
    // before), for 1 to 20 characters, else "未配置".
    void serverAddress_data()
    {
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("shown");
        QTest::newRow("none found: the phone set before") << "" << "127.0.0.5";
        QTest::newRow("found") << "127.0.0.7" << "127.0.0.7";
        QTest::newRow("twenty") << "123.123.123.123:1234" << "123.123.123.123:1234";
        QTest::newRow("twenty-one") << "123.123.123.123:12345" << "未配置";
    }
    void serverAddress()
    {
        QFETCH(QString, ip);
        QFETCH(QString, shown);
        linkTo(false);
        CDlgSetGPRS dlg(0);
        EnsureUploadMaster()->SetServer(QStringLiteral("127.0.0.5"), gMobilePort.load());
        PhoneLink::SetMobileIP(ip);
        dlg.ShowLinkState();
        QCOMPARE(dlg.lbServerAddress->text(), shown);
        // What the upload is then pointed at is what the line said (loopback addresses only: the
        // master runs and links to what it is given).
        if (ip.isEmpty() || ip.startsWith(QLatin1String("127."))) {
            EnsureUploadMaster()->SetServer(ip, gMobilePort.load());
            for (CUploadThreadSub *s : EnsureUploadMaster()->Subs())
                QCOMPARE(s->ServerAddress(), shown);
        }
        EnsureUploadMaster()->SetServer(QStringLiteral("127.0.0.1"), gMobilePort.load());
    }

    // Record -> editors -> record: the position and the three numbers come back as they were.
    void recordThroughTheEditors()
    {
        linkTo(false);
        CDlgSetGPRS dlg(0);
        CCtrlInfo in;
        in.m_fLongitude = 113.254321f;
        in.m_fLatitude = 23.123456f;
        in.m_strInstID = QStringLiteral("INST-7");
        in.m_strSerial = QStringLiteral("SER-42");
        in.m_strUpHoleName = QStringLiteral("桩9#");
        dlg.LoadFromRecord(in);
        CCtrlInfo out;
        QVERIFY(out.m_strInstID != in.m_strInstID);
        dlg.StoreToRecord(out);
        QCOMPARE(out.m_fLongitude, in.m_fLongitude);
        QCOMPARE(out.m_fLatitude, in.m_fLatitude);
        QCOMPARE(out.m_strInstID, in.m_strInstID);
        QCOMPARE(out.m_strSerial, in.m_strSerial);
        QCOMPARE(out.m_strUpHoleName, in.m_strUpHoleName);
    }

    // The editors write the record at once: the keypad's value with four decimals, the keyboard's
    // text; a cancelled editor changes nothing; Cancel then leaves the edits in the record but not
    // in the parameter file. A GPS report shows six decimals again.
    void editorsAndCancel()
    {
        linkTo(false);
        CDlgSetGPRS dlg(0);
        dlg.show();
        {
            OperatorAnswers op({"CDlgNumKey=1", "keyboard=1", "CDlgNumKey=0"});
            op.beforeAnswer = [](QDialog *d) {
                if (auto *pad = qobject_cast<CDlgNumKey *>(d))
                    pad->m_fValue = 12.5f;
                if (auto *e = d->findChild<QLineEdit *>(QStringLiteral("valueEdit")))
                    e->setText(QStringLiteral("  INST-2 "));
            };
            QTest::mouseClick(dlg.edX, Qt::LeftButton);
            QTest::mouseClick(dlg.edInstID, Qt::LeftButton);
            QTest::mouseClick(dlg.edY, Qt::LeftButton);
            QVERIFY2(op.unexpected.isEmpty(), qPrintable(op.unexpected.join(", ")));
            QCOMPARE(op.remaining(), 0);
        }
        QCOMPARE(dlg.edX->text(), QStringLiteral("12.5000"));
        QCOMPARE(gCtrlInfo.m_fLongitude, 12.5f);
        QCOMPARE(gCtrlInfo.m_strInstID, QStringLiteral("INST-2"));
        QCOMPARE(dlg.edInstID->text(), QStringLiteral("INST-2"));
        QCOMPARE(gCtrlInfo.m_fLatitude, 23.125f);
        gCtrlInfo.m_fLatitude = 1.5f;
        emit EnsureUploadMaster()->m_uploadItem.GPSInfoChanged();
        QCOMPARE(dlg.edX->text(), QStringLiteral("12.500000"));
        QCOMPARE(dlg.edY->text(), QStringLiteral("1.500000"));
        dlg.BtnCancel->click();
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QCOMPARE(gCtrlInfo.m_strInstID, QStringLiteral("INST-2"));
        QVERIFY(!QFile::exists(CCtrlInfo::GetParaFilePath()));
    }

    // Opening, and the focus moving into a field (as the first field gets it when the dialog shows),
    // open no pad: only a tap does.
    void noPadWithoutATap()
    {
        linkTo(false);
        OperatorAnswers op;
        CDlgSetGPRS dlg(1);
        dlg.show();
        QApplication::setActiveWindow(&dlg);
        for (QLineEdit *e : {dlg.edInstID, dlg.edLiuID, dlg.edPileID, dlg.edX, dlg.edY}) {
            QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
            QCoreApplication::sendEvent(e, &in);
            e->setFocus(Qt::OtherFocusReason);
        }
        QCoreApplication::processEvents();
        QVERIFY2(op.classes().isEmpty(), qPrintable(op.classes().join(", ")));
    }

    // OK without a reported link: "没有连接！", nothing stored, no parameter file.
    void okWithoutALink()
    {
        linkTo(false);
        CDlgSetGPRS dlg(0);
        dlg.edLiuID->setText(QStringLiteral("typed"));
        OperatorAnswers op({"CDlgMsgBox=1"});
        dlg.BtnOK->click();
        QCOMPARE(op.textsOf("CDlgMsgBox"), QStringList{"没有连接！"});
        QCOMPARE(dlg.result(), 0);
        QCOMPARE(gCtrlInfo.m_strSerial, QStringLiteral("LIU-1"));
        QVERIFY(!QFile::exists(CCtrlInfo::GetParaFilePath()));
    }

    // OK with the link up: the edits are stored and the parameter file saved; incomplete settings
    // keep the dialog open with the check's first message, complete ones accept it.
    void okWithTheLink_data()
    {
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("message");
        QTest::newRow("incomplete") << "" << "请输入流水号！";
        QTest::newRow("complete") << "LIU-7" << "";
    }
    void okWithTheLink()
    {
        QFETCH(QString, serial);
        QFETCH(QString, message);
        linkTo(true);
        CDlgSetGPRS dlg(0);
        QVERIFY(QTest::qWaitFor([] { return gCtrlInfo.m_iLinkState == 1; }, 15000));
        QCOMPARE(dlg.lbSock->text(), QStringLiteral("已成功连接"));
        dlg.edLiuID->setText(serial);
        dlg.edX->setText(QStringLiteral("100.5"));
        OperatorAnswers op(message.isEmpty() ? QStringList() : QStringList{"CDlgMsgBox=1"});
        dlg.BtnOK->click();
        QVERIFY2(op.unexpected.isEmpty(), qPrintable(op.unexpected.join(", ")));
        QCOMPARE(dlg.result(), message.isEmpty() ? 1 : 0);
        if (!message.isEmpty())
            QCOMPARE(op.textsOf("CDlgMsgBox"), QStringList{message});
        QCOMPARE(gCtrlInfo.m_strSerial, serial);
        QCOMPARE(gCtrlInfo.m_fLongitude, 100.5f);
        CCtrlInfo saved;
        QCOMPARE(saved.LoadParaFile(), 1);
        QCOMPARE(saved.m_strSerial, serial);
        QCOMPARE(saved.m_fLongitude, 100.5f);
    }

    // The record copies of a file manager upload (the operator's record put aside, the upload
    // item's own copy, the restore) leave one Wi-Fi worker for the program, and a change of the
    // Wi-Fi link that worker sees reaches the open dialog. Last: it leaves a worker running.
    void oneWorkerAndItsLinkChangeReachTheDialog()
    {
        int built = 0;
        CCtrlInfo::InstallWorkerFactory([&built] {
            ++built;
            auto *w = new QWifiCtrl(nullptr);
            w->SetCheckPeriod(100);
            w->Start();
            return w;
        });
        NetFacts::SetQuery([](const QString &) { return InterfaceFacts(); });   // no Wi-Fi yet
        linkTo(false);
        QVERIFY(gCtrlInfo.pWifiCtrl);
        gCtrlInfoBak = gCtrlInfo;
        CUploadItem &item = EnsureUploadMaster()->m_uploadItem;
        item.CopyCtrlInfo(gCtrlInfo);
        gCtrlInfo = gCtrlInfoBak;
        const std::set<QWifiCtrl *> workers{gCtrlInfo.pWifiCtrl, gCtrlInfoBak.pWifiCtrl, item.CtrlInfo().pWifiCtrl};
        QCOMPARE(int(workers.size()), 1);
        QCOMPARE(built, 1);

        CDlgSetGPRS dlg(1);
        dlg.show();
        QTRY_COMPARE(gWifiLinkState.load(), 0);
        QVERIFY(!dlg.lbWifi->text().contains(QStringLiteral("已连接")));
        NetFacts::SetQuery([](const QString &) {
            InterfaceFacts f;
            f.present = f.up = true;
            f.address = QStringLiteral("127.0.0.1");
            f.prefix = 8;
            return f;
        });
        QTRY_VERIFY_WITH_TIMEOUT(dlg.lbWifi->text().contains(QStringLiteral("已连接")), 10000);
        QCOMPARE(built, 1);
        NetFacts::SetQuery({});
        CCtrlInfo::RemoveWorkerFactory();
    }
};

QTEST_MAIN(TstSetGprsDlg)
#include "tst_setgprs_dlg.moc"
