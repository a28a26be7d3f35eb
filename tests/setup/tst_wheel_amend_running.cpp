// The wheel-diameter correction during a test: the counted depth from the device model while the
// panel is shown, the checks as a table, and the pulley diameter the next parameter frame carries
// (the record keeps the first estimate); a refused correction changes and sends nothing.
#include "acquisition/AppModel.h"
#include "acquisition/SampleProtocol.h"
#include "core/AppPaths.h"
#include "core/CtrlInfo.h"
#include "setup/CDlgWheelDiameterAmendInRunning.h"
#include "setup/WheelAmend.h"
#include "ui_common/CDlgMsgBox.h"
#include "ui_common/CDlgNumKey.h"
#include "ui_common/DialogRunner.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The pulley diameter field of a parameter frame (bytes 20-21, tenths of a millimetre).
int FramePulley()
{
    const QByteArray f = ProbeFrame::ParamFrame(GetSampleParam());
    return qint16(quint16(quint8(f[20])) | quint16(quint8(f[21])) << 8);
}
} // namespace

class TestWheelAmendRunning : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase() { AppPaths::setProgramDir(m_dir.path()); }
    void cleanupTestCase() { AppPaths::setProgramDir(QString()); }

    void correction_data()
    {
        QTest::addColumn<float>("counted");    // m, from the device model
        QTest::addColumn<QString>("cable");    // typed through the keypad; empty: nothing typed
        QTest::addColumn<bool>("message");
        QTest::addColumn<float>("wheelAfter");
        QTest::addColumn<int>("framePulley");  // tenths of a millimetre
        // Pile length 20 m, pulley 63 mm, cable 10 mm.
        QTest::newRow("counted 10 m, cable 12 m") << 10.0f << "12" << false << 77.6f << 930;
        QTest::newRow("counted 12 m, cable 10 m") << 12.0f << "10" << false << 50.833336f << 420;
        QTest::newRow("nothing typed") << 10.0f << "" << true << 63.0f << 630;
        QTest::newRow("cable 0") << 10.0f << "0" << true << 63.0f << 630;
        QTest::newRow("cable at the pile length") << 10.0f << "20" << true << 63.0f << 630;
        QTest::newRow("no counted depth") << 0.0f << "12" << true << 63.0f << 630;
        QTest::newRow("first estimate below 0") << 10.0f << "0.5" << true << 63.0f << 630;
        QTest::newRow("second estimate 0") << 10.0f << "2" << true << 63.0f << 630;
    }
    void correction()
    {
        QFETCH(float, counted);
        QFETCH(QString, cable);
        gCtrlInfo = CCtrlInfo();
        gCtrlInfo.m_fHoleDepth = 20.0f;
        gCtrlInfo.m_iHeightMode = 1;
        BuildSampleParam();
        QCOMPARE(FramePulley(), 630);
        CAppModel::Instance()->m_ctrlParam.fWinchDepth = counted;
        QStringList messages;
        int keypads = 0;
        DialogRunner::ScopedScript script([&](QDialog *d) {
            if (auto *pad = qobject_cast<CDlgNumKey *>(d)) {
                ++keypads;
                pad->m_fValue = cable.toFloat();
                return 1;
            }
            if (qobject_cast<CDlgMsgBox *>(d)) {
                messages << d->windowTitle();
                return 1;
            }
            return 0;
        });
        CDlgWheelDiameterAmendInRunning dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QVERIFY(!dlg.ui.btnBegin->isVisible());
        QCOMPARE(keypads, 0);   // opening does not open the keypad
        QCOMPARE(dlg.ui.lbShow->text(), QStringLiteral("%1").arg(double(counted), 0, 'f', 2));
        if (!cable.isEmpty()) {
            QFocusEvent focus(QEvent::FocusIn);
            QCoreApplication::sendEvent(dlg.ui.editHeigh, &focus);
            QCOMPARE(keypads, 1);
            QCOMPARE(dlg.ui.editHeigh->text(), QStringLiteral("%1").arg(cable.toDouble(), 0, 'f', 2));
        }
        dlg.ui.btnOK->click();
        QFETCH(bool, message);
        QCOMPARE(!messages.isEmpty(), message);
        QCOMPARE(dlg.isVisible(), message);   // a refusal keeps the panel open
        QTEST(gCtrlInfo.wheelD, "wheelAfter");
        QTEST(FramePulley(), "framePulley");
    }

    // The counted depth shown by the depth mode; the panel follows the device model while shown.
    void shownDepth_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<float>("top");
        QTest::addColumn<float>("cm");
        QTest::addColumn<QString>("shown");
        QTest::newRow("depth") << 1 << 3.0f << 1250.0f << "12.50";
        QTest::newRow("elevation") << 0 << 3.0f << 1250.0f << "-9.50";
        QTest::newRow("other mode") << 2 << 3.0f << 1250.0f << "";
    }
    void shownDepth()
    {
        QFETCH(int, mode);
        QFETCH(float, top);
        QFETCH(float, cm);
        QTEST(WheelAmend::ShownDepth(mode, top, cm), "shown");
    }

    void followsTheDeviceModelWhileShown()
    {
        gCtrlInfo = CCtrlInfo();
        gCtrlInfo.m_iHeightMode = 1;
        CAppModel::Instance()->m_ctrlParam.fWinchDepth = 3.0f;
        CDlgWheelDiameterAmendInRunning dlg;
        dlg.show();
        QCOMPARE(dlg.CountedDepth(), 3.0f);
        CAppModel::Instance()->m_ctrlParam.fWinchDepth = 4.5f;
        QTRY_COMPARE_WITH_TIMEOUT(dlg.ui.lbShow->text(), QStringLiteral("4.50"), 30000);
        dlg.ui.btnCancel->click();
        QVERIFY(!dlg.isVisible());
        CAppModel::Instance()->m_ctrlParam.fWinchDepth = 6.0f;
        // Room for a read that should not happen: a busy machine may give it less, which can only
        // let a fault pass, never fail a hidden dialog that reads nothing.
        QTest::qWait(500);
        QCOMPARE(dlg.CountedDepth(), 4.5f);   // hidden: not read
        CAppModel::Instance()->m_ctrlParam.fWinchDepth = 0.0f;
    }
};

QTEST_MAIN(TestWheelAmendRunning)
#include "tst_wheel_amend_running.moc"
