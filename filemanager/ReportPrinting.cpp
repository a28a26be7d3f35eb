/*
 * Runs a print request as a chain of early returns: each check that fails ends it with its own
 * text, a closed pad ends it with an empty string. After that both the report and its companion
 * are sent to the chosen model, and comparing the two results with the done text decides what the
 * operator reads.
 */
#include "filemanager/ReportPrinting.h"

#include "core/CtrlInfo.h"
#include "core/ReportPrint.h"
#include "ui_common/CDlgSelKey.h"
#include "ui_common/DialogRunner.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {
QString Tr(const char *text) { return QCoreApplication::translate("QObject", text); }
} // namespace

QString PrintReport(const QString &reportPath, const CCtrlInfo *record)
{
    if (!record || !record->m_bPrintReport)
        return Tr("打印失败，请您在设置界面勾选打印PDF报告！");
    // The extension must match exactly: "a.PDF" and "a.pdf" pass, "a.Pdf" does not. Without a dot
    // the whole path is taken as the suffix and is refused.
    const int dot = reportPath.lastIndexOf(QLatin1Char('.'));
    const QString suffix = dot < 0 ? reportPath : reportPath.mid(dot);
    if (suffix != QLatin1String(".PDF") && suffix != QLatin1String(".pdf"))
        return reportPath + QLatin1Char('\n') + suffix + QLatin1Char('\n') + Tr("打印失败，报告文件的扩展名错误！");
    if (!QFileInfo::exists(PrintSetup::current().printerDevice))
        return Tr("打印失败，没找到打印机！");

    CDlgSelKey pad;
    pad.m_strTitle.clear();
    const QList<PrinterModel> &models = PrinterModels();
    // The pad's items are filled from 1, so model 0 goes into item 1.
    for (int i = 0; i < models.size(); ++i)
        pad.m_strItem[i + 1] = models.at(i).name;
    pad.UpdateBtnText();
    if (DialogRunner::exec(&pad) != 1 || pad.m_strResult.isEmpty())
        return QString();
    const QString done = Tr("打印完成！");
    const QString message = PrintPdfReport(reportPath, pad.m_strResult);
    const QString companion = CompanionReportPath(reportPath);
    const QString second = PrintPdfReport(companion, pad.m_strResult);
    // The companion holds the second page set: the operator must know when only half the report
    // came out.
    if (message == done && second != done)
        return Tr("报告 %1 已打印，其附页报告 %2 未打印：%3")
            .arg(QFileInfo(reportPath).fileName(), QFileInfo(companion).fileName(), second);
    // The other way round the operator holds the second page set alone.
    if (message != done && second == done)
        return Tr("报告 %1 未打印：%2\n其附页报告 %3 已打印")
            .arg(QFileInfo(reportPath).fileName(), message, QFileInfo(companion).fileName());
    // Both printed or both failed: the report's own message stands for the two.
    return message;
}
