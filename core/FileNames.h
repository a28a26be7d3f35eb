#pragma once
// The one rule for names that become files and folders: pile names, project folders, names read
// back from the parameter file and names the file manager takes. The files also go to FAT USB
// disks, so the rule is the stricter of the two file systems. Chinese names stay.
#include <QString>

enum class NameFault {
    None,
    Empty,          // empty or only blanks (a line separator or tab alone is Control)
    Separator,      // '/' or '\'
    Control,        // a control, line-break or invisible format character, a combining mark with no
                    // character before it, or text that has no UTF-8 form
    Forbidden,      // one of : * ? " < > |
    LeadingDot,     // ".", "..", ".x": hidden, never listed
    TrailingDotOrBlank,
    TooLong,        // more bytes than leave room for the longest companion file
    Reserved,       // a device name of the PCs that read the USB disk (CON, NUL, CONIN$, CLOCK$,
                    // COM0-COM9, COM¹-COM³ ...), with or without an extension
};

// The longest file a save of a pile makes is its analysis report "S" + name + "BW+2.PDF" (the
// data files ".LMO", ".LMOT", ".CSV", "S" + name + ".LMO" / ".LMD" and the other reports are
// shorter). On the instrument's card a save writes it first as a temporary named
// "<file>.XXXXXX" (core/SaveTemporaries.h): seven more bytes, all within the 255 of one name.
constexpr int kLongestSaveAddedBytes = 1 + 8;
constexpr int kSaveTemporaryBytes = 7;
constexpr int kMaxNameBytes = 255 - kLongestSaveAddedBytes - kSaveTemporaryBytes;

// What is wrong with a name that is to become one file or folder name; None when it may be used.
NameFault CheckFileName(const QString &name);
// The operator's message for a refused name (empty for None); what names the field ("桩号",
// "工程路径").
QString FileNameFaultText(NameFault fault, const QString &what);
