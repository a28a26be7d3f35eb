#pragma once
// Static helpers every window uses to look the same on the instrument and on a desktop: style sheets
// by theme and screen size, screen rectangles, the screensaver interval, and the base configuration
// file SysBaseConfig.INI. Widgets are passed as QObject so that this stays free of QtWidgets; the
// style sheet is reached through the widget's "styleSheet" property.
#include <QDateTime>
#include <QObject>
#include <QRect>
#include <QString>

class QDomDocument;
class QDomElement;

class QVOKCommomUtils : public QObject
{
    Q_OBJECT
public:
    explicit QVOKCommomUtils(QObject *parent = nullptr);

    // The application's directory, no trailing slash.
    static QString GetAppPath();
    // "black" when gStyle is 1, else "white": the style-sheet folder.
    static QString GetStyleThemeName();
    // The opposite: the colour of icons drawn on the theme.
    static QString GetIconThemeName();

    // Appends a style sheet to the widget's own. An empty path becomes (and is handed back as)
    // ":/styles/styles/<theme>/<class name><suffix>.qss". True when a sheet was read.
    static bool SetStyleSheet(QObject *widget, QString &path, const QString &suffix);
    static bool SetStyleSheet(QObject *widget, const QString &suffix = QString());
    // Appends the theme's CommomStyles.qss.
    static bool SetDialogStyleSheet(QObject *dialog);
    // The one rule for every form that has a small variant: the small form when the "8.4" folder
    // lies beside the program or the screen rectangle is under 1024 x 768.
    static bool SmallFormFor(const QRect &screen, bool markerFolder);
    static bool IsSmallForm();
    // "-800x600" for the small form (IsSmallForm), else empty; SizeSuffixFor asks the screen alone.
    static QString GetSizeSuffix();
    static QString SizeSuffixFor(const QRect &screen);

    static QRect GetScreenRect();
    static QRect GetClientRect();
    static QRect GetStatusBarRect();

    static int GetScreensaverSeconds();
    static QString GetScreensaverText();

    // Does nothing on this platform.
    static void SetSystemDateTime(const QDateTime &dateTime);
    // With the flag set: "思源黑体 CN Medium" at 16 pixels as the application font, when installed.
    static bool SetAppFont(bool set);
    // Runs <app dir>/<name>.exe with "-qws" and waits. Only a plain file name is accepted.
    static bool RunProgram(const QString &name);
    static QString GetButtonStyle(bool selected);

    // ---- base configuration SysBaseConfig.INI ----
    static QString GetSysBaseConfigPath();
    static bool LoadSysBaseConfig();
    static bool ReadSysBaseConfigParam(const QDomElement &root);
    static bool SaveSysBaseConfig();
    static void WriteSysBaseConfigParam(QDomDocument &doc, QDomElement &root);
};
