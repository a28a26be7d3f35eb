// Behaviour of both on-screen keyboards: keys, latches, modes, length bounds, result, pinyin pages
// on a small table set, and the shipped tables.
#include "KeyboardTestSupport.h"
#include "core/Globals.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QTimer>
#include <QWidget>
#include <QtTest>

namespace {
// Plain ints, so that they can stand beside character literals in the QList<int> key sequences of
// the data tables.
constexpr int Backspace = KeyboardKeys::Backspace;
constexpr int Enter = KeyboardKeys::Enter;
constexpr int Shift = KeyboardKeys::Shift;
constexpr int Caps = KeyboardKeys::CapsLock;
constexpr int Lang = KeyboardKeys::LanguageChange;
constexpr int Close = KeyboardKeys::Close;

// Found by object name, the same in both keyboards. findChild gives null for an unknown name and
// the callers dereference at once, so a renamed widget crashes the test instead of failing a
// comparison.
QLineEdit *valueEdit(QWidget *kb) { return kb->findChild<QLineEdit *>(QStringLiteral("valueEdit")); }
QLineEdit *syllableEdit(QWidget *kb) { return kb->findChild<QLineEdit *>(QStringLiteral("lineEdit")); }

// Letter keys carry the codes of the capitals, so each letter is upper-cased before it is sent:
// "ni" goes out as 78 and 73. A lower-case code such as 97 is an unknown id and does nothing. Case
// is decided by the latches, not by the code.
void typeLetters(KeyboardDialog *kb, const QString &letters)
{
    for (QChar c : letters)
        kb->keyPressed(c.toUpper().unicode());
}

// Holds ten entries in button order, blank ones included, so index i belongs to font_(i+1).
QStringList captions(QWidget *kb)
{
    QStringList list;
    for (int i = 1; i <= 10; ++i)
        list << button(kb, QStringLiteral("font_%1").arg(i))->text();
    return list;
}

// Counts enabled buttons, not words: before any search all ten are enabled and blank, and after a
// pick none is.
int enabledCandidates(QWidget *kb)
{
    int n = 0;
    for (int i = 1; i <= 10; ++i)
        n += button(kb, QStringLiteral("font_%1").arg(i))->isEnabled() ? 1 : 0;
    return n;
}

// Declares the column only. The calling _data slot adds the rows, and a test without rows under
// its columns would not run.
void addKinds()
{
    QTest::addColumn<QString>("kind");
}
} // namespace

// Drives the keyboards through keyPressed(), barPressed() and button clicks, then reads back the
// edits, captions, page numbers and dialog result. QtTest calls a slot once for each row of the
// matching _data slot, with init() before each call. Several _data slots forward to
// groupIds_data(), so those tests run for both keyboards. BoxRecorder answers message boxes, which
// would otherwise block in a modal loop; its count also shows whether a warning came up.
class TestKeyboard : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        gKeyboardEnglish = 0;
        PinyinTableFile::setRoot(QStringLiteral(":/testtables/"));
    }
    // Runs before every row. Some tests set gKeyboardEnglish to 1 or move the table root and leave
    // it so, and a failing check returns from its slot at once; resetting here keeps that from
    // reaching the next test.
    void init()
    {
        gKeyboardEnglish = 0;
        PinyinTableFile::setRoot(QStringLiteral(":/testtables/"));
    }

    // The language key switched off (the New dialog's pile name) looks off: its face differs from a
    // live key's in both themes.
    void disabledLanguageKeyLooksOff_data()
    {
        QTest::addColumn<int>("style");
        QTest::newRow("white") << 0;
        QTest::newRow("black") << 1;
    }
    // Samples one pixel of the language key while it is live and again after it is disabled, then
    // compares the two colours.
    void disabledLanguageKeyLooksOff()
    {
        QFETCH(int, style);
        // init() does not reset gStyle, so the test keeps the old value itself.
        const int before = gStyle;
        gStyle = style;
        keyboard kb{QString(), QString()};
        kb.show();
        QVERIFY(QTest::qWaitForWindowExposed(&kb));
        QPushButton *lang = button(&kb, QStringLiteral("key_LangueChange"));
        QVERIFY(lang);
        // Centred, four pixels below the top edge. Both grabs read the same spot, so a difference
        // comes from the key's state and not from the position.
        const QPoint spot(lang->width() / 2, 4);
        const QColor live = lang->grab().toImage().pixelColor(spot);
        kb.SetLangueChangeEnabled(false);
        // Handles pending events first, so that the second grab shows the key in its disabled
        // state.
        QCoreApplication::processEvents();
        const QColor off = lang->grab().toImage().pixelColor(spot);
        // Put back ahead of the last two checks, because a failing QVERIFY leaves the slot
        // immediately.
        gStyle = before;
        QVERIFY(!lang->isEnabled());
        // Sum of the three channel differences, which must exceed 30: grey 200 against grey 185
        // gives 45 and passes, against grey 190 gives exactly 30 and fails. A failure prints both
        // colour names.
        QVERIFY2(qAbs(live.red() - off.red()) + qAbs(live.green() - off.green()) + qAbs(live.blue() - off.blue()) > 30,
                 qPrintable(live.name() + QLatin1Char(' ') + off.name()));
    }

    // --- keys --------------------------------------------------------------------------------
    void keyIds_data()
    {
        // Each row is a key sequence and the text it must leave in the value edit, starting from
        // an empty one.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("text");
        for (const char *kind : {"keyboard", "bigKeyboard"}) {
            const QString k = QLatin1String(kind);
            QTest::addRow("%s digits", kind) << k << QList<int>{'1', '2', '0', '9'} << "1209";
            // The sequence starts with 0, so ")" comes first and "(" last. The faces are the
            // keyboard's own: 4, 5, 7 and 8 give ~ [ - ] and not the symbols of a US layout.
            QTest::addRow("%s shifted digits", kind)
                << k << QList<int>{Shift, '0', '1', '2', '3', '4', '5', '6', '7', '8', '9'} << ")!@#~[^-](";
            QTest::addRow("%s letters", kind) << k << QList<int>{'H', 'I'} << "hi";
            // Code 58 is the colon's, yet the plain key gives ";" and the shifted one "=". Comma
            // turns into "+" and minus into "_".
            QTest::addRow("%s form symbols", kind) << k << QList<int>{44, 45, 58, Shift, 44, 45, 58} << ",-;+_=";
            // No button in the key group carries these codes, but keyPressed() still maps them,
            // one character for each code.
            QTest::addRow("%s keyless codes", kind)
                << k << QList<int>{34, 46, 47, 61, 123, 125, 180, 0x01001124} << "'./=[]`\\";
            QTest::addRow("%s keyless codes shifted", kind)
                << k << QList<int>{Shift, 34, 46, 47, 61, 123, 125, 180, 0x01001124} << "\">?+{}~|";
            // Includes 97, the code of a lower-case letter, and the two paging ids, which belong
            // to the candidate bar. The closing 'A' shows that the keyboard still takes keys and
            // that no latch was changed on the way.
            QTest::addRow("%s unknown ids do nothing", kind)
                << k << QList<int>{0, 33, 91, 97, 200, -5, 0x01000004, 0x01000013, 0x01000015, 'A'} << "a";
            QTest::addRow("%s space inserts a blank", kind) << k << QList<int>{'A', 32, 'B'} << "a b";
            // a, b, then b removed, then c. The edit ends as "ac" while three characters were
            // inserted.
            QTest::addRow("%s backspace", kind) << k << QList<int>{'A', 'B', Backspace, 'C'} << "ac";
        }
    }
    void keyIds()
    {
        QFETCH(QString, kind);
        QFETCH(QList<int>, keys);
        QFETCH(QString, text);
        auto kb = makeKeyboard(kind);
        QStringList inserted;
        // Collects every inserted piece, to be compared with the text that ends up in the edit.
        connect(kb.get(), &KeyboardDialog::SendInputMessage, this, [&](const QString &s) { inserted << s; });
        for (int key : keys)
            kb->keyPressed(key);
        QCOMPARE(valueEdit(kb.get())->text(), text);
        // Deleting sends no message, so the one row with Backspace still reports "abc" although
        // the edit holds "ac". In the other rows the joined messages equal the text.
        QCOMPARE(inserted.join(QString()), keys.contains(Backspace) ? QStringLiteral("abc") : text);
    }

    // Also supplies the rows of the other tests that only need both keyboards; a row added here
    // runs in all of them.
    void groupIds_data() { addKinds(); QTest::newRow("keyboard") << "keyboard"; QTest::newRow("big") << "bigKeyboard"; }
    void groupIds()
    {
        QFETCH(QString, kind);
        auto kb = makeKeyboard(kind);
        // Object names are case-sensitive and mix "key_" with "Key_". QButtonGroup::id() gives -1
        // for a button outside the group, so a key left out of the group fails here as well.
        const struct { const char *name; int id; } keys[] = {
            {"key_0", 48}, {"key_9", 57}, {"key_A", 65}, {"key_Z", 90}, {"Key_Comma", 44}, {"key_minus", 45},
            {"Key_Colon", 58}, {"key_Space", 32}, {"key_Backspace", 0x01000003}, {"key_Enter", 0x01000005},
            {"key_Shift", 0x01000020}, {"key_Cap_Lock", 0x01000024}, {"key_LangueChange", 0x01000021},
            {"Key_Close", 0x010000CE},
        };
        for (const auto &k : keys)
            QCOMPARE(kb->KeyGroup()->id(button(kb.get(), QLatin1String(k.name))), k.id);
        // Ten digits, 26 letters, and the ten other keys listed above from Key_Comma to Key_Close.
        QCOMPARE(kb->KeyGroup()->buttons().size(), 10 + 26 + 10);
        // The bar reuses ids of the digit keys: font_1 has 48 like key_0, and font_10 has 57 like
        // key_9. That is why candidates need their own group and go through barPressed() instead
        // of keyPressed().
        const struct { const char *name; int id; } bar[] = {
            {"font_1", 48}, {"font_10", 57}, {"listUp", 0x01000013}, {"listDown", 0x01000015}};
        for (const auto &k : bar)
            QCOMPARE(kb->CandidateGroup()->id(button(kb.get(), QLatin1String(k.name))), k.id);
        // A click on the button reaches the keyboard through the group.
        button(kb.get(), QStringLiteral("key_7"))->click();
        QCOMPARE(kb->GetText(), QStringLiteral("7"));
        // Shipped states: no comma, no colon, no space key.
        QVERIFY(button(kb.get(), QStringLiteral("Key_Comma"))->isHidden());
        QVERIFY(button(kb.get(), QStringLiteral("Key_Colon"))->isHidden());
        // Only the button is disabled. keyPressed(32) still works, and other tests rely on it.
        QVERIFY(!button(kb.get(), QStringLiteral("key_Space"))->isEnabled());
    }

    // A letter is a capital when exactly one of Caps and Shift is on; both together cancel out to
    // lower case. The key caption follows the same rule.
    void capsShiftMode_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("caps");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<bool>("pinyin");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("syllable");
        QTest::addColumn<QString>("caption");
        for (const char *kind : {"keyboard", "bigKeyboard"}) {
            const QString k = QLatin1String(kind);
            QTest::addRow("%s plain english", kind) << k << false << false << false << "a" << "" << "a";
            QTest::addRow("%s shift english", kind) << k << false << true << false << "A" << "" << "A";
            QTest::addRow("%s caps english", kind) << k << true << false << false << "A" << "" << "A";
            QTest::addRow("%s caps shift english", kind) << k << true << true << false << "a" << "" << "a";
            // Pinyin collects a letter into the syllable only with both latches off. Any latch
            // sends it straight to the value edit, even Caps with Shift, where the letter comes
            // out in lower case again.
            QTest::addRow("%s plain pinyin", kind) << k << false << false << true << "" << "a" << "a";
            QTest::addRow("%s shift pinyin", kind) << k << false << true << true << "A" << "" << "A";
            QTest::addRow("%s caps pinyin", kind) << k << true << false << true << "A" << "" << "A";
            QTest::addRow("%s caps shift pinyin", kind) << k << true << true << true << "a" << "" << "a";
        }
    }
    void capsShiftMode()
    {
        QFETCH(QString, kind);
        QFETCH(bool, caps);
        QFETCH(bool, shift);
        QFETCH(bool, pinyin);
        QFETCH(QString, text);
        QFETCH(QString, syllable);
        QFETCH(QString, caption);
        BoxRecorder boxes;
        auto kb = makeKeyboard(kind);
        // The latches go on before the language key is pressed, so the pinyin rows also check that
        // they survive the change of mode.
        if (caps)
            kb->keyPressed(Caps);
        if (shift)
            kb->keyPressed(Shift);
        if (pinyin)
            kb->keyPressed(Lang);
        QCOMPARE(kb->IsCaps(), caps);
        QCOMPARE(kb->IsShift(), shift);
        QCOMPARE(kb->InputMode(), pinyin ? 1 : 0);
        QCOMPARE(button(kb.get(), QStringLiteral("key_A"))->text(), caption);
        kb->keyPressed('A');
        QCOMPARE(valueEdit(kb.get())->text(), text);
        QCOMPARE(syllableEdit(kb.get())->text(), syllable);
        // Digits follow Shift alone. With Caps only the key still reads "1"; with Caps and Shift
        // it reads "!", although the letters are back in lower case.
        QCOMPARE(button(kb.get(), QStringLiteral("key_1"))->text(), shift ? QStringLiteral("!") : QStringLiteral("1"));
        // The captions of the latch keys themselves must not change case along with the letters.
        QCOMPARE(button(kb.get(), QStringLiteral("key_Shift"))->text(), QStringLiteral("Shift"));
        QCOMPARE(button(kb.get(), QStringLiteral("key_Cap_Lock"))->text(), QStringLiteral("CapLock"));
        QVERIFY(boxes.boxes.isEmpty());
    }

    void latchesStay_data() { groupIds_data(); }
    // Shift works as a latch, not for one key only: it stays on until pressed again, and Caps
    // likewise.
    void latchesStay()
    {
        QFETCH(QString, kind);
        auto kb = makeKeyboard(kind);
        kb->keyPressed(Shift);
        kb->keyPressed('2');
        kb->keyPressed('3');
        kb->keyPressed('Q');
        // One press of Shift covers all three keys: 2 gives "@", 3 gives "#", and the letter is a
        // capital.
        QCOMPARE(kb->GetText(), QStringLiteral("@#Q"));
        QVERIFY(kb->IsShift());
        kb->keyPressed(Shift);
        kb->keyPressed('2');
        kb->keyPressed(Caps);
        kb->keyPressed('Q');
        kb->keyPressed('W');
        // With Shift off again the 2 is a plain digit; Caps then holds for both Q and W.
        QCOMPARE(kb->GetText(), QStringLiteral("@#Q2QW"));
        QVERIFY(kb->IsCaps());
        QCOMPARE(button(kb.get(), QStringLiteral("key_Q"))->text(), QStringLiteral("Q"));
        // The latch is held by the keyboard and read through IsShift(). The button has no checked
        // state to ask.
        QVERIFY(!button(kb.get(), QStringLiteral("key_Shift"))->isCheckable());
    }

    void preselectedText_data() { groupIds_data(); }
    // The initial text starts out selected, so the first key replaces all of it instead of adding
    // to it.
    void preselectedText()
    {
        QFETCH(QString, kind);
        auto kb = makeKeyboard(kind, QStringLiteral("ZK-12"));
        QCOMPARE(valueEdit(kb.get())->selectedText(), QStringLiteral("ZK-12"));
        kb->keyPressed('7');
        QCOMPARE(kb->GetText(), QStringLiteral("7"));
        // A second keyboard is needed because typing 7 used up the selection of the first.
        // Backspace here removes the whole selection, not just the "2".
        auto kb2 = makeKeyboard(kind, QStringLiteral("ZK-12"));
        kb2->keyPressed(Backspace);
        QCOMPARE(kb2->GetText(), QString());
    }

    // --- OK, length, result ---------------------------------------------------------------------
    void acceptTrimmedLength_data()
    {
        // Both bounds are inclusive and apply to the trimmed text.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("initial");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<bool>("accepted");
        for (const char *kind : {"keyboard", "bigKeyboard"}) {
            const QString k = QLatin1String(kind);
            QTest::addRow("%s within", kind) << k << "abc" << 1 << 5 << true;
            // Six characters as typed but two after trimming, so below the minimum of 3.
            QTest::addRow("%s blanks do not count (short)", kind) << k << "  ab  " << 3 << 10 << false;
            // Nine characters as typed and three after trimming, exactly the maximum.
            QTest::addRow("%s blanks do not count (exact)", kind) << k << "   abc   " << 0 << 3 << true;
            QTest::addRow("%s at the minimum", kind) << k << "ab" << 2 << 2 << true;
            QTest::addRow("%s empty refused", kind) << k << "" << 1 << 50 << false;
            QTest::addRow("%s default bounds take empty", kind) << k << "" << 0 << 65535 << true;
            // Three characters, though nine bytes in UTF-8; the bounds count characters.
            QTest::addRow("%s chinese counts characters", kind) << k << "中国人" << 3 << 3 << true;
        }
    }
    void acceptTrimmedLength()
    {
        QFETCH(QString, kind);
        QFETCH(QString, initial);
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(bool, accepted);
        BoxRecorder boxes;
        auto kb = makeKeyboard(kind, initial);
        kb->SetInputLength(minimum, maximum);
        // A value that neither accepting (1) nor closing (0) produces. If it is still there after
        // Enter, the dialog was not finished at all.
        kb->setResult(-1);
        kb->keyPressed(Enter);
        QCOMPARE(kb->result(), accepted ? 1 : -1);
        QCOMPARE(boxes.boxes.size(), accepted ? 0 : 1);
        if (!accepted) {
            // The message quotes the bounds in force, minimum first.
            QCOMPARE(boxes.boxes.first().text, QStringLiteral("请输入字符串长度：%1-%2").arg(minimum).arg(maximum));
            // A refusal keeps what was typed, so the user can correct it. GetText() trims in this
            // branch as in the accepted one.
            QCOMPARE(kb->GetText(), initial.trimmed());
        } else {
            QCOMPARE(kb->GetText(), initial.trimmed());
        }
    }

    void englishLengthMessage_data() { groupIds_data(); }
    void englishLengthMessage()
    {
        QFETCH(QString, kind);
        // Set before the keyboard is built, so that it comes up with English captions. init() sets
        // the flag back.
        gKeyboardEnglish = 1;
        BoxRecorder boxes;
        auto kb = makeKeyboard(kind);
        kb->SetInputLength(0, 50);
        for (int i = 0; i < 3; ++i)
            kb->keyPressed('X');
        // The bounds may change after typing. Three characters were fine under 0-50 and are too
        // short now, and the message must quote the new pair.
        kb->SetInputLength(5, 50);
        kb->keyPressed(Enter);
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes.first().text, QStringLiteral("Input length of string : 5-50"));
        QCOMPARE(button(kb.get(), QStringLiteral("Key_Close"))->text(), QStringLiteral("Close"));
        // The caption names the current input mode, and "拼音" stays Chinese even with the English
        // flag on.
        QCOMPARE(button(kb.get(), QStringLiteral("key_LangueChange"))->text(), QStringLiteral("EN"));
        kb->keyPressed(Lang);
        QCOMPARE(button(kb.get(), QStringLiteral("key_LangueChange"))->text(), QStringLiteral("拼音"));
    }

    // Covers what is checked on keyboard alone: the title passed as second argument, the label and
    // the BtnOK button, which must apply the same length check as Enter.
    void keyboardOkButton()
    {
        BoxRecorder boxes;
        keyboard kb(QStringLiteral("x"), QStringLiteral("项目名称"));
        QCOMPARE(kb.findChild<QLabel *>(QStringLiteral("DlgTitleBarTitle"))->text(), QStringLiteral("项目名称"));
        QCOMPARE(button(&kb, QStringLiteral("Key_Close"))->text(), QStringLiteral("关闭"));
        kb.SetInputLength(2, 4);
        // "x" has one character and the minimum is 2, so the click opens the box and the dialog
        // stays.
        button(&kb, QStringLiteral("BtnOK"))->click();
        QCOMPARE(boxes.boxes.size(), 1);
        kb.keyPressed('Y'); // still replaces the preselected text
        kb.keyPressed('Z');
        kb.setResult(-1);
        button(&kb, QStringLiteral("BtnOK"))->click();
        QCOMPARE(kb.result(), 1);
        QCOMPARE(kb.GetText(), QStringLiteral("yz"));
        // The first keyboard was built with the flag off and showed Chinese captions; this one is
        // built after the change.
        gKeyboardEnglish = 1;
        keyboard en;
        QCOMPARE(button(&en, QStringLiteral("BtnOK"))->text(), QStringLiteral("OK"));
        QCOMPARE(en.findChild<QLabel *>(QStringLiteral("label_input"))->text(), QStringLiteral("The value entered is:"));
    }

    // keyboard checks the maximum whenever its text changes, not just on OK: over the limit it
    // opens the box and cuts the text back.
    void lengthWatch()
    {
        BoxRecorder boxes;
        keyboard kb;
        kb.SetInputLength(0, 10);
        // Sends A to K. The first ten fit; the eleventh makes 11 characters, opens the one box and
        // is cut off again.
        for (int i = 0; i < 11; ++i)
            kb.keyPressed('A' + i);
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes.first().text, QStringLiteral("请输入字符串长度：0-10"));
        QCOMPARE(kb.GetText(), QStringLiteral("abcdefghij"));
        // Blanks are trimmed before the cut.
        valueEdit(&kb)->setText(QStringLiteral("  abcdefghijk  "));
        QCOMPARE(boxes.boxes.size(), 2);
        QCOMPARE(valueEdit(&kb)->text(), QStringLiteral("abcdefghij"));
        // Trailing blanks alone never trip the watch.
        valueEdit(&kb)->setText(QStringLiteral("abcdefghij   "));
        QCOMPARE(boxes.boxes.size(), 2);
    }

    // Setting the bounds neither checks nor cuts text that is already there. All six characters
    // stay until Enter refuses them against the maximum of 3.
    void initialTextBeyondMaximum()
    {
        BoxRecorder boxes;
        keyboard kb(QStringLiteral("abcdef"));
        kb.SetInputLength(0, 3);
        QCOMPARE(kb.GetText(), QStringLiteral("abcdef"));
        kb.setResult(-1);
        kb.keyPressed(Enter);
        QCOMPARE(kb.result(), -1);
        QCOMPARE(boxes.boxes.size(), 1);
    }

    // Unlike keyboard, bigKeyboard lets the text grow past the maximum while typing. The limit
    // bites on Enter only, and the refusal leaves all 11 characters in place.
    void bigKeyboardHasNoWatch()
    {
        BoxRecorder boxes;
        bigKeyboard kb;
        kb.SetInputLength(0, 10);
        for (int i = 0; i < 11; ++i)
            kb.keyPressed('A' + i);
        QVERIFY(boxes.boxes.isEmpty());
        QCOMPARE(kb.GetText().size(), 11);
        kb.setResult(-1);
        kb.keyPressed(Enter);
        QCOMPARE(boxes.boxes.size(), 1);
        QVERIFY(boxes.boxes.first().text.endsWith(QStringLiteral("0-10")));
        QCOMPARE(kb.GetText().size(), 11);
        QCOMPARE(kb.result(), -1);
    }

    // Closing gives 0 and Enter gives 1, the values of QDialog::Rejected and QDialog::Accepted.
    void execResult_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result");
        QTest::newRow("keyboard close") << "keyboard" << Close << 0;
        QTest::newRow("big close") << "bigKeyboard" << Close << 0;
        QTest::newRow("keyboard enter") << "keyboard" << Enter << 1;
        QTest::newRow("big enter") << "bigKeyboard" << Enter << 1;
    }
    void execResult()
    {
        QFETCH(QString, kind);
        QFETCH(int, key);
        QFETCH(int, result);
        auto kb = makeKeyboard(kind, QStringLiteral("  P-07 "));
        kb->SetInputLength(1, 20);
        // Queued before exec() and fired once its event loop runs, because exec() does not return
        // until the dialog is finished.
        QTimer::singleShot(0, kb.get(), [&] { kb->keyPressed(key); });
        // Fallback: if the key does not end the dialog, done(99) does after five seconds, and the
        // comparison fails instead of the run hanging.
        QTimer::singleShot(5000, kb.get(), [&] { kb->done(99); });
        QCOMPARE(kb->exec(), result);
        // The text can be read after closing as well as after Enter, so a caller has to look at
        // the result to tell a cancelled entry from an accepted one.
        QCOMPARE(kb->GetText(), QStringLiteral("P-07"));
    }

    void passwordMode_data() { groupIds_data(); }
    // Password mode changes only the echo of the edit: GetText() still returns the real
    // characters. The initial "old" is replaced as usual, hence "k1".
    void passwordMode()
    {
        QFETCH(QString, kind);
        auto kb = makeKeyboard(kind, QStringLiteral("old"));
        QCOMPARE(valueEdit(kb.get())->echoMode(), QLineEdit::Normal);
        kb->SetPasswordMode(true);
        QCOMPARE(valueEdit(kb.get())->echoMode(), QLineEdit::Password);
        kb->keyPressed('K');
        kb->keyPressed('1');
        QCOMPARE(kb->GetText(), QStringLiteral("k1"));
        kb->SetPasswordMode(false);
        QCOMPARE(valueEdit(kb.get())->echoMode(), QLineEdit::Normal);
    }

    // --- modes -----------------------------------------------------------------------------------
    void modeWidgets_data() { groupIds_data(); }
    void modeWidgets()
    {
        QFETCH(QString, kind);
        auto kb = makeKeyboard(kind);
        QWidget *w = kb.get();
        const bool big = kind == QLatin1String("bigKeyboard");
        // The keyboard is never shown here, so isVisible() would be false for every widget.
        // isHidden() tells which ones were hidden explicitly. The name must exist, as the result
        // is dereferenced.
        auto shown = [&](const char *name) { return !w->findChild<QWidget *>(QLatin1String(name))->isHidden(); };
        QVERIFY(!shown("lineEdit") && !shown("font_1") && !shown("font_10") && !shown("listUp") && !shown("listDown"));
        // bigKeyboard swaps two containers with the mode, the number part against the pinyin part.
        // They are looked up for that kind only.
        if (big)
            QVERIFY(shown("numberWidget") && !shown("pinyinWidget"));
        kb->keyPressed(Lang);
        QVERIFY(shown("lineEdit") && shown("font_1") && shown("font_10") && shown("listUp") && shown("listDown"));
        if (big)
            QVERIFY(!shown("numberWidget") && shown("pinyinWidget"));
        // A second press must undo everything the first one showed.
        kb->keyPressed(Lang);
        QCOMPARE(kb->InputMode(), 0);
        QVERIFY(!shown("lineEdit") && !shown("font_5"));
        if (big)
            QVERIFY(shown("numberWidget") && !shown("pinyinWidget"));
    }

    void languageKeyLocked_data() { groupIds_data(); }
    void languageKeyLocked()
    {
        QFETCH(QString, kind);
        auto kb = makeKeyboard(kind);
        kb->SetLangueChangeEnabled(false);
        QPushButton *lang = button(kb.get(), QStringLiteral("key_LangueChange"));
        QVERIFY(!lang->isEnabled());
        // click() on a disabled button does nothing, so the mode stays English and the letters
        // that follow go straight into the value edit.
        lang->click();
        typeLetters(kb.get(), QStringLiteral("ni"));
        QCOMPARE(kb->GetText(), QStringLiteral("ni"));
        QCOMPARE(kb->InputMode(), 0);
        QVERIFY(syllableEdit(kb.get())->isHidden());
    }

    // --- pinyin on the test tables ----------------------------------------------------------------
    void pageTables_data()
    {
        // One number for each page, giving its enabled candidates; the length of the list is the
        // expected page count.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("syllable");
        QTest::addColumn<QList<int>>("perPage");
        for (const char *kind : {"keyboard", "bigKeyboard"}) {
            const QString k = QLatin1String(kind);
            QTest::addRow("%s ten singles", kind) << k << "a" << QList<int>{10};
            QTest::addRow("%s eleven singles", kind) << k << "aa" << QList<int>{10, 1};
            // How many words fit on a page depends on their length: ten of one character, seven of
            // two, five of three, four of four. The 15 words here therefore split into 7, 7 and 1.
            QTest::addRow("%s two-character", kind) << k << "ab" << QList<int>{7, 7, 1};
            QTest::addRow("%s three-character", kind) << k << "ac" << QList<int>{5, 5, 1};
            QTest::addRow("%s four-character", kind) << k << "ad" << QList<int>{4, 4, 1};
            // Eleven pages of ten. The round brackets matter: braces would make a list of the two
            // numbers 11 and 10.
            QTest::addRow("%s 110 words", kind) << k << "ae" << QList<int>(11, 10);
            // A line with a key and no words still makes one page, with one candidate that is
            // enabled but blank.
            QTest::addRow("%s key only", kind) << k << "af" << QList<int>{1};
            // The syllable need not be a whole key; the beginning of a longer one finds a line
            // too.
            QTest::addRow("%s prefix of a key", kind) << k << "ah" << QList<int>{1};
        }
    }
    // Walks forward through all pages collecting the captions, then back, and finally compares the
    // collected words with the line itself.
    void pageTables()
    {
        QFETCH(QString, kind);
        QFETCH(QString, syllable);
        QFETCH(QList<int>, perPage);
        BoxRecorder boxes;
        auto kb = makeKeyboard(kind);
        QWidget *w = kb.get();
        QPushButton *up = button(w, QStringLiteral("listUp"));
        QPushButton *down = button(w, QStringLiteral("listDown"));
        kb->keyPressed(Lang);
        typeLetters(kb.get(), syllable);
        QCOMPARE(syllableEdit(w)->text(), syllable);
        QCOMPARE(kb->PageCount(), perPage.size());
        QStringList seen;
        for (int p = 0; p < perPage.size(); ++p) {
            QCOMPARE(kb->CurrentPage(), p);
            QCOMPARE(enabledCandidates(w), perPage.at(p));
            const QStringList shown = captions(w);
            // Buttons past the page's share must be blank. For "af" even the one enabled button
            // is.
            for (int i = 0; i < 10; ++i)
                QCOMPARE(shown.at(i).isEmpty(), i >= perPage.at(p) || syllable == QLatin1String("af"));
            seen += shown.mid(0, perPage.at(p));
            const bool single = perPage.size() == 1;
            // Up is off on the first page and down on the last; with a single page that means
            // both.
            QCOMPARE(up->isEnabled(), !single && p > 0);
            QCOMPARE(down->isEnabled(), !single && p < perPage.size() - 1);
            // On the last page the button is disabled, so this click changes nothing and the page
            // number checked after the loop still holds.
            down->click();
        }
        // Past the last page nothing moves; back up to the first page and no further.
        QCOMPARE(kb->CurrentPage(), perPage.size() - 1);
        for (int p = perPage.size() - 1; p > 0; --p)
            up->click();
        QCOMPARE(kb->CurrentPage(), 0);
        // Goes past the disabled button straight to the handler, which must itself stop at page 0.
        kb->barPressed(KeyboardKeys::PageUp);
        QCOMPARE(kb->CurrentPage(), 0);
        // Every word of the line was offered once, in order.
        QCOMPARE(seen, syllable == QLatin1String("af") ? QStringList{QString()} : kb->Candidates().mid(1));
        QVERIFY(boxes.boxes.isEmpty());
    }

    // No pinyin syllable begins with i, u or v, so these letters have no table. That is a normal
    // case and must not bring up the warning a failing table does.
    void noTableForIUV_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("letter");
        for (const char *kind : {"keyboard", "bigKeyboard"})
            for (const char *l : {"i", "u", "v"})
                QTest::addRow("%s %s", kind, l) << QString::fromLatin1(kind) << QString::fromLatin1(l);
    }
    void noTableForIUV()
    {
        QFETCH(QString, kind);
        QFETCH(QString, letter);
        BoxRecorder boxes;
        auto kb = makeKeyboard(kind, QStringLiteral("keep"));
        kb->keyPressed(Lang);
        typeLetters(kb.get(), letter);
        QCOMPARE(syllableEdit(kb.get())->text(), letter);
        QCOMPARE(kb->PageCount(), 0);
        QVERIFY(boxes.boxes.isEmpty());
        QVERIFY(kb->Candidates().isEmpty());
        // The bar is as before any search: blank and enabled; nothing was inserted.
        QCOMPARE(enabledCandidates(kb.get()), 10);
        QCOMPARE(captions(kb.get()), QStringList(10, QString()));
        QCOMPARE(kb->GetText(), QStringLiteral("keep"));
        // A following letter stays in the same syllable and finds nothing either.
        typeLetters(kb.get(), QStringLiteral("a"));
        QCOMPARE(kb->PageCount(), 0);
        QVERIFY(boxes.boxes.isEmpty());
    }

    void failingTableWarnsOnce_data() { groupIds_data(); }
    // A table that fails to load warns once for as long as its letter stays the current one.
    // Opening another letter's table ends that, and the next try warns again.
    void failingTableWarnsOnce()
    {
        QFETCH(QString, kind);
        BoxRecorder boxes;
        auto kb = makeKeyboard(kind);
        kb->keyPressed(Lang);
        typeLetters(kb.get(), QStringLiteral("a"));
        const QStringList aWords = captions(kb.get());
        kb->keyPressed(Backspace);
        typeLetters(kb.get(), QStringLiteral("c"));
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes.first().title, QStringLiteral("加载错误"));
        QCOMPARE(boxes.boxes.first().text,
                 QStringLiteral("无法加载字符编码库文件:/testtables/pyc\n请检查文件是否有效！"));
        // The syllable is now "cch", so three backspaces empty it. Typing c afresh must still be
        // silent, since no other table was opened in between.
        typeLetters(kb.get(), QStringLiteral("ch"));
        kb->keyPressed(Backspace);
        kb->keyPressed(Backspace);
        kb->keyPressed(Backspace);
        typeLetters(kb.get(), QStringLiteral("c"));
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(kb->PageCount(), 0);
        // Another letter's table opens as usual; coming back to c tries (and warns) again.
        kb->keyPressed(Backspace);
        typeLetters(kb.get(), QStringLiteral("a"));
        QCOMPARE(captions(kb.get()), aWords);
        kb->keyPressed(Backspace);
        typeLetters(kb.get(), QStringLiteral("c"));
        QCOMPARE(boxes.boxes.size(), 2);
    }

    void englishWarningTexts()
    {
        // Without a translation installed the Chinese texts stay; the English ones come from the
        // translation file, not from the language flag.
        gKeyboardEnglish = 1;
        BoxRecorder boxes;
        keyboard kb;
        kb.keyPressed(Lang);
        // The test set has no usable table for q, so the letter brings up the load warning.
        typeLetters(&kb, QStringLiteral("q"));
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes.first().title, QStringLiteral("加载错误"));
    }

    void chooseInsertsOnlyTheWord_data() { groupIds_data(); }
    // Picking a candidate puts the word into the value edit and ends the syllable. The typed
    // letters themselves never reach the value or the signal.
    void chooseInsertsOnlyTheWord()
    {
        QFETCH(QString, kind);
        auto kb = makeKeyboard(kind, QStringLiteral("旧名"));
        QStringList inserted;
        connect(kb.get(), &KeyboardDialog::SendInputMessage, this, [&](const QString &s) { inserted << s; });
        kb->keyPressed(Lang);
        typeLetters(kb.get(), QStringLiteral("ab"));
        button(kb.get(), QStringLiteral("listDown"))->click();
        const QString word = button(kb.get(), QStringLiteral("font_3"))->text();
        // Page one took seven words, so the third button of page two is the tenth word. With the
        // key at index 0, that word is at index 10.
        QCOMPARE(word, kb->Candidates().at(10));
        button(kb.get(), QStringLiteral("font_3"))->click();
        // The word replaces the selected initial text, just as a typed key does.
        QCOMPARE(kb->GetText(), word);
        QCOMPARE(inserted, QStringList{word});
        QCOMPARE(syllableEdit(kb.get())->text(), QString());
        // After a pick the bar is blank and disabled, unlike the blank but enabled bar before the
        // first search.
        QCOMPARE(enabledCandidates(kb.get()), 0);
        QCOMPARE(captions(kb.get()), QStringList(10, QString()));
        QVERIFY(!button(kb.get(), QStringLiteral("listUp"))->isEnabled());
        QVERIFY(!button(kb.get(), QStringLiteral("listDown"))->isEnabled());
        // The next letter starts a new syllable; the word goes in at the cursor.
        typeLetters(kb.get(), QStringLiteral("a"));
        QCOMPARE(syllableEdit(kb.get())->text(), QStringLiteral("a"));
        kb->barPressed(KeyboardKeys::FirstCandidate);
        QCOMPARE(kb->GetText(), word + QStringLiteral("啊"));
    }

    void spaceTakesFirstCandidate_data() { groupIds_data(); }
    // In pinyin mode the space key takes the first candidate while there is one and inserts a
    // blank otherwise.
    void spaceTakesFirstCandidate()
    {
        QFETCH(QString, kind);
        auto kb = makeKeyboard(kind);
        kb->keyPressed(Lang);
        typeLetters(kb.get(), QStringLiteral("a"));
        kb->keyPressed(32);
        QCOMPARE(kb->GetText(), QStringLiteral("啊"));
        // Bar blank and disabled now: the space key gives a blank.
        kb->keyPressed(32);
        // Read from the edit itself, because GetText() trims and would hide the trailing blank.
        QCOMPARE(valueEdit(kb.get())->text(), QStringLiteral("啊 "));
    }

    void beforeFirstSearch_data() { groupIds_data(); }
    // The bar starts blank but enabled, so a candidate can be clicked before any search. Such a
    // click inserts nothing, leaves the selected text alone and disables the bar.
    void beforeFirstSearch()
    {
        QFETCH(QString, kind);
        auto kb = makeKeyboard(kind, QStringLiteral("keep"));
        kb->keyPressed(Lang);
        QCOMPARE(enabledCandidates(kb.get()), 10);
        QCOMPARE(captions(kb.get()), QStringList(10, QString()));
        button(kb.get(), QStringLiteral("font_2"))->click();
        QCOMPARE(kb->GetText(), QStringLiteral("keep"));
        QCOMPARE(enabledCandidates(kb.get()), 0);
    }

    void deleteWithinSyllable_data() { groupIds_data(); }
    // Backspace works on the syllable first and searches again for what is left; the value edit is
    // touched only once the syllable is empty.
    void deleteWithinSyllable()
    {
        QFETCH(QString, kind);
        auto kb = makeKeyboard(kind, QStringLiteral("X"));
        kb->keyPressed(Lang);
        typeLetters(kb.get(), QStringLiteral("a"));
        const QStringList aWords = captions(kb.get());
        typeLetters(kb.get(), QStringLiteral("a"));
        QCOMPARE(kb->PageCount(), 2);
        // From "aa" with two pages back to "a", which must give the same ten words as when it was
        // first typed.
        kb->keyPressed(Backspace);
        QCOMPARE(syllableEdit(kb.get())->text(), QStringLiteral("a"));
        QCOMPARE(captions(kb.get()), aWords);
        QCOMPARE(kb->PageCount(), 1);
        kb->keyPressed(Backspace);
        QCOMPARE(syllableEdit(kb.get())->text(), QString());
        QCOMPARE(enabledCandidates(kb.get()), 0);
        QCOMPARE(kb->GetText(), QStringLiteral("X"));
        kb->keyPressed(Backspace); // the syllable is empty: the selected initial text goes
        QCOMPARE(kb->GetText(), QString());
    }

    void noMatchKeepsBar_data() { groupIds_data(); }
    // When a longer syllable finds nothing, the page count drops to 0 but the last candidates stay
    // on the bar and can still be picked.
    void noMatchKeepsBar()
    {
        QFETCH(QString, kind);
        auto kb = makeKeyboard(kind);
        kb->keyPressed(Lang);
        typeLetters(kb.get(), QStringLiteral("aa"));
        const QStringList shown = captions(kb.get());
        typeLetters(kb.get(), QStringLiteral("x"));
        QCOMPARE(syllableEdit(kb.get())->text(), QStringLiteral("aax"));
        QCOMPARE(kb->PageCount(), 0);
        QCOMPARE(captions(kb.get()), shown);
        // "aa" had a second page, but with the count at 0 there is nothing to turn to, so the old
        // captions stay.
        button(kb.get(), QStringLiteral("listDown"))->click();
        QCOMPARE(captions(kb.get()), shown);
        QCOMPARE(kb->CurrentPage(), 0);
        // Picks from the words of "aa", although the syllable reads "aax".
        button(kb.get(), QStringLiteral("font_2"))->click();
        QCOMPARE(kb->GetText(), shown.at(1));
    }

    void modeSwitchKeepsSyllable_data() { groupIds_data(); }
    // Switching to English and back keeps the unfinished syllable and its candidates, while
    // letters typed in between go to the value edit only.
    void modeSwitchKeepsSyllable()
    {
        QFETCH(QString, kind);
        auto kb = makeKeyboard(kind);
        kb->keyPressed(Lang);
        typeLetters(kb.get(), QStringLiteral("ab"));
        const QStringList shown = captions(kb.get());
        kb->keyPressed(Lang);
        typeLetters(kb.get(), QStringLiteral("ok"));
        QCOMPARE(kb->GetText(), QStringLiteral("ok"));
        kb->keyPressed(Lang);
        QCOMPARE(syllableEdit(kb.get())->text(), QStringLiteral("ab"));
        QCOMPARE(captions(kb.get()), shown);
        QVERIFY(!syllableEdit(kb.get())->isHidden());
        // The table is opened again on the next search.
        typeLetters(kb.get(), QStringLiteral("a"));
        QCOMPARE(syllableEdit(kb.get())->text(), QStringLiteral("aba"));
    }

    // The page found for "d" must not outlive the longer syllable "da", which has no match: the
    // count goes from 1 back to 0.
    void emptyLineEndsTable()
    {
        keyboard kb;
        kb.keyPressed(Lang);
        typeLetters(&kb, QStringLiteral("d"));
        QCOMPARE(kb.PageCount(), 1);
        typeLetters(&kb, QStringLiteral("a"));
        QCOMPARE(kb.PageCount(), 0);
    }

    // --- the shipped tables -----------------------------------------------------------------------
    void shippedTables_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("syllable");
        QTest::addColumn<QString>("word");
        QTest::addColumn<bool>("first"); // the word must be the line's first candidate
        struct Row { const char *syllable; const char *word; bool first; };
        // Single characters commonest first; whole words under their syllables written together
        // and under their initials, so a word comes in one pick.
        const Row rows[] = {
            {"zhong", "中", true}, {"ni", "你", true}, {"shi", "是", true}, {"shi", "时", false},
            {"zhuanghao", "桩号", true}, {"zhh", "桩号", false}, {"kongjing", "孔径", true},
            {"shijian", "时间", true}, {"shj", "时间", false}, {"yinhang", "银行", true},
            {"gongchengmingcheng", "工程名称", true},
        };
        for (const char *kind : {"keyboard", "bigKeyboard"})
            for (const Row &r : rows)
                QTest::addRow("%s %s %s", kind, r.syllable, r.word) << QString::fromLatin1(kind)
                    << QString::fromLatin1(r.syllable) << QString::fromUtf8(r.word) << r.first;
    }
    void shippedTables()
    {
        QFETCH(QString, kind);
        QFETCH(QString, syllable);
        QFETCH(QString, word);
        QFETCH(bool, first);
        // Leaves the test tables chosen by init() for the shipped ones; init() sets the test root
        // again before the next row.
        PinyinTableFile::setRoot(QString());
        BoxRecorder boxes;
        auto kb = makeKeyboard(kind);
        kb->keyPressed(Lang);
        typeLetters(kb.get(), syllable);
        QVERIFY(boxes.boxes.isEmpty());
        QCOMPARE(kb->CurrentPage(), 0);
        // Looks at the ten captions of the first page only, so a word that slipped to a later page
        // gives -1 and fails, with the whole page printed.
        const int at = int(captions(kb.get()).indexOf(word));
        QVERIFY2(at >= 0, qPrintable(captions(kb.get()).join(QLatin1Char(' '))));
        if (first)
            QCOMPARE(at, 0);
        // Candidate ids run on from FirstCandidate, so the index in the captions is also the
        // offset of the button.
        kb->barPressed(KeyboardKeys::FirstCandidate + at);
        QCOMPARE(kb->GetText(), word);
    }

    // Reads every shipped table and checks the form the tables must keep: sorted unique keys, at
    // least one word on a line, and no line too long for the pages.
    void shippedTablesAreWellFormed()
    {
        PinyinTableFile::setRoot(QString());
        int lines = 0;
        for (char letter = 'a'; letter <= 'z'; ++letter) {
            QFile file(PinyinTableFile::tableName(1, letter));
            const bool expected = letter != 'i' && letter != 'u' && letter != 'v';
            // Checked in both directions: a missing table fails, and so does one for i, u or v.
            QCOMPARE(file.exists(), expected);
            if (!expected)
                continue;
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray data = file.readAll();
            QVERIFY(data.endsWith('\n'));
            // The last newline is cut off before splitting, as it would give an empty row at the
            // end. An empty row found after that is a real gap in the table and fails below.
            const QList<QByteArray> rows = data.left(data.size() - 1).split('\n');
            QByteArray previous;
            for (int r = 0; r < rows.size(); ++r) {
                const QByteArray &row = rows.at(r);
                QVERIFY2(!row.isEmpty(), file.fileName().toLatin1());
                const QStringList parts = PinyinTableFile::splitLine(row);
                const QByteArray key = parts.first().toLatin1();
                QVERIFY(!key.isEmpty());
                for (char c : key)
                    QVERIFY2(c >= 'a' && c <= 'z', key);
                if (r == 0)
                    QCOMPARE(key, QByteArray(1, letter));
                else
                    QVERIFY2(previous < key, key);
                previous = key;
                QVERIFY(parts.size() >= 2);
                for (int i = 1; i < parts.size(); ++i) {
                    // One to eight characters. An empty word, as left by a doubled or trailing
                    // separator, would show up here.
                    QVERIFY2(parts.at(i).size() >= 1 && parts.at(i).size() <= 8, key);
                    // The replacement character appears where bytes could not be decoded, so it
                    // points to a damaged word.
                    QVERIFY2(!parts.at(i).contains(QChar::ReplacementCharacter), key);
                }
                // One slot more than allowed, and build() is given that larger limit, so a line
                // that needs too many pages shows up in the returned count instead of passing as
                // exactly MaxPages.
                CandidatePage pages[PinyinPages::MaxPages + 1];
                QVERIFY2(PinyinPages::build(parts, pages, PinyinPages::MaxPages + 1) <= PinyinPages::MaxPages, key);
                ++lines;
            }
        }
        // Keeps the test from passing on tables that are well formed but nearly empty.
        QVERIFY(lines > 300);
    }
};

// Supplies main() with the QApplication that widgets need and runs the slots of the class. The moc
// include below it is required because a Q_OBJECT class is declared in a source file and not in a
// header.
QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
