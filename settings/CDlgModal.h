#pragma once
// The display-mode dialog: which of the wave and wave-train views are shown, the wave points, wave
// enhancement and mud density compensation, the wave-train mode and the sections shown. The caller
// fills the public members (sections by name: SectionFlagsOf), calls InitDlg and runs it; after OK
// (result 1) the members hold the choices and the three display options are published into the live
// record (not saved). A wave-point choice is published, saved and copied at once.
//     CDlgModal dlg(nullptr);
//     dlg.m_bWave = ...; CDlgModal::SectionFlagsOf(gCtrlInfo, dlg.m_bSectionShow, dlg.m_bSectionSelected);
//     dlg.InitDlg();
//     if (DialogRunner::exec(&dlg) == 1) CDlgModal::StoreSectionFlags(record, dlg.m_bSectionShow);
#include <QDialog>

class CCtrlInfo;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;

class CDlgModal : public QDialog
{
    Q_OBJECT
public:
    explicit CDlgModal(QWidget *parent = nullptr);
    ~CDlgModal() override;

    bool m_bWave = true;
    bool m_bWaveList = true;
    bool m_bSectionShow[5] = {false, false, false, false, false};       // X, X', Y, Y', Z
    bool m_bSectionSelected[5] = {false, false, false, false, false};
    bool m_bMudCompLocked = false;

    // The sections' places X, X', Y, Y', Z are found in a record by their names, not by index: a
    // record whose entries were compacted or read from a file holds them in another order. -1 when
    // no entry carries the place's name.
    static int SectionEntry(const CCtrlInfo &record, int place);
    static void SectionFlagsOf(const CCtrlInfo &record, bool show[5], bool selected[5]);
    // Writes the shown flags back into the entries of the same names; true when one changed.
    static bool StoreSectionFlags(CCtrlInfo &record, const bool show[5]);

    // The five section choices (X-X', X Y-Y', Y-Y', X' Y-Y', X-X' Y-Y') and their X, X', Y, Y' flags.
    static const bool kSectionRows[5][4];
    // The radio button (0..4, in the order above) that four flags check: the exact row, else the
    // last (all four).
    static int SectionChoice(const bool show[4]);

    // Sets every control from the members and the live record (InitDlg), or from a given record.
    void InitDlg();
    void LoadFromRecord(const CCtrlInfo &record);
    // The display options of the controls into a record (enhancement, compensation, mode, the
    // wave's points).
    void StoreToRecord(CCtrlInfo &record) const;

    QCheckBox *CBtnWave = nullptr;
    QCheckBox *CBtnWaveList = nullptr;
    QComboBox *CBWaveShowPointNum = nullptr;
    QCheckBox *CBtnWaveViewMagnify = nullptr;
    QCheckBox *CBSlurryCompensation = nullptr;
    QRadioButton *rBtnLine = nullptr;
    QRadioButton *rBtnWave = nullptr;
    QRadioButton *rBtnVA = nullptr;
    QRadioButton *rBtnGray = nullptr;
    QRadioButton *rBtnTable = nullptr;
    QRadioButton *rBut_X_X1 = nullptr;
    QRadioButton *rBut_X_Y_Y1 = nullptr;
    QRadioButton *rBut_X_X1_Y_Y1 = nullptr;
    QRadioButton *rBut_Y_Y1 = nullptr;
    QRadioButton *rBut_X1_Y_Y1 = nullptr;
    QCheckBox *CBtnPro = nullptr;
    QGroupBox *groupBox_5 = nullptr;
    QPushButton *btnUploadPic = nullptr;
    QPushButton *btnRefreshGPS = nullptr;
    QPushButton *Btncancel = nullptr;
    QPushButton *BtnOK = nullptr;

protected:
    bool eventFilter(QObject *obj, QEvent *event) override;

private slots:
    void on_DlgTitleBarCloseBtn_clicked();
    void on_Btncancel_clicked();
    void on_BtnOK_clicked();
    void on_btnRefreshGPS_clicked();
    void on_btnUploadPic_clicked();

private:
    void BuildForm();
    // The radio buttons of the section choice in the order of kSectionRows.
    QRadioButton *SectionButton(int choice) const;
    // The wave-train buttons by mode 0..4.
    QRadioButton *ModeButton(int mode) const;
};
