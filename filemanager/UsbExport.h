#pragma once
// Export of saved tests to a USB disk, without its window: mounts the disk, makes one folder per
// project at its root, copies each pile's data file and companions there, flushes and unmounts.
// Four exports: all projects (1), one project (2), the given pile files of a project (3), one pile
// file (4). mount, umount and sync go through core/PlatformCommands; copies use Qt's file classes.
// An export writes nothing unless the disk really is mounted on the mount point, checks every copy,
// and reports the files it could not export.
#include <QString>
#include <QStringList>

#include <functional>

struct UsbExportSetup {
    QString device;      // /dev/sda1
    QString mountPoint;  // /mnt
    // Whether a path is the root of a mounted file system (tests answer it).
    std::function<bool(const QString &)> isMountPoint;

    static UsbExportSetup defaults();   // environment ZEPW_USB_DEVICE, ZEPW_USB_MOUNT override
    static UsbExportSetup &current();
};

class UsbExport
{
public:
    struct Result {
        bool ok = false;
        QString message;        // for the operator
        QStringList failed;     // local files that were not exported
        QStringList skipped;    // piles or projects already on the disk that the operator kept
    };

    // The local data root (one folder per project) and the operator's answers and view.
    explicit UsbExport(const QString &dataRoot);
    std::function<bool(const QString &question)> ask;          // OK = true; unset: OK
    std::function<void(int value, const QString &text)> step;  // progress; may be unset

    // pileName: the pile as the file manager lists it; empty: the data file's name without extension.
    Result exportPile(const QString &project, const QString &dataFile, const QString &pileName = QString()); // mode 4
    Result exportPiles(const QString &project, const QStringList &pileNames);  // mode 3
    Result exportProject(const QString &project);                              // mode 2
    Result exportAll(const QStringList &projects);                             // mode 1

    // Piles (data files) of a project folder, by the pile rule.
    static int countPiles(const QString &projectFolder);

private:
    bool mount();
    void unmount();
    bool copy(const QString &from, const QString &to, bool mustExist);
    // lmdText: the second data file's step text of the export that copies the folder.
    void copyProjectFolder(const QString &project, const QString &remote, int &v, const char *lmdText);
    void show(int value, const QString &text);
    bool confirm(const QString &question);
    // Flushes, unmounts and shows the end text (or what was not exported) at the end value.
    Result finish(const QString &doneText, int endValue);

    QString m_root;
    UsbExportSetup m_setup;
    QStringList m_failed;
    QStringList m_skipped;
};
