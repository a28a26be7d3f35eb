#pragma once
// The test-parameters dialog: project and hole data, the five section rows, lifting, filters and
// switches of the live record. The fields are edited only through the on-screen keypads, choice
// pads and keyboard; Save checks them (TestPara::FirstFault), stores them into gCtrlInfo and accepts.
// The caller then applies the record, copies it to gCtrlInfoBak and writes the parameter file.
// A few switches take effect at once, whatever the end: the project path, the band filter, upload
// while sampling, metering, an accepted sample suggestion and the double-line winch.
//     CDlgSet dlg(this);
//     dlg.m_initLiftTimer = [this](bool fast) { InitLiftTimer(fast); };
//     if (DialogRunner::exec(&dlg) == 1) apply();
#include "settings/TestParaRules.h"

#include <QDialog>
#include <QString>

#include <functional>

class CCtrlInfo;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTimer;
class Ui_CDlgSet;

class CDlgSet : public QDialog
{
    Q_OBJECT
public:
    explicit CDlgSet(QWidget *parent = nullptr);
    ~CDlgSet() override;

    // Run right after the lifting mode was stored (the main window's InitLiftTimer with false).
    std::function<void(bool)> m_initLiftTimer;

    // Dialogs of other screens the buttons open; each gets this dialog as parent. Unset: the button
    // does nothing yet.
    static std::function<void(QWidget *)> s_openApparatusPara;
    static std::function<void(QWidget *)> s_openUploadSettings;

    // Fills every field from the record (the constructor does it from gCtrlInfo). Hidden values
    // that would block the save are shown normalised (pipe count, hidden row's gain and delay).
    void LoadFromRecord(const CCtrlInfo &record);
    // The save's writes into the record (no check).
    void StoreToRecord(CCtrlInfo &record) const;
    // The fields as the checks see them.
    TestPara::Fields CurrentFields() const;
    // 1 when every check passes; otherwise shows the first failure and returns 0.
    int CheckPara();

    // Opens the editor of a field as a press (or focus) on it would; true when it was a field.
    bool OpenEditor(QObject *field);

    void SuggestSampleParam(int diameter, bool wetHole);
    void UpdateShowPic();
    void SetButtonIcons();
    void ChangeBiaoDing();
    void ResetShowChecks();
    // The folder whose presence says the next start is in English.
    static QString LanguageMarkerPath();

    Ui_CDlgSet *ui = nullptr;
    QTimer *m_pTimer = nullptr;
    QComboBox *m_pComboGain[5] = {};
    QComboBox *m_pComboHPass = nullptr;
    QComboBox *m_pComboLPass = nullptr;
    QLineEdit *m_pEditSpan[5] = {};
    QLineEdit *m_pEditDelay[5] = {};
    QLineEdit *m_pEditZeroDelay[5] = {};
    QCheckBox *m_pChShow[5] = {};
    QLabel *m_pLbShow[5] = {};

public slots:
    bool eventFilter(QObject *obj, QEvent *event) override;
    void UpdateTime();

private slots:
    void on_bDoubleWind_clicked(bool checked);
    void on_isBiaoDing_clicked(bool checked);
    void on_BtnUpdateSampleBox_clicked();
    void on_Language_Btn_clicked();
    void on_CBBandFilter_clicked();
    void on_BtnWinchPara_clicked() {}
    void on_cUploadInSample_clicked();
    void on_btnUploadSet_clicked();
    void on_btnBiaoDing_clicked();
    void on_btnMinus_clicked() {}
    void on_btnAdd_clicked() {}
    void on_btnPingBaoMinus_clicked() {}
    void on_btnPingBaoAdd_clicked() {}
    void on_btnTimeSet_clicked();
    void on_btnQuickSet_clicked();
    void on_BtnCancle_clicked() {}
    void on_BtnColor_clicked() {}
    void on_BtnApparatusPara_clicked();
    void on_BtnWheelPara_clicked();
    void on_BtnSysAdjust_clicked() {}
    void on_chShow5_clicked() { ApplyRowRule(4); }
    void on_chShow4_clicked() { ApplyRowRule(3); }
    void on_chShow3_clicked() { ApplyRowRule(2); }
    void on_chShow2_clicked() { ApplyRowRule(1); }
    void on_chShow1_clicked() { ApplyRowRule(0); }
    void on_BtnSaveAndBack_clicked();

private:
    void ApplyRowRule(int row);
    // The delays of rows whose field is disabled or hidden, brought inside the limits.
    void ClampUnreachableDelays(const TestPara::Limits &limits);
    void ApplyQuickSet(int code);
    void ShowMessage(const QString &text);
    void EditText(QLineEdit *edit);
    void EditNumber(QLineEdit *edit);
    void ChooseEntry(QComboBox *combo);
    bool m_bAutoZero = false;
};
