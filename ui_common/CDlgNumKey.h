#pragma once
// Numeric keypad for one named field. The caller builds it on the stack with the field's name and the
// edit's text (shown selected), optionally restricts the point and sign keys, runs it, and on result 1
// reads m_fValue:
//     CDlgNumKey pad(tr("采样间隔"), edit->text(), 0.1f, 8.0f);
//     pad.SetDotSignEnabled(true, false);
//     if (DialogRunner::exec(&pad) == 1) edit->setText(QString::number(pad.m_fValue));
// Equal minimum and maximum (most callers pass 0, 0): no range check, only the absolute bounds
// (at most 99999; not negative unless the sign key is enabled, then at least -99999).
// OK refuses an empty entry, a text that is not a number, and a value out of range or bounds with a
// CDlgMsgBox, and the keypad stays open. Key rules and checks: ui_common/KeypadLogic.h.
#include <QDialog>
#include <QString>

namespace Ui {
class CDlgNumKey;
}

class CDlgNumKey : public QDialog
{
    Q_OBJECT
public:
    CDlgNumKey(const QString &strName, const QString &strValue, float fMin, float fMax, QWidget *parent = nullptr);
    ~CDlgNumKey() override;

    void SetDotSignEnabled(bool bDot, bool bSign);

    float m_fValue = 0.0f; // the accepted number; read only after exec() returned 1
    QString m_strValue;    // OK leaves the trimmed, normalised entry here
    bool m_bDotEnabled = true;
    bool m_bSignEnabled = false;
    float m_fMax = 0.0f;
    float m_fMin = 0.0f;
    QString m_strName;
    bool m_bFirstKey = true; // the next digit (or sign) key first clears the pre-filled text

private slots:
    void on_BtnNumKeyOK_clicked();
    void on_BtnBack_clicked();
    void on_BtnClear_clicked();
    void on_BtnSign_clicked();
    void on_BtnDot_clicked();
    void on_Btn9_clicked();
    void on_Btn8_clicked();
    void on_Btn7_clicked();
    void on_Btn6_clicked();
    void on_Btn5_clicked();
    void on_Btn4_clicked();
    void on_Btn3_clicked();
    void on_Btn2_clicked();
    void on_Btn1_clicked();
    void on_Btn0_clicked();
    void on_BtnNumKeyCancel_clicked();

private:
    void InsertText(const QString &text);
    void SetLanguageText();

    Ui::CDlgNumKey *ui;
};
