#include "ui_common/DialogFrame.h"

#include "core/AppPaths.h"
#include "core/Globals.h"

#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>

// Stand-ins until the core's style and screen helpers are in the tree.
namespace {
QRect screenRectFallback()
{
    if (gUseDesktopRect) {
        if (QScreen *s = QGuiApplication::primaryScreen())
            return s->availableGeometry();
    }
    if (AppPaths::hasMarkerFolder(QStringLiteral("8.4")))
        return QRect(QPoint(100, 100), QPoint(899, 699));
    return QRect(QPoint(100, 100), QPoint(1123, 867));
}

void appendSheet(QWidget *w, const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    w->setStyleSheet(w->styleSheet() + QString::fromLatin1(f.readAll()));
}
} // namespace

void DialogFrame::applyOverlay(QDialog *dialog)
{
    if (!dialog)
        return;
    dialog->setAttribute(Qt::WA_TranslucentBackground);
    dialog->setGeometry(screenRect());
    appendSheet(dialog, QStringLiteral(":/styles/styles/%1/CommomStyles.qss")
                            .arg(gStyle == 1 ? QStringLiteral("black") : QStringLiteral("white")));
}

void DialogFrame::applySelfPainted(QWidget *view)
{
    if (!view)
        return;
    view->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    view->setWindowOpacity(0.95);
    view->setWindowFlags(Qt::FramelessWindowHint);
    view->setAttribute(Qt::WA_TranslucentBackground);
}

QRect DialogFrame::screenRect() { return screenRectFallback(); }

bool DialogFrame::english() { return gLanguage == 1; }

bool DialogFrame::smallReferenceScreen() { return AppPaths::hasMarkerFolder(QStringLiteral("8.4")); }
