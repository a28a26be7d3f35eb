#pragma once
// The missed-point alert dialog. The main window owns one but shows the missed point in its own
// LeakInfoWidget instead; the dialog keeps the two heights and shows them by the depth settings.
#include <QDialog>

class QLineEdit;

class CDlgLeak : public QDialog
{
    Q_OBJECT
public:
    explicit CDlgLeak(QWidget *parent = nullptr);

    // Both heights in cm.
    void SetLeakHeight(int curHeight, int leakHeight);
    void SetShown(bool shown) { m_bShown = shown; }
    bool IsShown() const { return m_bShown; }
    // Clears the shown flag and accepts.
    void CloseLeak();

    int m_iCurHeight = 0;
    int m_iLeakHeight = 0;
    bool m_bShown = false;
    QLineEdit *ELeakH = nullptr;
    QLineEdit *ECurH = nullptr;

public slots:
    // Clears the shown flag only: the dialog stays open.
    void reject() override;
};
