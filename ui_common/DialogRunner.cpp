#include "ui_common/DialogRunner.h"

#include <QDialog>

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
        // Copy first: the script may replace itself.
        Script s = script();
        return s(dialog);
    }
    return dialog->exec();
}

void DialogRunner::setScript(Script s) { script() = std::move(s); }

bool DialogRunner::hasScript() { return bool(script()); }
