/*
 * Turns the global settings (style, language, screensaver level, title bar height) into style
 * sheets, rectangles and texts, and moves the stored ones between those globals and an XML file.
 * Loading decodes the bytes, checks the root tag and fills the globals; saving builds the same
 * tree from them and hands the encoded bytes to SafeSave. Results are computed from the globals at
 * call time, so a window styled before the configuration is loaded keeps the look of the earlier
 * values.
 */
#include "core/CommomUtils.h"

#include "core/AppPaths.h"
#include "core/CoreLog.h"
#include "core/Globals.h"
#include "core/PlatformCommands.h"
#include "core/SafeSave.h"

#include <QDebug>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QTextCodec>

namespace {
const char kStylePrefix[] = ":/styles/styles/";

QTextCodec *Gbk() { return QTextCodec::codecForName("GBK"); }

// The integer text of the first descendant element with the tag; unchanged when it is missing or
// empty, 0 when it is not a number.
void ReadIntKey(const QDomElement &parent, const QString &tag, int &value)
{
    // Searches all levels below the parent, not just its direct children, and the first match in
    // document order wins.
    const QDomNodeList list = parent.elementsByTagName(tag);
    if (list.isEmpty())
        return;
    const QString text = list.at(0).toElement().text();
    if (text.isEmpty())
        return;
    value = text.toInt();
}

void AddElement(QDomDocument &doc, QDomElement &parent, const QString &tag, const QString &text)
{
    QDomElement e = doc.createElement(tag);
    // The text goes in as a DOM node, so characters such as "<" or "&" are escaped when the
    // document is written.
    e.appendChild(doc.createTextNode(text));
    parent.appendChild(e);
}
} // namespace

QVOKCommomUtils::QVOKCommomUtils(QObject *parent)
    : QObject(parent)
{
}

QString QVOKCommomUtils::GetAppPath() { return AppPaths::programDir(); }

QString QVOKCommomUtils::GetStyleThemeName()
{
    return gStyle == 1 ? QStringLiteral("black") : QStringLiteral("white");
}

QString QVOKCommomUtils::GetIconThemeName()
{
    // Must stay the inverse of GetStyleThemeName, or icons would take the colour of their
    // background.
    return gStyle == 1 ? QStringLiteral("white") : QStringLiteral("black");
}

bool QVOKCommomUtils::SetStyleSheet(QObject *widget, QString &path, const QString &suffix)
{
    if (!widget)
        return false;
    // The suffix counts only here; a path given by the caller is used as it stands. With gStyle 1,
    // class QVOKMainDlg and suffix "-800x600" the result is
    // ":/styles/styles/black/QVOKMainDlg-800x600.qss".
    if (path.isEmpty()) {
        path = QLatin1String(kStylePrefix) + GetStyleThemeName() + QLatin1Char('/') +
               QLatin1String(widget->metaObject()->className()) + suffix + QStringLiteral(".qss");
    }
    if (!path.endsWith(QLatin1String(".qss")) && !path.endsWith(QLatin1String(".QSS")) &&
        !path.endsWith(QLatin1String(".css")))
        return false;
    // An object without a styleSheet property yields an invalid QVariant, which turns away
    // QObjects that are not widgets.
    const QVariant current = widget->property("styleSheet");
    if (!current.isValid())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Appending keeps the earlier rules, and among equally specific ones the later win. A second
    // call with the same sheet therefore adds its text again.
    widget->setProperty("styleSheet", current.toString() + QString::fromUtf8(file.readAll()));
    return true;
}

bool QVOKCommomUtils::SetStyleSheet(QObject *widget, const QString &suffix)
{
    QString path;
    return SetStyleSheet(widget, path, suffix);
}

bool QVOKCommomUtils::SetDialogStyleSheet(QObject *dialog)
{
    // The path is filled in beforehand, so neither the dialog's class name nor a size suffix plays
    // a part.
    QString path = QLatin1String(kStylePrefix) + GetStyleThemeName() + QStringLiteral("/CommomStyles") +
                   QStringLiteral(".qss");
    return SetStyleSheet(dialog, path, QString());
}

bool QVOKCommomUtils::SmallFormFor(const QRect &screen, bool markerFolder)
{
    // Either side below its limit is enough: 1024 x 768 is not small, but 1280 x 720 is.
    return markerFolder || screen.width() < 1024 || screen.height() < 768;
}

bool QVOKCommomUtils::IsSmallForm()
{
    return SmallFormFor(GetScreenRect(), AppPaths::hasMarkerFolder(QStringLiteral("8.4")));
}

QString QVOKCommomUtils::GetSizeSuffix() { return IsSmallForm() ? QStringLiteral("-800x600") : QString(); }

QString QVOKCommomUtils::SizeSuffixFor(const QRect &screen)
{
    // Passing false leaves the marker folder out, so the answer depends on the given rectangle
    // alone.
    return SmallFormFor(screen, false) ? QStringLiteral("-800x600") : QString();
}

QRect QVOKCommomUtils::GetScreenRect()
{
    // Desktop runs use the real screen without task bars and docks, so a 1024 x 768 screen with a
    // 40 pixel panel reports a height of 728 and gets the small form. Without an application
    // object or a screen, the fixed rectangles below apply.
    if (gUseDesktopRect) {
        if (QGuiApplication::instance()) {
            if (QScreen *screen = QGuiApplication::primaryScreen())
                return screen->availableGeometry();
        }
    }
    if (AppPaths::hasMarkerFolder(QStringLiteral("8.4")))
        return QRect(100, 100, 800, 600);
    return QRect(100, 100, 1024, 768);
}

QRect QVOKCommomUtils::GetClientRect()
{
    QRect r = GetScreenRect();
    // Moving the top edge leaves the bottom in place, so the height shrinks: with a bar of 40, top
    // 100 and height 768 become 140 and 728.
    if (!gUseDesktopRect)
        r.setTop(r.top() + gTitleBarHeight);
    return r;
}

QRect QVOKCommomUtils::GetStatusBarRect()
{
    const QRect s = GetScreenRect();
    // The corner points of a QRect are inclusive, hence the -1: a bar of 40 from top 100 covers
    // rows 100 to 139 and meets the client rectangle at 140.
    return QRect(QPoint(s.left(), s.top()), QPoint(s.right(), s.top() + gTitleBarHeight - 1));
}

int QVOKCommomUtils::GetScreensaverSeconds()
{
    // GetScreensaverText and CCtrlInfo::SetDefault repeat this table, so a changed level has to be
    // changed in all three. 0 stands for a screen that stays on.
    switch (gScreensaverLevel) {
    case 1:
        return 60;
    case 2:
        return 300;
    case 3:
        return 600;
    default:
        return 0;
    }
}

QString QVOKCommomUtils::GetScreensaverText()
{
    const bool english = (gLanguage == 1);
    const QString unit = english ? QStringLiteral("min") : QStringLiteral("分钟");
    switch (gScreensaverLevel) {
    case 1:
        return QStringLiteral("1") + unit;
    case 2:
        return QStringLiteral("5") + unit;
    case 3:
        return QStringLiteral("10") + unit;
    default:
        return english ? QStringLiteral("Always") : QStringLiteral("常亮");
    }
}

void QVOKCommomUtils::SetSystemDateTime(const QDateTime &) {}

bool QVOKCommomUtils::SetAppFont(bool set)
{
    // Fonts need a QGuiApplication; the cast gives null for a plain QCoreApplication and when
    // there is no application yet.
    if (!set || !qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    const QString family = QStringLiteral("思源黑体 CN Medium");
    // Without this check Qt would silently substitute another family and the call would still
    // report success.
    if (!QFontDatabase::families().contains(family))
        return false;
    QFont font(family);
    font.setPixelSize(16);
    QGuiApplication::setFont(font);
    return true;
}

bool QVOKCommomUtils::RunProgram(const QString &name)
{
    // A plain file name of the application directory; anything that could point elsewhere is refused.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    const QString path = GetAppPath() + QLatin1Char('/') + name + QStringLiteral(".exe");
    qCDebug(lcCore).noquote() << "strAppPath:" << ('"' + path + '"');
    if (!QFileInfo(path).isFile())
        return false;
    // The outcome of the run is not passed on: true means that the program file was found and
    // handed over.
    Platform::run(path, {QStringLiteral("-qws")}, -1);
    return true;
}

QString QVOKCommomUtils::GetButtonStyle(bool selected)
{
    if (selected)
        return QStringLiteral("background-color:#47A3F8;color:white;");
    return gStyle == 1 ? QStringLiteral("background-color:#626F96;color:#47A3F8;")
                       : QStringLiteral("background-color:#ECEEF2;color:#47A3F8;");
}

QString QVOKCommomUtils::GetSysBaseConfigPath() { return GetAppPath() + QStringLiteral("/SysBaseConfig.INI"); }

bool QVOKCommomUtils::LoadSysBaseConfig()
{
    QFile file(GetSysBaseConfigPath());
    if (!file.open(QIODevice::ReadOnly)) {
        qCDebug(lcCore) << "open ini failed";
        return false;
    }
    // The file declares GB2312 and is written as GBK; decode it ourselves, the XML reader knows neither.
    const QByteArray bytes = file.read(1024 * 1024);
    QDomDocument doc(QStringLiteral("mydocument"));
    if (!doc.setContent(Gbk()->toUnicode(bytes))) {
        qCDebug(lcCore) << "set content failed";
        file.close();
        return false;
    }
    file.close();
    const QDomElement root = doc.documentElement();
    // Checked before anything is read, so a foreign XML file leaves the globals untouched.
    if (root.tagName() != QLatin1String("VOK_CONFIG")) {
        qCDebug(lcCore) << "no tag VOK_CONFIG";
        return false;
    }
    ReadSysBaseConfigParam(root);
    return true;
}

bool QVOKCommomUtils::ReadSysBaseConfigParam(const QDomElement &root)
{
    const QDomNodeList params = root.elementsByTagName(QStringLiteral("SysBaseConfigParam"));
    if (params.isEmpty())
        return false;
    const QDomElement p = params.at(0).toElement();
    // The tags must match those in WriteSysBaseConfigParam. An absent or empty one keeps the
    // current global, so a partial file changes only what it names.
    ReadIntKey(p, QStringLiteral("language"), gLanguage);
    ReadIntKey(p, QStringLiteral("style"), gStyle);
    ReadIntKey(p, QStringLiteral("light"), gScreenLight);
    const QDomNodeList measure = p.elementsByTagName(QStringLiteral("bMeasure"));
    if (!measure.isEmpty()) {
        const QString text = measure.at(0).toElement().text();
        // Only the exact lower-case text "true" switches it on; "True" or "1" switches it off.
        if (!text.isEmpty())
            gIsMeasure = (text == QLatin1String("true"));
    }
    ReadIntKey(p, QStringLiteral("DeviceType"), gDeviceType);
    ReadIntKey(p, QStringLiteral("screensaverLevel"), gScreensaverLevel);
    return true;
}

void QVOKCommomUtils::WriteSysBaseConfigParam(QDomDocument &doc, QDomElement &root)
{
    QDomElement p = doc.createElement(QStringLiteral("SysBaseConfigParam"));
    AddElement(doc, p, QStringLiteral("language"), QString::number(gLanguage));
    AddElement(doc, p, QStringLiteral("style"), QString::number(gStyle));
    AddElement(doc, p, QStringLiteral("light"), QString::number(gScreenLight));
    AddElement(doc, p, QStringLiteral("bMeasure"), gIsMeasure ? QStringLiteral("true") : QStringLiteral("false"));
    AddElement(doc, p, QStringLiteral("DeviceType"), QString::number(gDeviceType));
    AddElement(doc, p, QStringLiteral("screensaverLevel"), QString::number(gScreensaverLevel));
    root.appendChild(p);
}

bool QVOKCommomUtils::SaveSysBaseConfig()
{
    QDomDocument doc(QStringLiteral("mydocument"));
    QDomElement root = doc.createElement(QStringLiteral("VOK_CONFIG"));
    // QDomElement is a handle to a shared node, so what is added to root after this line still
    // lands in the document.
    doc.appendChild(root);
    WriteSysBaseConfigParam(doc, root);
    // The declaration is written by hand: the DOM writer refuses to encode GB2312 itself.
    const QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"GB2312\"?>\n") + doc.toString(3);
    // GBK is a superset of GB2312, so characters beyond the declared set survive, and
    // LoadSysBaseConfig decodes with the same codec.
    const QByteArray bytes = Gbk()->fromUnicode(text);

    if (!SafeSave::writeAll(GetSysBaseConfigPath(), bytes).ok)
        return false;
    // Reached only after a complete write, so a failed save returns without syncing.
    Platform::sync();
    return true;
}
