#pragma once
// Small helpers shared by the dialog tests: the globals a test sets, and driving a dialog that runs
// in a real nested exec() loop.
#include "core/Globals.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace DialogTest {

// Restores the globals a test changed.
struct GlobalsGuard
{
    int language = gLanguage;
    int style = gStyle;
    int desktop = gUseDesktopRect;
    ~GlobalsGuard()
    {
        gLanguage = language;
        gStyle = style;
        gUseDesktopRect = desktop;
    }
};

inline QSize screenSize() { return QGuiApplication::primaryScreen()->geometry().size(); }

// Runs `action` on the dialog from inside the nested loop of its exec(): exec() shows the dialog and
// then starts the loop, in which the zero timer fires.
inline void whenRunning(QDialog *dlg, std::function<void(QDialog *)> action)
{
    QTimer::singleShot(0, dlg, [dlg, action]() { action(dlg); });
}

inline QPushButton *button(QWidget *w, const char *name)
{
    return w->findChild<QPushButton *>(QString::fromLatin1(name));
}

} // namespace DialogTest
