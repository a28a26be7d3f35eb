// The small dialogs of the older analysis views: the section choice and the judging parameters as
// tables of what is shown and what OK stores, the legend's layout and colours, and the wait dialog
// that ends itself when its two flags clear.
#include "LegacyFixture.h"

#include "core/CtrlInfo.h"
#include "legacy/CDlgJudge.h"
#include "legacy/CDlgSection.h"
#include "legacy/CDlgWaitProgress.h"
#include "legacy/CShowTuLi.h"
#include "ui_common/CDlgMsgBox.h"
#include "ui_common/CDlgNumKey.h"
#include "ui_common/DialogRunner.h"
#include "upload/ui/UploadProgressForm.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

using Flags4 = std::array<bool, 4>;
// QTest keeps column values in a QVariant, which needs the type declared. The alias is needed as
// well, since the comma inside std::array<bool, 4> would split the macro's argument.
Q_DECLARE_METATYPE(Flags4)

namespace {
// Gives the object name of the first checked button, or an empty string when none is checked, so a
// dialog without a choice fails a comparison instead of crashing.
QString checkedButton(CDlgSection &d)
{
    for (QRadioButton *b : d.findChildren<QRadioButton *>())
        if (b->isChecked())
            return b->objectName();
    return QString();
}

// Answers every message box with OK and keeps its text; the keypad with a given value.
struct Answers {
    QStringList messages;
    QStringList pads;
    QString padValue;
    int operator()(QDialog *d)
    {
        if (auto *box = qobject_cast<CDlgMsgBox *>(d)) {
            const auto labels = box->findChildren<QLabel *>();
            for (QLabel *l : labels)
                if (!l->text().isEmpty())
                    messages << l->text();
            return 1;
        }
        if (auto *pad = qobject_cast<CDlgNumKey *>(d)) {
            pads << pad->m_strName;
            // The keypad's result is filled in both as a number and as text, as if the user had
            // typed it.
            pad->m_fValue = padValue.toFloat();
            pad->m_strValue = padValue;
            return 1;
        }
        return 0;
    }
};

void focusIn(QLineEdit *e)
{
    // The event is delivered directly and handled before sendEvent returns, so the field needs
    // neither a visible window nor the real keyboard focus.
    QFocusEvent ev(QEvent::FocusIn, Qt::OtherFocusReason);
    QCoreApplication::sendEvent(e, &ev);
}
} // namespace

// The settings are put back to their defaults before each row. Several checks lean on that: a
// variance of 3.0, a frequency of 35000 and a true judge flag mean that nothing was stored.
class TestLegacySmallDialogs : public QObject
{
    Q_OBJECT
private slots:
    void init() { gCtrlInfo = CCtrlInfo(); }

    // ---- section choice ----
    void sectionShown_data()
    {
        QTest::addColumn<Flags4>("flags");
        QTest::addColumn<QString>("checked");
        QTest::newRow("X X'") << Flags4{true, true, false, false} << "rBut_X_X1";
        QTest::newRow("X Y Y'") << Flags4{true, false, true, true} << "rBut_X_Y_Y1";
        QTest::newRow("Y Y'") << Flags4{false, false, true, true} << "rBut_Y_Y1";
        QTest::newRow("X' Y Y'") << Flags4{false, true, true, true} << "rBut_X1_Y_Y1";
        QTest::newRow("all four") << Flags4{true, true, true, true} << "rBut_X_X1_Y_Y1";
        // No button stands for this pair, nor for an empty choice, so both fall back to the button
        // for all four sections.
        QTest::newRow("X and Y only: the whole set") << Flags4{true, false, true, false} << "rBut_X_X1_Y_Y1";
        QTest::newRow("none") << Flags4{false, false, false, false} << "rBut_X_X1_Y_Y1";
    }
    void sectionShown()
    {
        QFETCH(Flags4, flags);
        CDlgSection d;
        QCOMPARE(checkedButton(d), QStringLiteral("rBut_X_X1_Y_Y1"));
        // The last two flags are true in each row and must have no influence on which button gets
        // checked.
        const bool six[6] = {flags[0], flags[1], flags[2], flags[3], true, true};
        d.SetSelection(six);
        QCOMPARE(checkedButton(d), QStringLiteral("rBut_X_X1_Y_Y1")); // SetSelection alone shows nothing
        d.ShowSelection();
        QTEST(checkedButton(d), "checked");
    }

    void sectionOk_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<Flags4>("stored");
        QTest::newRow("X-X'") << "rBut_X_X1" << Flags4{true, true, false, false};
        QTest::newRow("X Y-Y'") << "rBut_X_Y_Y1" << Flags4{true, false, true, true};
        QTest::newRow("Y-Y'") << "rBut_Y_Y1" << Flags4{false, false, true, true};
        QTest::newRow("X' Y-Y'") << "rBut_X1_Y_Y1" << Flags4{false, true, true, true};
        QTest::newRow("X-X' Y-Y'") << "rBut_X_X1_Y_Y1" << Flags4{true, true, true, true};
    }
    void sectionOk()
    {
        QFETCH(QString, button);
        QFETCH(Flags4, stored);
        CDlgSection d;
        // The name has to match a button exactly, since the result of findChild is used without a
        // null test.
        d.findChild<QRadioButton *>(button)->setChecked(true);
        d.btnOk->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        for (int i = 0; i < 4; ++i)
            QCOMPARE(d.m_bSection[i], stored[size_t(i)]);
        QCOMPARE(d.m_bSection[4], false); // the fifth section is never chosen
        QCOMPARE(d.m_bSection[5], false);
    }

    void sectionCancelKeepsFlags()
    {
        CDlgSection d;
        const bool six[6] = {true, true, false, false, true, true};
        d.SetSelection(six);
        // The choice on screen moves to Y Y' but isn't taken over. Even flags 4 and 5, which OK
        // would clear, stay true after leaving this way.
        d.rBut_Y_Y1->setChecked(true);
        d.btnExit->click();
        QCOMPARE(d.result(), int(QDialog::Rejected));
        for (int i = 0; i < 6; ++i)
            QCOMPARE(d.m_bSection[i], six[i]);
    }

    // ---- judging parameters ----
    void judgeShown()
    {
        // The values are chosen to show rounding to one decimal: 3.24 appears as 3.2 and 7.44 as
        // 7.4, while the origin is shown as a whole number. A false flag checks the second radio
        // button.
        gCtrlInfo.m_fJudgeVar = 3.24f;
        gCtrlInfo.m_fJudgeFreq = 35000.0f;
        gCtrlInfo.m_iJudgeStart = 12;
        gCtrlInfo.m_bJudgeFlag = false;
        gCtrlInfo.m_fJudgeAmp = 7.44f;
        CDlgJudge d;
        QCOMPARE(d.windowTitle(), QStringLiteral("方差判读"));
        QCOMPARE(d.lEPara1->text(), QStringLiteral("3.2"));
        QCOMPARE(d.lEPara2->text(), QStringLiteral("35000.0"));
        QCOMPARE(d.lEPara3->text(), QStringLiteral("12"));
        QVERIFY(d.rBF2->isChecked() && !d.rBF1->isChecked());
        d.m_iJudgeMode = 1;
        d.ShowPara();
        QCOMPARE(d.windowTitle(), QStringLiteral("幅值判读"));
        QCOMPARE(d.lEPara1->text(), QStringLiteral("7.4"));
        QVERIFY(d.lEPara2->text().isEmpty() && !d.lEPara2->isEnabled() && !d.rBF1->isEnabled());
        // The variance branch enables nothing again.
        d.m_iJudgeMode = 2;
        // Because going from mode 1 to mode 2 leaves the fields disabled, the tests below build a
        // new dialog for each row instead of switching one around.
        d.ShowPara();
        QVERIFY(!d.lEPara2->isEnabled());
        QCOMPARE(d.lBPara2->text(), QStringLiteral("主频："));
    }

    void judgeCheck_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("message");
        // Fields are looked at in order and the first empty one decides the message. With "3", "",
        // "" both later fields are missing, yet only the frequency is named. Mode 1 looks at the
        // first field alone.
        QTest::newRow("amplitude, empty") << 1 << QStringList{"", "", ""} << "请输入幅值！";
        QTest::newRow("amplitude, blanks are not empty") << 1 << QStringList{" ", "", ""} << "";
        QTest::newRow("variance, first empty") << 2 << QStringList{"", "", ""} << "请输入方差！";
        QTest::newRow("variance, frequency empty before origin") << 2 << QStringList{"3", "", ""} << "请输入主频！";
        QTest::newRow("variance, origin empty") << 2 << QStringList{"3", "1", ""} << "请输入起点！";
        QTest::newRow("variance, all there") << 2 << QStringList{"3", "1", "2"} << "";
        QTest::newRow("mode 0 looks at nothing") << 0 << QStringList{"", "", ""} << "";
    }
    void judgeCheck()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, fields);
        // Check works on the plain texts and needs no dialog. The flag at the end is true in each
        // row and plays no part in the messages.
        CDlgJudge::Entry e{fields[0], fields[1], fields[2], true};
        QTEST(CDlgJudge::Check(mode, e), "message");
    }

    void judgeOkStores_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("negative");
        QTest::newRow("mode 0, empty fields store 0") << 0 << true;
        QTest::newRow("mode 2") << 2 << true;
        QTest::newRow("mode 1 stores the amplitude alone") << 1 << false;
    }
    void judgeOkStores()
    {
        QFETCH(int, mode);
        QFETCH(bool, negative);
        Answers a;
        DialogRunner::ScopedScript script(std::ref(a));
        CDlgJudge d;
        d.m_iJudgeMode = mode;
        d.ShowPara();
        d.lEPara1->setText(QStringLiteral("4.5"));
        d.lEPara2->setText(mode == 0 ? QString() : QStringLiteral("28000"));
        // Mode 0 skips the field checks, so the empty frequency and the unreadable "x" both reach
        // the conversion and are stored as 0.
        d.lEPara3->setText(mode == 0 ? QStringLiteral("x") : QStringLiteral("9"));
        d.rBF2->setChecked(negative);
        d.btnOK->click();
        QVERIFY(a.messages.isEmpty());
        QCOMPARE(d.result(), int(QDialog::Accepted));
        if (mode == 1) {
            QCOMPARE(gCtrlInfo.m_fJudgeAmp, 4.5f);
            // 3.0 is the default, so the amplitude went to its own setting and 4.5 did not touch
            // the variance.
            QCOMPARE(gCtrlInfo.m_fJudgeVar, 3.0f);
            QCOMPARE(gCtrlInfo.m_bJudgeFlag, true);
            return;
        }
        QCOMPARE(gCtrlInfo.m_fJudgeVar, 4.5f);
        QCOMPARE(gCtrlInfo.m_fJudgeFreq, mode == 0 ? 0.0f : 28000.0f);
        QCOMPARE(gCtrlInfo.m_iJudgeStart, mode == 0 ? 0 : 9);
        // The flag holds the opposite of the second radio button: checking rBF2 stores false.
        QCOMPARE(gCtrlInfo.m_bJudgeFlag, !negative);
    }

    void judgeRefusalStoresNothing()
    {
        Answers a;
        DialogRunner::ScopedScript script(std::ref(a));
        CDlgJudge d;
        d.m_iJudgeMode = 2;
        d.ShowPara();
        d.lEPara1->setText(QStringLiteral("9.9"));
        // With two fields empty only one message may appear, and the 9.9 already typed must not be
        // stored: the checks come before the first assignment.
        d.lEPara2->clear();
        d.lEPara3->clear();
        d.btnOK->click();
        QVERIFY(a.messages.contains(QStringLiteral("请输入主频！")));
        QVERIFY(!a.messages.contains(QStringLiteral("请输入起点！")));
        QCOMPARE(gCtrlInfo.m_fJudgeVar, 3.0f);
        QVERIFY(d.result() != int(QDialog::Accepted));
    }

    void judgeKeypad_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("pad");
        QTest::addColumn<QString>("shown");
        // What the keypad returns is reformatted for its field: one decimal for the first two, so
        // 2.06 becomes 2.1, and a whole number for the origin, where 7.6 rounds to 8 rather than
        // being cut to 7.
        QTest::newRow("amplitude 12.34") << 1 << 1 << "12.34" << "幅值" << "12.3";
        QTest::newRow("variance in mode 0") << 0 << 1 << "2.06" << "方差" << "2.1";
        QTest::newRow("frequency in mode 2") << 2 << 2 << "30000" << "主频" << "30000.0";
        QTest::newRow("origin 7.6 rounds") << 2 << 3 << "7.6" << "起点" << "8";
        QTest::newRow("frequency in mode 0: no keypad") << 0 << 2 << "1" << "" << "35000.0";
        QTest::newRow("origin in mode 1: no keypad") << 1 << 3 << "1" << "" << "";
    }
    void judgeKeypad()
    {
        QFETCH(int, mode);
        QFETCH(int, field);
        QFETCH(QString, value);
        QFETCH(QString, pad);
        Answers a;
        a.padValue = value;
        DialogRunner::ScopedScript script(std::ref(a));
        CDlgJudge d;
        d.m_iJudgeMode = mode;
        d.ShowPara();
        QLineEdit *e = field == 1 ? d.lEPara1 : field == 2 ? d.lEPara2 : d.lEPara3;
        focusIn(e);
        // Comparing the whole list also proves that the keypad opened just once, or not at all
        // where the mode doesn't use the field.
        QCOMPARE(a.pads, pad.isEmpty() ? QStringList() : QStringList{pad});
        QTEST(e->text(), "shown");
    }

    // ---- legend ----
    void legendLayout()
    {
        // Each half is 200 wide and its 24-pixel boxes are centred in it: 100 - 12 = 88 and 300 -
        // 12 = 288. The labels are 100 apart, and a box begins 10 below its label.
        const CShowTuLi::Layout l = CShowTuLi::LayoutFor(400, 800);
        QCOMPARE(l.divider, 200);
        QCOMPARE(l.column[0], 88);
        QCOMPARE(l.column[1], 288);
        QCOMPARE(QVector<int>(l.heading, l.heading + 4), (QVector<int>{100, 134, 168, 202}));
        QCOMPARE(QVector<int>(l.label, l.label + 4), (QVector<int>{300, 400, 500, 600}));
        // This form of QRect includes both corners, so x 88 to 111 is 24 pixels and y 310 to 365
        // is 56.
        QCOMPARE(l.box[0][0], QRect(QPoint(88, 310), QPoint(111, 365)));
        QCOMPARE(l.box[1][3], QRect(QPoint(288, 610), QPoint(311, 665)));
    }

    void legendPixels()
    {
        CShowTuLi w;
        // The same size as in legendLayout, so the probe points can be read off the rectangles
        // checked there; (100, 340), for example, lies inside the first box on the left.
        w.resize(400, 800);
        QImage img(400, 800, QImage::Format_RGB32);
        // Cyan is not a legend colour, so a spot the widget failed to paint would not pass for
        // white.
        img.fill(Qt::cyan);
        w.render(&img);
        LegacyFixture::savePng(img, QStringLiteral("legend"));
        // Inside the class-1 boxes: green for I, grey for K; the other classes alike on both sides.
        QCOMPARE(img.pixelColor(100, 340), QColor(0, 128, 0));
        QCOMPARE(img.pixelColor(300, 340), QColor(128, 128, 128));
        QCOMPARE(img.pixelColor(100, 440), QColor(255, 255, 0));
        QCOMPARE(img.pixelColor(300, 540), QColor(128, 64, 64));
        QCOMPARE(img.pixelColor(100, 640), QColor(255, 0, 0));
        // The box is 24 pixels wide, its outline black; outside it white; the divider black.
        QCOMPARE(img.pixelColor(88, 340), QColor(0, 0, 0));
        QCOMPARE(img.pixelColor(111, 340), QColor(0, 0, 0));
        QCOMPARE(img.pixelColor(112, 340), QColor(255, 255, 255));
        QCOMPARE(img.pixelColor(100, 365), QColor(0, 0, 0));
        QCOMPARE(img.pixelColor(100, 366), QColor(255, 255, 255));
        QCOMPARE(img.pixelColor(200, 50), QColor(0, 0, 0));
        QCOMPARE(img.pixelColor(150, 50), QColor(255, 255, 255));
    }

    // ---- wait dialog ----
    void waitBar_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("start") << 0 << 5;
        QTest::newRow("95") << 95 << 100;
        // The bar moves by 5 and has 21 positions; from its maximum it starts over instead of
        // running past the end.
        QTest::newRow("100 wraps to 0, not 105") << 100 << 0;
    }
    void waitBar()
    {
        QFETCH(int, from);
        QTEST(CDlgWaitProgress::NextBarValue(from), "to");
    }

    void waitEndsWhenBothFlagsClear()
    {
        // Both flags are clear before exec() starts, yet the dialog must stay until its first
        // timer tick. Hence the lower limit on the elapsed time and the single step of the bar
        // from 0 to 5.
        bool a = false, b = false;
        CDlgWaitProgress d(QStringLiteral("正在处理"));
        QCOMPARE(d.windowTitle(), QStringLiteral("等待"));
        QCOMPARE(d.ui->lbShow->text(), QStringLiteral("正在处理"));
        QVERIFY(d.ui->pushButton->isHidden());
        // The dialog is given addresses, not values, so the flags must outlive it; here they are
        // declared first.
        d.SetWatchFlags(&a, &b);
        QElapsedTimer t;
        t.start();
        QCOMPARE(d.exec(), int(QDialog::Accepted));
        QVERIFY(t.elapsed() >= 90);
        QCOMPARE(d.ui->pBarProgress->value(), 5); // the first tick ended it
    }

    void waitRunsWhileAFlagIsSetOrMissing_data()
    {
        QTest::addColumn<bool>("second");
        QTest::newRow("one flag still set") << true;
        QTest::newRow("one flag not given") << false;
    }
    void waitRunsWhileAFlagIsSetOrMissing()
    {
        QFETCH(bool, second);
        bool a = false, b = true;
        CDlgWaitProgress d{QString()};
        d.SetWatchFlags(&a, second ? &b : nullptr);
        // Ticks are called by hand and no event loop runs, so their number is exact: 20 reach 100,
        // the 21st wraps to 0 and four more give 20.
        for (int i = 0; i < 25; ++i)
            d.OnTimer();
        QVERIFY(d.result() != int(QDialog::Accepted));
        QCOMPARE(d.ui->pBarProgress->value(), 20); // 0 .. 100 and round again
        QVERIFY(d.m_pTimer->isActive());
        b = false;
        d.OnTimer();
        // Clearing b ends the dialog only if it was given that flag. A missing pointer never
        // counts as clear, so the dialog then goes on waiting.
        QCOMPARE(d.result() == int(QDialog::Accepted), second);
    }
};

QTEST_MAIN(TestLegacySmallDialogs)
#include "tst_legacy_small_dialogs.moc"
