#pragma once
// Apparatus parameters: sample interval, samples per wave, pulse width and launch voltage of the live
// record. OK writes them into the record and saves nothing (the settings dialog's confirmation
// saves and applies them). The fields are never typed into: a press opens a keypad or choice pad.
#include <QDialog>

class CCtrlInfo;
class QComboBox;
class QLineEdit;
class QPushButton;

class CDlgApparatusPara : public QDialog
{
    Q_OBJECT
public:
    explicit CDlgApparatusPara(QWidget *parent = nullptr);
    ~CDlgApparatusPara() override;

    // The record's four values into the fields.
    void LoadFromRecord(const CCtrlInfo &record);
    // The fields into the record, in the order interval, pulse width, sample length, its copy, voltage.
    void StoreToRecord(CCtrlInfo &record) const;
    // The dialog's own check of an interval the keypad accepted: (0, 8.0] us.
    static bool IntervalAccepted(float us);
    // Fixes the fields' and buttons' heights to the record's standard sizes.
    void SetCtrlSize();

    QLineEdit *ERate = nullptr;
    QComboBox *CBSampleLen = nullptr;
    QLineEdit *EPulse = nullptr;
    QComboBox *CBhorl = nullptr;
    QPushButton *BtnOK = nullptr;
    QPushButton *BtnCancel = nullptr;
    QPushButton *DlgTitleBarCloseBtn = nullptr;

private slots:
    void on_DlgTitleBarCloseBtn_clicked();
    void on_BtnCancel_clicked();
    bool eventFilter(QObject *watched, QEvent *event) override;
    void on_BtnCancle_clicked();
    void on_BtnOK_clicked();

private:
    void ChooseItem(QComboBox *box, const QString &title);
    void SetLanguageText();
};
