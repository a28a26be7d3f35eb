/*
 * Forwards to the shared utilities and keeps no state, so screen size and layout are asked for
 * anew on each call.
 */
#include "ui_common/keyboard/KeyboardServices.h"

#include "core/AppPaths.h"
#include "core/CommomUtils.h"
#include "ui_common/DialogRunner.h"
#include "ui_common/frmMessageBox.h"

#include <QMessageBox>
#include <QWidget>

QRect KeyboardServices::screenRect() { return QVOKCommomUtils::GetScreenRect(); }

bool KeyboardServices::smallScreen() { return QVOKCommomUtils::IsSmallForm(); }

void KeyboardServices::applyClassStyleSheet(QWidget *widget)
{
    QString path;
    QVOKCommomUtils::SetStyleSheet(widget, path, QString());
}

void KeyboardServices::showNotice(const QString &text)
{
    // Made on the heap because the runner deletes it; the pointer must not be used once exec has
    // returned.
    auto *box = new frmMessageBox;
    box->SetMessage(text, frmMessageBox::Notice);
    DialogRunner::exec(box); // deletes the box
}

void KeyboardServices::showWarning(const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok);
    DialogRunner::exec(&box);
}
