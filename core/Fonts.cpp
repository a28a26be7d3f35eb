/*
 * Registers one ordered list of substitute families with Qt for each font name the screens
 * request. InstallFontSubstitutions joins the two lists, so a family added to either one takes
 * part without further changes.
 */
#include "core/Fonts.h"

#include <QFont>

QStringList RequestedFontFamilies()
{
    return {QStringLiteral("SourceHanSansCN"), QStringLiteral("思源黑体 CN Regular"),
            QStringLiteral("思源黑体 CN Medium"), QStringLiteral("Microsoft yahei"), QStringLiteral("yaheikr"),
            QStringLiteral("Sans Serif")};
}

QStringList SubstituteFontFamilies()
{
    return {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans SC"), QStringLiteral("Source Han Sans SC"),
            QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("DejaVu Sans")};
}

void InstallFontSubstitutions()
{
    const QStringList subs = SubstituteFontFamilies();
    for (const QString &name : RequestedFontFamilies())
        QFont::insertSubstitutions(name, subs);
}
