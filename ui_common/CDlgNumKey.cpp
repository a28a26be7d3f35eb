/*
 * Runs a numeric keypad dialog around one line edit. Each key handler copies the edit's state into
 * a KeypadEdit, lets the NumKey functions change it together with the first-key flag, and writes
 * it back, so the editing rules stay out of the widget code. OK checks the text against the limits
 * and closes the dialog only when the verdict is Accept; Cancel rejects.
 */
#include "ui_common/CDlgNumKey.h"

#include "ui_common/CDlgMsgBox.h"
#include "ui_common/DialogFrame.h"
#include "ui_common/DialogRunner.h"
#include "ui_common/KeypadLogic.h"
#include "ui_common/LineEditBridge.h"
#include "ui_CDlgNumKey.h"

CDlgNumKey::CDlgNumKey(const QString &strName, const QString &strValue, float fMin, float fMax, QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint), ui(new Ui::CDlgNumKey)
{
    ui->setupUi(this);
    DialogFrame::applyOverlay(this);

    m_bDotEnabled = true;
    m_bSignEnabled = false;
    m_strName = strName;
    setWindowTitle(strName);
    ui->DlgTitleBarTitle->setText(strName);
    m_fMin = fMin;
    m_fMax = fMax;

    if (DialogFrame::english())
        ui->label->setText(tr("The %1 input value is：").arg(strName));
    else
        ui->label->setText(tr("输入%1的值为：").arg(strName));

    // The limit is set before the text, so a starting value longer than this is cut too.
    ui->EditValue->setMaxLength(NumKey::kMaxLength);
    ui->EditValue->setText(strValue);
    ui->EditValue->selectAll();
    // The starting value is selected and the flag is set, so the key functions can tell the first
    // key press from later ones.
    m_bFirstKey = true;

    // By default the dot key is on and the sign key off; a caller wanting otherwise calls this
    // again before showing the dialog.
    SetDotSignEnabled(m_bDotEnabled, m_bSignEnabled);
    SetLanguageText();
}

CDlgNumKey::~CDlgNumKey() { delete ui; }

void CDlgNumKey::SetDotSignEnabled(bool bDot, bool bSign)
{
    m_bDotEnabled = bDot;
    // Besides greying the key, the sign flag is passed to the check when OK is pressed.
    m_bSignEnabled = bSign;
    ui->BtnDot->setEnabled(bDot);
    ui->BtnSign->setEnabled(bSign);
}

void CDlgNumKey::SetLanguageText()
{
    if (!DialogFrame::english())
        return;
    ui->BtnClear->setText(QStringLiteral("Clear"));
    ui->BtnBack->setText(QStringLiteral("Back"));
    ui->BtnNumKeyCancel->setText(QStringLiteral("Cancel"));
    ui->BtnNumKeyOK->setText(QStringLiteral("OK"));
}

void CDlgNumKey::InsertText(const QString &text)
{
    // The edit is read afresh for each key, so text typed or a cursor moved in between is not
    // overwritten by an old copy.
    KeypadEdit e = LineEditBridge::read(ui->EditValue);
    NumKey::insertText(e, m_bFirstKey, text);
    LineEditBridge::write(e, ui->EditValue);
}

void CDlgNumKey::on_BtnNumKeyOK_clicked()
{
    const NumKey::Check c = NumKey::check(ui->EditValue->text(), m_fMin, m_fMax, m_bSignEnabled);
    // The text result is stored before the verdict is looked at, so after a refused entry it holds
    // that entry; it is a valid result only once the dialog was accepted.
    m_strValue = c.normalised;
    // Empty input brings no number, so the previous value stays.
    if (c.verdict != NumKey::Verdict::Empty)
        m_fValue = c.value;
    if (c.verdict != NumKey::Verdict::Accept) {
        CDlgMsgBox box(NumKey::message(c.verdict, m_strName, m_fMin, m_fMax, DialogFrame::english()), false);
        DialogRunner::exec(&box);
        // Returning without accept() keeps the keypad open, with the entry still there to correct.
        return;
    }
    accept();
}

void CDlgNumKey::on_BtnBack_clicked()
{
    KeypadEdit e = LineEditBridge::read(ui->EditValue);
    NumKey::back(e, m_bFirstKey);
    LineEditBridge::write(e, ui->EditValue);
}

void CDlgNumKey::on_BtnClear_clicked()
{
    KeypadEdit e = LineEditBridge::read(ui->EditValue);
    NumKey::clear(e, m_bFirstKey);
    LineEditBridge::write(e, ui->EditValue);
}

void CDlgNumKey::on_BtnSign_clicked()
{
    KeypadEdit e = LineEditBridge::read(ui->EditValue);
    NumKey::sign(e, m_bFirstKey);
    LineEditBridge::write(e, ui->EditValue);
}

void CDlgNumKey::on_BtnDot_clicked()
{
    KeypadEdit e = LineEditBridge::read(ui->EditValue);
    NumKey::dot(e, m_bFirstKey);
    LineEditBridge::write(e, ui->EditValue);
}

void CDlgNumKey::on_Btn9_clicked() { InsertText(QStringLiteral("9")); }
void CDlgNumKey::on_Btn8_clicked() { InsertText(QStringLiteral("8")); }
void CDlgNumKey::on_Btn7_clicked() { InsertText(QStringLiteral("7")); }
void CDlgNumKey::on_Btn6_clicked() { InsertText(QStringLiteral("6")); }
void CDlgNumKey::on_Btn5_clicked() { InsertText(QStringLiteral("5")); }
void CDlgNumKey::on_Btn4_clicked() { InsertText(QStringLiteral("4")); }
void CDlgNumKey::on_Btn3_clicked() { InsertText(QStringLiteral("3")); }
void CDlgNumKey::on_Btn2_clicked() { InsertText(QStringLiteral("2")); }
void CDlgNumKey::on_Btn1_clicked() { InsertText(QStringLiteral("1")); }
void CDlgNumKey::on_Btn0_clicked() { InsertText(QStringLiteral("0")); }

void CDlgNumKey::on_BtnNumKeyCancel_clicked() { reject(); }
