#include "mainwindow/DlgMain.h"
#include "mainwindow/MainWindowLog.h"

#include "acquisition/AppModel.h"
#include "acquisition/RunState.h"
#include "acquisition/ui/ProbeStateView.h"
#include "acquisition/SampleProtocol.h"
#include "acquisition/engine/LoopFlags.h"
#include "acquisition/engine/QueryThread.h"
#include "acquisition/engine/AcqStep.h"
#include "connectivity/WifiCtrl.h"
#include "core/AppPaths.h"
#include "core/CommomUtils.h"
#include "core/CtrlInfo.h"
#include "core/Globals.h"
#include "core/LiveSettings.h"
#include "core/PlatformCommands.h"
#include "core/SaveTemporaries.h"
#include "core/TsanAnnotations.h"
#include "core/Workers.h"
#include "core/SampleDataList.h"
#include "datafiles/ui/DlgSaveMsg.h"
#include "mainwindow/DlgLeak.h"
#include "mainwindow/DlgMainRules.h"
#include "mainwindow/RunStatePresentation.h"
#include "mainwindow/SaveCleanup.h"
#include "mainwindow/views/SegShow.h"
#include "mainwindow/views/TimeAxis.h"
#include "mainwindow/views/ViewSources.h"
#include "mainwindow/views/WaveShow.h"
#include "settings/CDlgSet.h"
#include "settings/CDlgSetGPRS.h"
#include "settings/CDlgWheelpara.h"
#include "settings/LiveEdit.h"
#include "setup/CDlgApparatusPara.h"
#include "setup/CDlgWheelDiameterAmend.h"
#include "setup/WheelAmend.h"
#include "ui_DlgMain.h"
#include "ui_common/CDlgMsgQuestion.h"
#include "ui_common/DialogRunner.h"
#include "upload/UploadWorkers.h"
#include "upload/ui/UploadDialogs.h"
#include "ui_common/SettingsSave.h"

#include <QCloseEvent>
#include <QDebug>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QGridLayout>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>

#include <cmath>

Q_LOGGING_CATEGORY(lcMain, "zepw.mainwindow")


CDlgMain *pMain = nullptr;

namespace {
constexpr int kEventRunState = 1004;
constexpr int kEventProgress = 1005;
constexpr int kEventReset = 1007;
constexpr const char *kVersion = "2.1.240719";

// Waits with event processing, in slices of at most 100 ms.
void WaitProcessing(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, int(qMin<qint64>(100, ms - t.elapsed())));
}
} // namespace

void UpdateWaveThread::updateWave(bool isWave, bool isSeg)
{
    if (!m_pWaveView)
        return;
    if (isWave && !m_bWavesPending) {
        const qint64 since = m_lastWaves.isValid() ? m_lastWaves.elapsed() : qint64(FrameMs());
        if (since >= FrameMs()) {
            RepaintWaves();
        } else {
            m_bWavesPending = true;
            QTimer::singleShot(int(FrameMs() - since), this, &UpdateWaveThread::RepaintWaves);
        }
    }
    // The section picture is rebuilt by its own timer once new rows have come; a paint per wave
    // would only copy the same picture again.
    if (isSeg && m_pSegView)
        m_pSegView->NoteNewRows();
}

int UpdateWaveThread::FrameMs() const
{
    const QScreen *screen = m_pWaveView ? m_pWaveView->screen() : nullptr;
    const qreal hz = screen ? screen->refreshRate() : 0.0;
    return hz >= 1.0 ? qMax(1, int(1000.0 / hz)) : 16;
}

void UpdateWaveThread::RepaintWaves()
{
    m_bWavesPending = false;
    m_lastWaves.start();
    if (m_pWaveView)
        m_pWaveView->UpdateWaves();
}

QString CDlgMain::StyleSuffixFor(const QRect &screen)
{
    return QVOKCommomUtils::SmallFormFor(screen, AppPaths::hasMarkerFolder(QStringLiteral("8.4"))) ? QStringLiteral("-800x600")
                                                                                                  : QString();
}

QString CDlgMain::WindowTitle()
{
    QString title = tr("VOK-ZEP-veroridevu") + QStringLiteral("-V ") + QLatin1String(kVersion);
    if (CAppModel::Instance()->m_bWinchSimulator)
        title += tr(" [绞车模拟器]");
    if (CAppModel::Instance()->m_bFileSignalSource)
        title += tr(" [文件信号源]");
    return title;
}

CDlgMain::CDlgMain(QWidget *parent) : QDialog(parent)
{
    SetUpFormAndLook();
    WireUploader();
    // The record is loaded before the acquisition thread that reads it starts.
    LoadParameters();
    StartAcquisitionThread();
    ConnectStorageService();
    EnterReadyState();
}

// The form, the dialogs it owns, style, title, icons, the window's place and the shortcuts to its
// widgets.
void CDlgMain::SetUpFormAndLook()
{
    m_dlgProgressDouble = new CDlgProgressDouble(nullptr);
    ui = new Ui::Dialog;
    dlgPprogress = new CDlgPprogress(nullptr);
    m_pTimeAxis = nullptr;
    m_strOpenFile.clear();
    m_dlgLeak = std::make_shared<CDlgLeak>();
    ui->setupUi(this);

    const QRect screen = QVOKCommomUtils::GetScreenRect();
    QString sheetPath;
    QVOKCommomUtils::SetStyleSheet(this, sheetPath, StyleSuffixFor(screen));
    setWindowTitle(WindowTitle());

    CAppModel::Instance()->LoadINIFile();
    SetBtnIcons();

    pMain = this;
    gViewHost = this;
    m_strOpenFile.clear();
    m_bAskCloseFile = true;
    ui->LeakInfoWidget->hide();

    setWindowFlags(Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    QRect avail = screen;
    if (gUseDesktopRect && QGuiApplication::primaryScreen())
        avail = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect place = MainRules::WindowRect(avail, style()->pixelMetric(QStyle::PM_TitleBarHeight));
    setGeometry(place);
    setFixedSize(place.size());

    m_pProgress = ui->PBSpeed;
    const QRect pbGeom = m_pProgress->geometry();
    m_pProgress->setParent(this);
    m_pProgress->setGeometry(pbGeom);
    m_pBattery = ui->PBBattery;
    // The strip's arrow is part of the strip: a tap on it opens the box too (as a button of its own
    // it took the tap and nothing happened).
    ui->infoFlagBtn->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Its sheet fills it in one opaque colour: a new wave need not paint the lane below it, nor it.
    ui->ShowWave->AddOpaqueChild(ui->PBBattery);
    m_pDepthLabel = ui->label_curDepth;
    m_pDepthLabel->move(width() / 4, height() / 2);
    m_pDepthLabel->resize(width() / 2, height() / 6);
    m_pUploadMsg = ui->label_upload_msg;
    m_pDataInfo = ui->label_curDataInfo;
    // The uploaders' messages and the file's project and pile names are never read as markup.
    m_pUploadMsg->setTextFormat(Qt::PlainText);
    m_pDataInfo->setTextFormat(Qt::PlainText);
    m_pUploadMsg->hide();
    m_pDataInfo->hide();
    m_pUploadMsg->setFont(gCtrlInfo.m_font[3]);

    // Small screens: no big-screen layout, and the compact winch panel.
    if (screen.right() - screen.left() <= 999)
        gCtrlInfo.m_iBigScreen = 0;
    if (!StyleSuffixFor(screen).isEmpty())
        CompactWinchPanel();
    // The English captions are longer: nine or ten of them do not share one row of 1024 px either.
    if (!StyleSuffixFor(screen).isEmpty() || gLanguage == 1)
        CompactCommandRow();
    FitCommandRow();
    // The second row's two rows of gain and delay buttons were 30 px each in the row's 100 px (the
    // form's 18 px margins above and below): narrower margins make them finger-sized, 40 px.
    ui->gridLayout->setContentsMargins(10, 8, 10, 8);
    FitWavePane();
    m_pWheelAmendDlg = nullptr;
}

// The fixed-frame uploader and the upload master reach the window and the progress dialog.
void CDlgMain::WireUploader()
{
    m_pUploadThread = new UploadThread(nullptr);
    // The uploader links again to the paired phone; a test begun in this session paces its cache loop.
    FixedUploadHooks hooks;
    hooks.relinkHost = [] { return PhoneLink::MobileIP(); };
    hooks.relinkPort = [] { return gMobilePort.load(); };
    hooks.testUnderWay = [] {
        bool named = false;
        WithAcquisitionLock([&named] { named = !gCtrlInfo.m_lastName.isEmpty(); });
        return named;
    };
    hooks.leakDecided = [] { return gLeakHandled.load(); };
    SetFixedUploadHooks(hooks);
    // The test settings' upload button opens the upload settings (mode 0: the result is not used).
    CDlgSet::s_openUploadSettings = [](QWidget *parent) {
        CDlgSetGPRS dlg(0, parent);
        DialogRunner::exec(&dlg);
    };
    CUploadThreadCtrl *master = EnsureUploadMaster();
    connect(m_pUploadThread, &UploadThread::SendMsgToDlgMain, this, &CDlgMain::PopupMsgDlg);

    connect(master, &CUploadThreadCtrl::StateChanged, this, &CDlgMain::sUploadStateChanged);
    connect(master, &CUploadThreadCtrl::eFinished, dlgPprogress, &CDlgPprogress::sFinished);
    connect(master, &CUploadThreadCtrl::eStalled, dlgPprogress, &CDlgPprogress::sStalled);
    connect(master, &CUploadThreadCtrl::eProgressValueChanged, dlgPprogress,
            [d = dlgPprogress](int value) { d->SetValue(value); });
}

// The wave-update receiver and the acquisition thread, started and paused: it polls the unit while
// paused.
void CDlgMain::StartAcquisitionThread()
{
    m_pUpdateWaveThread = new UpdateWaveThread(nullptr);
    m_pUpdateWaveThread->m_pWaveView = ui->ShowWave;
    m_pUpdateWaveThread->m_pSegView = ui->ShowSeg;

    m_pQueryThread = new QueryThread;
    m_pQueryThread->SetDlgMain(this);
    // The common shutdown waits for it (bounded) before the window goes away.
    Workers::Register(m_pQueryThread, [thread = m_pQueryThread] { thread->StopSample(true); });
    connect(m_pQueryThread, &QueryThread::updateWaveData, m_pUpdateWaveThread, &UpdateWaveThread::updateWave);
    connect(m_pQueryThread, &QueryThread::BtnTextByState, this, &CDlgMain::SetBtnTextByState, Qt::QueuedConnection);
    connect(m_pQueryThread, &QueryThread::HandleLeakPoint, this, &CDlgMain::OnHandleLeakPoint);
    connect(m_pQueryThread, &QueryThread::HandleCurHeightLeakPoint, this, &CDlgMain::OnCurHeight);
    connect(m_pQueryThread, &QueryThread::HandleQuitLeakPoint, this, &CDlgMain::OnLeakOver);
    connect(m_pQueryThread, &QueryThread::QueryThreadFinish, this, &CDlgMain::OnQueryThreadFinish);
    connect(m_pQueryThread, &QueryThread::ConnectStateChanged, this, &CDlgMain::ConnectStateChanged);
    connect(m_pQueryThread, &QueryThread::SampleAnswersUnreadable, this, &CDlgMain::OnSampleAnswersUnreadable);
    // The wheel-diameter corrections drive the thread through the window and take the correction
    // run's height reports as the counted depth.
    WheelAmend::Host host;
    host.sample = [this] { on_BtnSample_clicked(); };
    host.resume = [thread = m_pQueryThread] { thread->Resume(); };
    host.pauseSample = [thread = m_pQueryThread] { thread->PauseSample(); };
    host.startQuery = [thread = m_pQueryThread] { thread->StartQuery(); };
    WheelAmend::SetHost(host);
    CDlgWheelpara::s_runWheelAmend = RunWheelDiameterAmend;
    CDlgSet::s_openApparatusPara = [](QWidget *parent) {
        CDlgApparatusPara dlg(parent);
        DialogRunner::exec(&dlg);
    };
    connect(m_pQueryThread, &QueryThread::HandleCurHeightLeakPoint, this, [](int, int heightMm) {
        if (RunFamily(GetRunState()) == RUN_WHEEL_AMEND)
            WheelAmend::Feed::Instance()->ReportHeight(heightMm);
    });

    BuildSampleParam();
    m_pQueryThread->StartQuery();
    m_pQueryThread->PauseSample();
}

// The storage service writes the text data file; the save prompt and the double progress dialog
// follow it.
void CDlgMain::ConnectStorageService()
{
    if (!gBackService)
        gBackService = new CBackServiceThread(nullptr);
    // The save prompt connects its file signals to the storage service.
    CDlgSaveMsg::SetStorageService(gBackService);
    connect(m_pUploadThread, &UploadThread::SetDoubleProgressInitSub, m_dlgProgressDouble, &CDlgProgressDouble::OnInitSub);
    connect(m_pUploadThread, &UploadThread::SetDoubleProgressValueMain, m_dlgProgressDouble, &CDlgProgressDouble::OnValueMain);
    connect(m_pUploadThread, &UploadThread::SetDoubleProgressValueSub, m_dlgProgressDouble, &CDlgProgressDouble::OnValueSub);
}

// The parameter file, the sample parameters the first Sample sends, the lift timer and the backup
// record.
void CDlgMain::LoadParameters()
{
    m_pLiftTimer = nullptr;
    m_bFileShown = false;
    CAppModel::Instance()->m_ctrlParam.bFileOpened = false;

    // A save killed half-way leaves its temporary beside the target; ours go before anything is read.
    RemoveStaleSaveTemporaries(AppPaths::programDir(), ProgramFileTargets(), ProcessStartTime());
    // The phone link is the only transport here.
    gCtrlInfo.LoadParaFile();
    RemoveStaleSaveTemporariesEverywhere(gCtrlInfo.m_strDataRoot, ProcessStartTime());
    gCtrlInfo.m_iSendType = CCtrlInfo::kSendTcp;
    // The loaded parameters are what the first Sample must send.
    BuildSampleParam();

    InitLiftTimer(0);
    CopyCtrlInfoToBak();
    gCtrlInfo.m_iWaveLen2 = gCtrlInfo.m_iWaveLen;
}

// Ready, with fresh lists: progress bar, buttons by the run state, views, upload regions, winch panel.
void CDlgMain::EnterReadyState()
{
    m_bWaveShown = m_bSegShown = true;
    m_iSegLayout = 1;
    m_iLiftTicks = 0;

    SetRunState(0xF0000000u);
    InitSampleDataList(gCtrlInfo.m_iWaveLen);

    m_bBtnBusy = false;
    m_pProgress->setMaximum(10);
    m_pProgress->setMinimum(0);
    m_pProgress->setValue(0);
    m_pProgress->setStyleSheet(QStringLiteral("QProgressBar::chunk {background-color: #FF0000;height:7px;margin:0.1px;}"));
    m_pProgress->hide();

    ui->BtnMove->setVisible(gCtrlInfo.m_bTimedLift);
    ui->BtnOpen->hide();
    ui->BtnQuit->show();

    ui->ShowWave->InitLayout();
    ui->ShowSeg->InitLayout();

    for (float &d : m_savedDelays)
        d = 0.f;
    SetBtnEnableByState(GetRunState());
    SetBtnTextByState(GetRunState());

    m_bSavePromptOpen = false;
    m_bSecondRow = false;
    ToggleFixMode(false);
    m_bShowDepth = true;
    m_bActivated = false;

    // The upload platform first, then its six regions; the position is the address's transfer code.
    gPlatformRegions.clear();
    gPlatformRegions << tr("VOK") << tr("广西") << tr("南京") << tr("安徽") << tr("河北") << tr("山西") << tr("Quorvel");

    m_pTimeAxis = ui->TimeAxis;
    InitWinchPanel();

    CAppModel *model = CAppModel::Instance();
    connect(&model->m_winchCtrl, &CWinchCtrl::StateChanged, this, &CDlgMain::WinchStateChanged);
    connect(&model->m_winchCtrl, &CWinchCtrl::ConnectStateChanged, this, &CDlgMain::WinchConnectStateChanged);
    connect(model, &CAppModel::eProbeTiltChanged, ui->ProbeStateWgt, &ProbeStateView::UpdateTilt);
    // The version often comes a moment after the link: the box follows it as well.
    connect(model, &CAppModel::ProbeVersionChanged, this, &CDlgMain::ConnectStateChanged, Qt::QueuedConnection);

    ApplyMediumCaption();
}

CDlgMain::~CDlgMain()
{
    WheelAmend::SetHost(WheelAmend::Host());
    CDlgWheelpara::s_runWheelAmend = nullptr;
    CDlgSet::s_openApparatusPara = nullptr;
    CDlgSet::s_openUploadSettings = nullptr;
    if (m_pQueryThread)
        m_pQueryThread->SetDlgMain(nullptr);
    if (gUploadThreadCtrl)
        gUploadThreadCtrl->Stop();
    if (gViewHost == this)
        gViewHost = nullptr;
    if (pMain == this)
        pMain = nullptr;
    delete ui;
    ui = nullptr;
    delete dlgPprogress;
    delete m_dlgProgressDouble;
}

void CDlgMain::Shutdown()
{
    if (m_pQueryThread) {
        m_pQueryThread->StopSample(true);
        // The unit has its exit command; the thread gets half a second to end.
        m_pQueryThread->wait(500);
    }
    CAppModel::Instance()->m_winchCtrl.StopAndWait(1000);
    if (gUploadThreadCtrl)
        gUploadThreadCtrl->Stop();
}

void CDlgMain::on_BtnQuit_clicked()
{
    CDlgMsgQuestion question(tr("确定要退出吗?"), false, nullptr);
    if (DialogRunner::exec(&question) != 1)
        return;
    Shutdown();
    // Start-up stops the remaining workers with bounded waits, then the process ends with 0.
    done(QDialog::Accepted);
}

void CDlgMain::closeEvent(QCloseEvent *e)
{
    CDlgMsgQuestion question(tr("确定要退出吗?"), false, nullptr);
    if (DialogRunner::exec(&question) != 1) {
        e->ignore();
        return;
    }
    Shutdown();
    QDialog::closeEvent(e);
}

void CDlgMain::keyPressEvent(QKeyEvent *e)
{
    // The window never closes on Escape.
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void CDlgMain::paintEvent(QPaintEvent *e) { QWidget::paintEvent(e); }

void CDlgMain::resizeEvent(QResizeEvent *e)
{
    ui->ShowWave->InitLayout();
    ui->ShowSeg->InitLayout();
    ui->ShowSeg->Refresh(true);
    UpdateTimeAxis(false);
    QDialog::resizeEvent(e);
}

void CDlgMain::FirstActivation()
{
    m_bActivated = true;
    Platform::run(QStringLiteral("killall"), {QStringLiteral("ZEPL")});
    update();
}

void CDlgMain::ResetViews()
{
    ui->ShowWave->InitLayout();
    ui->ShowSeg->InitLayout();
    CSegShow *seg = ui->ShowSeg;
    seg->m_CurFirstIndex = seg->m_CurLastIndex = seg->m_lastIndex = seg->m_CurNodeIndex = 0;
    ui->ShowWave->m_bCursorMode = false;
    seg->m_bPickEnabled = false;
    ui->ShowWave->update();
    MAIN_TRACE() << "resetEvent";
    seg->Refresh(true);
    gProgressValue = 0;
    ShowProgress(0);
}

bool CDlgMain::event(QEvent *e)
{
    TsanAcquire(e);   // the acquisition thread's events are released when posted
    const int type = int(e->type());
    if (type == kEventRunState) {
        SetBtnEnableByState(GetRunState());
        return true;
    }
    if (type == kEventProgress) {
        ShowProgress(gProgressValue.load());
        return true;
    }
    if (e->type() == QEvent::MouseButtonRelease) {
        auto *me = static_cast<QMouseEvent *>(e);
        const QPoint pos = me->position().toPoint();
        // The strip and the label sit inside the views: compare where they are on the window.
        const auto under = [this, pos](QWidget *w) {
            return w && w->isVisible() && QRect(w->mapTo(this, QPoint(0, 0)), w->size()).contains(pos);
        };
        if (me->button() == Qt::LeftButton && under(m_pBattery))
            ShowFileInfo();
        if (me->button() == Qt::LeftButton && under(m_pDepthLabel))
            m_bShowDepth = !m_bShowDepth;
    }
    if (!m_bActivated && e->type() == QEvent::WindowActivate) {
        if (m_pTimeAxis)
            FirstActivation();
        m_pTimeAxis = ui ? ui->TimeAxis : nullptr;
        return true;
    }
    if (type == kEventReset) {
        ResetViews();
        return true;
    }
    HandleWinchKeys(e);
    return QDialog::event(e);
}

void CDlgMain::ShowProgress(int value)
{
    const RunStatePresentation::Progress p = RunStatePresentation::ProgressFor(value);
    m_pProgress->setValue(qBound(0, p.barValue, 10));
    SetSheetIfChanged(m_pProgress, p.sheet);   // the progress comes with every pass
}

void CDlgMain::SetBtnTextByState(uint curState)
{
    using namespace RunStatePresentation;
    const Captions c = CaptionsFor(curState);
    if (c.newText)
        ui->BtnNew->setText(tr(*c.newText));
    if (c.sample)
        ui->BtnSample->setText(tr(*c.sample));
    if (c.move)
        ui->BtnMove->setText(tr(*c.move));
    if (c.fix)
        ui->BtnFix->setText(tr(*c.fix));
    ui->BtnCalibrate->setVisible(ui->BtnNew->text() == tr("新存(&N)") && ui->BtnNew->isEnabled());
    ui->BtnCalibrate->setEnabled(ui->BtnSample->text() == tr("暂停(&P)") || gCalibrationMode);
    FitCommandRow();
}

void CDlgMain::SetBtnEnableByState(uint curState)
{
    if (m_bBtnBusy)
        return;
    m_bBtnBusy = true;
    const std::optional<RunStatePresentation::Enables> e = RunStatePresentation::EnablesFor(curState);
    if (!e) {
        m_bBtnBusy = false;
        return;
    }
    SetBtnEnable(e->set, e->sample, e->save, e->modal, e->adjust, e->fixAuto, e->pre, e->next, e->open,
                 e->analysis, e->file, e->move);
}

void CDlgMain::SetBtnEnable(bool BtnSet, bool BtnSample, bool BtnSave, bool BtnModal, bool BtnAdjust, bool BtnFixAuto,
                            bool BtnPre, bool BtnNext, bool, bool BtnAnalysis, bool BtnFile, bool BtnMove)
{
    ui->BtnSet->setEnabled(BtnSet);
    ui->BtnSample->setEnabled(BtnSample);
    ui->BtnNew->setEnabled(BtnSave);
    ui->BtnModal->setEnabled(BtnModal);
    ui->BtnAdjust->setEnabled(gCalibrationMode ? BtnAdjust : true);
    ui->BtnFix->setEnabled(BtnFixAuto);
    ui->BtnPre->setEnabled(BtnPre);
    ui->BtnNext->setEnabled(BtnNext);
    ui->BtnAnalysis->setEnabled(BtnAnalysis);
    ui->BtnFile->setEnabled(BtnFile);
    ui->BtnQuit->setEnabled(BtnFile);
    ui->BtnMove->setEnabled(BtnMove);
    m_bBtnBusy = false;
    const int mode = gCtrlInfo.m_iDisplayMode;
    if (mode == 2 || mode == 3) {
        ui->BtnPre->setEnabled(false);
        ui->BtnNext->setEnabled(false);
        ui->BtnPre->hide();
        ui->BtnNext->hide();
    } else {
        ui->BtnPre->show();
        ui->BtnNext->show();
    }
    const quint32 family = GetRunState() >> 16;
    const bool autoLift = gCtrlInfo.m_strLiftMode == tr("自动提升") || gCtrlInfo.m_strLiftMode == tr("无线自动提升");
    if (autoLift && (family == 0xFA00 || family == 0xFC00)) {
        ui->BtnWheelAmend->setEnabled(true);
    } else {
        ui->BtnWheelAmend->setEnabled(false);
        if (m_pWheelAmendDlg && m_pWheelAmendDlg->isVisible())
            m_pWheelAmendDlg->hide();
    }
}

void CDlgMain::StepGain(int section, bool up)
{
    if (section < 0 || section > 4)
        return;
    int gain = gCtrlInfo.ctrlProInfo[section].gain;
    if (!RunStatePresentation::StepGainValue(gain, up))
        return;
    CCtrlInfo edit = CopyLiveRecord();
    edit.ctrlProInfo[section].gain = gain;
    LiveEdit::Commit(edit, true, true, true);
}

void CDlgMain::StepDelay(int section, bool up)
{
    std::atomic<int> &k = gEnhanceLevel[section];
    k = up ? qMin(k.load() + 1, 5) : qMax(k.load() - 1, 0);
}

void CDlgMain::ToggleFixMode(bool second)
{
    ui->btns_widget_1->setVisible(!second);
    ui->btns_widget_2->setVisible(second);
    ui->widget_Del->hide();
}

void CDlgMain::on_BtnFix_clicked()
{
    m_bSecondRow = !m_bSecondRow;
    ToggleFixMode(m_bSecondRow);
}

void CDlgMain::on_BtnFix2_clicked() { on_BtnFix_clicked(); }

void CDlgMain::CompactWinchPanel()
{
    // On the small screen the section view cannot hold the panel's one column of finger-sized rows:
    // squeezed, the rows overlapped and the speed lost its value. The panel becomes a grid of four
    // columns and four rows of at least 40 px (emergency lift on the top row, where it is always
    // reachable; the speeds two rows high so their value shows), and the section view gives up the
    // space below its page buttons.
    ui->verticalLayout->setStretch(1, 1);
    ui->verticalLayout->setStretch(2, 5);
    if (QSpacerItem *below = ui->verticalSpacer_5) {
        below->changeSize(20, 4, QSizePolicy::Minimum, QSizePolicy::Fixed);
        ui->verticalLayout_4->invalidate();
    }
    QWidget *panel = ui->WinchCtrlWidget;
    // The form's layouts go; the widgets stay children of the panel.
    delete panel->layout();
    ui->verticalLayout_5 = nullptr;
    auto *grid = new QGridLayout(panel);
    grid->setObjectName(QStringLiteral("compactWinchGrid"));
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setSpacing(4);
    grid->addWidget(ui->BtnWindBack, 0, 0);
    grid->addWidget(ui->BtnWindLeft, 0, 1);
    grid->addWidget(ui->BtnEmergencyPullUp, 0, 2, 1, 2);
    grid->addWidget(ui->BtnWindStop, 1, 0);
    grid->addWidget(ui->BtnWindAll, 1, 1);
    grid->addWidget(ui->BtnWindSpeed, 1, 2, 2, 1);
    grid->addWidget(ui->BtnWindSpeed_2, 1, 3, 2, 1);
    grid->addWidget(ui->BtnWindGo, 2, 0);
    grid->addWidget(ui->BtnWindRight, 2, 1);
    grid->addWidget(ui->strWinchDistance, 3, 0, 1, 2);
    grid->addWidget(ui->strWinchVersion, 3, 2);
    grid->addWidget(ui->BtnWindClear, 3, 3);
    for (int c = 0; c < 4; ++c)
        grid->setColumnStretch(c, 1);
    panel->setMinimumHeight(0);
    for (QPushButton *b : panel->findChildren<QPushButton *>()) {
        b->setMinimumSize(40, 40);
        b->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    }
    for (QPushButton *b : {ui->BtnWindSpeed, ui->BtnWindSpeed_2})
        b->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Expanding);
    // Four columns: narrower sides than the sheet's, and the panel as wide as its captions need
    // (the section view's spacers give way).
    panel->setStyleSheet(panel->styleSheet() + QStringLiteral("\n.QPushButton{padding:5px 1px;}"));
    FitCaptions(panel);
    AlignWinchTitle();

    ui->verticalLayout_8->setSpacing(3);
    ui->LeftStateWgt->setMinimumHeight(0);
    ui->ProbeStateWgt->setMinimumSize(120, 84);
    ui->bTestInWater->setMinimumHeight(40);
    ui->BtnWindInfo->setMinimumHeight(0);
}

void CDlgMain::AlignWinchTitle()
{
    // Each stands at the right of its own row (spacers fill the rest): the wider of the two sets the
    // width of both. Only ever widened, so a caption that grew once keeps its room.
    QWidget *panel = ui->WinchCtrlWidget;
    QWidget *title = ui->BtnWinchVisable;
    panel->ensurePolished();
    title->ensurePolished();
    const int width = qMax(qMax(panel->sizeHint().width(), title->sizeHint().width()),
                           qMax(panel->minimumWidth(), title->minimumWidth()));
    panel->setMinimumWidth(width);
    title->setMinimumWidth(width);
}

void CDlgMain::CompactCommandRow()
{
    // Ten captions with their icons do not fit one row of 800 px, and the window's logic compares
    // the captions, so they stay whole: the row becomes two rows of finger-sized
    // buttons (the first five above, the rest below, the back button beside both) with less padding.
    QWidget *row = ui->btns_widget_1;
    delete row->layout();
    ui->horizontalLayout = nullptr;
    ui->horizontalSpacer_6 = nullptr;   // owned by the layout just deleted
    auto *outer = new QHBoxLayout(row);
    outer->setObjectName(QStringLiteral("compactCommandRow"));
    outer->setContentsMargins(6, 8, 6, 8);
    outer->setSpacing(4);
    auto *rows = new QVBoxLayout;
    rows->setSpacing(4);
    const QList<QList<QPushButton *>> lines = {
        {ui->BtnSet, ui->BtnSample, ui->BtnMove, ui->BtnNew, ui->BtnModal},
        {ui->BtnAdjust, ui->BtnCalibrate, ui->BtnFix, ui->BtnAnalysis, ui->BtnFile}};
    for (const QList<QPushButton *> &line : lines) {
        auto *h = new QHBoxLayout;
        h->setSpacing(4);
        for (QPushButton *b : line) {
            b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
            b->setMinimumHeight(40);
            h->addWidget(b);
        }
        rows->addLayout(h);
    }
    outer->addLayout(rows, 1);
    ui->BtnQuit->setFixedWidth(52);
    ui->BtnQuit->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    outer->addWidget(ui->BtnQuit);
    // Two lines ("Test(W)" over "Finish") need the height the sheet's 5 px padding would take, and
    // the small screen's 14 px type.
    row->setStyleSheet(QStringLiteral(".QPushButton{padding:2px 3px;font:bold 14px;}\n"
                                      ".QPushButton:disabled{font:bold 14px;}"));
}

// Every captioned button of an area at least as wide as its caption (each line), its icon and
// the sheet's padding: the layout then shares out only the room left over and no caption is cut.
void CDlgMain::FitCaptions(QWidget *area)
{
    for (QPushButton *b : area->findChildren<QPushButton *>()) {
        if (b->text().isEmpty())
            continue;
        b->ensurePolished();
        const QFontMetrics fm(b->font());
        int text = 0;
        for (const QString &line : QString(b->text()).remove(QLatin1Char('&')).split(QLatin1Char('\n')))
            text = qMax(text, fm.horizontalAdvance(line));
        if (!b->icon().isNull())
            text += b->icon().actualSize(b->iconSize()).width() + 4;
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.rect = QRect(0, 0, 400, 100);
        const int padding = 400 - b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b).width();
        b->setMinimumWidth(text + padding + 2);
    }
}

// The sides' padding of the command buttons is narrower than the sheet's: the English captions of
// one row of 1024 px need it.
void CDlgMain::FitCommandRow()
{
    if (ui->btns_widget_1->styleSheet().isEmpty())
        ui->btns_widget_1->setStyleSheet(QStringLiteral(".QPushButton{padding:5px 2px;}"));
    ui->BtnQuit->setMinimumWidth(44);
    FitCaptions(ui->btns_widget_1);
}

void CDlgMain::ApplyMediumCaption()
{
    ui->bTestInWater->setText(gCtrlInfo.m_bInWater ? tr("湿孔(&K)") : tr("干孔(&K)"));
}

void CDlgMain::on_bTestInWater_clicked()
{
    CCtrlInfo edit = CopyLiveRecord();
    edit.m_bInWater = !edit.m_bInWater;
    edit.m_fMudSpeed = edit.m_bInWater ? MainRules::kWetSpeed : MainRules::kDrySpeed;
    LiveEdit::Commit(edit, true, true, true);
    ApplyMediumCaption();
}

void CDlgMain::UpdateStatusLabel()
{
    float depth = gCtrlInfo.m_fHoleDepth;
    {
        SampleListsLocker lock(20);
        if (lock.isLocked()) {
            for (int s = 0; s < kSectionCount; ++s) {
                CSampleDataList *list = gSampleData[s];
                if (!gCtrlInfo.ctrlProInfo[s].bShow || !list)
                    continue;
                if (SampleNode *n = list->GetCurNode()) {
                    depth = n->Depth;
                    break;
                }
            }
            m_fLabelDepth = depth;
        } else if (!std::isnan(m_fLabelDepth)) {
            // The acquisition holds the lists: the depth shown last, not the pile length.
            depth = m_fLabelDepth;
        }
    }
    const bool fileView = CAppModel::Instance()->m_ctrlParam.bFileOpened;
    QString text;
    if (!fileView && gCtrlInfo.m_iSampleDown == 0 && !m_bShowDepth)
        text = tr("已测%1米").arg(double(gCtrlInfo.m_fHoleDepth - depth), 0, 'f', 2);
    else
        text = tr("深度%1米").arg(double(depth), 0, 'f', 2);
    if (!fileView) {
        const bool linked = m_pQueryThread && m_pQueryThread->IsLinked();
        const QString sheet = linked ? QStringLiteral("background-color:rgb(215,228,246);color:rgb(50,124,255);font: bold 22px;")
                                     : QStringLiteral("background-color:rgb(235,84,81);color:white;font: bold 22px;");
        // Called on every wave: the look is applied when it changes only.
        if (m_pDepthLabel->styleSheet() != sheet) {
            m_pDepthLabel->setFont(QFont(QStringLiteral("微软雅黑")));
            m_pDepthLabel->setStyleSheet(sheet);
        }
        if (!linked)
            text = tr("采集已断开");
    }
    m_pDepthLabel->setText(text);
}

void CDlgMain::ConnectStateChanged()
{
    UpdateStatusLabel();
    const bool linked = m_pQueryThread && m_pQueryThread->IsLinked();
    ui->strSampleTorState->setText(linked ? CAppModel::Instance()->ProbeVersion() : tr("连接已断开"));
}

void CDlgMain::ShowFileInfo()
{
    const QString name = gCtrlInfo.m_lastName.isEmpty() ? gCtrlInfo.m_strHoleName : gCtrlInfo.m_lastName;
    const QString text = tr("  工程名称:%1\n  文件名:%2\n  孔号:%3\n  孔深(m):%4\n  孔径(mm):%5\n  测试日期:%6")
                             .arg(gCtrlInfo.m_strProject, name, gCtrlInfo.m_strHoleName)
                             .arg(double(gCtrlInfo.m_fHoleDepth), 0, 'f', 3)
                             .arg(gCtrlInfo.m_iHoleDiameter)
                             .arg(gCtrlInfo.m_strTestDate);
    m_pDataInfo->setAutoFillBackground(true);
    QPalette pal = m_pDataInfo->palette();
    pal.setColor(QPalette::All, QPalette::Window, QColor(235, 248, 254, 255));
    m_pDataInfo->setPalette(pal);
    m_pDataInfo->setText(text);
    // The box slides out over the last lane only: the lanes before it stay in sight.
    const int widest = ui->ShowWave->InfoBoxWidth(255);
    m_pDataInfo->setMaximumWidth(widest);
    m_pDataInfo->show();
    for (int w = 0; w <= widest; w += 15) {
        WaitProcessing(2);
        m_pDataInfo->setMinimumWidth(w);
    }
    m_pDataInfo->setMinimumWidth(widest);
    WaitProcessing(4000);
    for (int w = widest; w >= 5; w -= 15) {
        WaitProcessing(1);
        m_pDataInfo->setMinimumWidth(w);
    }
    m_pDataInfo->hide();
}

QIcon CDlgMain::GetBtnIcon(const QString &name)
{
    const QString colour = gStyle == 1 ? QStringLiteral("white") : QStringLiteral("blue");
    return QIcon(QStringLiteral(":/btn-icon/ui-images/btn/") + name + QLatin1Char('-') + colour + QStringLiteral(".png"));
}

void CDlgMain::SetBtnIcons()
{
    if (gStyle == 0)
        return;
    const QList<QPair<QPushButton *, const char *>> pairs = {
        {ui->BtnSet, "BtnSet"}, {ui->BtnSample, "BtnSample"}, {ui->BtnMove, "BtnMove"}, {ui->BtnNew, "BtnNew"},
        {ui->BtnModal, "BtnModal"}, {ui->BtnAdjust, "BtnAdjust"}, {ui->BtnCalibrate, "BtnCalibrate"},
        {ui->BtnFix, "BtnFix"}, {ui->BtnAnalysis, "BtnAnalysis"}, {ui->BtnFile, "BtnFile"},
        {ui->BtnQuit, "BtnBack"}, {ui->BtnQuit_2, "BtnBack"}, {ui->BtnFix2, "BtnFix2"}};
    for (const auto &p : pairs)
        p.first->setIcon(GetBtnIcon(QLatin1String(p.second)));
}

void CDlgMain::SavePictures()
{
    ui->ShowSeg->SavePicture(gCtrlInfo.m_strDataFile + QStringLiteral(".PNG"));
    ui->ShowSeg->SavePicture(gCtrlInfo.m_strDataFile + QStringLiteral("+BM.PNG"));
}

void CDlgMain::SetSheetIfChanged(QWidget *w, const QString &sheet)
{
    if (w->styleSheet() != sheet)
        w->setStyleSheet(sheet);
}

void CDlgMain::SetTimeAxisDelay(int index, float value)
{
    if (unsigned(index) < 5u && m_pTimeAxis)
        m_pTimeAxis->m_delays[index] = value;
}

void CDlgMain::UpdateTimeAxis(bool copyDelays)
{
    CTimeAxis *axis = ui ? ui->TimeAxis : nullptr;
    if (!axis)
        return;
    if (copyDelays)
        TakeLiveDelays(axis->m_delays);
    axis->m_refRect = QRect(QPoint(0, 0), QPoint(width() - 1, height() - 1));
    axis->InitLayout();
    axis->update();
}

// The wave pane keeps the height its read-outs need on every screen and in every language: the
// panes' stretch alone left the English pane (whose side strip reads two short lines instead of six
// characters down) too low for the span and gain under the zero line. It also holds the six lines
// of the file-information box that slides out over it.
void CDlgMain::FitWavePane()
{
    // The form's text of the box has its six lines, in the window's language.
    ui->label_curDataInfo->ensurePolished();
    const int info = ui->label_curDataInfo->sizeHint().height();
    CWaveShow *wave = ui->ShowWave;
    const int need = qMax(wave->MinimumPaneHeight(), info);
    // Only a pane the panes' stretch leaves too low gets a floor (a floor also changes how the
    // layout shares the height out where it was enough).
    layout()->activate();
    if (wave->height() < need)
        wave->setMinimumHeight(need);
}
