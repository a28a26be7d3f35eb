#pragma once
// The analysis screen's small message box: one text, OK, and Cancel when asked for. Run it modally
// and read the result (1 OK, 0 Cancel or Escape). Built in code.
#include <QDialog>

class QLabel;
class QPushButton;
class QSpacerItem;

class CDlgMsg1 : public QDialog
{
    Q_OBJECT
public:
    CDlgMsg1(const QString &text, bool bShowCancel, QWidget *parent = nullptr);
    ~CDlgMsg1() override;

private slots:
    void on_bntOk_clicked();
    void on_bntCancel_clicked();

private:
    QLabel *labelMsg = nullptr;
    QPushButton *bntCancel = nullptr;
    QPushButton *bntOk = nullptr;
};
