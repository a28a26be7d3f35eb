/*
 * Wraps file access, time texts and version comparison, and decides whether the web service offers
 * something newer. Texts are stored as a single serialized string, so the read and write helpers
 * must agree on the stream version. The version check fetches the service's entry, rejects an
 * unusable version text and only then compares it with the current one; each check makes its own
 * blocking request.
 */
#include "connectivity/SysUtils.h"

#include "core/AppPaths.h"
#include "core/FileUtils.h"
#include "core/SafeSave.h"

#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

bool CFileUtils::FileExists(const QString &path) { return !path.isEmpty() && QFileInfo::exists(path); }

bool CFileUtils::RemoveFile(const QString &path)
{
    if (!FileExists(path))
        return false;
    // Checked again after the removal, so a path that still exists counts as a failure.
    return QFile::remove(QFileInfo(path).absoluteFilePath()) && !QFileInfo::exists(path);
}

QString CFileUtils::ReadStringFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QDataStream in(&file);
    // Must match the version in WriteStringFile: the stream carries no version of its own, so a
    // mismatch would not be noticed here.
    in.setVersion(QDataStream::Qt_4_0);
    QString text;
    in >> text;
    // A file cut short sets the stream's status, and the partial text is dropped. The caller
    // cannot tell this from a stored empty text.
    return in.status() == QDataStream::Ok ? text : QString();
}

bool CFileUtils::WriteStringFile(const QString &path, const QString &text)
{
    // Replaced whole: no tail of a longer old text is left, and a failed write keeps the old file.
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_4_0);
        out << text;
    }
    return SafeSave::writeAll(path, bytes).ok;
}

bool CSysUtils::SleepMs(int ms)
{
    if (ms > 0)
        QThread::msleep(static_cast<unsigned long>(ms));
    return true;
}

QString CSysUtils::GetCurTimeString() { return ::GetCurTimeString(); }

QString CSysUtils::GetCurDateTimeString()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

bool CSysUtils::IsFileExist(const QString &path) { return CFileUtils::FileExists(path); }

void CSysUtils::DeleteFileIfExists(const QString &path)
{
    if (IsFileExist(path))
        CFileUtils::RemoveFile(path);
}

bool CSysUtils::WriteAppStringFile(const QString &name, const QString &text)
{
    QString dir = AppPaths::programDir();
    if (dir.trimmed().isEmpty())
        dir = QStringLiteral("/opt");
    return CFileUtils::WriteStringFile(dir + QLatin1Char('/') + name + QStringLiteral(".VOK"), text);
}

namespace {
QString digitsAndDots(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c == QLatin1Char('.') || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            out += c;
    }
    return out;
}
} // namespace

QString CSysUtils::GetVersionDigits(const QString &text) { return digitsAndDots(text).left(9); }

// Compares part by part, so "1.10" is newer than "1.9": the first parts are equal, then "10" has
// more digits than "9". "V2.0" equals "2", because letters are skipped and both "0" and a missing
// part end up empty.
int CSysUtils::CompareVersions(const QString &a, const QString &b)
{
    const QStringList pa = digitsAndDots(a).split(QLatin1Char('.'));
    const QStringList pb = digitsAndDots(b).split(QLatin1Char('.'));
    for (qsizetype i = 0; i < qMax(pa.size(), pb.size()); ++i) {
        // Numbers of any length: leading zeros dropped, then the longer is the larger.
        QString x = i < pa.size() ? pa.at(i) : QString();
        QString y = i < pb.size() ? pb.at(i) : QString();
        while (x.startsWith(QLatin1Char('0')))
            x.remove(0, 1);
        while (y.startsWith(QLatin1Char('0')))
            y.remove(0, 1);
        // With leading zeros gone, length decides first. No conversion to an integer takes place,
        // so a long part cannot overflow; equal lengths compare correctly as text.
        if (x.size() != y.size())
            return x.size() < y.size() ? -1 : 1;
        const int c = x.compare(y);
        if (c != 0)
            return c < 0 ? -1 : 1;
    }
    return 0;
}

bool CSysUtils::IsAcceptableVersion(const QString &text)
{
    // Anchored at the very end: "$" alone would let a final line end through.
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[0-9.]{1,32}")));
    return re.match(text).hasMatch();
}

UploadAddrReply CSysUtils::QueryUploadAddr(const QString &name)
{
    // The service object lives for this call only, so a request still pending after the wait is
    // aborted by its destructor.
    CWBSService service(nullptr);
    return service.GetUploadAddr(name);
}

UploadAddrReply CSysUtils::CheckVersion(const QString &name, const QString &current)
{
    // Blocks until the answer arrives or the wait runs out. An empty current version counts as 0
    // and is therefore older than "1.0".
    UploadAddrReply reply = QueryUploadAddr(name);
    // The service's version text later names the installed file: only digits and dots are taken.
    if (reply.strName.trimmed().isEmpty() || !IsAcceptableVersion(reply.strVer))
        reply.nUpdateState = -1;
    else
        reply.nUpdateState = CompareVersions(current, reply.strVer) < 0 ? 1 : 0;
    return reply;
}

qint8 CSysUtils::HasNewVersion(const QString &name, const QString &current)
{
    return qint8(CheckVersion(name, current).nUpdateState);
}
