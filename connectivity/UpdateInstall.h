#pragma once
// Download and install of a new program offered by the web service: the one place where code from
// outside runs on the instrument. The download is installed only when it carries a valid signature
// under the public key of the settings (the same trailer and key as the update receiver), and only
// from a finished reply with no error and status 200, of at most the receiver's size limit; a
// download silent for the receiver's idle time fails. The test start of the new program runs on a
// thread of its own, so the window stays responsive while it runs. Every command goes through the
// platform layer as an argument list; file work uses the toolkit's file classes.
#include <QObject>
#include <QString>

class QFile;
class QNetworkAccessManager;
class QNetworkReply;
class QThread;
class QTimer;

class UpdateInstall : public QObject
{
    Q_OBJECT
public:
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
    // Ends a download under way and deletes what it wrote (nothing is reported). A test start
    // under way is not stopped: it ends within its bound and installs or deletes the file.
    void Cancel();
    // True from Start() until finished() is emitted (or Cancel()).
    bool Busy() const { return m_reply || m_trial; }
    // The most the reply keeps unread; together with the size limit it bounds the memory a
    // download takes.
    static constexpr qint64 kReadBufferBytes = 256 * 1024;
    // The install steps on a downloaded file (public for tests): verify, make executable, test
    // start (NewProgram: it must end by itself with 0 within the bound, its marker left), move,
    // sync, delete. Rebooting means installed with a restart asked for: the caller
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
    void onProgress(qint64 received, qint64 total);
    void onMetaData();
    // Ends the download as failed: the reply dropped, the partial file deleted.
    void dropDownload();
    void fail();
    void startTrial();

    QNetworkAccessManager *m_manager = nullptr;
    QNetworkReply *m_reply = nullptr;
    QFile *m_file = nullptr;
    QTimer *m_idle = nullptr;
    QThread *m_trial = nullptr;
    Job m_job;
    qint64 m_received = 0;
    qint64 m_maxBytes = 0;
    int m_idleMs = 30000;
    bool m_writeFailed = false;
};
