#pragma once
// The judging parameters of the older analysis views: amplitude judging (one amplitude) or variance
// judging (variance, main frequency, origin and the sign of the first wave), written back into the
// live record on OK. The fields take their values from the numeric keypad on focus.
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class CCtrlInfo;

class CDlgJudge : public QDialog
{
    Q_OBJECT
public:
    explicit CDlgJudge(QWidget *parent = nullptr);
    ~CDlgJudge() override;

    // Captions, fields and enabled states from m_iJudgeMode and the record; an opener that changes the
    // mode calls it again.
    void ShowPara();

    // The texts of the fields and the first-wave choice, as OK reads them.
    struct Entry {
        QString para1, para2, para3;
        bool firstWavePositive = true;
    };
    // OK's check for a mode: the message of the first empty field that the mode needs, or empty. A
    // field holding blanks is not empty.
    static QString Check(int mode, const Entry &e);
    // Writes what OK stores for a mode into the record; text that reads as no number stores 0.
    static void Store(int mode, const Entry &e, CCtrlInfo &info);

    int m_iJudgeMode = 0; // 1 amplitude judging, 2 variance judging

    QLabel *lBPara1 = nullptr, *lBPara2 = nullptr, *lBPara3 = nullptr;
    QLineEdit *lEPara1 = nullptr, *lEPara2 = nullptr, *lEPara3 = nullptr;
    QRadioButton *rBF1 = nullptr, *rBF2 = nullptr;
    QPushButton *btnOK = nullptr, *btnCancel = nullptr;

protected:
    bool eventFilter(QObject *obj, QEvent *event) override;

private slots:
    void on_btnCancel_clicked();
    void on_btnOK_clicked();

private:
    Entry Current() const;
};
