#include "ui_common/keyboard/KeyboardServices.h"

#include "core/AppPaths.h"
#include "core/Globals.h"
#include "ui_common/DialogRunner.h"

#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QWidget>

QRect KeyboardServices::screenRect()
{
    if (gUseDesktopRect) {
        if (QScreen *screen = QGuiApplication::primaryScreen())
            return screen->availableGeometry();
    }
    return smallScreen() ? QRect(QPoint(100, 100), QPoint(899, 699)) : QRect(QPoint(100, 100), QPoint(1123, 867));
}

bool KeyboardServices::smallScreen() { return AppPaths::hasMarkerFolder(QStringLiteral("8.4")); }

void KeyboardServices::applyClassStyleSheet(QWidget *widget)
{
    if (!widget)
        return;
    const QString theme = gStyle == 1 ? QStringLiteral("black") : QStringLiteral("white");
    QFile file(QStringLiteral(":/styles/styles/%1/%2.qss").arg(theme, QLatin1String(widget->metaObject()->className())));
    if (!file.open(QIODevice::ReadOnly))
        return;
    widget->setStyleSheet(widget->styleSheet() + QString::fromLatin1(file.readAll()));
}

void KeyboardServices::showNotice(const QString &text)
{
    auto *box = new QMessageBox(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    DialogRunner::exec(box);
}

void KeyboardServices::showWarning(const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok);
    DialogRunner::exec(&box);
}
