#pragma once
// Printing a PDF report on a USB laser printer: Ghostscript renders the report into a raw bitmap,
// the printer's firmware is sent, and the model's filter turns the bitmap into the printer's stream
// on the printer device. Programs run through core/PlatformCommands.
#include <QList>
#include <QString>
#include <QStringList>

// Where the printing tools and the printer are. The defaults are the instrument's; the environment
// overrides each (ZEPW_PRINTER_DEVICE, ZEPW_GHOSTSCRIPT, ZEPW_PRINT_BITMAP, ZEPW_PRINTER_FILTERS,
// ZEPW_PRINTER_FIRMWARE), and tests set them directly.
struct PrintSetup {
    QString printerDevice;   // /dev/usb/lp0
    QString ghostscript;     // /opt/printer/bin/gs
    QString bitmap;          // /opt/test.pbm, overwritten by every print
    QString filterDir;       // /bin: foo2xqx, foo2zjs
    QString firmwareDir;     // /bin: sihpP1008.dl, sihp1020.dl

    static PrintSetup defaults();
    static PrintSetup &current();
};

struct PrinterModel {
    QString name;        // the choice text and the key
    QString firmware;    // file name in firmwareDir
    QString filter;      // program name in filterDir
    QStringList options;
};

// The models in the order the operator is offered them.
const QList<PrinterModel> &PrinterModels();

// The report's companion: "+2" inserted before the last dot.
QString CompanionReportPath(const QString &reportPath);

// Prints one PDF file on the given model; the message for the operator.
QString PrintPdfReport(const QString &filePathName, const QString &printerName);
