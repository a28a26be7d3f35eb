#pragma once
// The one seam through which the program runs its modal dialogs. In the program it is exec();
// a test installs a script that answers for the operator (it may fill in the dialog's widgets or
// click its buttons, then returns the result exec() would have returned).
#include <functional>
#include <QString>

class QDialog;

namespace DialogRunner {
using Script = std::function<int(QDialog *dialog)>;

// Runs the dialog modally, or hands it to the installed script. A dialog with Qt::WA_DeleteOnClose
// (frmMessageBox) is gone when this returns, in both cases.
int exec(QDialog *dialog);

// Installs a script for every following exec() (empty function: real exec() again).
void setScript(Script script);
bool hasScript();

// RAII helper for tests.
class ScopedScript
{
public:
    explicit ScopedScript(Script script) { setScript(std::move(script)); }
    ~ScopedScript() { setScript(Script()); }
    ScopedScript(const ScopedScript &) = delete;
    ScopedScript &operator=(const ScopedScript &) = delete;
};
} // namespace DialogRunner
