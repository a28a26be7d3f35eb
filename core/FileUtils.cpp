/*
 * Deleting goes through the same test as the existence check, so an empty path or a folder is left
 * alone; the time text sorts by date.
 */
#include "core/FileUtils.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

bool IsFileExist(const QString &path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

void DeleteFileIfExists(const QString &path)
{
    if (IsFileExist(path))
        QFile::remove(path);
}

QString GetCurTimeString() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")); }
