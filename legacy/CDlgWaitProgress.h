#pragma once
// A wait dialog of the older analysis views: a text and a bar that moves by 5 every 100 ms and wraps;
// it accepts itself at the first tick at which the two watched flags are both false. With a flag not
// given it waits until Escape.
#include <QDialog>

#include <memory>

class QTimer;
class Ui_CDlgPprogress;

class CDlgWaitProgress : public QDialog
{
    Q_OBJECT
public:
    explicit CDlgWaitProgress(const QString &text, QWidget *parent = nullptr);
    ~CDlgWaitProgress() override;

    // The caller's flags; they must outlive the run.
    void SetWatchFlags(bool *flag1, bool *flag2);

    // The bar's next value after v.
    static int NextBarValue(int v) { return v < 100 ? v + 5 : 0; }

    std::unique_ptr<Ui_CDlgPprogress> ui;
    bool *m_bl_1 = nullptr;
    bool *m_bl_2 = nullptr;
    QTimer *m_pTimer = nullptr;

public slots:
    void OnTimer();
    void SetTimerStop();
};
