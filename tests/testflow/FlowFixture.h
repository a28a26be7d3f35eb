#pragma once
// Shared pieces of the test-flow tests: a recording acquisition control, the operator's scripted
// answers to the dialogs the window opens, and the set-up every window test needs (program folder in
// a temporary directory, platform commands recorded, peers on loopback fakes).
#include "datafiles/ui/DlgSaveMsg.h"
#include "acquisition/engine/AcqControl.h"
#include "settings/CDlgReSample.h"
#include "ui_common/CDlgSelKey.h"
#include "ui_common/DialogRunner.h"
#include "ui_common/TipView.h"
#include "ui_common/keyboard/keyboard.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QtTest>

#include <deque>
#include <functional>

// Records every call of the flow on the acquisition thread, in order.
class RecordingAcq : public CAcqControl
{
public:
    QStringList calls;
    bool running = false;
    void StartQuery() override
    {
        calls << "Start";
        running = true;
    }
    void PauseSample() override { calls << "Pause"; }
    void Resume() override { calls << "Resume"; }
    void StopSample(bool stop) override
    {
        calls << QStringLiteral("Stop(%1)").arg(stop ? 1 : 0);
        if (stop)
            running = false;
    }
    bool IsRunning() const override { return running; }
    void RequestRestart() override { calls << "Restart"; }
    void SetFirstPassFlags() override { calls << "FirstPass"; }
    void ClearSampleStoring() override { calls << "NoStoring"; }
    void ResetRunVariables() override { calls << "ResetRun"; }
    void ClearNodeCounter() override { calls << "ClearNodes"; }
};

// What the operator does in each dialog, in order. An answer is "Class" or "Class=value":
//   keyboard=TEXT (types TEXT, OK) / keyboard (cancels)
//   CDlgMsgBox, TipView, frmMessageBox=1|0, CDlgMsgQuestion=1|0
//   CDlgSaveMsg=save|nosave|return, CDlgReSample=HEIGHT|cancel, CDlgSelKey=CHOICE|cancel,
//   AnyDialog=click:BUTTON (clicks that button and returns the dialog's result)
// Every dialog shown is logged with its texts; a hook may act inside a dialog before it is answered.
class OperatorScript
{
public:
    struct Shown {
        QString cls;
        QStringList texts;
        int bound = 0, proposal = 0;   // CDlgReSample
    };

    explicit OperatorScript(const QStringList &answers = {})
        : m_answers(answers.begin(), answers.end()),
          m_scope([this](QDialog *d) { return answer(d); })
    {
    }

    std::function<void(QDialog *)> beforeAnswer;
    QList<Shown> shown;
    QStringList unexpected;

    void add(const QString &a) { m_answers.push_back(a); }
    int remaining() const { return int(m_answers.size()); }
    QStringList classes() const
    {
        QStringList out;
        for (const Shown &s : shown)
            out << s.cls;
        return out;
    }
    QStringList allTexts() const
    {
        QStringList out;
        for (const Shown &s : shown)
            out << s.texts;
        return out;
    }

private:
    int answer(QDialog *d)
    {
        Shown s;
        s.cls = QString::fromLatin1(d->metaObject()->className());
        for (QLabel *l : d->findChildren<QLabel *>())
            if (!l->text().isEmpty())
                s.texts << l->text();
        if (auto *tip = qobject_cast<TipView *>(d))
            s.texts << tip->m_strTip;
        if (auto *re = qobject_cast<CDlgReSample *>(d)) {
            s.bound = re->m_iCurHeight;
            s.proposal = re->m_iReHeight;
        }
        if (beforeAnswer)
            beforeAnswer(d);
        if (m_answers.empty()) {
            unexpected << s.cls;
            shown << s;
            return 0;
        }
        const QString a = m_answers.front();
        m_answers.pop_front();
        const QString cls = a.section('=', 0, 0);
        const QString value = a.section('=', 1);
        if (cls != s.cls) {
            unexpected << QStringLiteral("%1 instead of %2").arg(s.cls, cls);
            shown << s;
            return 0;
        }
        const int index = int(shown.size());
        shown << s;
        return act(d, s.cls, value, index);
    }

    int act(QDialog *d, const QString &cls, const QString &value, int)
    {
        auto click = [d](const QString &name) {
            if (QPushButton *b = d->findChild<QPushButton *>(name))
                b->click();
            return d->result();
        };
        if (value.startsWith(QLatin1String("click:"))) {
            d->setResult(0);
            return click(value.mid(6));
        }
        if (cls == QLatin1String("keyboard")) {
            if (value.isNull())
                return 0;
            if (QLineEdit *e = d->findChild<QLineEdit *>(QStringLiteral("valueEdit")))
                e->setText(value);
            return 1;
        }
        if (cls == QLatin1String("CDlgSaveMsg")) {
            d->setResult(0);
            if (value == QLatin1String("save"))
                return click(QStringLiteral("BtnSave"));
            if (value == QLatin1String("nosave"))
                return click(QStringLiteral("BtnNoSave"));
            return click(QStringLiteral("BtnReturn"));
        }
        if (cls == QLatin1String("CDlgReSample")) {
            if (value == QLatin1String("cancel"))
                return 0;
            auto *re = static_cast<CDlgReSample *>(d);
            re->m_iReHeight = value.toInt();
            d->setResult(0);
            return click(QStringLiteral("BtnOK"));
        }
        if (cls == QLatin1String("CDlgSelKey")) {
            if (value == QLatin1String("cancel"))
                return 0;
            static_cast<CDlgSelKey *>(d)->m_strResult = value;
            return 1;
        }
        if (value.isNull())
            return 1;
        return value.toInt();
    }

    std::deque<QString> m_answers;
    DialogRunner::ScopedScript m_scope;
};
