#pragma once
// Key table of the on-screen keyboards: what a key id does under the caps and shift latches and
// the input mode, and the caption a key shows. Plain functions, no widget.
#include <QString>

namespace KeyboardKeys {
// Ids of the keys that are not characters (the toolkit's key codes).
constexpr int Backspace = 0x01000003;
constexpr int Enter = 0x01000005;
constexpr int Shift = 0x01000020;
constexpr int LanguageChange = 0x01000021; // Control code
constexpr int CapsLock = 0x01000024;
constexpr int Close = 0x010000CE;
constexpr int Backslash = 0x01001124;
constexpr int Space = 32;
// Ids of the candidate bar.
constexpr int FirstCandidate = 48; // font_1 ... font_10 are 48 ... 57
constexpr int PageUp = 0x01000013;
constexpr int PageDown = 0x01000015;

// Shifted captions of key_0 ... key_9.
constexpr const char *ShiftedDigits = ")!@#~[^-](";

enum InputMode { English = 0, Pinyin = 1, Wubi = 2, DigitMode = 3 };

struct Action
{
    enum Kind {
        None,        // unknown id: nothing happens
        Insert,      // ch goes into the value edit
        Search,      // ch goes to the syllable search
        Delete,      // Backspace
        Accept,      // Enter / OK
        ToggleShift,
        ToggleCaps,
        SwitchMode,  // language key
        Reject,      // Close
        Space        // first candidate or a blank
    };
    Kind kind = None;
    char ch = 0;
    bool operator==(const Action &o) const { return kind == o.kind && ch == o.ch; }
};

// What the key with this id does.
Action resolve(int id, bool caps, bool shift, int inputMode);

// The caption of a digit, letter, comma, colon or minus key; a null string for every other id
// (their captions never change).
QString caption(int id, bool caps, bool shift);
} // namespace KeyboardKeys
