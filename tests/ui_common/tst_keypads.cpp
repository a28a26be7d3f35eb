// The two numeric keypads: key sequences and OK checks as tables, run on the key logic and on the
// real dialogs (buttons clicked, message boxes answered through the dialog seam).
#include "DialogTestUtil.h"

#include "ui_common/CDlgMsgBox.h"
#include "ui_common/CDlgNumKey.h"
#include "ui_common/DialogRunner.h"
#include "ui_common/KeypadLogic.h"
#include "ui_common/QDlgKeyNum.h"
#include "ui_common/frmMessageBox.h"

#include <QDoubleValidator>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>

using namespace DialogTest;

namespace {
// Keys as characters: digits, '.' point, '-' sign, '<' back, 'C' clear.
void pressNumKeyLogic(KeypadEdit &e, bool &first, const QString &keys)
{
    // The first-key flag is passed by reference and carries over from key to key, so a sequence
    // behaves like one session on the pad. Characters outside the list are skipped.
    for (QChar k : keys) {
        if (k.isDigit())
            NumKey::insertText(e, first, QString(k));
        else if (k == '.')
            NumKey::dot(e, first);
        else if (k == '-')
            NumKey::sign(e, first);
        else if (k == '<')
            NumKey::back(e, first);
        else if (k == 'C')
            NumKey::clear(e, first);
    }
}

// Maps a key character to the object name of its button. Anything not matched above the last line
// ends as BtnClear, whereas pressNumKeyLogic skips unknown characters, so shared tables must keep
// to the listed keys.
const char *keyName(QChar k)
{
    static const char *digits[] = {"Btn0", "Btn1", "Btn2", "Btn3", "Btn4", "Btn5", "Btn6", "Btn7", "Btn8", "Btn9"};
    if (k.isDigit())
        return digits[k.digitValue()];
    if (k == '.')
        return "BtnDot";
    if (k == '-')
        return "BtnSign";
    if (k == '<')
        return "BtnBack";
    return "BtnClear";
}

// Clicks go through the real buttons, so a disabled key does nothing, as for a user. A missing
// button records a failure, but QVERIFY2 returns only from this helper and the calling test runs
// on.
void pressKeys(QDialog *pad, const QString &keys)
{
    for (QChar k : keys) {
        QPushButton *b = button(pad, keyName(k));
        QVERIFY2(b, keyName(k));
        b->click();
    }
}

// Reads the visible entry, not the pad's stored value, so it also works before OK is pressed.
QString editText(QDialog *pad) { return pad->findChild<QLineEdit *>("EditValue")->text(); }

// Answers every message box with OK and keeps its text.
struct MessageCatcher
{
    QStringList texts;
    // A QPointer turns null when its dialog is destroyed, so a test can look at a box afterwards
    // without a dangling pointer.
    QList<QPointer<QDialog>> boxes;
    // Declared last so that the lists exist before the script can run and outlive it on
    // destruction. The lambda holds this, so a catcher must stay where it was built.
    DialogRunner::ScopedScript script{[this](QDialog *d) {
        boxes << d;
        auto *label = d->findChild<QLabel *>("labelMsg");
        // A box without the label still adds an empty text, so the number of texts equals the
        // number of boxes.
        texts << (label ? label->text() : QString());
        // The box's own OK button is clicked, so the result returned comes from its own handling.
        button(d, "BtnOK")->click();
        return d->result();
    }};
};

// Builds the state of a freshly opened pad: the prefilled text, wholly selected. The limit is set
// before the text so that it applies to the prefill too, and the selection comes last so that it
// covers what was kept.
KeypadEdit preselected(const QString &text, int maxLength)
{
    KeypadEdit e;
    e.maxLength = maxLength;
    e.setText(text);
    e.selectAll();
    return e;
}
} // namespace

// The key tables each run twice, on the plain logic and on the dialog's buttons, so a row that
// passes in one and fails in the other points to the wiring between them. The range checks are
// tested on the logic, with a few cases repeated through the dialog's OK.
class TestKeypads : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { gUseDesktopRect = 1; }

    // ---- CDlgNumKey ----------------------------------------------------------------------------

    void numKeySequence_data()
    {
        QTest::addColumn<QString>("prefill");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("expected");
        // A digit as first key replaces the prefilled value; later digits append.
        QTest::newRow("first digit replaces") << "12" << "5" << "5";
        QTest::newRow("later digits append") << "12" << "345" << "345";
        // The point does not replace as a digit does: it is added to the prefilled 12, and the 5
        // of the next row then goes on to 12.5.
        QTest::newRow("point first extends") << "12" << "." << "12.";
        QTest::newRow("point then digit keeps value") << "12" << ".5" << "12.5";
        QTest::newRow("point on a point") << "3.5" << "." << "3.5";
        QTest::newRow("point twice") << "" << "1..2" << "1.2";
        // The sign as first key drops the prefilled value and leaves a lone minus; a second press
        // takes that away, leaving an empty entry.
        QTest::newRow("sign first on prefilled") << "12" << "-" << "-";
        QTest::newRow("sign twice") << "12" << "--" << "";
        QTest::newRow("sign then digits") << "7" << "-42" << "-42";
        // After the first key the sign toggles a minus in front of the entry, wherever it is
        // pressed: 42 becomes -42, then 42 again.
        QTest::newRow("digits then sign") << "7" << "42-" << "-42";
        QTest::newRow("sign removes minus") << "7" << "42--" << "42";
        QTest::newRow("ninth digit refused") << "" << "123456789" << "12345678";
        // The minus counts towards the limit of eight, so the last digit is lost: 12345678 becomes
        // -1234567.
        QTest::newRow("sign on eight digits") << "" << "12345678-" << "-1234567";
        QTest::newRow("back on lone minus") << "12" << "-<" << "";
        // Back as first key removes one character, not the selected whole.
        QTest::newRow("back keeps point") << "3.5" << "<" << "3.";
        QTest::newRow("back on one char") << "7" << "<" << "";
        // Back also ends the first-key state: 35 becomes 3, and the 1 is appended instead of
        // replacing it.
        QTest::newRow("back then digit appends") << "35" << "<1" << "31";
        QTest::newRow("clear") << "77" << "C" << "";
        QTest::newRow("clear then digit") << "77" << "C9" << "9";
        // The prefill is cut to eight characters, which leaves no room for the point.
        QTest::newRow("prefill cut to eight") << "1234567890" << "." << "12345678";
    }
    void numKeySequence()
    {
        QFETCH(QString, prefill);
        QFETCH(QString, keys);
        QFETCH(QString, expected);
        KeypadEdit e = preselected(prefill, NumKey::kMaxLength);
        bool first = true;
        pressNumKeyLogic(e, first, keys);
        QCOMPARE(e.text, expected);
        // Every row presses at least one key, and even a refused one, such as a second point, must
        // end the first-key state.
        QVERIFY(!first);
    }

    // The same table on the dialog's buttons and its real line edit.
    void numKeyDialogKeys_data() { numKeySequence_data(); }
    void numKeyDialogKeys()
    {
        QFETCH(QString, prefill);
        QFETCH(QString, keys);
        QFETCH(QString, expected);
        CDlgNumKey pad(QStringLiteral("孔径"), prefill, 0, 0);
        // The sign key is off by default, and clicks on a disabled button are ignored, so both
        // keys are enabled before the table runs.
        pad.SetDotSignEnabled(true, true);
        QVERIFY(pad.m_bFirstKey);
        pressKeys(&pad, keys);
        QCOMPARE(editText(&pad), expected);
        QVERIFY(!pad.m_bFirstKey);
    }

    // A range of 0 to 0 means that no range was given: 12 passes there. The absolute limits still
    // apply, up to 99999, and down to -99999 with the sign allowed or to 0 without it.
    void numKeyCheck_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<float>("min");
        QTest::addColumn<float>("max");
        QTest::addColumn<bool>("sign");
        QTest::addColumn<int>("verdict");
        QTest::addColumn<float>("value");
        QTest::addColumn<QString>("normalised");
        // The verdicts travel as int in the table and are cast back where they are used.
        const int A = int(NumKey::Verdict::Accept), E = int(NumKey::Verdict::Empty),
                  R = int(NumKey::Verdict::OutOfRange), B = int(NumKey::Verdict::OutOfBounds);
        QTest::newRow("empty") << "" << 0.f << 0.f << false << E << 0.f << "";
        QTest::newRow("blank") << "   " << 0.f << 0.f << false << E << 0.f << "";
        // A leading point gets a 0 before it in the normalised text. Here nothing follows, so the
        // value is 0 and the text keeps its point.
        QTest::newRow("lone point is 0") << "." << 0.f << 0.f << false << A << 0.f << "0.";
        QTest::newRow("leading point") << ".5" << 0.f << 0.f << false << A << 0.5f << "0.5";
        QTest::newRow("minus point") << "-.5" << 0.f << 0.f << true << A << -0.5f << "-0.5";
        QTest::newRow("trimmed") << " 12 " << 0.f << 0.f << false << A << 12.f << "12";
        // Not a number: refused like an empty entry, never read as 0.
        QTest::newRow("lone minus") << "-" << -5.f << 5.f << true << E << 0.f << "-";
        QTest::newRow("minus inside") << "1-2" << 0.f << 0.f << true << E << 0.f << "1-2";
        QTest::newRow("letters") << "abc" << 0.f << 0.f << false << E << 0.f << "abc";
        QTest::newRow("comma") << "1,5" << 0.f << 0.f << false << E << 0.f << "1,5";
        QTest::newRow("nan") << "nan" << 0.f << 0.f << false << E << 0.f << "nan";
        QTest::newRow("inf") << "inf" << 0.f << 0.f << false << E << 0.f << "inf";
        // 1e39 is above the largest float, about 3.4e38, so it is refused like a text that is no
        // number.
        QTest::newRow("float overflow") << "1e39" << 0.f << 0.f << false << E << 0.f << "1e39";
        // Both bounds belong to the range. As a float, 0.1 is slightly more than the decimal 0.1,
        // so the entry must be compared as a float; as a double it would fall just below its own
        // bound.
        QTest::newRow("range low bound") << "0.1" << 0.1f << 8.f << false << A << 0.1f << "0.1";
        QTest::newRow("range high bound") << "8" << 0.1f << 8.f << false << A << 8.f << "8";
        QTest::newRow("above range") << "8.5" << 0.1f << 8.f << false << R << 8.5f << "8.5";
        QTest::newRow("below range") << "0.05" << 0.1f << 8.f << false << R << 0.05f << "0.05";
        QTest::newRow("point below range") << "." << 0.1f << 8.f << false << R << 0.f << "0.";
        QTest::newRow("absolute max passes") << "99999" << 0.f << 0.f << false << A << 99999.f << "99999";
        QTest::newRow("above absolute max") << "100000" << 0.f << 0.f << false << B << 100000.f << "100000";
        // Without the sign the lower limit is 0, so -5 is out of bounds even though no range was
        // given.
        QTest::newRow("negative without sign") << "-5" << 0.f << 0.f << false << B << -5.f << "-5";
        QTest::newRow("absolute min passes") << "-99999" << 0.f << 0.f << true << A << -99999.f << "-99999";
        QTest::newRow("below absolute min") << "-99999.5" << 0.f << 0.f << true << B << -99999.5f << "-99999.5";
        // 200000 breaks both the range and the absolute limit. The range is reported, since its
        // message names the permitted numbers.
        QTest::newRow("range before bounds") << "200000" << 0.f << 100.f << false << R << 200000.f << "200000";
        // Passing the range does not end the check: -3 lies within -5 to 5 but is refused because
        // the sign is not allowed.
        QTest::newRow("range allows bounds check") << "-3" << -5.f << 5.f << false << B << -3.f << "-3";
    }
    void numKeyCheck()
    {
        QFETCH(QString, text);
        QFETCH(float, min);
        QFETCH(float, max);
        QFETCH(bool, sign);
        QFETCH(int, verdict);
        QFETCH(float, value);
        QFETCH(QString, normalised);
        const NumKey::Check c = NumKey::check(text, min, max, sign);
        QCOMPARE(int(c.verdict), verdict);
        QCOMPARE(c.normalised, normalised);
        // The value is compared for the other three verdicts only; the 0 in the Empty rows just
        // fills the column.
        if (c.verdict != NumKey::Verdict::Empty)
            QCOMPARE(c.value, value);
    }

    void numKeyMessages_data()
    {
        QTest::addColumn<int>("verdict");
        QTest::addColumn<QString>("name");
        QTest::addColumn<float>("min");
        QTest::addColumn<float>("max");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << int(NumKey::Verdict::Empty) << "x" << 0.f << 0.f << false << "输入为空，请重新输入！";
        QTest::newRow("empty en") << int(NumKey::Verdict::Empty) << "x" << 0.f << 0.f << true
                                  << "The input is empty,please input again!";
        // The bounds are printed in short form: the float 0.1 as 0.1 and 8 without decimals.
        QTest::newRow("range") << int(NumKey::Verdict::OutOfRange) << "采样间隔" << 0.1f << 8.f << false
                               << "采样间隔的数值范围有误，请输入0.1到8之间的数!";
        QTest::newRow("range 100") << int(NumKey::Verdict::OutOfRange) << "发射脉宽" << 0.1f << 100.f << false
                                   << "发射脉宽的数值范围有误，请输入0.1到100之间的数!";
        QTest::newRow("range en") << int(NumKey::Verdict::OutOfRange) << "Sample Interval" << 0.1f << 8.f << true
                                  << "The Sample Interval value is invalid，please input 0.1-8!";
        // A name may contain a place marker of QString::arg. If name and bounds were filled in one
        // call after another, the %2 in the name would be replaced by a bound and a%2b would read
        // a0b.
        QTest::newRow("name with marker") << int(NumKey::Verdict::OutOfRange) << "a%2b" << 0.f << 80.f << false
                                          << "a%2b的数值范围有误，请输入0到80之间的数!";
        QTest::newRow("bounds") << int(NumKey::Verdict::OutOfBounds) << "x" << 0.f << 0.f << false
                                << "输入的数值范围有误，请重新输入！";
        QTest::newRow("bounds en") << int(NumKey::Verdict::OutOfBounds) << "x" << 0.f << 0.f << true
                                   << "Input value range is wrong,please input again!";
        // An accepted entry has no message.
        QTest::newRow("accept") << int(NumKey::Verdict::Accept) << "x" << 0.f << 0.f << false << "";
    }
    void numKeyMessages()
    {
        QFETCH(int, verdict);
        QFETCH(QString, name);
        QFETCH(float, min);
        QFETCH(float, max);
        QFETCH(bool, english);
        QFETCH(QString, message);
        QCOMPARE(NumKey::message(NumKey::Verdict(verdict), name, min, max, english), message);
    }

    // A refused OK shows one message box and leaves the keypad open with the entry unchanged.
    void numKeyOkOnDialog_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("prefill");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("message");
        QTest::newRow("accept") << 0 << "7.5" << true << "";
        QTest::newRow("empty") << 0 << "" << false << "输入为空，请重新输入！";
        QTest::newRow("not a number") << 0 << "1-2" << false << "输入为空，请重新输入！";
        QTest::newRow("range") << 0 << "9" << false << "采样间隔的数值范围有误，请输入0.1到8之间的数!";
        // Only the sentence follows the language; the name appears as the caller passed it.
        QTest::newRow("range en") << 1 << "9" << false << "The 采样间隔 value is invalid，please input 0.1-8!";
        QTest::newRow("empty en") << 1 << " " << false << "The input is empty,please input again!";
    }
    void numKeyOkOnDialog()
    {
        QFETCH(int, language);
        QFETCH(QString, prefill);
        QFETCH(bool, accepted);
        QFETCH(QString, message);
        GlobalsGuard guard;
        gLanguage = language;
        // The message box opens while the click on OK is still running, so the catcher must be in
        // place before it.
        MessageCatcher catcher;
        CDlgNumKey pad(QStringLiteral("采样间隔"), prefill, 0.1f, 8.0f);
        pad.show();
        button(&pad, "BtnNumKeyOK")->click();
        QCOMPARE(pad.result(), accepted ? 1 : 0);
        // Result 0 alone cannot tell a refused OK from a closed pad, so the visibility is checked
        // as well.
        QCOMPARE(pad.isVisible(), !accepted);
        QCOMPARE(editText(&pad), prefill);
        if (accepted) {
            QVERIFY(catcher.texts.isEmpty());
            QCOMPARE(pad.m_fValue, prefill.toFloat());
        } else {
            QCOMPARE(catcher.texts, QStringList{message});
            // The box may already be destroyed by now, and then the pointer is null. If it still
            // exists it must be a CDlgMsgBox.
            QVERIFY(qobject_cast<CDlgMsgBox *>(catcher.boxes.value(0).data()) || catcher.boxes.value(0).isNull());
        }
    }

    // The whole use as a screen makes it: keys, a refused entry, a corrected one, OK.
    void numKeyScriptedUse()
    {
        // The range is 0 to 80, so 95 is refused and 80, the upper bound itself, is taken.
        CDlgNumKey pad(QStringLiteral("噪声档"), QStringLiteral("12"), 0, 80);
        pad.SetDotSignEnabled(false, false);
        QVERIFY(!button(&pad, "BtnDot")->isEnabled());
        QVERIFY(!button(&pad, "BtnSign")->isEnabled());
        QStringList messages;
        // The script is called for the pad first and, from within its OK click, again for the
        // message box. The box is recognised by its type and answered with 1 directly, without a
        // click.
        DialogRunner::ScopedScript script([&](QDialog *d) {
            if (auto *box = qobject_cast<CDlgMsgBox *>(d)) {
                messages << box->findChild<QLabel *>("labelMsg")->text();
                return 1;
            }
            pressKeys(d, "95");
            button(d, "BtnNumKeyOK")->click(); // 95: out of range, stays open
            // The refused entry can still be edited. The point key is disabled here, so its click
            // does nothing, and the C that follows clears the entry before 80 is typed.
            pressKeys(d, "<<.");
            pressKeys(d, "C80");
            button(d, "BtnNumKeyOK")->click();
            return d->result();
        });
        // exec returns what the script returned, which is the pad's own result after the second
        // OK.
        QCOMPARE(DialogRunner::exec(&pad), 1);
        QCOMPARE(pad.m_fValue, 80.0f);
        QCOMPARE(pad.m_strValue, QString("80"));
        QCOMPARE(messages, QStringList{"噪声档的数值范围有误，请输入0到80之间的数!"});
    }

    void numKeyCaptions_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QStringList>("captions"); // clear, back, cancel, OK
        QTest::newRow("zh") << 0 << "输入孔径的值为：" << QStringList{"清除", "后退", "取消", "确定"};
        QTest::newRow("en") << 1 << "The 孔径 input value is：" << QStringList{"Clear", "Back", "Cancel", "OK"};
    }
    void numKeyCaptions()
    {
        QFETCH(int, language);
        QFETCH(QString, prompt);
        QFETCH(QStringList, captions);
        GlobalsGuard guard;
        // The language is set before the pad is built, as the captions are read straight after
        // construction.
        gLanguage = language;
        CDlgNumKey pad(QStringLiteral("孔径"), QStringLiteral("800"), 0, 0);
        QCOMPARE(pad.windowTitle(), QString("孔径"));
        QCOMPARE(pad.findChild<QLabel *>("DlgTitleBarTitle")->text(), QString("孔径"));
        QCOMPARE(pad.findChild<QLabel *>("label")->text(), prompt);
        // Same order as the captions in the table; the two are matched by index.
        const char *names[] = {"BtnClear", "BtnBack", "BtnNumKeyCancel", "BtnNumKeyOK"};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(button(&pad, names[i])->text(), captions[i]);
        // Defaults: point allowed, sign not; the value pre-selected.
        QVERIFY(button(&pad, "BtnDot")->isEnabled());
        QVERIFY(!button(&pad, "BtnSign")->isEnabled());
        // The prefilled value is fully selected, the state that preselected builds for the logic
        // tests.
        QCOMPARE(pad.findChild<QLineEdit *>("EditValue")->selectedText(), QString("800"));
        button(&pad, "BtnNumKeyCancel")->click();
        QCOMPARE(pad.result(), 0);
    }

    // ---- QDlgKeyNum ----------------------------------------------------------------------------

    void keyNumSequence_data()
    {
        // This pad starts from a number shown with a fixed count of decimals, and edits pass a
        // validator. Without decimals it takes up to ten characters, not eight.
        QTest::addColumn<float>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first digit replaces") << 192.f << 0 << "1" << "1";
        QTest::newRow("three digits") << 192.f << 0 << "255" << "255";
        QTest::newRow("eleventh refused") << 0.f << 0 << "12345678901" << "1234567890";
        // The validator allows two decimals, so the 4 is refused and the entry stays at 1.23.
        QTest::newRow("third decimal refused") << 0.f << 2 << "1.234" << "1.23";
        QTest::newRow("second point refused") << 0.f << 2 << "1..5" << "1.5";
        // Back removes the whole selection here, whereas on the other pad it takes one character.
        QTest::newRow("back on selection") << 192.f << 0 << "<" << "";
        QTest::newRow("back one char") << 192.f << 0 << "12<" << "1";
        QTest::newRow("clear") << 192.f << 0 << "C" << "";
        QTest::newRow("clear then digits") << 192.f << 0 << "C10" << "10";
        QTest::newRow("sign does nothing") << 192.f << 0 << "-" << "192";
        // The ignored sign must not drop the selection either: the 7 still replaces 192 instead of
        // giving 1927.
        QTest::newRow("sign keeps selection") << 192.f << 0 << "-7" << "7";
        // No key is pressed: this row checks the text the pad opens with.
        QTest::newRow("fixed decimals shown") << 1.5f << 2 << "" << "1.50";
    }
    void keyNumSequence()
    {
        QFETCH(float, value);
        QFETCH(int, decimals);
        QFETCH(QString, keys);
        QFETCH(QString, expected);
        QDoubleValidator validator;
        // The C locale makes the point the decimal separator whatever the system's language is.
        validator.setLocale(QLocale::c());
        validator.setDecimals(decimals);
        KeypadEdit e = preselected(KeyNum::format(value, decimals), KeyNum::kMaxLength);
        // The sign has no branch, so it changes neither text nor selection, as the table expects
        // of the dialog's sign button.
        for (QChar k : keys) {
            if (k.isDigit() || k == '.')
                KeyNum::insertKeyText(e, QString(k), &validator, false);
            else if (k == '<')
                KeyNum::back(e, &validator);
            else if (k == 'C')
                KeyNum::clear(e);
        }
        QCOMPARE(e.text, expected);
    }

    void keyNumDialogKeys_data() { keyNumSequence_data(); }
    void keyNumDialogKeys()
    {
        QFETCH(float, value);
        QFETCH(int, decimals);
        QFETCH(QString, keys);
        QFETCH(QString, expected);
        // The maximum is 9999, yet the table expects 1234567890 to stay in the entry: the range is
        // not applied while typing, only on OK.
        QDlgKeyNum pad(QStringLiteral("IP:"), value, 0, 9999, decimals);
        pressKeys(&pad, keys);
        QCOMPARE(editText(&pad), expected);
    }

    // On refusal the message gives the range, its bounds printed with the pad's count of decimals.
    // The value column holds what was read even when it is refused, such as 256.
    void keyNumCheck_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<float>("min");
        QTest::addColumn<float>("max");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<bool>("english");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<float>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("255 passes") << "255" << 0.f << 255.f << 0 << false << true << 255.f << "";
        QTest::newRow("0 passes") << "0" << 0.f << 255.f << 0 << false << true << 0.f << "";
        // An empty entry is read as 0, so it passes only where the range includes 0; with 1 to 255
        // it is refused.
        QTest::newRow("empty reads 0") << "" << 0.f << 255.f << 0 << false << true << 0.f << "";
        QTest::newRow("256 refused") << "256" << 0.f << 255.f << 0 << false << false << 256.f << "请输入数值 0-255";
        QTest::newRow("256 refused en") << "256" << 0.f << 255.f << 0 << true << false << 256.f << "Input between 0-255";
        QTest::newRow("empty below range") << "" << 1.f << 255.f << 0 << false << false << 0.f << "请输入数值 1-255";
        QTest::newRow("bounds with decimals") << "11" << 0.5f << 10.f << 2 << false << false << 11.f
                                              << "请输入数值 0.50-10.00";
        // With -1 the bounds are printed in their shortest form, 0.5-10, rather than with fixed
        // decimals.
        QTest::newRow("general format") << "11" << 0.5f << 10.f << -1 << false << false << 11.f << "请输入数值 0.5-10";
        // Texts a desktop keyboard can type past the validator: refused, not taken as 0.
        QTest::newRow("group separator") << "12,345" << 0.f << 255.f << 0 << false << false << 0.f << "请输入数值 0-255";
        QTest::newRow("trailing comma") << "1," << 0.f << 255.f << 0 << true << false << 0.f << "Input between 0-255";
        // Blanks are read like an empty entry, unlike the comma texts above, which are refused
        // although 0 would lie in the range.
        QTest::newRow("blank reads 0") << " " << 0.f << 255.f << 0 << false << true << 0.f << "";
    }
    void keyNumCheck()
    {
        QFETCH(QString, text);
        QFETCH(float, min);
        QFETCH(float, max);
        QFETCH(int, decimals);
        QFETCH(bool, english);
        QFETCH(bool, accepted);
        QFETCH(float, value);
        QFETCH(QString, message);
        // The fifth argument turns key-text mode on or off. It is off here and on in the last
        // check, where even the refused rows must be accepted.
        const KeyNum::Check c = KeyNum::check(text, min, max, decimals, false, english);
        QCOMPARE(c.accepted, accepted);
        QCOMPARE(c.value, value);
        QCOMPARE(c.message, message);
        // Key-text mode checks nothing.
        QVERIFY(KeyNum::check(text, min, max, decimals, true, english).accepted);
    }

    // 255 passes; 256 shows a notice (which deletes itself) and restores "192".
    void keyNumAddressPart()
    {
        QList<QPointer<QDialog>> boxes;
        QStringList texts;
        bool cancelShown = false;
        QString afterRefusal;
        int resultAfterRefusal = -1;
        // The variables captured by reference are declared before the script, so they outlive it.
        // Pressing OK on the pad calls the script again for the notice, which the first branch
        // handles.
        DialogRunner::ScopedScript script([&](QDialog *d) {
            if (qobject_cast<frmMessageBox *>(d)) {
                boxes << d;
                // The text is read before the click, since the notice may be gone once it is
                // closed.
                texts << d->findChild<QLabel *>("labelMsg")->text();
                // Stays true once any notice has shown its Cancel button.
                cancelShown = cancelShown || !button(d, "BtnCancel")->isHidden();
                button(d, "BtnOK")->click();
                return d->result();
            }
            pressKeys(d, "256");
            button(d, "BtnNumKeyOK")->click();
            // Taken before further keys are pressed, to catch the restored value and the pad's
            // result while it is still open.
            afterRefusal = editText(d);
            resultAfterRefusal = d->result();
            // 256 lies one above the range and 255 is its upper bound, so the two entries test
            // both sides of the limit.
            pressKeys(d, "C255");
            button(d, "BtnNumKeyOK")->click();
            return d->result();
        });
        QDlgKeyNum pad(QStringLiteral("IP:"), 192, 0, 255, 0);
        QCOMPARE(editText(&pad), QString("192"));
        QCOMPARE(pad.findChild<QLineEdit *>("EditValue")->selectedText(), QString("192"));
        QCOMPARE(DialogRunner::exec(&pad), 1);
        QCOMPARE(pad.m_fValue, 255.0f);
        QCOMPARE(texts, QStringList{"请输入数值 0-255"});
        QCOMPARE(boxes.size(), 1);
        // Null means that the notice was destroyed, not merely closed.
        QVERIFY(boxes[0].isNull());
        QVERIFY(!cancelShown);
        QCOMPARE(afterRefusal, QString("192"));
        QCOMPARE(resultAfterRefusal, 0);
    }

    // The prompt appears for language 1 only, whereas the captions are Chinese for 0 and English
    // for the other two values tested.
    void keyNumCaptions_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QStringList>("captions"); // OK, cancel, clear, back
        QTest::newRow("zh") << 0 << "" << QStringList{"确定", "退出", "清除", "退格"};
        QTest::newRow("en") << 1 << "The input value is：" << QStringList{"OK", "Cancel", "Clear", "Back"};
        QTest::newRow("other") << 2 << "" << QStringList{"OK", "Cancel", "Clear", "Back"};
    }
    void keyNumCaptions()
    {
        QFETCH(int, language);
        QFETCH(QString, prompt);
        QFETCH(QStringList, captions);
        GlobalsGuard guard;
        gLanguage = language;
        QDlgKeyNum pad(QStringLiteral("IP:"), 10, 0, 255, 0);
        QCOMPARE(pad.findChild<QLabel *>("DlgTitleBarTitle")->text(), QString("IP:"));
        QCOMPARE(pad.findChild<QLabel *>("label_2")->text(), prompt);
        // Order of this table's captions, OK first, which differs from the table of the other pad.
        const char *names[] = {"BtnNumKeyOK", "BtnNumKeyCancel", "BtnClear", "BtnBack"};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(button(&pad, names[i])->text(), captions[i]);
        // No decimals: the point key is blank and dead.
        QCOMPARE(button(&pad, "BtnDot")->text(), QString());
        QVERIFY(!button(&pad, "BtnDot")->isEnabled());
        // The window has no system frame, so the title is checked on the label inside the dialog.
        QVERIFY(pad.windowFlags() & Qt::FramelessWindowHint);
        button(&pad, "BtnNumKeyCancel")->click();
        QCOMPARE(pad.result(), 0);
    }

    void keyNumKeyTextMode()
    {
        QDlgKeyNum pad(QStringLiteral("档位"), 0, 0, 1, 0);
        QStringList texts;
        // Twelve texts in key order: 0 to 9 for the digits, 10 for the point and 11 for back. The
        // empty fourth one disables its key, Btn3.
        for (int i = 0; i < 12; ++i)
            texts << (i == 3 ? QString() : QString("K%1").arg(i));
        pad.SetKeyTexts(texts);
        QVERIFY(!button(&pad, "Btn3")->isEnabled());
        QVERIFY(button(&pad, "Btn4")->isEnabled());
        QCOMPARE(button(&pad, "BtnDot")->text(), QString("K10"));
        QCOMPARE(button(&pad, "BtnBack")->text(), QString("K11"));
        // The caption replaces the whole entry; OK takes it without a range check.
        button(&pad, "Btn5")->click();
        button(&pad, "Btn7")->click();
        QCOMPARE(editText(&pad), QString("K7"));
        // K7 is no number and the range is 0 to 1, so OK could not pass a numeric check. The text
        // is handed over in m_strValue.
        button(&pad, "BtnNumKeyOK")->click();
        QCOMPARE(pad.result(), 1);
        QCOMPARE(pad.m_strValue, QString("K7"));
    }

    void keyNumMaxLength()
    {
        QDlgKeyNum pad(QStringLiteral("值"), 12, 0, 1e9f, 0);
        // The shorter limit is set after construction and must hold for later keys: 9 replaces the
        // selected 12, 8 and 7 follow, and the rest is refused.
        pad.SetMaxLength(3);
        pressKeys(&pad, "98765");
        QCOMPARE(editText(&pad), QString("987"));
    }
};

// QTEST_MAIN defines main, so each of the two test files makes its own program. The moc file is
// included below it because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestKeypads)
#include "tst_keypads.moc"
