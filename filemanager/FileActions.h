#pragma once
// What the file manager's actions work out about one entry, without a window: the three lines of
// information the chooser shows, and the files the actions address. Every file is derived from the
// data file's real name, so a pile stored as "x.lmo" is found as such.
#include <QString>

namespace FileActions {

struct EntryInfo {
    QString name;
    QString size;
    QString time;
};

// A pile data file: its name (the caption), the size of the data file and its report together,
// and the data file's modification time.
EntryInfo pileInfo(const QString &dataFile, const QString &caption);
// A project folder: its name, the number of pile files in it, its modification time.
EntryInfo projectInfo(const QString &folder, const QString &caption);

// The report of a pile (X.PDF, in the case of the data file's extension).
QString reportOf(const QString &dataFile);
// The report to print: XBW.PDF when it exists, else X.PDF.
QString printReportOf(const QString &dataFile);
// The file to upload: the processed copy X.LMD beside the data file when it exists, else the data
// file. Only the extension changes: a folder or pile named "…LMO…" stays as it is.
QString uploadFileOf(const QString &dataFile);

} // namespace FileActions
