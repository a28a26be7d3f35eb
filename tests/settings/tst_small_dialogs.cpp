// The dialogs the test-parameters dialog opens: pulley parameters (fields through the keypad, its
// checks, reset, close, the correction against the depth the encoder then gives) and date and time
// (sections selected by a tap, digit keys typing like a keyboard, Left and Right, range, OK and
// Cancel).
#include "SettingsTestUtil.h"

#include "acquisition/AppModel.h"
#include "core/AppPaths.h"
#include "core/CtrlInfo.h"
#include "core/Globals.h"
#include "settings/CDlgWheelpara.h"
#include "settings/TestParaRules.h"
#include "settings/TimeDateDlg.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using SettingsTest::Operator;

using SettingsTest::press;

// The cases share the global record gCtrlInfo, which the pulley dialog loads from and stores to.
// Each case therefore builds its own dialog after init() has put the record back, and checks both
// the widgets and the record.
class TestSmallDialogs : public QObject
{
    Q_OBJECT
private:
    QTemporaryDir m_dir;
    // The record as it stood before the first dialog, from which init() restores.
    CCtrlInfo m_default;

private slots:
    void initTestCase()
    {
        AppPaths::setProgramDir(m_dir.path());
        gUseDesktopRect = 1;
        m_default = gCtrlInfo;
    }
    // QtTest calls this before each test function and each data row, so the 70.3 that
    // pulleyFields() stores can't reach a case that expects 63.0.
    void init() { gCtrlInfo = m_default; }

    void pulleyFields()
    {
        CDlgWheelpara dlg;
        QCOMPARE(dlg.EPulleyD->text(), QStringLiteral("63.0"));
        QCOMPARE(dlg.ELineD->text(), QStringLiteral("10.0"));
        QVERIFY(dlg.BtnCancle->isHidden());
        QVERIFY(dlg.BtnAmend->isHidden());
        Operator op;
        // The field shows one decimal, so 70.26 becomes 70.3. OK then stores that rounded value,
        // as the check on wheelD below shows.
        op.number(70.26f);
        press(dlg.EPulleyD);
        QCOMPARE(dlg.EPulleyD->text(), QStringLiteral("70.3"));
        op.answer(0);   // a cancelled keypad
        press(dlg.ELineD);
        QCOMPARE(dlg.ELineD->text(), QStringLiteral("10.0"));
        QCOMPARE(gCtrlInfo.wheelD, 63.0f);   // nothing stored before OK
        dlg.BtnOK->click();
        QCOMPARE(dlg.result(), 1);
        QCOMPARE(gCtrlInfo.wheelD, 70.3f);
        QCOMPARE(gCtrlInfo.m_fCableD, 10.0f);
    }

    void pulleyResetAndClose()
    {
        // A value other than 63.0 tells a reset field from a loaded one, and shows that closing
        // leaves the record alone.
        gCtrlInfo.wheelD = 80.0f;
        CDlgWheelpara dlg;
        dlg.BtnReset->click();
        QCOMPARE(dlg.EPulleyD->text(), QStringLiteral("63.0"));
        QCOMPARE(dlg.ELineD->text(), QStringLiteral("10.0"));
        dlg.DlgTitleBarCloseBtn->click();
        QCOMPARE(dlg.result(), 0);
        QCOMPARE(gCtrlInfo.wheelD, 80.0f);
    }

    void pulleyChecks_data()
    {
        QTest::addColumn<QString>("pulley");
        QTest::addColumn<QString>("cable");
        QTest::addColumn<QString>("message");
        // Zero is still accepted for both diameters; the refusals below start under it.
        QTest::newRow("zero both") << "0" << "0" << "";
        // Both values are wrong here, so the message shows that the pulley is checked before the
        // cable.
        QTest::newRow("negative pulley first") << "-1" << "-1" << "滑轮直径输入不正确！";
        QTest::newRow("negative cable") << "63" << "-0.1" << "电缆直径输入不正确！";
        QTest::newRow("not a number counts as 0") << "abc" << "10" << "";
    }
    void pulleyChecks()
    {
        QFETCH(QString, pulley);
        QFETCH(QString, cable);
        QFETCH(QString, message);
        QCOMPARE(CDlgWheelpara::CheckValues(pulley, cable), message);
        CDlgWheelpara dlg;
        dlg.EPulleyD->setText(pulley);
        dlg.ELineD->setText(cable);
        Operator op;
        // Queued for the refusal notice; rows that pass raise none.
        op.answer(1);
        dlg.BtnOK->click();
        QCOMPARE(dlg.result(), message.isEmpty() ? 1 : 0);
        // For "abc" toFloat() gives 0, so 0 is expected in the record. A refused row keeps the
        // 63.0 of the default record.
        QCOMPARE(gCtrlInfo.wheelD, message.isEmpty() ? pulley.toFloat() : 63.0f);
        if (!message.isEmpty())
            QVERIFY(op.texts.contains(message));
    }

    // After the correction, the encoder count of the measuring run gives the depth read off the cable.
    void pulleyCorrection_data()
    {
        QTest::addColumn<float>("cableDepth");
        QTest::addColumn<float>("encoderDepth");
        // Wheel and cable together, 63 + 10 = 73, scale by 20.2 / 20.0 to 73.73. Less the cable
        // that is a pulley of 63.73, shown as 63.7.
        QTest::newRow("cable deeper") << 20.2f << 20.0f;
        QTest::newRow("cable shallower") << 19.5f << 20.0f;
        QTest::newRow("equal") << 30.0f << 30.0f;
    }
    void pulleyCorrection()
    {
        QFETCH(float, cableDepth);
        QFETCH(float, encoderDepth);
        const float wheel = 63.0f, cable = 10.0f;
        // The count at which the old pulley shows the encoder depth.
        const double count = encoderDepth * 1000.0 * 1024.0 / (double(wheel + cable) * 3.14159265358979);
        const double corrected = TestPara::CorrectedPulleyDiameter(wheel, cable, cableDepth, encoderDepth);
        // Cutting the count to an integer (20 gives 89301) loses less than one step, about 0.0002
        // of depth, far inside the 0.01 allowed.
        QVERIFY(qAbs(CAppModel::EncoderDepth(qint32(count), wheel, cable) - encoderDepth) < 0.01f);
        QVERIFY2(qAbs(CAppModel::EncoderDepth(qint32(count), float(corrected), cable) - cableDepth) < 0.01f,
                 qPrintable(QString::number(corrected)));
        // An encoder depth of 0 can't serve as a divisor, so the old diameter comes back
        // unchanged.
        QCOMPARE(TestPara::CorrectedPulleyDiameter(wheel, cable, cableDepth, 0.0), double(wheel));

        // Through the hidden button: only in the automatic lifting modes, and only after the run.
        gCtrlInfo.m_strLiftMode = QStringLiteral("手动(4s/m)");
        CDlgWheelpara dlg;
        bool ran = false;
        // Takes the place of the measuring run and hands both depths back through the references.
        // It captures locals of this case, so it has to be cleared before they go.
        CDlgWheelpara::s_runWheelAmend = [&](QWidget *, double &c, double &e) {
            ran = true;
            c = cableDepth;
            e = encoderDepth;
            return true;
        };
        Operator op;
        op.answer(1);
        QMetaObject::invokeMethod(&dlg, "on_BtnAmend_clicked");
        QVERIFY(!ran);
        QVERIFY(op.texts.contains(QStringLiteral("请将设置界面的采集方式更改为自动提示提升模式！")));
        // The same dialog now accepts the slot call, so the mode is read from the record at the
        // click and not when the dialog is built.
        gCtrlInfo.m_strLiftMode = QStringLiteral("无线自动提升");
        QMetaObject::invokeMethod(&dlg, "on_BtnAmend_clicked");
        QVERIFY(ran);
        QCOMPARE(dlg.EPulleyD->text(), QString::number(corrected, 'f', 1));
        // The correction fills the field; the record waits for OK.
        QCOMPARE(gCtrlInfo.wheelD, 63.0f);
        CDlgWheelpara::s_runWheelAmend = nullptr;
    }

    void dateOpensNowAndKeepsItOnCancel()
    {
        // The second of slack on both sides lets a time cut to whole seconds pass: 10:20:30.900
        // held as 10:20:30 is still later than 10:20:29.900.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        TimeDateDlg dlg;
        const QDateTime opened = dlg.GetDateTime();
        QVERIFY(opened >= before && opened <= QDateTime::currentDateTime().addSecs(1));
        QCOMPARE(dlg.m_pDateTimeEdit->text(), opened.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        // A button that took the focus would draw it away from the editor the digits are typed
        // into.
        for (QPushButton *b : dlg.findChildren<QPushButton *>())
            QCOMPARE(b->focusPolicy(), Qt::NoFocus);
        QVERIFY(dlg.m_pBtnCurTime->isHidden());
        // Differs from the opening time, so the last check proves that Cancel drops the edited
        // value.
        dlg.m_pDateTimeEdit->setDateTime(QDateTime(QDate(2030, 1, 2), QTime(3, 4, 5)));
        dlg.m_pBtnCancel->click();
        QCOMPARE(dlg.result(), 0);
        QCOMPARE(dlg.GetDateTime(), opened);
    }

    void dateRange()
    {
        TimeDateDlg dlg;
        // Values outside the range are pulled to the nearer end, one second off in both checks
        // here.
        dlg.m_pDateTimeEdit->setDateTime(QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)));
        QCOMPARE(dlg.m_pDateTimeEdit->dateTime(), QDateTime(QDate(2000, 1, 1), QTime(0, 0, 0)));
        dlg.m_pDateTimeEdit->setDateTime(QDateTime(QDate(2101, 1, 1), QTime(0, 0, 0)));
        QCOMPARE(dlg.m_pDateTimeEdit->dateTime(), QDateTime(QDate(2100, 12, 31), QTime(23, 59, 59)));
    }

    void leftAndRight()
    {
        TimeDateDlg dlg;
        MyTDEdit *e = dlg.m_pDateTimeEdit;
        // Index 0 is the year, where Left has nowhere to go and must not wrap round to the
        // seconds.
        e->setCurrentSectionIndex(0);
        dlg.m_pBtnLeft->click();
        QCOMPARE(e->currentSectionIndex(), 0);
        dlg.m_pBtnRight->click();
        QCOMPARE(e->currentSection(), QDateTimeEdit::MonthSection);
        QCOMPARE(e->tdLineEdit()->selectedText().size(), 2);
        // Index 5 is the seconds, the last of the six sections; Right stays there and selects them
        // again.
        e->setCurrentSectionIndex(5);
        dlg.m_pBtnRight->click();
        QCOMPARE(e->currentSection(), QDateTimeEdit::SecondSection);
        QCOMPARE(e->tdLineEdit()->selectedText(), e->text().right(2));
        dlg.m_pBtnLeft->click();
        QCOMPARE(e->currentSection(), QDateTimeEdit::MinuteSection);
    }

    // A tap on the minutes selects them; digit keys then type into them as typed keys do on a
    // second editor (the control).
    void tapAndDigits()
    {
        TimeDateDlg dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        const QDateTime start(QDate(2024, 6, 1), QTime(10, 20, 30));
        dlg.SetDateTime(start);
        MyTDEdit *e = dlg.m_pDateTimeEdit;
        // The finger gives the editor the focus, then places the cursor in the minutes.
        dlg.activateWindow();
        // Focus is given to a widget in the active window, so this wait has to come before
        // setFocus().
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        e->setFocus(Qt::MouseFocusReason);
        QTRY_VERIFY(e->hasFocus());
        // In "yyyy-MM-dd hh:mm:ss" the minutes are characters 14 and 15, so position 15 lies
        // between their two digits. The cursor must be there before on_Chicked() picks the
        // section.
        e->tdLineEdit()->setCursorPosition(15);
        e->on_Chicked();
        QCOMPARE(e->currentSection(), QDateTimeEdit::MinuteSection);
        QCOMPARE(e->tdLineEdit()->selectedText(), QStringLiteral("20"));
        dlg.m_pBtnNum[4]->click();
        dlg.m_pBtnNum[7]->click();
        // Retried while events run, so digits delivered through the event queue count as well.
        QTRY_COMPARE(e->dateTime().time().minute(), 47);

        // Format and start time match the dialog's editor, so a difference in the result can come
        // from the typing alone.
        MyTDEdit control;
        control.setDisplayFormat(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        control.setDateTime(start);
        control.show();
        QVERIFY(QTest::qWaitForWindowExposed(&control));
        control.setSelectedSection(QDateTimeEdit::MinuteSection);
        QTest::keyClick(&control, Qt::Key_4);
        QTest::keyClick(&control, Qt::Key_7);
        QCOMPARE(control.dateTime(), e->dateTime());

        dlg.m_pBtnOK->click();
        QCOMPARE(dlg.result(), 1);
        QCOMPARE(dlg.GetDateTime(), QDateTime(QDate(2024, 6, 1), QTime(10, 47, 30)));
    }
};

// Widgets need the QApplication this creates. The class is declared in a source file, so the moc
// output included below supplies its meta-object.
QTEST_MAIN(TestSmallDialogs)
#include "tst_small_dialogs.moc"
