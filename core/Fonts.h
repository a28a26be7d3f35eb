#pragma once
// The font names the forms and style sheets use, mapped to the CJK fonts installed on the machine.
#include <QStringList>

// The names the forms and style sheets ask for.
QStringList RequestedFontFamilies();
// What each of them is replaced with, in order of preference.
QStringList SubstituteFontFamilies();
// Installs the substitutions (QFont::insertSubstitutions); call once after the application object.
void InstallFontSubstitutions();
