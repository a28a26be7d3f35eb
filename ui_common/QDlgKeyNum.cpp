/*
 * Runs a numeric keypad over one line edit and returns the entry as a float. The digit and dot
 * keys go through InsertKeyText(), which copies the edit into a KeypadEdit, applies the key under
 * the validator and writes it back. OK tests the range and either accepts or shows a message and
 * stays open. SetKeyTexts() switches to a mode where keys carry whole texts and OK returns the
 * text unchecked.
 */
#include "ui_common/QDlgKeyNum.h"

#include "core/Globals.h"
#include "ui_common/DialogFrame.h"
#include "ui_common/DialogRunner.h"
#include "ui_common/KeypadLogic.h"
#include "ui_common/LineEditBridge.h"
#include "ui_common/UiCommonLog.h"
#include "ui_common/frmMessageBox.h"
#include "ui_QDlgKeyNum.h"

#include <QDoubleValidator>
#include <QLocale>

namespace {
// The validator's own default: any number of decimals.
constexpr int kAnyDecimals = 1000;
} // namespace

QDlgKeyNum::QDlgKeyNum(const QString &strCaption, float fValue, float fMin, float fMax, int nDecimals,
                       QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint), ui(new Ui::QDlgKeyNum)
{
    ui->setupUi(this);
    m_strCaption = strCaption;
    m_fValue = m_fInitValue = fValue;

    m_pValidator = new QDoubleValidator(this);
    // The keys write '.', whatever the system's locale.
    m_pValidator->setLocale(QLocale::c());
    // The validator gets no range; the limits are tested on OK, so a 5 typed on the way to 50 is
    // not blocked by a minimum of 10.
    m_pValidator->setDecimals(nDecimals < 0 ? kAnyDecimals : nDecimals);
    ui->EditValue->setValidator(m_pValidator);
    ui->EditValue->setText(KeyNum::format(fValue, nDecimals));

    m_bKeyTextMode = 0;
    m_fMin = fMin;
    m_fMax = fMax;
    m_nDecimals = nDecimals;
    // Runs last: it reads the caption and decimals stored above, and its setMaxLength cuts the
    // text already set to 10 characters.
    InitDlg();
}

// Without limits from the caller the entry must lie in 0 to 9999999, so OK refuses a negative
// number.
QDlgKeyNum::QDlgKeyNum(const QString &strCaption, float fValue, int nDecimals, QWidget *parent)
    : QDlgKeyNum(strCaption, fValue, 0.0f, 9999999.0f, nDecimals, parent)
{
}

QDlgKeyNum::~QDlgKeyNum() { delete ui; }

void QDlgKeyNum::InitDlg()
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    DialogFrame::applyOverlay(this);

    ui->label_2->setText(gLanguage == 1 ? QStringLiteral("The input value is：") : QString());
    ui->DlgTitleBarTitle->setText(m_strCaption);

    m_nMaxLength = KeyNum::kMaxLength;
    ui->EditValue->setMaxLength(m_nMaxLength);
    // Follows setMaxLength, which drops the selection when it cuts the text. While the selection
    // stands, a digit replaces the opening value instead of adding to it.
    ui->EditValue->selectAll();

    if (m_nDecimals < 1) {
        ui->BtnDot->setText(QString());
        ui->BtnDot->setEnabled(false);
    }

    const bool chinese = gLanguage == 0;
    ui->BtnNumKeyOK->setText(chinese ? tr("确定") : QStringLiteral("OK"));
    ui->BtnNumKeyCancel->setText(chinese ? tr("退出") : QStringLiteral("Cancel"));
    ui->BtnClear->setText(chinese ? tr("清除") : QStringLiteral("Clear"));
    ui->BtnBack->setText(chinese ? tr("退格") : QStringLiteral("Back"));
}

bool QDlgKeyNum::eventFilter(QObject *watched, QEvent *event) { return QDialog::eventFilter(watched, event); }

void QDlgKeyNum::SetMaxLength(int n)
{
    m_nMaxLength = n;
    // LineEditBridge::read takes the limit from the edit, so the key logic follows this change as
    // well.
    ui->EditValue->setMaxLength(n);
    ui->EditValue->selectAll();
}

void QDlgKeyNum::SetKeyTexts(const QStringList &texts)
{
    QPushButton *keys[] = {ui->Btn0, ui->Btn1, ui->Btn2, ui->Btn3, ui->Btn4, ui->Btn5,
                           ui->Btn6, ui->Btn7, ui->Btn8, ui->Btn9, ui->BtnDot, ui->BtnBack};
    for (int i = 0; i < 12; ++i) {
        // A missing text comes back empty and disables its key; a given one enables even a dot key
        // that InitDlg switched off.
        const QString t = texts.value(i);
        keys[i]->setText(t);
        keys[i]->setEnabled(!t.isEmpty());
    }
    m_bKeyTextMode = 1;
}

void QDlgKeyNum::InsertKeyText(QPushButton *key)
{
    UI_COMMON_TRACE() << "text:" << ui->EditValue->selectedText();
    KeypadEdit e = LineEditBridge::read(ui->EditValue);
    // The caption is the input: whatever text a key shows is what it enters.
    KeyNum::insertKeyText(e, key->text(), m_pValidator, m_bKeyTextMode != 0);
    LineEditBridge::write(e, ui->EditValue);
}

void QDlgKeyNum::on_Btn0_clicked() { InsertKeyText(ui->Btn0); }
void QDlgKeyNum::on_Btn1_clicked() { InsertKeyText(ui->Btn1); }
void QDlgKeyNum::on_Btn2_clicked() { InsertKeyText(ui->Btn2); }
void QDlgKeyNum::on_Btn3_clicked() { InsertKeyText(ui->Btn3); }
void QDlgKeyNum::on_Btn4_clicked() { InsertKeyText(ui->Btn4); }
void QDlgKeyNum::on_Btn5_clicked() { InsertKeyText(ui->Btn5); }
void QDlgKeyNum::on_Btn6_clicked() { InsertKeyText(ui->Btn6); }
void QDlgKeyNum::on_Btn7_clicked() { InsertKeyText(ui->Btn7); }
void QDlgKeyNum::on_Btn8_clicked() { InsertKeyText(ui->Btn8); }
void QDlgKeyNum::on_Btn9_clicked() { InsertKeyText(ui->Btn9); }
void QDlgKeyNum::on_BtnDot_clicked() { InsertKeyText(ui->BtnDot); }

void QDlgKeyNum::on_BtnSign_clicked() {}

void QDlgKeyNum::on_BtnBack_clicked()
{
    KeypadEdit e = LineEditBridge::read(ui->EditValue);
    KeyNum::back(e, m_pValidator);
    LineEditBridge::write(e, ui->EditValue);
}

void QDlgKeyNum::on_BtnClear_clicked() { ui->EditValue->setText(QString()); }

void QDlgKeyNum::on_BtnNumKeyOK_clicked()
{
    const KeyNum::Check c =
        KeyNum::check(ui->EditValue->text(), m_fMin, m_fMax, m_nDecimals, m_bKeyTextMode != 0, gLanguage != 0);
    // Set before the verdict is known, so a caller may rely on it only after the dialog was
    // accepted.
    m_fValue = c.value;
    if (m_bKeyTextMode) {
        // In this mode m_fValue holds the text's number, or 0 when it is none.
        m_strValue = ui->EditValue->text();
        accept();
        return;
    }
    if (!c.accepted) {
        // Must come from new, and the pointer is dead once exec() returns.
        auto *box = new frmMessageBox;
        box->SetMessage(c.message, frmMessageBox::Notice);
        DialogRunner::exec(box); // deletes the box
        // Discards the refused text for the value the dialog opened with, not for the last entry
        // before it.
        ui->EditValue->setText(KeyNum::format(m_fInitValue, m_nDecimals));
        return;
    }
    accept();
}

void QDlgKeyNum::on_BtnNumKeyCancel_clicked() { reject(); }

void QDlgKeyNum::on_EditValue_selectionChanged() {}
