/*
 * Recognises by name what interrupted saves left behind and deletes what is older than a given
 * time. RemoveStaleSaveTemporaries lists one folder and puts each name to IsSaveTemporaryOf, which
 * takes wildcard patterns such as those in the two target lists at the end. The start time is
 * fixed by the first call of ProcessStartTime, so that call has to come before this process saves
 * anything.
 */
#include "core/SaveTemporaries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

QDateTime ProcessStartTime()
{
    static const QDateTime started = QDateTime::currentDateTime();
    return started;
}

bool IsSaveTemporaryOf(const QString &fileName, const QStringList &targetPatterns)
{
    // The suffix is the last dot and exactly six characters: "a.LMO.x1Y2z3" gives the target
    // "a.LMO", while "a.LMO" itself does not match and is kept.
    static const QRegularExpression suffix(QStringLiteral("^(.+)\\.[A-Za-z0-9]{6}$"));
    const QRegularExpressionMatch m = suffix.match(fileName);
    if (!m.hasMatch())
        return false;
    const QString target = m.captured(1);
    for (const QString &pattern : targetPatterns) {
        // The converted pattern is anchored, so it has to fit the whole target and not just a part
        // of it.
        const QRegularExpression re(QRegularExpression::wildcardToRegularExpression(pattern),
                                    QRegularExpression::CaseInsensitiveOption);
        if (re.match(target).hasMatch())
            return true;
    }
    return false;
}

int RemoveStaleSaveTemporaries(const QString &folder, const QStringList &targetPatterns, const QDateTime &before)
{
    if (folder.isEmpty())
        return 0;
    int removed = 0;
    const QDir dir(folder);
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks | QDir::System);
    for (const QFileInfo &fi : entries) {
        if (!IsSaveTemporaryOf(fi.fileName(), targetPatterns) || fi.lastModified() >= before)
            continue;
        // A file that cannot be removed is left out of the count and does not stop the others.
        if (QFile::remove(fi.absoluteFilePath()))
            ++removed;
    }
    return removed;
}

QStringList ProgramFileTargets()
{
    return {QStringLiteral("ZEPW_MUR.ini"),          QStringLiteral("SysBaseConfig.INI"),
            QStringLiteral("UpdateKey.ini"),         QStringLiteral("ZEP_MUR_IniFileExist.dat"),
            QStringLiteral("VOK_ZEPW_CONFIG.INI"),   QStringLiteral("UploadAddressList.ini"),
            QStringLiteral("wifi.ini"),              QStringLiteral(".wifi.secret")};
}

QStringList ProjectFileTargets()
{
    return {QStringLiteral("*.LMO"), QStringLiteral("*.LMOT"), QStringLiteral("*.LMD"), QStringLiteral("*.CSV"),
            QStringLiteral("*.PDF"), QStringLiteral("*.TXT"), QStringLiteral("*.PNG"), QStringLiteral("*.REC"),
            QStringLiteral("*.CHT"), QStringLiteral("*.LMS")};
}
