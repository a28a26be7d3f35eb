#pragma once
// Shared helpers of the keyboard tests: both keyboards behind one factory, and a dialog script that
// records the message boxes the keyboards open instead of running them.
#include "ui_common/DialogRunner.h"
#include "ui_common/keyboard/bigKeyboard.h"
#include "ui_common/keyboard/keyboard.h"

#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <memory>

inline std::unique_ptr<KeyboardDialog> makeKeyboard(const QString &kind, const QString &text = QString())
{
    if (kind == QLatin1String("bigKeyboard"))
        return std::make_unique<bigKeyboard>(text);
    return std::make_unique<keyboard>(text, QStringLiteral("桩号"));
}

struct ShownBox
{
    QString title;
    QString text;
};

// Records every dialog run through DialogRunner and answers it with OK.
class BoxRecorder
{
public:
    BoxRecorder()
        : m_script([this](QDialog *d) {
            ShownBox box;
            if (auto *mb = qobject_cast<QMessageBox *>(d)) {
                box.title = mb->windowTitle();
                box.text = mb->text();
            }
            if (auto *label = d->findChild<QLabel *>(QStringLiteral("labelMsg")))
                box.text = label->text();
            if (auto *title = d->findChild<QLabel *>(QStringLiteral("DlgTitleBarTitle")))
                box.title = title->text();
            boxes.append(box);
            return 1;
        })
    {
    }
    QList<ShownBox> boxes;

private:
    DialogRunner::ScopedScript m_script;
};

inline QPushButton *button(QWidget *w, const QString &name) { return w->findChild<QPushButton *>(name); }
