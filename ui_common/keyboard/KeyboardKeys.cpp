/*
 * Turns a key id, the two latches and the input mode into an Action for the dialog to carry out.
 * Digits and letters are worked out by range, symbols come from a small table, and control keys
 * fall through to a switch. Nothing is stored here, so the caller owns the latches and clears them
 * itself.
 */
#include "ui_common/keyboard/KeyboardKeys.h"

namespace KeyboardKeys {
namespace {
struct SymbolKey
{
    int id;
    char plain;
    char shifted;
};

// Keys that give a symbol, with and without shift; several have no key on the forms but callers
// (and hardware keyboards of the desktop) may still send their codes.
constexpr SymbolKey symbolKeys[] = {
    {44, ',', '+'},  {45, '-', '_'},  {58, ';', '='},  {34, '\'', '"'}, {46, '.', '>'},
    {47, '/', '?'},  {61, '=', '+'},  {123, '[', '{'}, {125, ']', '}'}, {180, '`', '~'},
    {Backslash, '\\', '|'},
};

Action make(Action::Kind kind, char ch = 0)
{
    Action a;
    a.kind = kind;
    a.ch = ch;
    return a;
}
} // namespace

Action resolve(int id, bool caps, bool shift, int inputMode)
{
    if (id >= '0' && id <= '9') {
        // Shift wins over the input mode: '5' with shift inserts '[', while in DigitMode without
        // shift it starts a search and '6' is inserted as it is.
        if (shift)
            return make(Action::Insert, ShiftedDigits[id - '0']);
        if (inputMode == DigitMode && id <= '5')
            return make(Action::Search, char(id));
        return make(Action::Insert, char(id));
    }
    if (id >= 'A' && id <= 'Z') {
        const char upper = char(id);
        const char lower = char(id - 'A' + 'a');
        // One latch alone gives a capital; both together cancel out to a small letter that is
        // inserted directly, even in pinyin mode. Only with both off can a letter reach the
        // search.
        if (caps != shift)
            return make(Action::Insert, upper);
        if (caps && shift)
            return make(Action::Insert, lower);
        switch (inputMode) {
        case Pinyin:
            return make(Action::Search, lower);
        case Wubi:
            // PinyinTableFile::open refuses 'z' in this mode, so the letter is typed instead.
            return make(lower == 'z' ? Action::Insert : Action::Search, lower);
        default:
            return make(Action::Insert, lower);
        }
    }
    for (const SymbolKey &k : symbolKeys) {
        if (k.id == id)
            return make(Action::Insert, shift ? k.shifted : k.plain);
    }
    switch (id) {
    case Space:
        return make(Action::Space);
    case Backspace:
        return make(Action::Delete);
    case Enter:
        return make(Action::Accept);
    case Shift:
        return make(Action::ToggleShift);
    case CapsLock:
        return make(Action::ToggleCaps);
    case LanguageChange:
        return make(Action::SwitchMode);
    case Close:
        return make(Action::Reject);
    default:
        return make(Action::None);
    }
}

QString caption(int id, bool caps, bool shift)
{
    if (id >= '0' && id <= '9')
        return QString(QChar(shift ? ShiftedDigits[id - '0'] : char(id)));
    // The same caps and shift test as in resolve, which keeps the face of the key equal to the
    // letter it gives.
    if (id >= 'A' && id <= 'Z')
        return QString(QChar(caps != shift ? char(id) : char(id - 'A' + 'a')));
    switch (id) {
    case 44:
        return shift ? QStringLiteral("+") : QStringLiteral(",");
    case 58:
        return shift ? QStringLiteral("=") : QStringLiteral(";");
    case 45:
        return shift ? QStringLiteral("_") : QStringLiteral("-");
    default:
        return QString();
    }
}
} // namespace KeyboardKeys
