#pragma once
// Download and install of a new program offered by the web service: the one place where code from
// outside runs on the instrument. The download is installed only when it carries a valid signature
// under the public key of the settings (the same trailer and key as the update receiver), and only
// from a finished reply with no error and status 200, of at most the receiver's size limit. Every command goes through the platform layer
// as an argument list; file work uses the toolkit's file classes.
#include <QObject>
#include <QString>

class QFile;
class QNetworkAccessManager;
class QNetworkReply;

class UpdateInstall : public QObject
{
    Q_OBJECT
public:
    // The test start of the new program is killed after this long (30 s; tests shorten it).
    static int s_trialMs;

    struct Job {
        QString url;           // http or https only
        QString version;       // digits and dots only; replaces a "*" in the install path
        QString installPath;   // where the program goes ("*" stands for the version without dots)
        QString deleteFile;    // removed after a successful install when longer than one character
        bool reboot = false;
    };
    enum class Outcome { Installed, Rebooting, DownloadFailed, Refused, TrialFailed, MoveFailed };

    explicit UpdateInstall(QObject *parent = nullptr);
    ~UpdateInstall() override;

    // A URL the download may use.
    static bool IsAcceptableUrl(const QString &url);
    // The download file: the program's folder + "/update".
    static QString DownloadPath();
    // Where the program goes: every "*" of the install path replaced by the version without its
    // dots, unless the path begins with "*" (then it is used as it is).
    static QString TargetPath(const QString &installPath, const QString &version);

    // Starts the download; false (and nothing started) when the job is not acceptable.
    bool Start(const Job &job);
    // The install steps on a downloaded file (public for tests): verify, make executable, test
    // start, move, sync, delete. Rebooting means installed with a restart asked for: the caller
    // tells the operator first and then calls Restart().
    static Outcome Install(const QString &downloaded, const Job &job, const QByteArray &publicKey);
    // "reboot -f" through the platform layer.
    static void Restart();

signals:
    void progress(qint64 received, qint64 total);
    void installing();
    void finished(UpdateInstall::Outcome outcome);

private:
    void onReadyRead();
    void onFinished();

    QNetworkAccessManager *m_manager = nullptr;
    QNetworkReply *m_reply = nullptr;
    QFile *m_file = nullptr;
    Job m_job;
    qint64 m_received = 0;
    qint64 m_maxBytes = 0;
    bool m_writeFailed = false;
};
