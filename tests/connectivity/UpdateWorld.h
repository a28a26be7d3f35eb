#pragma once
// The world of a software update test: the program's folder in a scratch directory with a public
// key in its UpdateKey.ini, the loopback web service with the client pointed at it, and the
// recording command layer that really runs only the downloaded program (in the test's loopback-only
// namespace). A program that installs is this project's own program (ZEPW_EXE), whose test start
// leaves its marker; programs that must fail are shell scripts.
#include "connectivity/UpdateInstall.h"
#include "core/AppPaths.h"
#include "core/PeerAddress.h"
#include "core/UpdateSignature.h"
#include "fakes/FakeWebService.h"
#include "fakes/RecordingCommands.h"
#include "fakes/TrialPrograms.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

struct UpdateWorld {
    QTemporaryDir dir;
    RecordingCommands cmds;
    FakeWebService web;
    bool ok = false;

    explicit UpdateWorld(const QByteArray &publicKey)
    {
        if (!dir.isValid() || !web.listen() || startingProgram().isEmpty())
            return;
        AppPaths::setProgramDir(dir.path());
        // The program started for its test finds its folder by its own path, as on the instrument.
        qunsetenv("ZEPW_APP_DIR");
        cmds.passThrough({UpdateInstall::DownloadPath()});
        QSettings(UpdateSignature::SettingsPath(), QSettings::IniFormat)
            .setValue("Update/PublicKey", QString::fromLatin1(publicKey.toHex()));
        // Room for the real program (the build's, with its sanitizers, is well over the default).
        QSettings(UpdateSignature::SettingsPath(), QSettings::IniFormat).setValue("Update/MaxBytes", 512 << 20);
        PeerAddress::setOverride(Peer::WebHost, QStringLiteral("127.0.0.1"));
        PeerAddress::setOverride(Peer::WebPort, QString::number(web.port()));
        ok = true;
    }
    ~UpdateWorld()
    {
        PeerAddress::setOverride(Peer::WebHost, QString());
        PeerAddress::setOverride(Peer::WebPort, QString());
        AppPaths::setProgramDir(QString());
    }
    QString url(const char *path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(web.port()).arg(QLatin1String(path));
    }
    // The same address as the service's param text writes it (slashes escaped twice).
    QString escapedUrl(const char *path) const { return url(path).replace(QStringLiteral("/"), QStringLiteral("\\\\/")); }

    // A shell script with some bulk behind it, so that a download takes several reads.
    static QByteArray script(const QByteArray &body) { return TrialPrograms::script(body); }
    // The program itself, as built: it answers a test start by itself. Its folder is the world's
    // through its own path (it runs as <folder>/update).
    static QByteArray startingProgram()
    {
        static const QByteArray bytes = [] {
            QFile f(qEnvironmentVariable("ZEPW_EXE"));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        return bytes;
    }
};
