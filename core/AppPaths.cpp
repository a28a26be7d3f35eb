/*
 * Resolves the program's directory afresh on each call: the override first, then ZEPW_APP_DIR,
 * then the application's directory, or the current one while no QCoreApplication exists. File and
 * marker lookups build on that result.
 */
#include "core/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

namespace {
QMutex pathLock;
QString &overrideDir()
{
    static QString s;
    return s;
}
} // namespace

QString AppPaths::programDir()
{
    {
        // Guards the override alone; the returned copy is made before the lock is released.
        QMutexLocker lock(&pathLock);
        if (!overrideDir().isEmpty())
            return overrideDir();
    }
    const QByteArray env = qgetenv("ZEPW_APP_DIR");
    QString dir;
    if (!env.isEmpty())
        dir = QString::fromLocal8Bit(env);
    else if (QCoreApplication::instance())
        dir = QCoreApplication::applicationDirPath();
    else
        dir = QDir::currentPath();
    // The size check keeps a bare "/" intact, while "/opt/app//" becomes "/opt/app".
    while (dir.size() > 1 && dir.endsWith('/'))
        dir.chop(1);
    return dir;
}

void AppPaths::setProgramDir(const QString &dir)
{
    QMutexLocker lock(&pathLock);
    QString d = dir;
    while (d.size() > 1 && d.endsWith('/'))
        d.chop(1);
    overrideDir() = d;
}

QString AppPaths::inProgramDir(const QString &name) { return programDir() + QLatin1Char('/') + name; }

bool AppPaths::hasMarkerFolder(const QString &name) { return QFileInfo(inProgramDir(name)).isDir(); }
