/*
 * Runs the end-of-test prompt and carries out the choice made in it. Save stops sampling, writes
 * the copy of the waves and then the main file, and on success has the host upload, restart and
 * clear for the next test; on failure it restores the older copy and shows the three buttons
 * again. No save goes through FinishSave, which removes the files listed in m_written, and Return
 * puts the run state back and resumes the thread. Progress arrives by SetProgress from the writer
 * or by OnCurProg from the storage service.
 */
#include "datafiles/ui/DlgSaveMsg.h"
#include "ui_CDlgSaveMsg.h"

#include "acquisition/AppModel.h"
#include "acquisition/RunState.h"
#include "acquisition/engine/AcqControl.h"
#include "core/CommomUtils.h"
#include "core/CtrlInfo.h"
#include "core/RunSteps.h"
#include "core/SampleDataList.h"
#include "datafiles/DataFilesLog.h"
#include "datafiles/DataPaths.h"
#include "datafiles/ui/SavePileFile.h"
#include "ui_common/CDlgMsgBox.h"
#include "ui_common/CDlgMsgQuestion.h"
#include "ui_common/DialogRunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QThread>

namespace {
// Shared by all prompts but read only in the constructor, so it must be set before a prompt is
// built. The QPointer turns null by itself when the service is destroyed.
QPointer<QObject> storageService;

void showMessage(const QString &text)
{
    CDlgMsgBox box(text, false);
    DialogRunner::exec(&box);
}

bool ask(const QString &text)
{
    CDlgMsgQuestion q(text, false);
    return DialogRunner::exec(&q) == 1;
}
} // namespace

// Without an explicit host the parent serves if it implements CDataFileHost. Otherwise m_host is
// null, which is why each host call is guarded.
CDlgSaveMsg::CDlgSaveMsg(QWidget *parent, CDataFileHost *host)
    : QDialog(parent), ui(new Ui::CDlgSaveMsg), m_host(host ? host : dynamic_cast<CDataFileHost *>(parent))
{
    ui->setupUi(this);
    // The title is the prompt's own top row: the instrument's screen has no window manager to draw a
    // title bar, so a title left to one would show nowhere (and no system button either way).
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    auto *title = new QLabel(windowTitle(), this);
    title->setObjectName(QStringLiteral("lbTitle"));
    title->setAlignment(Qt::AlignCenter);
    ui->verticalLayout->insertWidget(0, title);
    resize(size().expandedTo(sizeHint()));
    setWindowIcon(QIcon(QStringLiteral(":/images/icon.ico")));
    QVOKCommomUtils::SetStyleSheet(this, QVOKCommomUtils::GetSizeSuffix());

    // The service is known only as a QObject, so the connections go by name: a changed signature
    // still compiles and shows only as a warning at run time.
    if (QObject *service = storageService.data()) {
        connect(this, SIGNAL(saveLast()), service, SLOT(OnSaveLast()));
        connect(this, SIGNAL(closeFile()), service, SLOT(OnCloseFile()));
        connect(service, SIGNAL(curProg(int,int)), this, SLOT(OnCurProg(int,int)));
    }
    setFont(gCtrlInfo.m_font[3]);
    ui->BtnSave->setFont(gCtrlInfo.m_font[2]);
    ui->BtnNoSave->setFont(gCtrlInfo.m_font[2]);
    ui->BtnReturn->setFont(gCtrlInfo.m_font[2]);
    // No thread is set yet: the word alone.
    CAcqControl::WordsOnly().MarkLeakHandled();
}

CAcqControl &CDlgSaveMsg::Words() { return m_pQueryThread ? *m_pQueryThread : CAcqControl::WordsOnly(); }

CDlgSaveMsg::~CDlgSaveMsg() { delete ui; }

void CDlgSaveMsg::SetStorageService(QObject *service) { storageService = service; }

// Set m_bReturnAllowed before calling this, since the Return button takes its enabled state from
// it here. It also clears m_bSaving, which lets Save be pressed again.
void CDlgSaveMsg::ResetState()
{
    m_bSaving = false;
    ui->pBarProgress->setRange(0, 100);
    ui->pBarProgress->setValue(0);
    ui->BtnSave->show();
    ui->BtnNoSave->show();
    ui->BtnReturn->show();
    ui->BtnSave->setEnabled(true);
    ui->BtnNoSave->setEnabled(true);
    ui->pBarProgress->hide();
    ui->lbShow->hide();
    ui->BtnReturn->setEnabled(m_bReturnAllowed);
    adjustSize();
}

void CDlgSaveMsg::SetProgress(int value) { ui->pBarProgress->setValue(value); }

// Called for each progress report, so the dialog is resized only on the change from buttons to
// bar. Hiding the buttons also keeps the operator from choosing again during a save.
void CDlgSaveMsg::ShowProgress()
{
    const bool wasHidden = ui->pBarProgress->isHidden();
    ui->BtnSave->hide();
    ui->BtnNoSave->hide();
    ui->BtnReturn->hide();
    ui->pBarProgress->show();
    ui->lbShow->show();
    if (wasHidden)
        adjustSize();
}

void CDlgSaveMsg::BackToChoice()
{
    ResetState();
    ui->lbShow->setText(tr("正在保存中，请稍等……"));
}

// The event is queued and handled after control returns to the event loop, which then deletes it.
// Without a parent nothing is posted.
void CDlgSaveMsg::Post(int type)
{
    if (QObject *target = parent())
        QCoreApplication::postEvent(target, new QEvent(QEvent::Type(type)));
}

// Waits at least ms milliseconds while events are still handled, so other slots can run before it
// returns.
void CDlgSaveMsg::WaitProcessing(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, int(qMax<qint64>(1, ms - t.elapsed())));
        QThread::msleep(10);
    }
}

void CDlgSaveMsg::on_BtnSave_clicked()
{
    Words().MarkLeakHandled();

    // A run in which the first section in use holds no step offers to quit instead.
    if (FirstSectionInUse(gCtrlInfo) >= 0 && StepsTaken(gCtrlInfo, gSampleData) < 1) {
        if (ask(tr("您本次实验没有采集数据，是否退出？")))
            FinishSave();
        return;
    }

    Words().SetSampleStoring(false);
    // A press that comes while a save is under way is dropped. After a failure BackToChoice clears
    // the flag through ResetState.
    if (m_bSaving)
        return;
    m_bSaving = true;
    if (!m_pQueryThread) {
        qCDebug(lcDataFiles) << " NULL NULL";
        return;
    }
    m_pQueryThread->StopSample(false);
    ShowProgress();

    CCtrlInfo &info = gCtrlInfo;
    // Only a data file inside the data root is written.
    const bool pathOk = DataPaths::isUnderRoot(info.m_strDataRoot, info.m_strDataFile)
                        && DataPaths::makeProjectFolder(info.m_strDataRoot, info.m_strProjectPath)
                        && QDir().mkpath(QFileInfo(info.m_strDataFile).absolutePath());
    SetProgress(1);

    // An older copy of the same name stays until the data file itself is in.
    const QString copyPath = PileFile::CopyFileName(info.m_strDataFile);
    const QString olderCopy = copyPath + QStringLiteral(".old");
    bool olderKept = false;
    // A copy listed in m_written came from this prompt and is not an earlier test, so it is not
    // set aside.
    if (pathOk && QFileInfo(copyPath).isFile() && !m_written.contains(copyPath)) {
        // QFile::rename does not overwrite, so a leftover .old file has to go first.
        QFile::remove(olderCopy);
        olderKept = QFile::rename(copyPath, olderCopy);
    }

    bool saved = false;
    bool copyWritten = false;
    if (pathOk) {
        // Success rests on the main file below; of the copy only its written flag is kept, to know
        // whether there is a file to list or to take back.
        PileFile::SaveReport copy;
        SavePileFile(info, info.m_strDataFile, false, this, true, 3, &copy);
        copyWritten = copy.written;
    }
    CAppModel::Instance()->CloseWinchLog();
    if (pathOk) {
        PileFile::SaveReport main;
        saved = SavePileFile(info, info.m_strDataFile, false, this, false, 3, &main);
        // Recorded even when the save as a whole failed, so that a later No save can remove the
        // file.
        if (main.written && !m_written.contains(main.path))
            m_written << main.path;
    }

    if (saved) {
        if (copyWritten && !m_written.contains(copyPath))
            m_written << copyPath;
        if (olderKept)
            QFile::remove(olderCopy);
    } else {
        // Both files of a run or neither: the older copy comes back.
        if (copyWritten)
            QFile::remove(copyPath);
        if (olderKept)
            QFile::rename(olderCopy, copyPath);
        // The lists are the only copy of the run: keep them, and the prompt, for another try.
        showMessage(tr("保存文件失败！"));
        BackToChoice();
        return;
    }

    SetProgress(100);
    if (m_host) {
        m_host->UploadSavedFile(true);
        m_host->RestartQueryThread();
    }
    m_pQueryThread->PauseSample();
    if (m_host)
        m_host->InitSampleDataList(info.m_iWaveLen);
    Post(EVT_RESET);
    // The screen goes back to ready the same way after a save as after a no-save.
    if (m_host)
        m_host->ResetAfterSave();
    Words().ClearProgress();
    Post(CAcqControl::ProgressEvent);
    accept();
}

void CDlgSaveMsg::on_BtnNoSave_clicked()
{
    CAppModel::Instance()->CloseWinchLog();
    Words().MarkLeakHandled();
    if (!ask(tr("是否确认不保存?选择确定将会结束实验！")))
        return;
    ui->BtnSave->setEnabled(false);
    ui->BtnNoSave->setEnabled(false);
    ui->BtnReturn->setEnabled(false);
    if (m_host)
        m_host->UploadSavedFile(false);
    FinishSave();
}

// Ends the run without keeping data, for No save and for a run without steps. It closes the prompt
// with reject(), as Return does; m_bReturned stays false here and so tells the two apart.
void CDlgSaveMsg::FinishSave()
{
    DF_TRACE() << "CDlgSaveMsg::on_BtnSave_clicked()（hide(01)）!";
    Words().SetSampleStoring(false);
    const quint32 state = gRunState.load();
    const quint32 family = RunFamily(state);
    // A run already in one of the two end families is not stopped again. A paused one gets
    // PauseSample before StopSample.
    if (family != RUN_AUTO_END && family != RUN_FIXED_END && m_pQueryThread) {
        if (state & RUN_SUB_PAUSED)
            m_pQueryThread->PauseSample();
        m_pQueryThread->StopSample(false);
    }
    // Only what this prompt wrote: a file already under that name is an earlier test.
    for (const QString &path : std::as_const(m_written))
        if (QFile::exists(path))
            QFile::remove(path);
    m_written.clear();
    if (m_host)
        m_host->ResetAfterSave();
    Words().ClearProgress();
    Post(CAcqControl::ProgressEvent);
    reject();
}

// The state goes from the end value back to the running value of the current mode, and only on an
// exact match: a state with further bits set stays as it is. The state and the storing flag are
// set before the thread resumes.
void CDlgSaveMsg::on_BtnReturn_clicked()
{
    Words().MarkLeakHandled();
    const quint32 state = gRunState.load();
    if (gCtrlInfo.m_bAutoRecord && state == RUN_AUTO_END)
        gRunState = RUN_AUTO;
    else if (!gCtrlInfo.m_bAutoRecord && state == RUN_FIXED_END)
        gRunState = RUN_FIXED;
    Words().SetSampleStoring(true);
    Words().ClearForcedHeights();
    if (m_pQueryThread)
        m_pQueryThread->Resume();
    m_bReturned = true;
    reject();
}

// wparam is the amount done and lparam the total; -1 means the data is saved and is being flushed
// to disk. Equal values complete the save, and other values outside the range are ignored.
void CDlgSaveMsg::OnCurProg(int wparam, int lparam)
{
    ShowProgress();
    if (wparam == -1) {
        ui->lbShow->setText(tr("文件已保存成功，正在写入磁盘中……"));
        ui->lbShow->repaint();
        return;
    }
    // With 50 of 200 done this gives 25, or 2 when an upload follows, because saving then fills
    // only the first tenth of the bar. The 64-bit product avoids overflow, and a total of 0 or
    // less gives 0 instead of a division by zero.
    const auto percent = [&](int done) {
        if (lparam <= 0)
            return 0;
        return int(qint64(done) * (gCtrlInfo.isUploadSampleFileMsg ? 10 : 100) / lparam);
    };
    if (wparam >= 0 && wparam < lparam) {
        const int p = percent(wparam);
        SetProgress(p);
        ui->lbShow->setText(tr("文件已保存%1%").arg(p));
        return;
    }
    if (wparam != lparam)
        return;

    ui->lbShow->setText(tr("保存成功!"));
    DF_TRACE() << QStringLiteral("CDlgSaveMsg::OnCurProg()      gCtrlInfo.isUploadSampleFileMsg=%1;"
                                 "gCtrlInfo.m_iSendType=%2！-------------")
                      .arg(gCtrlInfo.isUploadSampleFileMsg)
                      .arg(gCtrlInfo.m_iSendType);
    if (gCtrlInfo.isUploadSampleFileMsg) {
        SetProgress(10);
        if (gCtrlInfo.m_iSendType == CCtrlInfo::kSendSerial || gCtrlInfo.m_iSendType == CCtrlInfo::kSendTcp) {
            DF_TRACE() << "CDlgSaveMsg::on_BtnSave_clicked()（hide(00)）!";
            if (m_host)
                m_host->UploadSavedFile(true);
        }
        if (gCtrlInfo.m_bDebug)
            ask(tr("文件保存成功，正在写入磁盘"));
        // Moves the bar from 10 to 100 in 100 steps of at least 300 ms, so about 30 seconds or
        // more; step 50 shows 55. Dots and spaces always add up to five characters: step 7 gives
        // two dots and three spaces.
        for (int i = 1; i <= 100; ++i) {
            ui->lbShow->setText(tr("文件保存成功，正在写入磁盘中") + QString(i % 5, QLatin1Char('.'))
                                + QString(5 - i % 5, QLatin1Char(' ')));
            SetProgress(int(0.9 * i + 10.0));
            WaitProcessing(300);
        }
    } else {
        SetProgress(100);
    }
    if (m_host)
        m_host->RestartQueryThread();
    if (m_pQueryThread)
        m_pQueryThread->PauseSample();
    if (m_host)
        m_host->InitSampleDataList(gCtrlInfo.m_iWaveLen);
    Post(EVT_RESET);
    accept();
    const int p = percent(lparam);
    SetProgress(p);
    ui->lbShow->setText(tr("文件已保存%1%").arg(p));
}
