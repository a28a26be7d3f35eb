#include "core/SafeSave.h"

#include <QSaveFile>

#include <atomic>
#include <cerrno>

namespace {
// 0: no fault; otherwise the errno a commit pretends to get.
std::atomic<int> gInjected{0};
} // namespace

namespace SafeSave {

bool isHopelessError(const QString &error)
{
    if (error.isEmpty())
        return false;
    for (int code : {ENOSPC, EROFS, EDQUOT}) {
        if (error.contains(qt_error_string(code)))
            return true;
    }
    return false;
}

Result commit(QSaveFile &file)
{
    Result r;
    const int injected = gInjected.load();
    const bool flushed = file.flush();
    if (injected != 0 || !flushed || file.error() != QFileDevice::NoError) {
        r.error = injected != 0 ? qt_error_string(injected) : file.errorString();
        file.cancelWriting();
        r.hopeless = isHopelessError(r.error);
        return r;
    }
    r.ok = file.commit();
    if (!r.ok) {
        r.error = file.errorString();
        r.hopeless = isHopelessError(r.error);
    }
    return r;
}

Result writeAll(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    Result r;
    if (!file.open(QIODevice::WriteOnly)) {
        r.error = file.errorString();
        r.hopeless = isHopelessError(r.error);
        return r;
    }
    if (file.write(bytes) != bytes.size()) {
        r.error = file.errorString();
        file.cancelWriting();
        r.hopeless = isHopelessError(r.error);
        return r;
    }
    return commit(file);
}

void injectFaultForTests(bool readOnly) { gInjected = readOnly ? EROFS : ENOSPC; }
void clearFaultForTests() { gInjected = 0; }

} // namespace SafeSave
