/*
 * Extends a widget's style sheet through the shared helper, then makes Qt apply the whole sheet
 * again.
 */
#include "setup/ThemeSheet.h"

#include "core/CommomUtils.h"

#include <QWidget>

bool ThemeSheet::Append(QWidget *widget, const QString &suffix)
{
    if (!QVOKCommomUtils::SetStyleSheet(widget, suffix))
        return false;
    const QString sheet = widget->styleSheet();
    widget->setStyleSheet(QString());
    widget->setStyleSheet(sheet);
    return true;
}
