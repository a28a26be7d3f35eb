/*
 * Supplies the Cancel text of the sixteenth choice button and recognises it in either language, so
 * a caller can compare text alone.
 */
#include "ui_common/SelKeyLogic.h"

#include <QCoreApplication>

bool SelKey::isCancelText(const QString &item16)
{
    return item16 == QCoreApplication::translate("CDlgSelKey", "取消") || item16 == QLatin1String("Cancel");
}

QString SelKey::cancelText(bool english)
{
    return english ? QStringLiteral("Cancel") : QCoreApplication::translate("CDlgSelKey", "取消");
}
