#pragma once
// The world of a software update test: the program's folder in a scratch directory with a public
// key in its UpdateKey.ini, the loopback web service with the client pointed at it, and the
// recording command layer that really runs only the downloaded program (in the test's loopback-only
// namespace). Programs offered are shell scripts; one that starts leaves the marker its test start
// names in its folder.
#include "connectivity/UpdateInstall.h"
#include "core/AppPaths.h"
#include "core/PeerAddress.h"
#include "core/UpdateSignature.h"
#include "fakes/FakeWebService.h"
#include "fakes/RecordingCommands.h"

#include <QSettings>
#include <QTemporaryDir>

struct UpdateWorld {
    QTemporaryDir dir;
    RecordingCommands cmds;
    FakeWebService web;
    bool ok = false;

    explicit UpdateWorld(const QByteArray &publicKey)
    {
        if (!dir.isValid() || !web.listen())
            return;
        AppPaths::setProgramDir(dir.path());
        cmds.passThrough({UpdateInstall::DownloadPath()});
        QSettings(UpdateSignature::SettingsPath(), QSettings::IniFormat)
            .setValue("Update/PublicKey", QString::fromLatin1(publicKey.toHex()));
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
    static QByteArray script(const QByteArray &body)
    {
        QByteArray p = "#!/bin/sh\n" + body + "\nexit 0\n#";
        for (int i = 0; i < 5000; ++i)
            p.append(char('a' + i % 26));
        return p + '\n';
    }
    static QByteArray startingProgram() { return script("[ \"$1 $2\" = \"-qws -V\" ] && : > \"${0%/*}/$3.VOK\""); }
};
