#include "core/SafeSave.h"

#include <QFileInfo>
#include <QSaveFile>

#include <atomic>
#include <cerrno>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {
// 0: no fault; otherwise the errno a commit pretends to get.
std::atomic<int> gInjected{0};
// Tests of a kill in the middle of a save: the process ends where a kill leaves the most behind.
std::atomic<bool> gExitBeforeCommit{false};
} // namespace

namespace SafeSave {

bool isHopelessError(const QString &error)
{
    if (error.isEmpty())
        return false;
    for (int code : {ENOSPC, EROFS, EDQUOT, EACCES, EPERM}) {
        if (error.contains(qt_error_string(code)))
            return true;
    }
    return false;
}

QString hopelessCause(const QString &path, qint64 needBytes)
{
    const QString folder = QFileInfo(path).absolutePath();
    const QByteArray f = QFile::encodeName(folder);
    struct statvfs st {};
    if (::statvfs(f.constData(), &st) != 0)
        return QString();
    if (st.f_flag & ST_RDONLY)
        return qt_error_string(EROFS);
    if (::access(f.constData(), W_OK | X_OK) != 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
        return qt_error_string(errno);
    // The replaced file itself: a save refuses to take the place of a file that may not be written.
    const QByteArray file = QFile::encodeName(path);
    if (::access(file.constData(), F_OK) == 0 && ::access(file.constData(), W_OK) != 0
        && (errno == EACCES || errno == EPERM || errno == EROFS))
        return qt_error_string(errno);
    // The blocks kept for the administrator are free to a save of the administrator.
    const unsigned long long blocks = ::geteuid() == 0 ? st.f_bfree : st.f_bavail;
    if (needBytes > 0 && blocks * (unsigned long long)st.f_frsize < (unsigned long long)needBytes)
        return qt_error_string(ENOSPC);
    return QString();
}

bool isHopeless(const QString &path, qint64 needBytes, QString &error)
{
    if (isHopelessError(error))
        return true;
    const QString cause = hopelessCause(path, needBytes);
    if (cause.isEmpty())
        return false;
    error = error.isEmpty() ? cause : cause + QStringLiteral(" (") + error + QLatin1Char(')');
    return true;
}

namespace {
void classify(Result &r, const QString &path, qint64 needBytes) { r.hopeless = isHopeless(path, needBytes, r.error); }
} // namespace

Result commit(QSaveFile &file)
{
    Result r;
    const int injected = gInjected.load();
    const bool flushed = file.flush();
    const qint64 size = file.size();
    if (gExitBeforeCommit.load())
        ::_exit(0);
    if (injected != 0 || !flushed || file.error() != QFileDevice::NoError) {
        r.error = injected != 0 ? qt_error_string(injected) : file.errorString();
        file.cancelWriting();
        classify(r, file.fileName(), size);
        return r;
    }
    r.ok = file.commit();
    if (!r.ok) {
        r.error = file.errorString();
        classify(r, file.fileName(), size);
    }
    return r;
}

Result writeAll(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    Result r;
    if (!file.open(QIODevice::WriteOnly)) {
        r.error = file.errorString();
        classify(r, path, 0);
        return r;
    }
    if (file.write(bytes) != bytes.size()) {
        r.error = file.errorString();
        file.cancelWriting();
        classify(r, path, bytes.size());
        return r;
    }
    return commit(file);
}

void injectFaultForTests(bool readOnly) { gInjected = readOnly ? EROFS : ENOSPC; }
void injectErrorForTests(int errnoCode) { gInjected = errnoCode; }
void exitBeforeCommitForTests() { gExitBeforeCommit = true; }
void clearFaultForTests() { gInjected = 0; }

} // namespace SafeSave
