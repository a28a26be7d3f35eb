#pragma once
// Codes the data file stores in place of texts: lifting mode, judging method, section name.
#include <QString>

namespace PileFileCodes {
// Lifting-mode code of a lifting-mode text (compared with the translated names); 0 for others.
int liftModeCode(const QString &liftMode);
// Judging-method code of a judging text; 0 for others.
int judgeCode(const QString &judge);
// Section code of a section name: "X" 0, "X'" 1, "Y" 2, "Y'" 3, "Z" 4, empty 5, others 0.
int sectionCode(const QString &name);

// What the reader makes of the stored codes.
QString liftModeFromCode(int code);
// Empty when the code names no judging method (the reader then keeps the old text).
QString judgeFromCode(int code);
// Empty when the code names no section (the reader then keeps the old name).
QString sectionNameFromCode(int code);

// Section names of the five entries, in entry order.
QString sectionName(int index);
} // namespace PileFileCodes
