#include "datafiles/DataPaths.h"

#include <QDir>
#include <QFileInfo>

bool DataPaths::isValidName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name) {
        const ushort u = c.unicode();
        if (u == '/' || u == '\\' || u < 0x20 || u == 0x7F)
            return false;
        if (c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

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

bool DataPaths::isUnderRoot(const QString &root, const QString &path)
{
    if (root.isEmpty() || path.isEmpty())
        return false;
    const QString r = QDir::cleanPath(QDir(root).absolutePath());
    const QString p = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString prefix = r.endsWith(QLatin1Char('/')) ? r : r + QLatin1Char('/');
    return p.startsWith(prefix) && p.size() > prefix.size();
}

bool DataPaths::makeProjectFolder(const QString &root, const QString &project)
{
    const QString folder = projectFolder(root, project);
    if (folder.isEmpty())
        return false;
    QDir d(folder);
    if (d.exists())
        return true;
    return QDir(root).mkdir(project);
}
