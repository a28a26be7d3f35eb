// The winch debug dialog: what it shows, what it edits, Cancel and OK, and that it opens only in
// debug mode.
#include "acquisition/AppModel.h"
#include "acquisition/ui/CDlgWinchDebug.h"
#include "core/AppPaths.h"
#include "ui_common/DialogRunner.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Looks a widget up by object name and type. A missing name or a wrong type ends the whole run
// through qFatal, so callers use the result without a null check.
template <typename T>
T *child(QDialog *d, const char *name)
{
    T *w = d->findChild<T *>(QLatin1String(name));
    if (!w)
        qFatal("missing widget %s", name);
    return w;
}

void click(QDialog *d, const char *name) { QTest::mouseClick(child<QPushButton>(d, name), Qt::LeftButton); }

// Compares the twelve fields listed and leaves out nPID, so a test that cares about the PID values
// must check them itself. Floats are compared exactly because an unedited value must come back
// unchanged.
bool sameRecord(const ControlParam &a, const ControlParam &b)
{
    return a.bDebug == b.bDebug && a.NeedAdjustEncoderMax == b.NeedAdjustEncoderMax
        && a.NeedAdjustEncoderMin == b.NeedAdjustEncoderMin && a.nAdjustEncoderSpeed == b.nAdjustEncoderSpeed
        && qint32(a.nIsArrialToBotTrigValue) == qint32(b.nIsArrialToBotTrigValue)
        && a.nIsArrialToBotTiltValue == b.nIsArrialToBotTiltValue && a.fAccTrigStopValue == b.fAccTrigStopValue
        && a.fAutoRunStartDepth == b.fAutoRunStartDepth && a.fAutoRunEndDepth == b.fAutoRunEndDepth
        && a.bAutoRunWind == b.bAutoRunWind && a.bEnabledTouchTop1 == b.bEnabledTouchTop1
        && a.bEnabledTouchTop2 == b.bEnabledTouchTop2;
}
} // namespace

class TestWinchDebugDialog : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;

private slots:
    // Runs before any test asks for the config file path, so the program directory is already the
    // temporary one, which is deleted together with the test object.
    void initTestCase() { AppPaths::setProgramDir(m_dir.path()); }
    void init()
    {
        // With the old file gone, a config file found after a test was written by that test. The
        // fresh record also has bDebug off, which opensOnlyInDebugMode relies on.
        QFile::remove(CAppModel::ConfigFilePath());
        CAppModel::Instance()->m_ctrlParam = ControlParam();
    }

    void showsTheRecord()
    {
        ControlParam p;
        p.NeedAdjustEncoderMax = 400;
        p.nIsArrialToBotTrigValue = -5;
        p.fAutoRunEndDepth = 2.5f;
        p.bEnabledTouchTop2 = false;
        // The order is torque I, torque P, velocity I, velocity P. The -1 has all 16 bits set and
        // therefore shows as 65535.
        const qint16 pid[4] = {-1, 700, 701, 1100};
        CDlgWinchDebug dlg(pid, &p);
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Config"));
        QCOMPARE(dlg.size(), QSize(853, 505));
        QCOMPARE(child<QSpinBox>(&dlg, "PID_TORQUE_I")->value(), 65535);   // shown unsigned
        QCOMPARE(child<QSpinBox>(&dlg, "PID_VELOCITY_I")->value(), 701);
        QVERIFY(child<QSpinBox>(&dlg, "PID_TORQUE_I")->isReadOnly());
        QVERIFY(child<QSpinBox>(&dlg, "NeedAdjustEncoderMax")->isReadOnly());
        QVERIFY(child<QDoubleSpinBox>(&dlg, "fAutoRunEndDepth")->isReadOnly());
        QVERIFY(!child<QSpinBox>(&dlg, "nIsArrialToBotTrigValue")->isReadOnly());
        QCOMPARE(child<QSpinBox>(&dlg, "NeedAdjustEncoderMax")->value(), 400);
        QCOMPARE(child<QSpinBox>(&dlg, "nIsArrialToBotTrigValue")->value(), -5);
        QCOMPARE(child<QDoubleSpinBox>(&dlg, "fAutoRunEndDepth")->value(), 2.5);
        QVERIFY(!child<QCheckBox>(&dlg, "bEnabledTouchTop2")->isChecked());
        // A check box has no read-only state, so this one is locked by being disabled.
        QVERIFY(!child<QCheckBox>(&dlg, "bAutoRunWind")->isEnabled());
        // Children of a dialog that is not shown are never visible, so without this call the two
        // checks below would pass whatever the dialog hides.
        dlg.show();
        QVERIFY(!child<QDoubleSpinBox>(&dlg, "fAccTrigStopValue")->isVisible());
        QVERIFY(!child<QLabel>(&dlg, "label_AccTrig")->isVisible());
        // Without a focus policy the button takes no focus when clicked, so focus stays in the
        // field being edited.
        QCOMPARE(child<QPushButton>(&dlg, "BtnOK")->focusPolicy(), Qt::NoFocus);
        QCOMPARE(child<QSpinBox>(&dlg, "nIsArrialToBotTrigValue")->minimum(), -10);
        QCOMPARE(child<QSpinBox>(&dlg, "nIsArrialToBotTiltValue")->minimum(), -65535);
    }

    void cancelLeavesTheRecord()
    {
        ControlParam p;
        const ControlParam before = p;
        const qint16 pid[4] = {1, 2, 3, 4};
        CDlgWinchDebug dlg(pid, &p);
        // The script must be in place before exec, which hands it the dialog. It works through the
        // widgets as a user would, and the button click sets the result it returns.
        DialogRunner::ScopedScript script([](QDialog *d) {
            // The value -10 is within the box's range and so really is an edit; the record stays
            // unchanged because of Cancel, not because of the bound.
            child<QSpinBox>(d, "nIsArrialToBotTrigValue")->setValue(-10);
            child<QCheckBox>(d, "bDebug")->setChecked(true);
            click(d, "Btncancel");
            return d->result();
        });
        QCOMPARE(DialogRunner::exec(&dlg), int(QDialog::Rejected));
        QVERIFY(sameRecord(p, before));
    }

    void okTakesTheEdits()
    {
        ControlParam p;
        const qint16 pid[4] = {30071, 700, 700, 1100};
        CDlgWinchDebug dlg(pid, &p);
        DialogRunner::ScopedScript script([](QDialog *d) {
            child<QSpinBox>(d, "nIsArrialToBotTrigValue")->setValue(-11);   // bounded at -10
            child<QSpinBox>(d, "nIsArrialToBotTiltValue")->setValue(45);
            child<QCheckBox>(d, "bDebug")->setChecked(true);
            child<QCheckBox>(d, "bEnabledTouchTop1")->setChecked(false);
            click(d, "BtnOK");
            return d->result();
        });
        QCOMPARE(DialogRunner::exec(&dlg), int(QDialog::Accepted));
        QCOMPARE(qint32(p.nIsArrialToBotTrigValue), -10);
        QCOMPARE(p.nIsArrialToBotTiltValue, 45);
        QVERIFY(p.bDebug);
        QVERIFY(!p.bEnabledTouchTop1);
        // These last two fields were not edited and must keep their defaults, true and 360.
        QVERIFY(p.bEnabledTouchTop2);
        QCOMPARE(p.NeedAdjustEncoderMax, 360);
    }

    void pidValuesAsTwoPairs()
    {
        // Torque I and P in the first pair, velocity I and P in the second, low half first.
        ControlParam p;
        // 0x7577 is 30071 and 0x02BC is 700; 0x044C is 1100 and 0xFFFF is -1 as a signed 16-bit
        // value. The boxes show that last one as 65535, while PID() returns it signed.
        CDlgWinchDebug dlg(qint32(0x02BC7577), qint32(0xFFFF044C), &p);
        QCOMPARE(child<QSpinBox>(&dlg, "PID_TORQUE_I")->value(), 30071);
        QCOMPARE(child<QSpinBox>(&dlg, "PID_TORQUE_P")->value(), 700);
        QCOMPARE(child<QSpinBox>(&dlg, "PID_VELOCITY_I")->value(), 1100);
        QCOMPARE(child<QSpinBox>(&dlg, "PID_VELOCITY_P")->value(), 65535);
        QCOMPARE(int(dlg.PID()[3]), -1);
        QCOMPARE(CDlgWinchDebug::MakePIDPair(30071, 700), qint32(0x02BC7577));
        DialogRunner::ScopedScript script([](QDialog *d) {
            click(d, "BtnOK");
            return d->result();
        });
        QCOMPARE(DialogRunner::exec(&dlg), int(QDialog::Accepted));
        // Both pairs must survive the way through the boxes and OK. The second shows that 65535
        // turns back into 0xFFFF without disturbing the low half.
        QCOMPARE(dlg.PIDPair(0), qint32(0x02BC7577));
        QCOMPARE(dlg.PIDPair(1), qint32(0xFFFF044C));
    }

    void opensOnlyInDebugMode()
    {
        CAppModel *m = CAppModel::Instance();
        bool shown = false;
        // No dialog is expected here. Should one open, the script records it and closes it, so the
        // test fails on the flag instead of waiting for a user.
        DialogRunner::ScopedScript script([&shown](QDialog *d) {
            shown = true;
            click(d, "BtnOK");
            return d->result();
        });
        QVERIFY(!CDlgWinchDebug::RunForModel(m, nullptr));
        QVERIFY(!shown);
        QVERIFY(!QFile::exists(CAppModel::ConfigFilePath()));
    }

    void okInDebugModeSavesAndUpdatesTheFrame()
    {
        CAppModel *m = CAppModel::Instance();
        m->m_ctrlParam.bDebug = true;
        // sameRecord does not look at nPID, so this value is set to something recognisable and
        // checked on its own after OK, both in the record and in the command frame.
        m->m_ctrlParam.nPID[3] = 1234;
        const ControlParam before = m->m_ctrlParam;
        DialogRunner::ScopedScript script([](QDialog *d) {
            click(d, "BtnOK");   // no edits
            return d->result();
        });
        QVERIFY(CDlgWinchDebug::RunForModel(m, nullptr));
        QVERIFY(sameRecord(m->m_ctrlParam, before));
        QCOMPARE(m->m_ctrlParam.nPID[3], qint16(1234));
        const QByteArray cmd = m->m_winchCtrl.CmdFrame();
        // The frame holds the value low byte first: 1234 is 0x04D2, so byte 24 is 0xD2 and byte 25
        // is 0x04. The quint8 casts matter because 0xD2 would be negative as a signed char and
        // spoil the sum.
        QCOMPARE(int(quint8(cmd.at(24))) | (int(quint8(cmd.at(25))) << 8), 1234);
        QFile f(CAppModel::ConfigFilePath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        // init removed the file, so finding the flag in it shows that OK wrote the record out.
        QVERIFY(f.readAll().contains("<bDebug>true</bDebug>"));
    }

    void cancelInDebugModeSavesNothing()
    {
        CAppModel *m = CAppModel::Instance();
        m->m_ctrlParam.bDebug = true;
        DialogRunner::ScopedScript script([](QDialog *d) {
            // The edit would switch debug mode off, so a record still in debug mode afterwards
            // shows that Cancel dropped it.
            child<QCheckBox>(d, "bDebug")->setChecked(false);
            click(d, "Btncancel");
            return d->result();
        });
        QVERIFY(!CDlgWinchDebug::RunForModel(m, nullptr));
        QVERIFY(m->m_ctrlParam.bDebug);
        QVERIFY(!QFile::exists(CAppModel::ConfigFilePath()));
    }
};

// The dialogs are widgets and need the QApplication that this macro creates; the guiless variant
// would not do.
QTEST_MAIN(TestWinchDebugDialog)
#include "tst_winch_debug_dialog.moc"
