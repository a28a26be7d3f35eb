/*
 * Fills a fixed grid of buttons from an array of texts and closes with the text of the pressed one
 * as the result. Both constructors run init(), which builds the form before any item is stored.
 * UpdateBtnText() then carries the items to the buttons, so a later change to m_strItem shows only
 * after another call. Each click slot passes its number to choose(), which stores the item and
 * accepts; key 16 may cancel instead.
 */
#include "ui_common/CDlgSelKey.h"

#include "ui_common/DialogFrame.h"
#include "ui_common/SelKeyLogic.h"

#include <QStyle>
#include "ui_CDlgSelKey.h"

CDlgSelKey::CDlgSelKey(QWidget *parent) : QDialog(parent, Qt::FramelessWindowHint), ui(new Ui::CDlgSelKey)
{
    init();
}

CDlgSelKey::CDlgSelKey(const QString &title, const QString &result, const QStringList &items, QWidget *parent)
    : QDialog(parent, Qt::FramelessWindowHint), ui(new Ui::CDlgSelKey)
{
    init();
    m_strTitle = title;
    m_strResult = result;
    // value() gives an empty string past the end of the list, so a list of 3 fills items 1 to 3
    // and leaves the rest empty.
    for (int n = 1; n <= SelKey::kChoiceItems; ++n)
        m_strItem[n] = items.value(n - 1);
    UpdateBtnText();
}

void CDlgSelKey::init()
{
    ui->setupUi(this);
    DialogFrame::applyOverlay(this);
    for (int n = 1; n <= SelKey::kChoiceItems; ++n) {
        m_strItem[n] = tr("");
        m_bItemEnabled[n] = true;
    }
    m_bItemEnabled[0] = m_bItemEnabled[16] = true;
    m_strItem[16] = SelKey::cancelText(DialogFrame::english());
}

CDlgSelKey::~CDlgSelKey() { delete ui; }

QPushButton *CDlgSelKey::button(int n) const
{
    QPushButton *keys[] = {nullptr,     ui->Btn1,  ui->Btn2,  ui->Btn3,  ui->Btn4,  ui->Btn5,
                           ui->Btn6,    ui->Btn7,  ui->Btn8,  ui->Btn9,  ui->Btn10, ui->Btn11,
                           ui->Btn12,   ui->Btn13, ui->Btn14, ui->Btn15, ui->Btn16};
    // Keys count from 1, hence the null at index 0; a number outside the grid gives null instead
    // of reading past the table.
    return n >= 1 && n <= SelKey::kItems ? keys[n] : nullptr;
}

void CDlgSelKey::UpdateBtnText()
{
    setWindowTitle(m_strTitle);
    ui->DlgTitleBarTitle->setText(m_strTitle);
    for (int n = 1; n <= SelKey::kItems; ++n)
        button(n)->setText(m_strItem[n]);
    for (int n = 1; n <= SelKey::kChoiceItems; ++n) {
        QPushButton *b = button(n);
        b->setEnabled(SelKey::staysEnabled(b->isEnabled(), m_strItem[n], m_bItemEnabled[n]));
        // A key without an item shows no face: it must not look like one to press.
        const bool empty = m_strItem[n].isEmpty();
        // Style sheet rules on a dynamic property are not re-evaluated when it changes, so the key
        // is unpolished and polished again. An unset property reads false, which spares a filled
        // key this work.
        if (b->property("emptyKey").toBool() != empty) {
            b->setProperty("emptyKey", empty);
            b->style()->unpolish(b);
            b->style()->polish(b);
        }
    }
    ui->Btn16->setEnabled(true);
}

void CDlgSelKey::choose(int n)
{
    m_strResult = m_strItem[n];
    OnOK();
}

void CDlgSelKey::on_Btn1_clicked() { choose(1); }
void CDlgSelKey::on_Btn2_clicked() { choose(2); }
void CDlgSelKey::on_Btn3_clicked() { choose(3); }
void CDlgSelKey::on_Btn4_clicked() { choose(4); }
void CDlgSelKey::on_Btn5_clicked() { choose(5); }
void CDlgSelKey::on_Btn6_clicked() { choose(6); }
void CDlgSelKey::on_Btn7_clicked() { choose(7); }
void CDlgSelKey::on_Btn8_clicked() { choose(8); }
void CDlgSelKey::on_Btn9_clicked() { choose(9); }
void CDlgSelKey::on_Btn10_clicked() { choose(10); }
void CDlgSelKey::on_Btn11_clicked() { choose(11); }
void CDlgSelKey::on_Btn12_clicked() { choose(12); }
void CDlgSelKey::on_Btn13_clicked() { choose(13); }
void CDlgSelKey::on_Btn14_clicked() { choose(14); }
void CDlgSelKey::on_Btn15_clicked() { choose(15); }

void CDlgSelKey::on_Btn16_clicked()
{
    // The caption decides, not the key number: a caller's own item 16 is returned as a choice like
    // the others.
    if (SelKey::isCancelText(m_strItem[16])) {
        m_strResult.clear();
        reject();
        return;
    }
    choose(16);
}

void CDlgSelKey::OnOK() { accept(); }
