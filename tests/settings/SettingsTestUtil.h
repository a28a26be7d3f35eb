#pragma once
// Shared pieces of the settings-dialog tests: an operator who answers each modal dialog in turn
// (keypads, choice pads, keyboard, message boxes) and notes what every dialog showed.
#include "ui_common/CDlgNumKey.h"
#include "ui_common/CDlgSelKey.h"
#include "ui_common/DialogRunner.h"

#include <QCoreApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>

#include <deque>
#include <functional>

namespace SettingsTest {

// A press on a widget as the finger gives it (the dialog's event filter sees it first).
inline void press(QWidget *w)
{
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}
// The focus a press gives a field.
inline void focusField(QWidget *w)
{
    QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
    QCoreApplication::sendEvent(w, &in);
}

class Operator
{
public:
    using Answer = std::function<int(QDialog *)>;

    Operator() : m_scope([this](QDialog *d) { return next(d); }) {}

    void add(Answer a) { m_answers.push_back(std::move(a)); }
    // The keypad accepts this value.
    void number(float v)
    {
        add([v](QDialog *d) {
            auto *pad = qobject_cast<CDlgNumKey *>(d);
            if (!pad)
                return -1;
            pad->m_fValue = v;
            pad->m_strValue = QString::number(double(v));
            return 1;
        });
    }
    // The keyboard returns this text.
    void type(const QString &text)
    {
        add([text](QDialog *d) {
            QLineEdit *e = d->findChild<QLineEdit *>(QStringLiteral("valueEdit"));
            if (!e)
                return -1;
            e->setText(text);
            return 1;
        });
    }
    // The choice pad returns this entry.
    void choose(const QString &item)
    {
        add([item](QDialog *d) {
            auto *pad = qobject_cast<CDlgSelKey *>(d);
            if (!pad)
                return -1;
            pad->m_strResult = item;
            return 1;
        });
    }
    // Any dialog: this result (an OK of a message box is 1).
    void answer(int result)
    {
        add([result](QDialog *) { return result; });
    }

    QStringList classes;   // every dialog shown, by class
    QStringList texts;     // the texts of their labels
    int unanswered = 0;    // dialogs shown after the script ran out
    int remaining() const { return int(m_answers.size()); }

private:
    int next(QDialog *d)
    {
        classes << QString::fromLatin1(d->metaObject()->className());
        for (QLabel *l : d->findChildren<QLabel *>())
            if (!l->text().isEmpty())
                texts << l->text();
        if (m_answers.empty()) {
            ++unanswered;
            return 0;
        }
        Answer a = std::move(m_answers.front());
        m_answers.pop_front();
        return a(d);
    }

    std::deque<Answer> m_answers;
    DialogRunner::ScopedScript m_scope;
};

} // namespace SettingsTest
