/*
 * Lists the folders that may hold leftover save temporaries, with the file patterns belonging to
 * each, and has them removed folder by folder while adding up the counts.
 */
#include "mainwindow/SaveCleanup.h"

#include "connectivity/WifiIni.h"
#include "core/AppPaths.h"
#include "core/SaveTemporaries.h"

#include <QDir>
#include <QFileInfo>

QList<SaveCleanupFolder> SaveCleanupFolders(const QString &dataRoot)
{
    QList<SaveCleanupFolder> out;
    const QString program = QDir::cleanPath(AppPaths::programDir());
    out.append({program, ProgramFileTargets()});
    // Paths are cleaned before comparing, so a Wi-Fi file that lies in a folder already listed
    // adds its name to that entry instead of having the folder swept twice.
    for (const QString &path : {WifiIni::Path(), WifiIni::SecretPath()}) {
        const QString folder = QDir::cleanPath(QFileInfo(path).absolutePath());
        const QString name = QFileInfo(path).fileName();
        bool known = false;
        for (SaveCleanupFolder &f : out) {
            if (f.folder == folder) {
                if (!f.targets.contains(name))
                    f.targets.append(name);
                known = true;
            }
        }
        if (!known)
            out.append({folder, {name}});
    }
    if (!dataRoot.isEmpty()) {
        const QDir root(dataRoot);
        // Symbolic links are left out, so the sweep does not follow one out of the data root. An
        // empty root adds no project folders.
        for (const QString &project : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks))
            out.append({QDir::cleanPath(root.filePath(project)), ProjectFileTargets()});
    }
    return out;
}

int RemoveStaleSaveTemporariesEverywhere(const QString &dataRoot, const QDateTime &before)
{
    int removed = 0;
    for (const SaveCleanupFolder &f : SaveCleanupFolders(dataRoot))
        removed += RemoveStaleSaveTemporaries(f.folder, f.targets, before);
    return removed;
}
