/*
 * Fills the notice's form with the caller's text and passes the button pressed on as the dialog's
 * result.
 */
#include "ui_common/CDlgMsgBox.h"

#include "ui_common/DialogFrame.h"
#include "ui_CDlgMsgBox.h"

#include <QSizePolicy>

CDlgMsgBox::CDlgMsgBox(const QString &text, bool bShowCancel, QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint), ui(new Ui::CDlgMsgBox)
{
    ui->setupUi(this);
    DialogFrame::applyOverlay(this);

    ui->labelMsg->setTextFormat(Qt::PlainText);
    ui->labelMsg->setText(text);
    if (!bShowCancel) {
        ui->BtnCancel->hide();
        // The spacer is a layout item of its own and would keep its width after the button is
        // hidden, leaving OK off its place.
        ui->spacerButtons->changeSize(0, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
    }
    SetLanguageText();
}

CDlgMsgBox::~CDlgMsgBox() { delete ui; }

void CDlgMsgBox::SetLanguageText()
{
    // In the other language the captions of the form stay.
    if (!DialogFrame::english())
        return;
    ui->DlgTitleBarTitle->setText(QStringLiteral("Notice"));
    ui->BtnOK->setText(QStringLiteral("OK"));
    ui->BtnCancel->setText(QStringLiteral("Cancel"));
}

void CDlgMsgBox::on_BtnOK_clicked() { accept(); }

void CDlgMsgBox::on_BtnCancel_clicked() { reject(); }
