#include "connectivity/UpdateInstall.h"

#include "connectivity/SysUtils.h"
#include "core/AppPaths.h"
#include "core/FileUtils.h"
#include "core/PlatformCommands.h"
#include "core/UpdateSignature.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

int UpdateInstall::s_trialMs = 30000;

UpdateInstall::UpdateInstall(QObject *parent) : QObject(parent), m_manager(new QNetworkAccessManager(this)) {}

UpdateInstall::~UpdateInstall()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
    delete m_file;
}

bool UpdateInstall::IsAcceptableUrl(const QString &url)
{
    const QUrl u(url, QUrl::StrictMode);
    return u.isValid() && (u.scheme() == QLatin1String("http") || u.scheme() == QLatin1String("https"))
        && !u.host().isEmpty();
}

QString UpdateInstall::DownloadPath() { return AppPaths::inProgramDir(QStringLiteral("update")); }

QString UpdateInstall::TargetPath(const QString &installPath, const QString &version)
{
    QString target = installPath;
    if (target.indexOf(QLatin1Char('*')) > 0)
        target.replace(QLatin1Char('*'), QString(version).remove(QLatin1Char('.')));
    return target;
}

bool UpdateInstall::Start(const Job &job)
{
    if (m_reply || !IsAcceptableUrl(job.url) || !CSysUtils::IsAcceptableVersion(job.version))
        return false;
    m_job = job;
    m_writeFailed = false;
    m_received = 0;
    m_maxBytes = UpdateSignature::MaxBytesFromSettings();
    delete m_file;
    m_file = new QFile(DownloadPath());
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Truncate))
        m_writeFailed = true;
    QNetworkRequest request{QUrl(job.url)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
    m_reply = m_manager->get(request);
    connect(m_reply, &QNetworkReply::readyRead, this, &UpdateInstall::onReadyRead);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &UpdateInstall::progress);
    connect(m_reply, &QNetworkReply::finished, this, &UpdateInstall::onFinished);
    return true;
}

void UpdateInstall::onReadyRead()
{
    if (!m_reply->isOpen())
        return;   // aborted
    const QByteArray bytes = m_reply->readAll();
    m_received += bytes.size();
    // A download beyond the receiver's limit is no program of ours: stop filling the disk.
    if (m_received > m_maxBytes && !m_writeFailed) {
        m_writeFailed = true;
        m_reply->abort();
    }
    if (!m_writeFailed && m_file->write(bytes) != bytes.size())
        m_writeFailed = true;
}

void UpdateInstall::onFinished()
{
    onReadyRead();
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool flushed = !m_writeFailed && m_file->flush();
    m_file->close();
    // Installed only from a whole download: no error, status 200, every byte written.
    if (reply->error() != QNetworkReply::NoError || status != 200 || !flushed) {
        QFile::remove(DownloadPath());
        emit finished(Outcome::DownloadFailed);
        return;
    }
    emit installing();
    emit finished(Install(DownloadPath(), m_job, UpdateSignature::PublicKeyFromSettings()));
}

UpdateInstall::Outcome UpdateInstall::Install(const QString &downloaded, const Job &job, const QByteArray &publicKey)
{
    // Nothing from outside runs before its signature is checked.
    const qint64 payload = UpdateSignature::VerifiedFileSize(downloaded, publicKey);
    QFile file(downloaded);
    if (payload < 0 || !CSysUtils::IsAcceptableVersion(job.version)) {
        file.remove();
        return Outcome::Refused;
    }
    // The program without its trailer, executable, writable by its owner only.
    if (!file.resize(payload)
        || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                | QFileDevice::ExeOther)) {
        file.remove();
        return Outcome::Refused;
    }

    // The new program proves that it starts by leaving a marker named after the stamp.
    const QString stamp = GetCurTimeString();
    Platform::run(downloaded, {QStringLiteral("-qws"), QStringLiteral("-V"), stamp}, s_trialMs);
    const QString marker = AppPaths::inProgramDir(stamp + QStringLiteral(".VOK"));
    if (!IsFileExist(marker))
        return Outcome::TrialFailed;
    DeleteFileIfExists(marker);

    const QString target = TargetPath(job.installPath, job.version);
    if (target.trimmed().isEmpty())
        return Outcome::MoveFailed;
    // Replace the old program: it stays until the new one is in place.
    const QString old = target + QStringLiteral(".old");
    QFile::remove(old);
    const bool hadOld = QFile::exists(target);
    if (hadOld && !QFile::rename(target, old))
        return Outcome::MoveFailed;
    if (!QFile::rename(downloaded, target)) {
        if (hadOld)
            QFile::rename(old, target);
        return Outcome::MoveFailed;
    }
    QFile::remove(old);
    Platform::sync();
    if (job.deleteFile.trimmed().size() > 1)
        DeleteFileIfExists(job.deleteFile);
    return job.reboot ? Outcome::Rebooting : Outcome::Installed;
}

void UpdateInstall::Restart() { Platform::run(QStringLiteral("reboot"), {QStringLiteral("-f")}); }
