/*
 * Copies piles from the data root to a mounted disk, along the same course in all four exports.
 * mount() empties the two result lists, copy() adds to m_failed, a refused question adds to
 * m_skipped, and finish() flushes, unmounts and turns the lists into the Result. Once mount() has
 * succeeded, each way out must go through finish(), or the disk would stay mounted. The exports
 * take failures from m_failed and not from copy()'s return value, so one failed file does not stop
 * the rest.
 */
#include "filemanager/UsbExport.h"

#include "core/PlatformCommands.h"
#include "datafiles/DataPaths.h"
#include "filemanager/FileTree.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

namespace {
QString Tr(const char *text) { return QCoreApplication::translate("CDlgProgress", text); }

QString env(const char *name, const char *fallback)
{
    const QString v = qEnvironmentVariable(name);
    return v.isEmpty() ? QString::fromLatin1(fallback) : v;
}

// The data file's name with its last three characters replaced.
QString withEnd(const QString &path, const QString &end)
{
    // The dot stays and the new end may be longer than three characters: "P1.LMO" becomes "P1.PDF"
    // or "P1.LMOT".
    return path.left(path.size() - 3) + end;
}
QString lowerOr(const QString &dataFile, const char *upper)
{
    // Companions follow the case of the data file: "P1.lmo" gives "pdf", "P1.LMO" gives "PDF".
    const QString e = QString::fromLatin1(upper);
    return dataFile.endsWith(QLatin1String("lmo")) ? e.toLower() : e;
}
// "+2" before the last dot.
QString second(const QString &report)
{
    const int dot = report.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? report + QStringLiteral("+2") : report.left(dot) + QStringLiteral("+2") + report.mid(dot);
}
} // namespace

UsbExportSetup UsbExportSetup::defaults()
{
    UsbExportSetup s;
    s.device = env("ZEPW_USB_DEVICE", "/dev/sda1");
    s.mountPoint = env("ZEPW_USB_MOUNT", "/mnt");
    s.isMountPoint = [](const QString &path) {
        // QStorageInfo describes the file system that holds the path, so for a plain folder its
        // root is a folder further up and the comparison fails. Both sides are cleaned first, so a
        // trailing slash makes no difference. "/" is refused although it is a mount point.
        const QStorageInfo info(path);
        return info.isValid() && info.isReady()
               && QDir::cleanPath(info.rootPath()) == QDir::cleanPath(QFileInfo(path).absoluteFilePath())
               && QDir::cleanPath(info.rootPath()) != QStringLiteral("/");
    };
    return s;
}

UsbExportSetup &UsbExportSetup::current()
{
    // Built from the environment on the first call, then shared. Each UsbExport copies it in its
    // constructor, so a change made here reaches only exporters created afterwards.
    static UsbExportSetup s = defaults();
    return s;
}

UsbExport::UsbExport(const QString &dataRoot) : m_root(dataRoot), m_setup(UsbExportSetup::current()) {}

int UsbExport::countPiles(const QString &projectFolder)
{
    int n = 0;
    for (const QString &f : QDir(projectFolder).entryList(QDir::Files))
        if (FileTree::isPileFileName(f))
            ++n;
    return n;
}

void UsbExport::show(int value, const QString &text)
{
    if (step)
        step(value, text);
}

bool UsbExport::confirm(const QString &question) { return !ask || ask(question); }

bool UsbExport::mount()
{
    // Emptied before anything can fail, so one object can run several exports without carrying
    // over old names.
    m_failed.clear();
    m_skipped.clear();
    if (!m_setup.isMountPoint || !QDir(m_setup.mountPoint).isAbsolute())
        return false;
    // Only a disk that really is mounted there is written: otherwise the copies would land in the
    // instrument's own folder and a replace would delete its folders.
    const int rc = Platform::run(QStringLiteral("mount"), {m_setup.device, m_setup.mountPoint});
    if (rc != 0)
        return false;
    if (!m_setup.isMountPoint(m_setup.mountPoint)) {
        // Whatever the mount did is undone before the export gives up.
        unmount();
        return false;
    }
    return true;
}

void UsbExport::unmount() { Platform::run(QStringLiteral("umount"), {m_setup.mountPoint}); }

bool UsbExport::copy(const QString &from, const QString &to, bool mustExist)
{
    // A missing companion ends here as a success and leaves an older file at the target untouched.
    if (!QFileInfo(from).isFile()) {
        // Companions that were never made are not missed; the data file itself is.
        if (mustExist)
            m_failed << from;
        return !mustExist;
    }
    // QFile::copy() does not overwrite, so the old target has to go first. If it cannot be
    // removed, the source is reported as failed and the old file stays.
    if (QFileInfo::exists(to) && !QFile::remove(to)) {
        m_failed << from;
        return false;
    }
    // A copy that was cut short shows in its size. The partial file is removed so that it cannot
    // pass for a whole one.
    if (!QFile::copy(from, to) || QFileInfo(to).size() != QFileInfo(from).size()) {
        QFile::remove(to);
        m_failed << from;
        return false;
    }
    return true;
}

UsbExport::Result UsbExport::finish(const QString &doneText, int endValue)
{
    // The flush comes before the unmount, and both before the end text, so the operator reads it
    // only when the writing is over. A refused pile or project makes ok false as well, even when
    // no copy failed.
    Platform::sync();
    unmount();
    Result r;
    r.failed = m_failed;
    r.skipped = m_skipped;
    r.ok = m_failed.isEmpty() && m_skipped.isEmpty();
    QStringList lines;
    if (!m_failed.isEmpty())
        lines << Tr("导出数据失败, 以下文件未导出:\n%1").arg(m_failed.join(QLatin1Char('\n')));
    if (!m_skipped.isEmpty())
        lines << Tr("以下内容已存在于U盘，未导出:\n%1").arg(m_skipped.join(QLatin1Char('\n')));
    r.message = r.ok ? doneText : lines.join(QLatin1Char('\n'));
    show(endValue, r.message);
    return r;
}

static UsbExport::Result mountFailed()
{
    // ok stays false and both lists stay empty. The exports give this same result for a project
    // name that fails the check.
    UsbExport::Result r;
    r.message = QCoreApplication::translate("CDlgProgress", "导出数据失败, 找不到设备!");
    return r;
}

UsbExport::Result UsbExport::exportPile(const QString &project, const QString &dataFile, const QString &pileName)
{
    // A project is one folder name: nothing outside the disk's root is ever written or removed.
    if (!DataPaths::isValidName(project))
        return mountFailed();
    // Used in the texts and in the skipped list only; the files are found and named by dataFile.
    const QString name = pileName.isEmpty() ? QFileInfo(dataFile).completeBaseName() : pileName;
    show(0, Tr("正在导出文件：/dev/sda1/%1/%2").arg(project, name + QStringLiteral(".LMO")));
    if (!mount())
        return mountFailed();
    const QString d = m_setup.mountPoint + QLatin1Char('/') + project + QLatin1Char('/');
    if (!QDir().mkpath(d)) {
        // Without the folder no copy can succeed, so the data file alone is reported, and finish()
        // still unmounts.
        m_failed << dataFile;
        return finish(Tr("导出完成！"), 2);
    }
    const QString fileName = QFileInfo(dataFile).fileName();
    if (QFileInfo::exists(d + fileName)) {
        if (!confirm(Tr("桩文件 %1 已存在，确定要重新导出吗？").arg(name))) {
            m_skipped << name;
            return finish(Tr("导出完成！"), 2);
        }
        // The old report goes together with the old data file. copy() leaves the target alone when
        // the pile has no report now, and the old one would then stand beside newer data.
        QFile::remove(d + fileName);
        QFile::remove(withEnd(d + fileName, QStringLiteral("PDF")));
    }
    const QString report = withEnd(dataFile, QStringLiteral("PDF"));
    copy(dataFile, d + fileName, true);
    show(1, Tr("正在导出文件：/dev/sda1/%1/%2").arg(project, name + QStringLiteral(".PDF")));
    copy(report, d + QFileInfo(report).fileName(), false);
    copy(second(report), d + QFileInfo(second(report)).fileName(), false);
    const QString lmd = withEnd(dataFile, QStringLiteral("LMD"));
    show(1, Tr("正在导出ExportAFile LMD文件：/dev/sda1/%1/%2").arg(project, name + QStringLiteral(".LMD")));
    copy(lmd, d + QFileInfo(lmd).fileName(), false);
    const QString marker = withEnd(dataFile, QStringLiteral("LMOT"));
    copy(marker, d + QFileInfo(marker).fileName(), false);
    return finish(Tr("导出完成！"), 2);
}

UsbExport::Result UsbExport::exportPiles(const QString &project, const QStringList &pileNames)
{
    // A project is one folder name: nothing outside the disk's root is ever written or removed.
    if (!DataPaths::isValidName(project))
        return mountFailed();
    if (!mount())
        return mountFailed();
    const QString d = m_setup.mountPoint + QLatin1Char('/') + project + QLatin1Char('/');
    const QString s = m_root + QLatin1Char('/') + project + QLatin1Char('/');
    QDir().mkpath(d);
    int i = 0;
    for (const QString &f : pileNames) {
        const QString name = f.left(f.size() - 4);
        const QString text = Tr("正在导出文件：/dev/sda1/%1/%2").arg(project, name + QStringLiteral(".LMO"));
        // Each pile takes two progress values: three piles use 0 and 1, 2 and 3, 4 and 5, and
        // finish() shows 7. A refused pile uses up its two values as well, which keeps the later
        // ones in step.
        show(2 * i, text);
        if (QFileInfo::exists(d + f)) {
            if (!confirm(Tr("桩文件 %1 已存在，确定要重新导出吗？").arg(name))) {
                m_skipped << name;
                show(2 * i + 1, text);
                ++i;
                continue;
            }
            QFile::remove(d + f);
            QFile::remove(withEnd(d + f, lowerOr(f, "PDF")));
        }
        copy(s + f, d + f, true);
        const QString lmd = withEnd(f, lowerOr(f, "LMD"));
        show(2 * i + 1, Tr("正在导出ExportAllFile LMD文件：/dev/sda1/%1/%2").arg(project, name + QStringLiteral(".LMD")));
        copy(s + lmd, d + lmd, false);
        const QString report = withEnd(f, lowerOr(f, "PDF"));
        show(2 * i + 1, Tr("正在导出文件：/dev/sda1/%1/%2").arg(project, name + QStringLiteral(".PDF")));
        copy(s + report, d + report, false);
        copy(s + second(report), d + second(report), false);
        const QString marker = withEnd(report, QStringLiteral("LMOT"));
        copy(s + marker, d + marker, false);
        // Flushed pile by pile, so finished piles do not wait in the write cache until the end of
        // the export.
        Platform::sync();
        ++i;
    }
    return finish(Tr("导出完成"), 2 * int(pileNames.size()) + 1);
}

// Walks the local folder once, in name order. Reports and LMD files are copied with the pile they
// belong to, LMOT files when the walk meets them, and other files are left behind. v belongs to
// the caller: exportAll() passes the same variable for each project, so the progress runs on
// instead of starting again.
void UsbExport::copyProjectFolder(const QString &project, const QString &remote, int &v, const char *lmdText)
{
    const QString local = m_root + QLatin1Char('/') + project;
    const QStringList files = QDir(local).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString &n : files) {
        if (FileTree::isPileFileName(n)) {
            show(v + 1, Tr("正在导出文件：/dev/sda1/%1/%2").arg(project, n));
            copy(local + QLatin1Char('/') + n, remote + QLatin1Char('/') + n, true);
            const QString lmd = withEnd(n, lowerOr(n, "LMD"));
            show(v + 2, Tr(lmdText).arg(project, lmd));
            copy(local + QLatin1Char('/') + lmd, remote + QLatin1Char('/') + lmd, false);
            v += 3;
            const QString report = withEnd(n, lowerOr(n, "PDF"));
            show(v, Tr("正在导出文件：/dev/sda1/%1/%2").arg(project, report));
            copy(local + QLatin1Char('/') + report, remote + QLatin1Char('/') + report, false);
            copy(local + QLatin1Char('/') + second(report), remote + QLatin1Char('/') + second(report), false);
            Platform::sync();
        } else if (n.endsWith(QLatin1String("LMOT")) || n.endsWith(QLatin1String("lmot"))) {
            // A name ending in "LMOT" has "MOT" as its last three characters and so is no pile
            // file, which is why it needs its own branch. It has just been listed, so its absence
            // now counts as a failure.
            copy(local + QLatin1Char('/') + n, remote + QLatin1Char('/') + n, true);
            Platform::sync();
        }
    }
}

UsbExport::Result UsbExport::exportProject(const QString &project)
{
    // A project is one folder name: nothing outside the disk's root is ever written or removed.
    if (!DataPaths::isValidName(project))
        return mountFailed();
    const int total = countPiles(m_root + QLatin1Char('/') + project);
    show(0, Tr("正在导出工程：/dev/sda1/%1").arg(project));
    if (!mount())
        return mountFailed();
    show(1, Tr("正在导出工程：/dev/sda1/%1").arg(project));
    const QString r = m_setup.mountPoint + QLatin1Char('/') + project;
    // An existing folder is removed whole and built again, so files that the instrument no longer
    // has do not remain on the disk.
    if (QFileInfo::exists(r)) {
        if (!confirm(Tr("工程 %1 已存在，确定要重新导出吗？").arg(project))) {
            m_skipped << project;
            return finish(Tr("导出完成"), 2 * total + 1);
        }
        // Never above the disk's root.
        FileTree::removeEntry(r, m_setup.mountPoint);
    }
    QDir().mkpath(r);
    int v = 0;
    // The text is only marked for translation here; copyProjectFolder() looks it up when it shows
    // the step.
    copyProjectFolder(project, r, v, QT_TRANSLATE_NOOP("CDlgProgress", "正在导出ExportAPro LMD文件：/dev/sda1/%1/%2"));
    return finish(Tr("导出完成"), 2 * total + 1);
}

UsbExport::Result UsbExport::exportAll(const QStringList &projects)
{
    if (!mount())
        return mountFailed();
    int v = 0;
    int total = 0;
    for (const QString &project : projects) {
        // The copying loop applies the same check, so a project passed over there adds nothing to
        // the end value here.
        if (DataPaths::isValidName(project))
            total += countPiles(m_root + QLatin1Char('/') + project);
    }
    for (const QString &project : projects) {
        if (!DataPaths::isValidName(project))
            continue;
        const QString r = m_setup.mountPoint + QLatin1Char('/') + project;
        show(v, Tr("正在导出工程：/dev/sda1/%1").arg(project));
        if (QFileInfo::exists(r)) {
            const QString question = Tr("工程 %1 已存在，确定要重新导出吗？").arg(project);
            if (!confirm(question)) {
                m_skipped << project;
                v += 2 * countPiles(m_root + QLatin1Char('/') + project);
                show(v, question);
                continue;
            }
            FileTree::removeEntry(r, m_setup.mountPoint);
        }
        QDir().mkpath(r);
        copyProjectFolder(project, r, v, QT_TRANSLATE_NOOP("CDlgProgress", "正在导出ExportAllPro LMD文件：/dev/sda1/%1/%2"));
    }
    return finish(Tr("导出完成"), 2 * total + 1);
}
