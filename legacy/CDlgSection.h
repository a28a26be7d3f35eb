#pragma once
// The section choice of the older analysis views: five combinations of X, X', Y and Y' as radio
// buttons. The caller runs it modally and reads m_bSection after an accepted run.
#include <QDialog>

class QPushButton;
class QRadioButton;

class CDlgSection : public QDialog
{
    Q_OBJECT
public:
    explicit CDlgSection(QWidget *parent = nullptr);
    ~CDlgSection() override;

    // Copies the six flags; the radio buttons follow only with ShowSelection.
    void SetSelection(const bool flags[6]);
    // Checks the button of the X, X', Y, Y' flags ("X-X' Y-Y'" for any unlisted combination).
    void ShowSelection();

    // X, X', Y, Y', the fifth section and a sixth flag that only SetSelection changes.
    bool m_bSection[6] = {true, true, true, true, true, false};

    QRadioButton *rBut_X_X1 = nullptr, *rBut_X_Y_Y1 = nullptr, *rBut_Y_Y1 = nullptr, *rBut_X1_Y_Y1 = nullptr,
                 *rBut_X_X1_Y_Y1 = nullptr;
    QPushButton *btnOk = nullptr, *btnExit = nullptr;

private slots:
    void on_btnOk_clicked();
    void on_btnExit_clicked();

private:
    QRadioButton *Button(int i) const;
};
