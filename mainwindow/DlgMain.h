#pragma once
// The acquisition screen: the one main window start-up runs for the program's whole life. It builds
// its form, creates and wires the long-lived workers, and turns the acquisition's run-state word into
// the captions and enables of its buttons.
#include "datafiles/DataFileHost.h"
#include "mainwindow/views/ViewHost.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QThread>

#include <limits>
#include <memory>

class QLabel;
class QProgressBar;
class QTimer;
class QWidget;
class QueryThread;
class UploadThread;
class CDlgPprogress;
class CDlgProgressDouble;
class CWaveShow;
class CSegShow;
class CTimeAxis;
class CAcqControl;
class CDlgLeak;
namespace Ui {
class Dialog;
}

// Receives the acquisition's update signal in the GUI thread and schedules the repaints.
class UpdateWaveThread : public QObject
{
    Q_OBJECT
public:
    explicit UpdateWaveThread(QObject *parent = nullptr) : QObject(parent) {}
    CWaveShow *m_pWaveView = nullptr;
    CSegShow *m_pSegView = nullptr;

public slots:
    void updateWave(bool isWave = true, bool isSeg = true);

private:
    // The waves come faster than the screen shows them: one repaint per frame of the screen.
    int FrameMs() const;
    void RepaintWaves();
    QElapsedTimer m_lastWaves;
    bool m_bWavesPending = false;
};

class CDlgMain : public QDialog, public CViewHost, public CDataFileHost
{
    Q_OBJECT
public:
    explicit CDlgMain(QWidget *parent = nullptr);
    ~CDlgMain() override;

    // ---- construction and look ----
    void SetBtnIcons();
    static QIcon GetBtnIcon(const QString &name);
    static QString WindowTitle();
    // The style suffix for a screen of that width ("-800x600" when right - left <= 1022).
    static QString StyleSuffixFor(const QRect &screen);

    // ---- run-state presentation ----
    void ShowProgress(int value);
    // Stops the acquisition, the winch link and the upload master with bounded waits (quit and
    // window close share it).
    void Shutdown();

    // ---- gain, delay and display buttons ----
    void StepGain(int section, bool up);
    void ToggleFixMode(bool second);

    // ---- status displays ----
    void UpdateStatusLabel() override;
    void ShowFileInfo();
    void SavePictures();

    // ---- views ----
    void SetTimeAxisDelay(int index, float value) override;
    void UpdateTimeAxis(bool copyDelays) override;
    int SegLayoutArg() const override { return m_iSegLayout; }

    Ui::Dialog *ui = nullptr;
    bool m_bFileShown = false;
    QueryThread *m_pQueryThread = nullptr;
    UploadThread *m_pUploadThread = nullptr;
    UpdateWaveThread *m_pUpdateWaveThread = nullptr;
    CDlgProgressDouble *m_dlgProgressDouble = nullptr;
    CDlgPprogress *dlgPprogress = nullptr;
    bool m_bWaveShown = true;
    bool m_bSegShown = true;
    int m_iSegLayout = 1;
    bool m_bActivated = false;
    QLabel *m_pDepthLabel = nullptr;
    QLabel *m_pUploadMsg = nullptr;
    QLabel *m_pDataInfo = nullptr;
    QProgressBar *m_pProgress = nullptr;
    QWidget *m_pBattery = nullptr;
    bool m_bShowDepth = true;
    // Depth the label showed last; shown again while the acquisition holds the lists (NaN: none yet).
    float m_fLabelDepth = std::numeric_limits<float>::quiet_NaN();
    CTimeAxis *m_pTimeAxis = nullptr;
    bool m_bBtnBusy = false;
    QString m_strOpenFile;
    bool m_bAskCloseFile = true;
    bool m_bSecondRow = false;

    // ==== test flow: new test, sampling, saving, lifting, winch panel, missed points, launchers ====
    // (implemented in the DlgMain*.cpp files of those areas)
    float m_savedDelays[5] = {0, 0, 0, 0, 0};
    void SaveShownDelays();
    // One save prompt at a time, whether New or the end of the run opened it.
    bool m_bSavePromptOpen = false;
    bool m_bLevellingQuestionOpen = false;   // the probe imbalance question is on the screen
    bool m_bUnreadableNoticeOpen = false;    // the notice of unreadable unit answers is on the screen
    int m_iLiftTicks = 0;
    QTimer *m_pLiftTimer = nullptr;
    QWidget *m_pWheelAmendDlg = nullptr;   // a CDlgWheelDiameterAmendInRunning, made on first use
    std::shared_ptr<CDlgLeak> m_dlgLeak;
    QString m_strLastLabelMsg;
    // The upload-message flag: the tip line shows while a test uploads as it samples.
    static bool s_bUploadMsg;

    // The acquisition thread as the flow drives it; a test may install a recording control.
    CAcqControl *Acq();
    void SetAcqControl(CAcqControl *control);

    // test flow: lists, restart after a run, reset after a save, the upload of a new test
    void InitSampleDataList(int sampleLen) override;
    void RestartQueryThread() override;
    void ResetAfterSave() override;
    bool StartNewFileUpload();
    bool IsLastNameEmpty();
    // saved files shown in the window and their hand-off to the uploader
    void OpenFile(const QString &path);
    void CloseFile();
    bool LoadFileForUpload(const QString &path);
    // The file manager's upload of a saved test (its data file's real path).
    void UploadFromFileManager(QWidget *manager, const QString &dataFile);
    void UploadSavedFile(bool saved) override;
    void OnReadFileProgress(int value, int maximum) override;
    // timed lifting
    void InitLiftTimer(bool fast);
    // winch panel
    void InitWinchPanel();
    void UpdateWinchPanel();
    bool HandleWinchKeys(QEvent *event);
    // missed points
    void ShowLeakInfo(int curHeight, int leakHeight);
    void ShowLeakAdvice();
    // launchers of the other screens and the page buttons
    void ShowNodeInfo(int nodeIndex, int a, int b) override;
    void UpdatePageButtons();

public slots:
    void on_BtnNew_clicked();
    void on_BtnSample_clicked();
    void on_BtnMove_clicked();
    void UpdateTime();
    void OnHandleLeakPoint(int curHeight, int lHeight);
    void OnCurHeight(int curHeight, int lHeight);
    void OnLeakOver();
    void OnQueryThreadFinish(int type);
    void PopupMsgDlg(QString str, int iSendTo = 1, int iSource = 0, bool bEnableCancel = false);
    void sUploadStateChanged();
    void SetBeginUploadBtnEnable(bool bl = true);
    void WinchStateChanged();
    void WinchConnectStateChanged();
    void OnSampleAnswersUnreadable(int failures);
    void on_BtnWindBack_clicked();
    void on_BtnWindGo_clicked();
    void on_BtnWindStop_clicked();
    void on_BtnWindAll_clicked();
    void on_BtnWindLeft_clicked();
    void on_BtnWindRight_clicked();
    void on_BtnEmergencyPullUp_clicked();
    void on_BtnWindSpeed_clicked();
    void on_BtnWindSpeed_2_clicked();
    void on_BtnWindClear_clicked();
    void on_BtnWinchVisable_clicked();
    void on_BtnSet_clicked();
    void on_BtnModal_clicked();
    void on_BtnAdjust_clicked();
    void on_BtnFile_clicked();
    void on_BtnAnalysis_clicked();
    void on_BtnCalibrate_clicked();
    void on_BtnWheelAmend_clicked();
    void on_BtnNext_clicked();
    void on_BtnPre_clicked();

private:
    void RefreshButtons();
    void SetCursorMode(bool on);
    void ResetSegPages();
    void ShowMessage(const QString &text);
    // Fresh run lists with one uncounted node per depth step; false (operator told) when the
    // settings are out of range or memory runs out.
    bool RemakeRunLists();
    // Runs the save prompt; true when the operator went back to the test.
    bool RunSavePrompt(bool returnAllowed);
    void FinishTest();
    void ClearRunCorrections();
    bool IsFileShownCaption() const;
    bool IsWinchModeApplied() const;
    void SendWinchCmd();
    // True while the winch link is up; otherwise the panel shows it down, a tip says the command
    // was not sent, and false.
    bool WinchLinkedOrRefuse();
    // Closing a shown file: the live record of before the first shown file comes back.
    void RestoreLiveRecord();
    void ChooseWinchSpeed(bool second);
    void SetProbeTopSwitches(int first, int second);
    void OpenWinchDebug();

    CAcqControl *m_pAcq = nullptr;
    std::shared_ptr<CAcqControl> m_pOwnAcq;
    QueryThread *m_pOwnAcqThread = nullptr;

public:
    // ==== end of the test-flow block ====

public slots:
    void SetBtnTextByState(uint curState);
    void SetBtnEnableByState(uint curState);
    void SetBtnEnable(bool BtnSet, bool BtnSample, bool BtnSave, bool BtnModal, bool BtnAdjust, bool BtnFixAuto,
                      bool BtnPre, bool BtnNext, bool BtnOpen, bool BtnAnalysis, bool BtnFile, bool BtnMove);
    void ConnectStateChanged();

signals:
    void saveFileHead();
    void saveFiletoPDA(QString path);

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private slots:
    void on_BtnQuit_clicked();
    void on_BtnQuit_pressed() {}
    void on_BtnQuit_released() {}
    void on_label_curDepth_linkActivated(const QString &) {}
    void on_BtnFix_clicked();
    void on_BtnFix2_clicked();
    void on_bTestInWater_clicked();
    void on_BtnGain1A_clicked() { StepGain(0, true); }
    void on_BtnGain2A_clicked() { StepGain(1, true); }
    void on_BtnGain3A_clicked() { StepGain(2, true); }
    void on_BtnGain4A_clicked() { StepGain(3, true); }
    void on_BtnGain5A_clicked() { StepGain(4, true); }
    void on_BtnGain1B_clicked() { StepGain(0, false); }
    void on_BtnGain2B_clicked() { StepGain(1, false); }
    void on_BtnGain3B_clicked() { StepGain(2, false); }
    void on_BtnGain4B_clicked() { StepGain(3, false); }
    void on_BtnGain5B_clicked() { StepGain(4, false); }
    void on_BtnDelay1A_clicked() { StepDelay(0, true); }
    void on_BtnDelay2A_clicked() { StepDelay(1, true); }
    void on_BtnDelay3A_clicked() { StepDelay(2, true); }
    void on_BtnDelay4A_clicked() { StepDelay(3, true); }
    void on_BtnDelay5A_clicked() { StepDelay(4, true); }
    void on_BtnDelay1B_clicked() { StepDelay(0, false); }
    void on_BtnDelay2B_clicked() { StepDelay(1, false); }
    void on_BtnDelay3B_clicked() { StepDelay(2, false); }
    void on_BtnDelay4B_clicked() { StepDelay(3, false); }
    void on_BtnDelay5B_clicked() { StepDelay(4, false); }
    void on_BtnGain6A_clicked() {}
    void on_BtnGain6B_clicked() {}
    void on_BtnDelay6A_clicked() {}
    void on_BtnDelay6B_clicked() {}
    void OnUploadOpenFile(QString) {}

private:
    // The constructor's steps, in their order.
    void SetUpFormAndLook();
    void WireUploader();
    void StartAcquisitionThread();
    void ConnectStorageService();
    void LoadParameters();
    void EnterReadyState();

    void StepDelay(int section, bool up);
    void ApplyMediumCaption();
    void CompactWinchPanel();
    // The compact panel and its title (the link button above it) one width, so both edges align.
    void AlignWinchTitle();
    void CompactCommandRow();
    void FitCommandRow();
    static void FitCaptions(QWidget *area);
    // A style sheet set again re-polishes the widget and repaints it: set only one that differs.
    static void SetSheetIfChanged(QWidget *w, const QString &sheet);
    void FitWavePane();
    void FirstActivation();
    void ResetViews();
};

// The main window, for dialogs and workers that must reach it.
extern CDlgMain *pMain;
