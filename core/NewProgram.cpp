#include "core/NewProgram.h"

#include "core/AppPaths.h"
#include "core/CoreLog.h"
#include "core/FileUtils.h"
#include "core/PlatformCommands.h"
#include "core/UpdateSignature.h"

#include <QFile>

namespace NewProgram {

Verdict Prove(const QString &file, const QByteArray &publicKey)
{
    // Nothing from outside runs before its signature is checked.
    const qint64 payload = UpdateSignature::VerifiedFileSize(file, publicKey);
    QFile program(file);
    if (payload < 0) {
        qCWarning(lcCore) << "new program refused: unsigned or altered";
        program.remove();
        return Verdict::Refused;
    }
    // The program without its trailer, executable for all, writable by its owner only.
    if (!program.resize(payload)
        || !program.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                   | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                   | QFileDevice::ExeOther)) {
        qCWarning(lcCore) << "new program refused: cannot be made executable:" << program.errorString();
        program.remove();
        return Verdict::Refused;
    }

    // A marker alone proves little: a program that hangs, crashes or fails after writing it does
    // not start as it must.
    const QString stamp = GetCurTimeString();
    const QString marker = AppPaths::inProgramDir(stamp + QStringLiteral(".VOK"));
    const int exitCode = Platform::runAsGroup(file, {QStringLiteral("-qws"), QStringLiteral("-V"), stamp}, s_trialMs);
    const bool marked = IsFileExist(marker);
    DeleteFileIfExists(marker);
    if (exitCode != 0 || !marked) {
        qCWarning(lcCore) << "new program refused: its test start failed (exit" << exitCode << ", marker"
                                << marked << ")";
        program.remove();
        return Verdict::TrialFailed;
    }
    return Verdict::Passed;
}

bool PutInPlace(const QString &file, const QString &target)
{
    const QString old = target + QStringLiteral(".old");
    QFile::remove(old);
    const bool hadOld = QFile::exists(target);
    if (hadOld && !QFile::rename(target, old)) {
        QFile::remove(file);
        return false;
    }
    if (!QFile::rename(file, target)) {
        if (hadOld)
            QFile::rename(old, target);
        QFile::remove(file);
        return false;
    }
    QFile::remove(old);
    return true;
}

} // namespace NewProgram
