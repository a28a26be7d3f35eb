#pragma once
// The start-up clean-up of save temporaries, over every folder the program's writers write into: the
// program's folder (parameter file, base configuration, device file, address book, update key),
// the Wi-Fi list's folder (elsewhere on the instrument), and each project folder of the data root
// (data files and their copies, winch logs, the analysis files and reports saved beside a file,
// whichever project it was opened from).
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

struct SaveCleanupFolder {
    QString folder;
    QStringList targets;   // wildcard patterns of the files whose temporaries go
};

QList<SaveCleanupFolder> SaveCleanupFolders(const QString &dataRoot);
// Removes the temporaries older than `before` in all of them; returns how many went.
int RemoveStaleSaveTemporariesEverywhere(const QString &dataRoot, const QDateTime &before);
