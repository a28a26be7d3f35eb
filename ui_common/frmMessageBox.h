#pragma once
// Message box with a type: 0 notice (OK), 1 question (OK and Cancel), 2 error (OK); the type picks the
// title. It lives on the heap and deletes itself when exec() returns:
//     frmMessageBox *box = new frmMessageBox;
//     box->SetMessage(text, 1);
//     if (DialogRunner::exec(box) == 1) ...   // box is gone here
// Never keep the pointer or delete it. The text is shown as plain text.
#include <QDialog>

namespace Ui {
class frmMessageBox;
}

class frmMessageBox : public QDialog
{
    Q_OBJECT
public:
    enum Type { Notice = 0, Question = 1, Error = 2 };

    explicit frmMessageBox(QWidget *parent = nullptr);
    ~frmMessageBox() override;

    void SetMessage(const QString &msg, int type);

protected:
    void paintEvent(QPaintEvent *event) override;

private slots:
    void on_BtnOK_clicked();     // result 1
    void on_BtnCancel_clicked(); // closes: result 0

private:
    Ui::frmMessageBox *ui;
};
