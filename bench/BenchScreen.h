#pragma once
// The instrument's 1024x768 screen on the offscreen platform, as the window tests have it.
#include <QByteArray>
#include <QFile>
#include <QString>

// Writes the screen's description to `path` and points the offscreen platform at it; call before
// the application is made. False when the file cannot be written.
inline bool UseInstrumentScreen(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(R"({ "synchronousWindowSystemEvents": false, "windowFrameMargins": false,
  "screens": [ { "name": "main", "x": 0, "y": 0, "width": 1024, "height": 768, "logicalDpi": 96,
  "logicalBaseDpi": 96, "dpr": 1 } ] })");
    f.close();
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + path.toLocal8Bit());
    return true;
}
