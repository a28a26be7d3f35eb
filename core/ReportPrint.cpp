/*
 * Prints a PDF report in a chain of outside programs, each started only when the one before
 * succeeded. PrintPdfReport() looks up the model, has Ghostscript write a bitmap, copies the
 * firmware to the printer device and then runs the model's filter from the bitmap to that device.
 * Paths come from the shared PrintSetup::current(), and each failure ends the chain with a text
 * for the operator, except an unknown model, which gives an empty one.
 */
#include "core/ReportPrint.h"

#include "core/PlatformCommands.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>

namespace {
// Looks the text up in the "QObject" context; without a translation the source text itself comes
// back.
QString Tr(const char *text) { return QCoreApplication::translate("QObject", text); }

QString env(const char *name, const char *fallback)
{
    // A variable set to an empty string counts as not set.
    const QString v = qEnvironmentVariable(name);
    return v.isEmpty() ? QString::fromLatin1(fallback) : v;
}
} // namespace

PrintSetup PrintSetup::defaults()
{
    PrintSetup s;
    s.printerDevice = env("ZEPW_PRINTER_DEVICE", "/dev/usb/lp0");
    s.ghostscript = env("ZEPW_GHOSTSCRIPT", "/opt/printer/bin/gs");
    s.bitmap = env("ZEPW_PRINT_BITMAP", "/opt/test.pbm");
    s.filterDir = env("ZEPW_PRINTER_FILTERS", "/bin");
    s.firmwareDir = env("ZEPW_PRINTER_FIRMWARE", "/bin");
    return s;
}

PrintSetup &PrintSetup::current()
{
    // The environment is read once, at the first call; later changes to it have no effect. Callers
    // get a reference and may change the fields for later prints.
    static PrintSetup s = defaults();
    return s;
}

const QList<PrinterModel> &PrinterModels()
{
    static const QList<PrinterModel> models = {
        {QStringLiteral("HP-P1008"), QStringLiteral("sihpP1008.dl"), QStringLiteral("foo2xqx"),
         {QStringLiteral("-p9"), QStringLiteral("-r1200x600")}},
        {QStringLiteral("HP-P1108"), QStringLiteral("sihpP1008.dl"), QStringLiteral("foo2zjs"),
         {QStringLiteral("-z3"), QStringLiteral("-p9"), QStringLiteral("-r600x600")}},
        {QStringLiteral("HP-1020"), QStringLiteral("sihp1020.dl"), QStringLiteral("foo2zjs"),
         {QStringLiteral("-z1"), QStringLiteral("-p9"), QStringLiteral("-r600x600")}},
    };
    return models;
}

QString CompanionReportPath(const QString &reportPath)
{
    // "/data/a.pdf" becomes "/data/a+2.pdf". The search covers the whole path, so a dot in a
    // folder name counts when the file name has none.
    const int dot = reportPath.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return reportPath + QStringLiteral("+2");
    return reportPath.left(dot) + QStringLiteral("+2") + reportPath.mid(dot);
}

QString PrintPdfReport(const QString &filePathName, const QString &printerName)
{
    if (!QFileInfo::exists(filePathName))
        return Tr("打印失败，没找到对应的PDF报告文件！");
    qDebug().noquote() << "<PrintPdfReport> filePathName:" << filePathName;
    // Points into the static model list, so it stays valid after the loop.
    const PrinterModel *model = nullptr;
    for (const PrinterModel &m : PrinterModels())
        if (m.name == printerName)
            model = &m;
    if (!model)
        return QString();
    const PrintSetup &setup = PrintSetup::current();
    const QString firmware = setup.firmwareDir + QLatin1Char('/') + model->firmware;
    // Checked before the slow rendering, so a missing firmware file is reported at once.
    if (!QFileInfo::exists(firmware))
        return QStringLiteral("NO ") + printerName + QStringLiteral(" drive.");

    // The report is rendered first, into a bitmap made fresh for this print: a failed rendering
    // must neither print the previous report nor reach the printer at all.
    if (QFileInfo::exists(setup.bitmap) && !QFile::remove(setup.bitmap))
        return Tr("打印失败，无法生成打印数据！");
    const int gs = Platform::run(setup.ghostscript,
                                 {QStringLiteral("-q"), QStringLiteral("-dBATCH"), QStringLiteral("-dSAFER"),
                                  QStringLiteral("-dQUIET"), QStringLiteral("-dNOPAUSE"),
                                  QStringLiteral("-sPAPERSIZE=a4"), QStringLiteral("-r600x600"),
                                  QStringLiteral("-sDEVICE=pbmraw"), QStringLiteral("-sOutputFile=") + setup.bitmap,
                                  filePathName},
                                 120000);
    // The size is tested as well as the exit code: a missing bitmap has size 0 and so also ends
    // the print here, before anything is sent to the printer.
    if (gs != 0 || QFileInfo(setup.bitmap).size() <= 0)
        return Tr("打印失败，无法生成打印数据！");

    // The printer takes its firmware before every job.
    if (Platform::run(QStringLiteral("cp"), {firmware, setup.printerDevice}) != 0)
        return Tr("打印失败，打印机没有响应！");
    // The filter reads the bitmap as its standard input and writes straight to the device, after
    // the firmware copy has finished.
    if (Platform::runFiltered(setup.filterDir + QLatin1Char('/') + model->filter, model->options, setup.bitmap,
                              setup.printerDevice)
        != 0)
        return Tr("打印失败，打印机没有响应！");
    return Tr("打印完成！");
}
