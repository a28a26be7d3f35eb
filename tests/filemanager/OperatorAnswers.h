#pragma once
// Answers for the dialogs the file manager runs through DialogRunner: a queue of
// "Class=answer" lines taken in order. Answers: a number (returned as exec() would), "click:Btn"
// (clicks that button, returns the dialog's result), "exec" (runs the dialog for real). Every dialog
// shown is recorded with the texts of its labels.
#include "ui_common/DialogRunner.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QStringList>

#include <deque>
#include <functional>

class OperatorAnswers
{
public:
    struct Shown {
        QString cls;
        QStringList texts;
    };

    explicit OperatorAnswers(const QStringList &answers = {})
        : m_answers(answers.begin(), answers.end()), m_scope([this](QDialog *d) { return answer(d); })
    {
    }

    QList<Shown> shown;
    QStringList unexpected;
    std::function<void(QDialog *)> beforeAnswer;

    void add(const QString &a) { m_answers.push_back(a); }
    int remaining() const { return int(m_answers.size()); }
    QStringList classes() const
    {
        QStringList out;
        for (const Shown &s : shown)
            out << s.cls;
        return out;
    }
    // Label texts of the dialogs of one class (title bars aside), in order.
    QStringList textsOf(const QString &cls) const
    {
        QStringList out;
        for (const Shown &s : shown)
            if (s.cls == cls)
                out << s.texts.join(QLatin1Char('|'));
        return out;
    }

private:
    int answer(QDialog *d)
    {
        Shown s;
        s.cls = QString::fromLatin1(d->metaObject()->className());
        for (QLabel *l : d->findChildren<QLabel *>())
            if (!l->text().isEmpty() && !l->isHidden() && l->objectName() != QLatin1String("DlgTitleBarTitle"))
                s.texts << l->text();
        shown << s;
        if (beforeAnswer)
            beforeAnswer(d);
        if (m_answers.empty()) {
            unexpected << s.cls;
            return 0;
        }
        const QString a = m_answers.front();
        m_answers.pop_front();
        const QString cls = a.section('=', 0, 0);
        const QString value = a.section('=', 1);
        if (cls != s.cls) {
            unexpected << QStringLiteral("%1 instead of %2").arg(s.cls, cls);
            return 0;
        }
        if (value == QLatin1String("exec")) {
            // The real modal run; the dialogs it opens come back here.
            return d->exec();
        }
        if (value.startsWith(QLatin1String("click:"))) {
            d->setResult(0);
            if (QPushButton *b = d->findChild<QPushButton *>(value.mid(6)))
                b->click();
            else
                unexpected << QStringLiteral("no button %1 on %2").arg(value.mid(6), s.cls);
            return d->result();
        }
        return value.toInt();
    }

    std::deque<QString> m_answers;
    DialogRunner::ScopedScript m_scope;
};
