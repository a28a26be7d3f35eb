#include "datafiles/DataPaths.h"

#include "core/FileNames.h"

#include <QDir>
#include <QFileInfo>

bool DataPaths::isValidName(const QString &name) { return CheckFileName(name) == NameFault::None; }

QString DataPaths::projectFolder(const QString &root, const QString &project)
{
    if (root.isEmpty() || !isValidName(project))
        return QString();
    return QDir(root).filePath(project);
}

QString DataPaths::dataFilePath(const QString &root, const QString &project, const QString &fileName)
{
    const QString folder = projectFolder(root, project);
    if (folder.isEmpty() || !isValidName(fileName))
        return QString();
    return QDir(folder).filePath(fileName);
}

QString DataPaths::fileInRoot(const QString &root, const QString &fileName)
{
    if (root.isEmpty() || !isValidName(fileName))
        return QString();
    return QDir(root).filePath(fileName);
}

QString DataPaths::resolvedPath(const QString &path)
{
    // The deepest part that exists is resolved through its links; the rest is yet to be made.
    QString head = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString tail;
    for (;;) {
        const QString real = QFileInfo(head).canonicalFilePath();
        if (!real.isEmpty())
            return tail.isEmpty() ? real : QDir::cleanPath(real + QLatin1Char('/') + tail);
        const int slash = head.lastIndexOf(QLatin1Char('/'));
        if (slash < 0)
            return QDir::cleanPath(path);
        const QString part = head.mid(slash + 1);
        tail = tail.isEmpty() ? part : part + QLatin1Char('/') + tail;
        head = slash == 0 ? QStringLiteral("/") : head.left(slash);
    }
}

bool DataPaths::isUnderRoot(const QString &root, const QString &path)
{
    if (root.isEmpty() || path.isEmpty())
        return false;
    // Resolved paths: a linked project folder inside the root must not lead outside it.
    const QString r = resolvedPath(root);
    const QString p = resolvedPath(path);
    const QString prefix = r.endsWith(QLatin1Char('/')) ? r : r + QLatin1Char('/');
    return p.startsWith(prefix) && p.size() > prefix.size();
}

bool DataPaths::makeProjectFolder(const QString &root, const QString &project)
{
    const QString folder = projectFolder(root, project);
    if (folder.isEmpty())
        return false;
    // The data root itself may be gone (a card cleaned on a PC): the whole path is made again.
    return QDir().mkpath(folder);
}
