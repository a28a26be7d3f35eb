#pragma once
// What the keyboards take from the rest of the program: the screen rectangle, the theme sheet,
// the small-screen marker and the two message boxes. Kept in one place so the dialogs stay thin.
#include <QRect>
#include <QString>

class QWidget;

namespace KeyboardServices {
// The usable screen rectangle the keyboard centres on.
QRect screenRect();
// True for the 800 x 600 layout: the folder "8.4" beside the program or a screen under 1024 x 768.
bool smallScreen();
// Appends the theme's class sheet of the widget to its sheet; a missing sheet adds nothing.
void applyClassStyleSheet(QWidget *widget);
// The length notice (a typed message box of the notice kind), run modally.
void showNotice(const QString &text);
// The table load warning: a warning box with one OK button, run modally.
void showWarning(const QString &title, const QString &text);
} // namespace KeyboardServices
