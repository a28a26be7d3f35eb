/*
 * Lists projects and piles newest first, cuts lists into pages, names the files that belong to a
 * pile and deletes entries from the disk. It keeps no state: each listing reads the folder again
 * and returns bare names, which the caller has to join to the folder. Deletion works from the
 * bottom up and then climbs through the parents left empty, staying below the stop folder.
 */
#include "filemanager/FileTree.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// Times are compared in whole seconds and ties go by name, so files saved within the same second
// keep the same order, and the same page, from one call to the next.
QStringList byTime(QFileInfoList entries)
{
    std::sort(entries.begin(), entries.end(), [](const QFileInfo &a, const QFileInfo &b) {
        const qint64 ta = a.lastModified().toSecsSinceEpoch();
        const qint64 tb = b.lastModified().toSecsSinceEpoch();
        if (ta != tb)
            return ta > tb;
        return a.fileName() < b.fileName();
    });
    QStringList names;
    for (const QFileInfo &e : entries)
        names << e.fileName();
    return names;
}

// Below `stopAt` and not `stopAt` itself (both cleaned, absolute).
bool strictlyBelow(const QString &path, const QString &stopAt)
{
    const QString p = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString s = QDir::cleanPath(QFileInfo(stopAt).absoluteFilePath());
    // The closing slash keeps "/data2" from passing as below "/data". The comparison is on text,
    // so links in either path are not resolved.
    const QString prefix = s.endsWith(QLatin1Char('/')) ? s : s + QLatin1Char('/');
    return p.startsWith(prefix) && p.size() > prefix.size();
}

bool exists(const QFileInfo &fi)
{
    // exists() follows a link and is false when the target is gone; the second test still finds
    // such a link.
    return fi.exists() || fi.isSymLink();
}

void removeTree(const QFileInfo &entry)
{
    // The link test comes first because isDir() follows links: a link to a folder is removed
    // itself and the target's contents are left alone.
    if (entry.isSymLink() || !entry.isDir()) {
        QFile::remove(entry.absoluteFilePath());
        return;
    }
    // Hidden entries are not listed and stay: their folder then stays too.
    const QDir dir(entry.absoluteFilePath());
    for (const QFileInfo &child : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System))
        removeTree(child);
    // rmdir takes only an empty folder, so anything that could not be removed keeps the folders
    // above it. No failure is reported here; removeEntry looks afterwards.
    QDir().rmdir(entry.absoluteFilePath());
}

} // namespace

namespace FileTree {

// The ending has to be all upper or all lower case, so "x.Lmo" does not count; the dot is not
// required, so "XLMO" does.
bool isPileFileName(const QString &name) { return name.endsWith(QLatin1String("LMO")) || name.endsWith(QLatin1String("lmo")); }

QStringList listProjects(const QString &dataRoot)
{
    const QDir dir(dataRoot);
    // An empty path would make QDir stand for the working directory and list that instead.
    if (dataRoot.isEmpty() || !dir.exists())
        return {};
    return byTime(dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot));
}

QStringList listPileFiles(const QString &projectFolder)
{
    const QDir dir(projectFolder);
    if (projectFolder.isEmpty() || !dir.exists())
        return {};
    QFileInfoList piles;
    for (const QFileInfo &f : dir.entryInfoList(QDir::Files))
        if (isPileFileName(f.fileName()))
            piles << f;
    return byTime(piles);
}

int pageCount(int entries, int pageSize)
{
    if (entries <= 0 || pageSize <= 0)
        return 0;
    // Rounds up: with 15 to a page, 30 entries give 44 / 15 = 2 pages and 31 give 45 / 15 = 3.
    return (entries + pageSize - 1) / pageSize;
}

QStringList pageOf(const QStringList &list, int page, int pageSize)
{
    if (page < 1 || page > pageCount(int(list.size()), pageSize))
        return {};
    // Pages count from 1. Page 3 of 31 entries starts at index 30, and mid returns the single one
    // left.
    return list.mid((page - 1) * pageSize, pageSize);
}

// Returns names only, without checking that the files exist. The folder part of the path is kept
// in each of them.
QStringList pileFiles(const QString &dataFile)
{
    if (!isPileFileName(dataFile))
        return {dataFile};
    const bool lower = dataFile.endsWith(QLatin1String("lmo"));
    // Some endings follow the case of the data file; LMOT, png, PNG and CSV below are fixed.
    // "A.lmo" thus gives "A.lmd" and "A.pdf" but "A.CSV".
    const auto ext = [lower](const char *upper) {
        const QString e = QString::fromLatin1(upper);
        return lower ? e.toLower() : e;
    };
    QString base = dataFile;
    base.chop(3);   // "X." or "X" when the name has no dot before LMO
    if (base.endsWith(QLatin1Char('.')))
        base.chop(1);
    const QString dot = dataFile.endsWith(QLatin1String(".LMO")) || dataFile.endsWith(QLatin1String(".lmo"))
                            ? QStringLiteral(".")
                            : QString();
    QStringList out = {dataFile,
                       dataFile + ext("T"),
                       base + dot + QStringLiteral("LMOT"),
                       base + dot + ext("LMD"),
                       base + dot + ext("PDF"),
                       base + QStringLiteral("+2") + dot + ext("PDF"),
                       base + QStringLiteral("BW") + dot + ext("PDF"),
                       base + QStringLiteral("BW+2") + dot + ext("PDF"),
                       base + dot + QStringLiteral("png"),
                       base + QStringLiteral("BW") + dot + QStringLiteral("png"),
                       dataFile + QStringLiteral(".PNG"),
                       dataFile + QStringLiteral("+BM.PNG"),
                       base + dot + QStringLiteral("CSV"),
                       dataFile + QStringLiteral(".CSV")};
    // For "X.LMO" the first two companions are both "X.LMOT", and one is dropped; for "x.lmo" they
    // differ, "x.lmot" and "x.LMOT".
    out.removeDuplicates();
    return out;
}

bool removeEntry(const QString &path, const QString &stopAt)
{
    const QFileInfo entry(path);
    // An entry already gone counts as removed, but its parents are then not tidied.
    if (!exists(entry))
        return true;
    removeTree(entry);
    // A new QFileInfo is needed because the old one may still hold the answer from before the
    // removal.
    if (exists(QFileInfo(entry.absoluteFilePath())))
        return false;
    // Parents left empty go too, up to the stop folder.
    QString parent = QFileInfo(entry.absoluteFilePath()).absolutePath();
    // Hidden and system entries count here, so a folder holding only a hidden file stays. Removing
    // the last file of "/d/p" with stop folder "/d" removes "/d/p" and leaves "/d".
    while (strictlyBelow(parent, stopAt) && QDir(parent).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        // A parent that cannot be removed ends the climb, yet the result stays true because the
        // entry itself is gone.
        if (!QDir().rmdir(parent))
            break;
        parent = QFileInfo(parent).absolutePath();
    }
    return true;
}

} // namespace FileTree
