/*
 * Carries an offered program from download to installation, reporting each outcome through
 * signals. Start opens the file and the request; arriving data restarts the idle timer and is
 * counted against the size limit before it is written. A complete download goes to a worker
 * thread, where Install proves it and moves it into place. m_reply marks the download phase and
 * m_trial the test phase, and a new job is refused while either is set. Failures during the
 * download pass through fail, which drops the reply and the partial file before reporting.
 */
#include "connectivity/UpdateInstall.h"

#include "connectivity/SysUtils.h"
#include "core/AppPaths.h"
#include "core/FileUtils.h"
#include "core/NewProgram.h"
#include "core/PlatformCommands.h"
#include "core/UpdateSignature.h"
#include "core/Workers.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <memory>

UpdateInstall::UpdateInstall(QObject *parent) : QObject(parent), m_manager(new QNetworkAccessManager(this))
{
    // Single shot, and restarted whenever data arrives: it measures silence, not the length of the
    // whole download.
    m_idle = new QTimer(this);
    m_idle->setSingleShot(true);
    connect(m_idle, &QTimer::timeout, this, &UpdateInstall::fail);
}

UpdateInstall::~UpdateInstall()
{
    Cancel();
    // A test start under way finishes by itself (bounded by its time-out) and installs or deletes
    // the file; nobody is told any more.
    if (m_trial)
        m_trial->disconnect(this);
}

bool UpdateInstall::IsAcceptableUrl(const QString &url)
{
    // Strict parsing rejects malformed addresses instead of repairing them.
    const QUrl u(url, QUrl::StrictMode);
    return u.isValid() && (u.scheme() == QLatin1String("http") || u.scheme() == QLatin1String("https"))
        && !u.host().isEmpty();
}

QString UpdateInstall::DownloadPath() { return AppPaths::inProgramDir(QStringLiteral("update")); }

// For "/opt/app*" and version "1.2.3" the target is "/opt/app123".
QString UpdateInstall::TargetPath(const QString &installPath, const QString &version)
{
    QString target = installPath;
    if (target.indexOf(QLatin1Char('*')) > 0)
        target.replace(QLatin1Char('*'), QString(version).remove(QLatin1Char('.')));
    return target;
}

bool UpdateInstall::Start(const Job &job)
{
    // Checked before any member changes, so a refused job leaves a running one and its file
    // untouched.
    if (Busy() || !IsAcceptableUrl(job.url) || !CSysUtils::IsAcceptableVersion(job.version))
        return false;
    m_job = job;
    m_writeFailed = false;
    m_received = 0;
    m_maxBytes = UpdateSignature::MaxBytesFromSettings();
    delete m_file;
    m_file = new QFile(DownloadPath());
    // A file that does not open does not stop the start: the request still runs, and onFinished
    // reports DownloadFailed because of this flag.
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Truncate))
        m_writeFailed = true;
    QNetworkRequest request{QUrl(job.url)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
    m_reply = m_manager->get(request);
    // Unbounded, the reply would take in the whole stream however fast the server sends.
    m_reply->setReadBufferSize(kReadBufferBytes);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &UpdateInstall::onMetaData);
    connect(m_reply, &QNetworkReply::readyRead, this, &UpdateInstall::onReadyRead);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &UpdateInstall::onProgress);
    connect(m_reply, &QNetworkReply::finished, this, &UpdateInstall::onFinished);
    m_idleMs = UpdateSignature::IdleSecondsFromSettings() * 1000;
    m_idle->start(m_idleMs);
    return true;
}

void UpdateInstall::Cancel()
{
    if (m_reply)
        dropDownload();
}

void UpdateInstall::dropDownload()
{
    m_idle->stop();
    if (QNetworkReply *reply = m_reply) {
        // Cleared and disconnected before abort(), which emits finished at once: otherwise
        // onFinished would run in the middle of the clean-up and report a second outcome.
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    if (m_file)
        m_file->close();
    QFile::remove(DownloadPath());
}

void UpdateInstall::fail()
{
    // Without a reply there is nothing to fail, so a late call cannot report an outcome twice.
    if (!m_reply)
        return;
    dropDownload();
    emit finished(Outcome::DownloadFailed);
}

void UpdateInstall::onMetaData()
{
    // A length announced beyond the limit is refused before a byte is stored.
    bool known = false;
    const qint64 length = m_reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    // A reply without a length header passes here; the running count in onReadyRead then enforces
    // the limit.
    if (known && length > m_maxBytes)
        fail();
}

void UpdateInstall::onProgress(qint64 received, qint64 total)
{
    if (m_reply)
        emit progress(received, total);
}

void UpdateInstall::onReadyRead()
{
    if (!m_reply)
        return;
    m_idle->start(m_idleMs);
    // The loop tests m_reply again on each pass because fail() clears it.
    while (m_reply && m_reply->bytesAvailable() > 0) {
        const QByteArray bytes = m_reply->read(kReadBufferBytes);
        m_received += bytes.size();
        // A download beyond the receiver's limit is no program of ours: stop filling the disk.
        if (m_received > m_maxBytes) {
            fail();
            return;
        }
        // After one failed write the rest is still read and counted, but no longer stored;
        // onFinished turns the flag into a failure.
        if (!m_writeFailed && m_file->write(bytes) != bytes.size())
            m_writeFailed = true;
    }
}

void UpdateInstall::onFinished()
{
    // Takes in what arrived with the end of the reply. This can exceed the limit, and fail() has
    // then already reported.
    onReadyRead();
    if (!m_reply)
        return;   // refused while reading the rest
    QNetworkReply *reply = m_reply;
    m_reply = nullptr;
    m_idle->stop();
    reply->disconnect(this);
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // flush() brings out write errors that buffering has hidden so far, which is why it comes
    // before the verdict.
    const bool flushed = !m_writeFailed && m_file->flush();
    m_file->close();
    // Installed only from a whole download: no error, status 200, every byte written.
    if (reply->error() != QNetworkReply::NoError || status != 200 || !flushed) {
        QFile::remove(DownloadPath());
        emit finished(Outcome::DownloadFailed);
        return;
    }
    emit installing();
    startTrial();
}

// Runs Install on its own thread with copies of the path, job and key, so it needs nothing from
// this object, which may be destroyed meanwhile. The outcome is shared: the worker writes it, and
// the handler reads it only after the thread has finished.
void UpdateInstall::startTrial()
{
    // The steps block for as long as the test start runs (up to its time-out).
    auto outcome = std::make_shared<Outcome>(Outcome::Refused);
    const QString downloaded = DownloadPath();
    const Job job = m_job;
    const QByteArray key = UpdateSignature::PublicKeyFromSettings();
    QThread *trial = QThread::create([outcome, downloaded, job, key] { *outcome = Install(downloaded, job, key); });
    m_trial = trial;
    // The program may be asked to quit meanwhile: the thread cannot be interrupted, only awaited.
    Workers::Register(trial, [] {});
    // The thread is its own context here, so it is unregistered and deleted even when this object
    // is gone; only the second connection depends on this object.
    connect(trial, &QThread::finished, trial, [trial] {
        Workers::Unregister(trial);
        trial->deleteLater();
    });
    connect(trial, &QThread::finished, this, [this, outcome] {
        m_trial = nullptr;
        emit finished(*outcome);
    });
    trial->start();
}

// Runs on the trial thread and therefore touches no members. Each step needs the one before:
// nothing is moved until the proof has passed, and the old file is deleted only once the new
// program is in place.
UpdateInstall::Outcome UpdateInstall::Install(const QString &downloaded, const Job &job, const QByteArray &publicKey)
{
    if (!CSysUtils::IsAcceptableVersion(job.version)) {
        QFile::remove(downloaded);
        return Outcome::Refused;
    }
    switch (NewProgram::Prove(downloaded, publicKey)) {
    case NewProgram::Verdict::Refused:
        return Outcome::Refused;
    case NewProgram::Verdict::TrialFailed:
        return Outcome::TrialFailed;
    case NewProgram::Verdict::Passed:
        break;
    }
    const QString target = TargetPath(job.installPath, job.version);
    if (target.trimmed().isEmpty()) {
        QFile::remove(downloaded);
        return Outcome::MoveFailed;
    }
    if (!NewProgram::PutInPlace(downloaded, target))
        return Outcome::MoveFailed;
    // Comes before the deletion and before any forced restart, which skips the orderly shutdown
    // that would otherwise write out pending data.
    Platform::sync();
    // The length test keeps a bare "/" from being taken as a file to delete.
    if (job.deleteFile.trimmed().size() > 1)
        DeleteFileIfExists(job.deleteFile);
    return job.reboot ? Outcome::Rebooting : Outcome::Installed;
}

void UpdateInstall::Restart() { Platform::run(QStringLiteral("reboot"), {QStringLiteral("-f")}); }
