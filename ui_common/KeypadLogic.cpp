/*
 * Applies single key presses to a text, cursor and selection held in a plain struct, and judges
 * the finished entry. The NumKey functions use a firstKey flag to decide whether the pre-filled
 * text goes; the KeyNum ones rely on the selection and let a validator refuse the result. Both
 * check functions parse the text and hand back a verdict or message, leaving it to the caller to
 * show it.
 */
#include "ui_common/KeypadLogic.h"

#include <QCoreApplication>
#include <QValidator>

#include <cmath>

void KeypadEdit::setText(const QString &t)
{
    text = maxLength > 0 ? t.left(maxLength) : t;
    cursor = int(text.size());
    selectionStart = -1;
    selectionLength = 0;
}

void KeypadEdit::insert(const QString &s)
{
    // The selection goes first because its characters free room under the limit: with 8 of 8
    // characters selected a new digit still fits, without a selection it is dropped.
    if (hasSelection()) {
        text.remove(selectionStart, selectionLength);
        cursor = selectionStart;
    }
    selectionStart = -1;
    selectionLength = 0;
    cursor = qBound(0, cursor, int(text.size()));
    const int room = maxLength > 0 ? qMax(0, maxLength - int(text.size())) : int(s.size());
    const QString taken = s.left(room);
    text.insert(cursor, taken);
    cursor += int(taken.size());
}

void KeypadEdit::backspace()
{
    if (hasSelection()) {
        text.remove(selectionStart, selectionLength);
        cursor = selectionStart;
    } else {
        cursor = qBound(0, cursor, int(text.size()));
        if (cursor > 0) {
            text.remove(cursor - 1, 1);
            --cursor;
        }
    }
    selectionStart = -1;
    selectionLength = 0;
}

void KeypadEdit::selectAll()
{
    selectionStart = 0;
    selectionLength = int(text.size());
    cursor = int(text.size());
}

// ---- CDlgNumKey -------------------------------------------------------------------------------

namespace {
QString trNumKey(const char *s) { return QCoreApplication::translate("CDlgNumKey", s); }
QString trKeyNum(const char *s) { return QCoreApplication::translate("QDlgKeyNum", s); }

// Only the first key after opening empties the entry; later calls leave the text alone.
void startEntry(KeypadEdit &e, bool &firstKey)
{
    if (firstKey)
        e.setText(QString());
    firstKey = false;
}
} // namespace

void NumKey::insertText(KeypadEdit &e, bool &firstKey, const QString &text)
{
    startEntry(e, firstKey);
    e.insert(text);
}

void NumKey::dot(KeypadEdit &e, bool &firstKey)
{
    // The point extends the pre-filled value instead of replacing it.
    QString t = e.text.trimmed();
    // The point goes to the end wherever the cursor stands. A second one is ignored, and in a full
    // entry setText cuts the new one off again.
    if (!t.contains(QLatin1Char('.'))) {
        t += QLatin1Char('.');
        e.setText(t);
    }
    firstKey = false;
}

void NumKey::sign(KeypadEdit &e, bool &firstKey)
{
    // Pressed first on a pre-filled 12 this leaves a lone "-"; pressed later it toggles, -5 to 5
    // and back.
    startEntry(e, firstKey);
    QString t = e.text.trimmed();
    if (t.contains(QLatin1Char('-')))
        t.remove(0, 1);
    else
        t.prepend(QLatin1Char('-'));
    e.setText(t);
}

void NumKey::back(KeypadEdit &e, bool &firstKey)
{
    // Takes the last character, not the one before the cursor, and keeps a pre-filled text: 125
    // becomes 12 even on the first key.
    QString t = e.text.trimmed();
    t.chop(1);
    e.setText(t);
    firstKey = false;
}

void NumKey::clear(KeypadEdit &e, bool &firstKey)
{
    e.setText(QString());
    firstKey = false;
}

QString NumKey::normalise(const QString &trimmed)
{
    QString s = trimmed;
    if (s.startsWith(QLatin1Char('.')))
        s.prepend(QLatin1Char('0'));
    else if (s.startsWith(QLatin1String("-.")))
        s.insert(1, QLatin1Char('0'));
    return s;
}

NumKey::Check NumKey::check(const QString &editText, float min, float max, bool signEnabled)
{
    // The verdict starts as Empty, so the early returns below refuse without setting it.
    Check c;
    const QString trimmed = editText.trimmed();
    c.normalised = trimmed;
    if (trimmed.isEmpty())
        return c;
    c.normalised = normalise(trimmed);

    // A text that is not a number is refused like an empty one, never taken as 0.
    bool ok = false;
    const double d = c.normalised.toDouble(&ok);
    // The limit lies below the largest float, about 3.4e38, so the narrowing cast that follows
    // cannot overflow.
    if (!ok || !std::isfinite(d) || std::fabs(d) > 3.0e38)
        return c;
    c.value = float(d);

    // Compared as float, like the limits: a typed 0.1 equals a minimum of 0.1f, whereas the double
    // 0.1 lies just below it and would be refused.
    if (min != max && (c.value < min || c.value > max)) {
        c.verdict = Verdict::OutOfRange;
        return c;
    }
    // Applies even after the range test passed: with limits 0 to 200000 an entry of 150000 is in
    // range and still refused here.
    if (c.value > kAbsoluteMax || (!signEnabled && c.value < 0.0f)
        || (signEnabled && c.value < kAbsoluteMinSigned)) {
        c.verdict = Verdict::OutOfBounds;
        return c;
    }
    c.verdict = Verdict::Accept;
    return c;
}

// Six digits hide the float's rounding: 0.1f widened to double is about 0.1000000015 and still
// prints as 0.1.
QString NumKey::formatBound(float v) { return QString::number(double(v), 'g', 6); }

QString NumKey::message(Verdict v, const QString &name, float min, float max, bool english)
{
    switch (v) {
    case Verdict::Accept:
        return QString();
    case Verdict::Empty:
        return english ? QStringLiteral("The input is empty,please input again!")
                       : trNumKey("输入为空，请重新输入！");
    case Verdict::OutOfRange: {
        // One pass over the pattern: a name holding "%2" stays as typed.
        const QString pattern = english ? trNumKey("The %1 value is invalid，please input %2-%3!")
                                        : trNumKey("%1的数值范围有误，请输入%2到%3之间的数!");
        return pattern.arg(name, formatBound(min), formatBound(max));
    }
    case Verdict::OutOfBounds:
        return english ? QStringLiteral("Input value range is wrong,please input again!")
                       : trNumKey("输入的数值范围有误，请重新输入！");
    }
    return QString();
}

// ---- QDlgKeyNum -------------------------------------------------------------------------------

QString KeyNum::format(float v, int decimals)
{
    if (decimals < 0)
        return QString::number(double(v), 'g', 6);
    return QString::number(double(v), 'f', decimals);
}

namespace {
bool invalid(const QValidator *validator, const QString &text, int cursor)
{
    if (!validator)
        return false;
    // validate() takes both by reference and may change them, so it gets copies. Only Invalid
    // refuses; an unfinished text, such as an empty one, passes.
    QString copy = text;
    int pos = cursor;
    return validator->validate(copy, pos) == QValidator::Invalid;
}
} // namespace

void KeyNum::insertKeyText(KeypadEdit &e, const QString &caption, const QValidator *validator, bool keyTextMode)
{
    // The caption is set as the text, as setText does: the validator does not judge it.
    if (keyTextMode) {
        e.setText(caption);
        return;
    }
    // The whole struct is saved, so a refusal brings back cursor and selection along with the
    // text. With two decimals allowed, a 4 typed after 1.23 is refused.
    const KeypadEdit before = e;
    e.insert(caption);
    if (invalid(validator, e.text, e.cursor))
        e = before;
}

void KeyNum::back(KeypadEdit &e, const QValidator *validator)
{
    const KeypadEdit before = e;
    e.backspace();
    if (invalid(validator, e.text, e.cursor))
        e = before;
}

void KeyNum::clear(KeypadEdit &e) { e.setText(QString()); }

KeyNum::Check KeyNum::check(const QString &editText, float min, float max, int decimals, bool keyTextMode,
                            bool english)
{
    Check c;
    bool ok = false;
    c.value = editText.toFloat(&ok); // an empty entry reads 0
    if (!ok)
        c.value = 0.0f;
    if (keyTextMode) {
        c.accepted = true;
        return c;
    }
    // A typed text that is no number (a group separator from a desktop keyboard: "12,345") is
    // refused like one out of range, never taken as 0.
    const bool unreadable = !ok && !editText.trimmed().isEmpty();
    // An empty entry is judged as 0: accepted for limits 0 to 10, refused for 1 to 10.
    if (unreadable || min > c.value || c.value > max) {
        const QString prefix = english ? QStringLiteral("Input between ") : trKeyNum("请输入数值 ");
        c.message = prefix + trKeyNum("%1-%2").arg(format(min, decimals), format(max, decimals));
        return c;
    }
    c.accepted = true;
    return c;
}
