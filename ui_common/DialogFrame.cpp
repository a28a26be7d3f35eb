#include "ui_common/DialogFrame.h"

#include "core/AppPaths.h"
#include "core/CommomUtils.h"
#include "core/Globals.h"

#include <QDialog>
#include <QPalette>

void DialogFrame::applyOverlay(QDialog *dialog)
{
    if (!dialog)
        return;
    dialog->setAttribute(Qt::WA_TranslucentBackground);
    dialog->setGeometry(QVOKCommomUtils::GetScreenRect());
    // Polished first: the toolkit re-polishes the children on a sheet change only for a polished
    // window, and children already polished by the form would keep rules of the form's sheet alone.
    dialog->ensurePolished();
    // A missing sheet adds nothing and says nothing.
    QVOKCommomUtils::SetDialogStyleSheet(dialog);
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

void DialogFrame::applyOpaque(QWidget *dialog)
{
    if (!dialog)
        return;
    // After the style sheet's polish, which would otherwise undo the fill.
    dialog->ensurePolished();
    dialog->setAttribute(Qt::WA_TranslucentBackground, false);
    dialog->setAttribute(Qt::WA_NoSystemBackground, false);
    QPalette palette = dialog->palette();
    QColor window = palette.color(QPalette::Window);
    window.setAlpha(255);
    palette.setColor(QPalette::Window, window);
    dialog->setPalette(palette);
    dialog->setAutoFillBackground(true);
}

QRect DialogFrame::screenRect() { return QVOKCommomUtils::GetScreenRect(); }

bool DialogFrame::english() { return gLanguage == 1; }

bool DialogFrame::smallReferenceScreen() { return QVOKCommomUtils::IsSmallForm(); }
