#pragma once
// The test-settings dialog, in the short form the acquisition screen needs until the full settings
// screen exists: project, project folder, pile number, pile length, move step, lifting mode and the
// sample-while-lowering switch. Save checks the fields, stores them in gCtrlInfo (the start depth
// takes the pile length), applies the lifting mode through the window's hook and returns 1; any
// other result means nothing was stored.
#include <QDialog>
#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class CDlgSet : public QDialog
{
    Q_OBJECT
public:
    explicit CDlgSet(QWidget *parent = nullptr);
    ~CDlgSet() override;

    // Run after the parameters were stored, before the dialog closes (the main window's
    // InitLiftTimer with false).
    std::function<void(bool)> m_initLiftTimer;

    // 1 when every field passes; otherwise shows the first failure and returns 0.
    int CheckPara();
    // The first failing check's message, or empty (no message box).
    QString FirstFault() const;

    QLineEdit *editGCMC = nullptr;       // project name
    QLineEdit *editGCLJ = nullptr;       // project folder
    QLineEdit *editPileName = nullptr;   // pile number
    QLineEdit *editPileLen = nullptr;    // pile length, m
    QComboBox *CBMove = nullptr;         // move step, mm
    QComboBox *CBSampleMode = nullptr;   // lifting mode
    QCheckBox *CBZeroDepthSample = nullptr;
    QPushButton *BtnSaveAndBack = nullptr;
    QPushButton *BtnCancel = nullptr;

protected:
    bool eventFilter(QObject *obj, QEvent *event) override;

private slots:
    void on_BtnSaveAndBack_clicked();
    void on_BtnCancel_clicked();
};
