// The wheel-diameter correction before a test, in the main window against the fake acquisition unit:
// Begin starts the correction run, the unit's heights become the counted depth, OK or Cancel pause
// the thread and return to ready; the call order to the thread, the refused cases, and the pulley
// diameter that the next test's parameter frame carries once the pulley dialog took the result.
#include "acquisition/RunState.h"
#include "acquisition/SampleProtocol.h"
#include "core/AppPaths.h"
#include "core/CtrlInfo.h"
#include "core/Globals.h"
#include "core/PeerAddress.h"
#include "fakes/FakeAcquisitionUnit.h"
#include "fakes/FakeWinch.h"
#include "fakes/RecordingCommands.h"
#include "mainwindow/DlgMain.h"
#include "settings/CDlgSet.h"
#include "settings/CDlgWheelpara.h"
#include "setup/CDlgWheelDiameterAmend.h"
#include "setup/WheelAmend.h"
#include "ui_DlgMain.h"
#include "ui_common/CDlgMsgBox.h"
#include "ui_common/CDlgNumKey.h"
#include "ui_common/DialogRunner.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {
int PulleyOf(const QByteArray &frame)
{
    return frame.size() > 21 ? qint16(quint16(quint8(frame[20])) | quint16(quint8(frame[21])) << 8) : -1;
}
} // namespace

class TestWheelAmend : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    FakeAcquisitionUnit m_unit;
    FakeWinch m_winch;
    std::unique_ptr<CDlgMain> m_window;
    std::unique_ptr<RecordingCommands> m_commands;
    QStringList m_calls;

private slots:
    void initTestCase()
    {
        AppPaths::setProgramDir(m_dir.path());
        QVERIFY(m_unit.listen());
        QVERIFY(m_winch.listen());
        PeerAddress::setOverride(Peer::UnitHost, "127.0.0.1");
        PeerAddress::setOverride(Peer::UnitPort, QString::number(m_unit.commandPort()));
        PeerAddress::setOverride(Peer::UnitProgramPort, QString::number(m_unit.programPort()));
        PeerAddress::setOverride(Peer::WinchHost, "127.0.0.1");
        PeerAddress::setOverride(Peer::WinchPort, QString::number(m_winch.port()));
        m_commands.reset(new RecordingCommands);
        gUseDesktopRect = 1;
        m_window.reset(new CDlgMain(nullptr));
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // The settings dialogs reach the set-up dialogs through the window.
        QVERIFY(CDlgWheelpara::s_runWheelAmend);
        QVERIFY(CDlgSet::s_openApparatusPara);
        // Every call the dialogs make to the acquisition screen, in order, then the window's own.
        const WheelAmend::Host real = WheelAmend::GetHost();
        QVERIFY(real.sample && real.resume && real.pauseSample && real.startQuery);
        WheelAmend::Host logged;
        logged.sample = [this, real] { m_calls << "sample"; real.sample(); };
        logged.resume = [this, real] { m_calls << "resume"; real.resume(); };
        logged.pauseSample = [this, real] { m_calls << "pause"; real.pauseSample(); };
        logged.startQuery = [this, real] { m_calls << "start"; real.startQuery(); };
        WheelAmend::SetHost(logged);
    }
    void cleanupTestCase()
    {
        if (m_window) {
            m_window->Shutdown();
            m_window.reset();
        }
        m_commands.reset();
        AppPaths::setProgramDir(QString());
    }

    void apparatusFromTheSettings()
    {
        QString opened;
        DialogRunner::ScopedScript script([&opened](QDialog *d) {
            opened = QString::fromLatin1(d->metaObject()->className());
            return 0;
        });
        CDlgSet::s_openApparatusPara(m_window.get());
        QCOMPARE(opened, QStringLiteral("CDlgApparatusPara"));
    }

    void correction_data()
    {
        QTest::addColumn<bool>("begin");
        QTest::addColumn<int>("heightCm");     // what the unit reports during the correction run
        QTest::addColumn<QString>("cable");    // typed; empty: nothing
        QTest::addColumn<QString>("exit");     // "ok", "cancel", "escape"
        QTest::addColumn<int>("messages");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<int>("framePulley");  // tenths of a millimetre in the next test's 'F' frame
        const QStringList beginOk{"sample", "sample", "start", "resume", "pause"};
        const QStringList okOnly{"resume", "pause"};
        // Pulley 63 mm, cable 10 mm: (63 + 10) x cable / counted - 10.
        QTest::newRow("counted 18.50 m, cable 20.00 m") << true << 1850 << "20" << "ok" << 0 << beginOk << 689;
        QTest::newRow("counted 20.00 m, cable 18.00 m") << true << 2000 << "18" << "ok" << 0 << beginOk << 557;
        QTest::newRow("OK without Begin: no counted depth") << false << 0 << "5" << "ok" << 1 << okOnly << 630;
        QTest::newRow("nothing typed") << true << 2000 << "" << "ok" << 1 << beginOk << 630;
        QTest::newRow("result not a diameter") << true << 2000 << "2" << "ok" << 1 << beginOk << 630;
        QTest::newRow("cancel after Begin") << true << 2000 << "19" << "cancel" << 0 << beginOk << 630;
        QTest::newRow("Escape after Begin") << true << 2000 << "19" << "escape" << 0 << beginOk << 630;
    }
    void correction()
    {
        QFETCH(bool, begin);
        QFETCH(int, heightCm);
        QFETCH(QString, cable);
        QFETCH(QString, exit);
        gCtrlInfo.wheelD = 63.0f;
        gCtrlInfo.m_fCableD = 10.0f;
        gCtrlInfo.m_iHeightMode = 1;
        // Automatic lifting with the unit's own encoder: the heights come from the unit.
        gCtrlInfo.m_strLiftMode = QStringLiteral("自动提升");
        QCOMPARE(RunFamily(GetRunState()), RUN_READY);
        m_calls.clear();
        int shown = 0;
        bool accepted = false;
        float ratio = 0.0f;
        DialogRunner::ScopedScript script([&](QDialog *d) {
            if (auto *pad = qobject_cast<CDlgNumKey *>(d)) {
                pad->m_fValue = cable.toFloat();
                return 1;
            }
            if (qobject_cast<CDlgMsgBox *>(d)) {
                ++shown;
                return 1;
            }
            auto *dlg = qobject_cast<CDlgWheelDiameterAmend *>(d);
            if (!dlg)
                return 0;
            dlg->show();
            if (begin) {
                dlg->ui.btnBegin->click();
                if (RunFamily(GetRunState()) != RUN_WHEEL_AMEND)
                    return -1;
                // The correction run reports the unit's height as the counted depth.
                const QString want = QStringLiteral("%1").arg(heightCm / 100.0, 0, 'f', 2);
                QElapsedTimer t;
                t.start();
                // The run starts by clearing the unit's count; then the probe is lifted.
                while (dlg->ui.lbShow->text() != want && t.elapsed() < 30000) {
                    m_unit.setHeight(quint16(heightCm));
                    QTest::qWait(20);
                }
                if (dlg->ui.lbShow->text() != want) {
                    qWarning() << "shown" << dlg->ui.lbShow->text() << "want" << want << Qt::hex << GetRunState();
                    return -2;
                }
            }
            if (!cable.isEmpty()) {
                QFocusEvent focus(QEvent::FocusIn);
                QCoreApplication::sendEvent(dlg->ui.editHeigh, &focus);
            }
            if (exit == QLatin1String("ok")) {
                dlg->ui.btnOK->click();
                if (dlg->isVisible())
                    dlg->ui.btnCancel->click();   // refused: the operator gives up
            } else if (exit == QLatin1String("cancel")) {
                dlg->ui.btnCancel->click();
            } else {
                QTest::keyClick(dlg, Qt::Key_Escape);
            }
            accepted = dlg->result() == 1;
            ratio = dlg->m_fAmendRatio;
            return dlg->result();
        });
        double cableDepth = 0, countedDepth = 0;
        const bool ok = RunWheelDiameterAmend(m_window.get(), cableDepth, countedDepth);
        QCOMPARE(ok, accepted);
        QTEST(shown, "messages");
        QTEST(m_calls, "calls");
        // Back to ready after every exit, and the thread paused.
        QCOMPARE(RunFamily(GetRunState()), RUN_READY);
        if (ok) {
            QCOMPARE(cableDepth, double(cable.toFloat()));
            QCOMPARE(countedDepth, heightCm / 100.0);
            // As the pulley dialog does with the result.
            gCtrlInfo.wheelD = float((63.0 + 10.0) * (1.0 - double(ratio)) - 10.0);
        }
        // A test can start: the sample button leaves ready, and its first parameter frame carries
        // the pulley diameter.
        m_unit.clearLog();
        m_window->ui->BtnSample->click();
        QCOMPARE(RunFamily(GetRunState()), RUN_PREVIEW);
        QVERIFY(m_unit.waitForRequests('F', 1, 30000));
        QTEST(PulleyOf(m_unit.lastParamFrame()), "framePulley");
        m_window->ui->BtnSample->click();   // pause the preview again
        QTRY_COMPARE_WITH_TIMEOUT(GetRunState() & RUN_SUB_PAUSED, RUN_SUB_PAUSED, 30000);
        // The next row starts from ready.
        SetRunState(RUN_READY);
    }
};

QTEST_MAIN(TestWheelAmend)
#include "tst_wheel_amend.moc"
