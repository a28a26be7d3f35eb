/*
 * Works out display texts and companion file names from a data file's path, reading the disk but
 * changing nothing. The path functions share split, which cuts the last three letters and notes
 * their case, and withCase, which gives the new extension the same case. For a name that is not a
 * pile file the two report functions return an empty string, while uploadFileOf returns the path
 * unchanged.
 */
#include "filemanager/FileActions.h"

#include "filemanager/FileTree.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

namespace {
QString Tr(const char *text) { return QCoreApplication::translate("CDlgExportFile", text); }

// The numbers are not padded: five past nine reads 9:5:0.
QString timeLine(const QDateTime &t)
{
    const QDate d = t.date();
    const QTime h = t.time();
    return Tr("修改时间: %1年%2月%3日 %4:%5:%6")
        .arg(d.year())
        .arg(d.month())
        .arg(d.day())
        .arg(h.hour())
        .arg(h.minute())
        .arg(h.second());
}

// The data file without its three-letter extension and the extension's case.
bool split(const QString &dataFile, QString *stem, bool *lower)
{
    if (!FileTree::isPileFileName(dataFile))
        return false;
    *lower = dataFile.endsWith(QLatin1String("lmo"));
    *stem = dataFile.left(dataFile.size() - 3);
    // The dot stays in the stem: "A.lmo" gives "A." with lower set, and "ALMO" gives "A".
    return true;
}

QString withCase(const char *upper, bool lower)
{
    const QString e = QString::fromLatin1(upper);
    return lower ? e.toLower() : e;
}
} // namespace

namespace FileActions {

EntryInfo pileInfo(const QString &dataFile, const QString &caption)
{
    const QFileInfo data(dataFile);
    const QFileInfo report(reportOf(dataFile));
    // A missing file counts as zero. Data of 1536 bytes without a report shows as 1.5KB (1536字节).
    const qint64 bytes = (data.isFile() ? data.size() : 0) + (report.isFile() ? report.size() : 0);
    EntryInfo info;
    info.name = QStringLiteral("%1%2").arg(Tr("桩文件名: "), caption);
    info.size = Tr("文件大小: %1KB (%2字节)").arg(double(bytes) / 1024.0, 0, 'f', 1).arg(bytes);
    info.time = timeLine(data.lastModified());
    return info;
}

EntryInfo projectInfo(const QString &folder, const QString &caption)
{
    int piles = 0;
    // Counts only files directly in the folder; hidden ones are not listed.
    for (const QString &f : QDir(folder).entryList(QDir::Files))
        if (FileTree::isPileFileName(f))
            ++piles;
    EntryInfo info;
    info.name = QStringLiteral("%1%2").arg(Tr("工程名: "), caption);
    info.size = Tr("桩数量: 包含%1个桩文件").arg(piles);
    info.time = timeLine(QFileInfo(folder).lastModified());
    return info;
}

QString reportOf(const QString &dataFile)
{
    QString stem;
    bool lower = false;
    if (!split(dataFile, &stem, &lower))
        return QString();
    // "X.LMO" gives "X.PDF"; a name without the dot before LMO keeps its stem as it is.
    return stem + withCase("PDF", lower);
}

QString printReportOf(const QString &dataFile)
{
    QString stem;
    bool lower = false;
    if (!split(dataFile, &stem, &lower))
        return QString();
    // The dot is taken off so that BW lands before it: "X.LMO" gives "XBW.PDF", and "XLMO" gives
    // "XBWPDF".
    const bool dot = stem.endsWith(QLatin1Char('.'));
    if (dot)
        stem.chop(1);
    const QString bw = stem + QStringLiteral("BW") + (dot ? QStringLiteral(".") : QString()) + withCase("PDF", lower);
    // Only the BW file is checked on disk. The fallback is just a name, so the caller has to test
    // that it exists.
    return QFileInfo(bw).isFile() ? bw : reportOf(dataFile);
}

QString uploadFileOf(const QString &dataFile)
{
    QString stem;
    bool lower = false;
    if (!split(dataFile, &stem, &lower))
        return dataFile;
    // Working from the stem leaves the folders alone: "LMO1/X.LMO" becomes "LMO1/X.LMD".
    const QString processed = stem + withCase("LMD", lower);
    return QFileInfo(processed).isFile() ? processed : dataFile;
}

} // namespace FileActions
