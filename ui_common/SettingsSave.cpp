/*
 * Shows a modal message when a settings write failed, and passes the result through unchanged.
 */
#include "ui_common/SettingsSave.h"

#include "ui_common/CDlgMsgBox.h"
#include "ui_common/DialogRunner.h"

#include <QCoreApplication>

bool ReportSettingsSave(bool saved)
{
    if (!saved) {
        CDlgMsgBox box(QCoreApplication::translate("SettingsSave", "保存参数失败！"), false);
        DialogRunner::exec(&box);
    }
    return saved;
}
