#pragma once
// Pulley parameters: the diameters of the winch pulley and of the cable (mm) that turn pulley
// turns into cable depth. OK stores both into gCtrlInfo (the test-parameters dialog's save writes
// the file); the title bar's close button discards the edits. The correction from a measuring run
// (BtnAmend) is hidden.
#include <QDialog>

#include <functional>

class CCtrlInfo;
class QLineEdit;
class QPushButton;

class CDlgWheelpara : public QDialog
{
    Q_OBJECT
public:
    explicit CDlgWheelpara(QWidget *parent = nullptr);
    ~CDlgWheelpara() override;

    // The measuring run of the wheel-diameter correction: true when the operator confirmed it, with
    // the cable depth read off at the end and the encoder depth (m). Unset: nothing to run yet.
    using AmendRun = std::function<bool(QWidget *parent, double &cableDepthM, double &encoderDepthM)>;
    static AmendRun s_runWheelAmend;

    // OK's verdict for the two texts: empty when both may be stored, else the message.
    static QString CheckValues(const QString &pulley, const QString &cable);

    // The two diameters from and into a record (the constructor loads the live record; OK stores
    // into it under the acquisition lock).
    void LoadFromRecord(const CCtrlInfo &record);
    void StoreToRecord(CCtrlInfo &record) const;

    QLineEdit *EPulleyD = nullptr;
    QLineEdit *ELineD = nullptr;
    QPushButton *BtnAmend = nullptr;
    QPushButton *BtnReset = nullptr;
    QPushButton *BtnCancle = nullptr;
    QPushButton *BtnOK = nullptr;
    QPushButton *DlgTitleBarCloseBtn = nullptr;

public slots:
    bool eventFilter(QObject *obj, QEvent *event) override;

private slots:
    void on_DlgTitleBarCloseBtn_clicked() { reject(); }
    void on_BtnCancle_clicked() { reject(); }
    void on_BtnOK_clicked();
    void on_BtnAmend_clicked();
    void on_BtnReset_clicked();

private:
    void SetCtrlSize();
};
