#include "ui_common/DialogRunner.h"

#include <QDialog>
#include <QPointer>

namespace {
DialogRunner::Script &script()
{
    static DialogRunner::Script s;
    return s;
}
} // namespace

int DialogRunner::exec(QDialog *dialog)
{
    if (!dialog)
        return QDialog::Rejected;
    if (script()) {
        // Same ownership rule as QDialog::exec(): a delete-on-close dialog is deleted once, after its
        // result was taken, and never by a close() in between.
        const bool deleteOnClose = dialog->testAttribute(Qt::WA_DeleteOnClose);
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        QPointer<QDialog> guard(dialog);
        // Copy first: the script may replace itself.
        Script s = script();
        const int result = s(dialog);
        if (deleteOnClose && guard)
            delete dialog;
        return result;
    }
    return dialog->exec();
}

void DialogRunner::setScript(Script s) { script() = std::move(s); }

bool DialogRunner::hasScript() { return bool(script()); }
