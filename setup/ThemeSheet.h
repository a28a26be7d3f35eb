#pragma once
// Appends the class's theme sheet (QVOKCommomUtils::SetStyleSheet) and sets the grown sheet afresh:
// a top-level widget that already has children keeps the look of its older sheet when the sheet is
// only extended.
#include <QString>

class QWidget;

namespace ThemeSheet {
bool Append(QWidget *widget, const QString &suffix = QString());
}
