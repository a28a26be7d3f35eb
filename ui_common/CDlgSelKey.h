#pragma once
// Choice pad: up to 16 choices as large buttons in a 4 x 4 grid, numbered down the columns. The
// sixteenth is Cancel unless the caller puts a choice of its own there; buttons of empty items are
// disabled.
//     CDlgSelKey pad;
//     pad.m_strTitle = tr("采样长度");
//     pad.m_strItem[1] = "1024"; pad.m_strItem[2] = "2048";   // items are numbered 1..16
//     pad.UpdateBtnText();
//     if (DialogRunner::exec(&pad) == 1) use(pad.m_strResult);
// Grid, enable and Cancel rules: ui_common/SelKeyLogic.h.
#include <QDialog>
#include <QString>
#include <QStringList>

class QPushButton;

namespace Ui {
class CDlgSelKey;
}

class CDlgSelKey : public QDialog
{
    Q_OBJECT
public:
    explicit CDlgSelKey(QWidget *parent = nullptr);
    // Title, a preset result, items 1..15 from the list (the rest empty); calls UpdateBtnText itself.
    CDlgSelKey(const QString &title, const QString &result, const QStringList &items, QWidget *parent = nullptr);
    ~CDlgSelKey() override;

    // Shows the title and the items on Btn1..Btn16 and disables the buttons of empty or switched-off
    // items 1..15. It never enables one again; Btn16 is always enabled.
    void UpdateBtnText();

    QString m_strResult;         // the chosen item after exec() returned 1; empty after Cancel
    QString m_strTitle;
    bool m_bItemEnabled[17];     // [1..15]; [0] and [16] unused
    QString m_strItem[17];       // [1..16]; [0] unused

    QPushButton *button(int n) const; // Btn<n>, 1..16

private slots:
    void on_Btn1_clicked();
    void on_Btn2_clicked();
    void on_Btn3_clicked();
    void on_Btn4_clicked();
    void on_Btn5_clicked();
    void on_Btn6_clicked();
    void on_Btn7_clicked();
    void on_Btn8_clicked();
    void on_Btn9_clicked();
    void on_Btn10_clicked();
    void on_Btn11_clicked();
    void on_Btn12_clicked();
    void on_Btn13_clicked();
    void on_Btn14_clicked();
    void on_Btn15_clicked();
    void on_Btn16_clicked();
    void OnOK();

private:
    void init();
    void choose(int n);

    Ui::CDlgSelKey *ui;
};
