#pragma once
// Small numeric keypad with a caption, a float range and a fixed number of decimals (the Wi-Fi
// dialog's address parts: "IP:", value, 0, 255, 0 decimals). The shown value starts selected, so the
// first key replaces it; the edit carries a double validator. OK checks the range only (the bounds
// pass); a refused entry shows a frmMessageBox notice and restores the opening value.
//     QDlgKeyNum pad("IP:", part, 0, 255, 0);
//     if (DialogRunner::exec(&pad) == 1) part = int(pad.m_fValue);
// Key rules and the check: ui_common/KeypadLogic.h.
#include <QDialog>
#include <QString>
#include <QStringList>

class QDoubleValidator;
class QPushButton;

namespace Ui {
class QDlgKeyNum;
}

class QDlgKeyNum : public QDialog
{
    Q_OBJECT
public:
    QDlgKeyNum(const QString &strCaption, float fValue, float fMin, float fMax, int nDecimals,
               QWidget *parent = nullptr);
    // The range 0 to 9999999.
    QDlgKeyNum(const QString &strCaption, float fValue, int nDecimals, QWidget *parent = nullptr);
    ~QDlgKeyNum() override;

    bool eventFilter(QObject *watched, QEvent *event) override;

    // Maximum length of the entry; selects all of it.
    void SetMaxLength(int n);
    // Twelve captions for Btn0..Btn9, BtnDot and BtnBack; an empty one disables its key. The keys then
    // replace the whole entry with their caption and OK accepts without a range check.
    void SetKeyTexts(const QStringList &texts);

    float m_fValue = 0.0f; // the accepted number
    QString m_strValue;    // the accepted text, in key-text mode only
    float m_fInitValue = 0.0f;

private slots:
    void on_Btn0_clicked();
    void on_Btn1_clicked();
    void on_Btn2_clicked();
    void on_Btn3_clicked();
    void on_Btn4_clicked();
    void on_Btn5_clicked();
    void on_Btn6_clicked();
    void on_Btn7_clicked();
    void on_Btn8_clicked();
    void on_Btn9_clicked();
    void on_BtnDot_clicked();
    void on_BtnSign_clicked();
    void on_BtnBack_clicked();
    void on_BtnClear_clicked();
    void on_BtnNumKeyOK_clicked();
    void on_BtnNumKeyCancel_clicked();
    void on_EditValue_selectionChanged();

private:
    void InitDlg();
    void InsertKeyText(QPushButton *key);

    Ui::QDlgKeyNum *ui;
    QDoubleValidator *m_pValidator = nullptr;
    int m_bKeyTextMode = 0;
    float m_fMin = 0.0f;
    float m_fMax = 0.0f;
    int m_nDecimals = 0;
    int m_nMaxLength = 10;
    QString m_strCaption;
};
