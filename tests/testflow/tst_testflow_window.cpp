// The main window's test flow driven through its commands, with a recording acquisition control in
// place of the acquisition thread and the operator scripted through the dialog seam: the run-state
// transitions of New, Sample and the end of a run, the sample lists of a run, pile names, saved
// files, the delays of a paused test, missed points, the lifting timer and the move button, and the
// winch panel's commands and automatic stops.
#include "FlowFixture.h"

#include "acquisition/AppModel.h"
#include "acquisition/RunState.h"
#include "acquisition/SampleProtocol.h"
#include "acquisition/engine/LoopFlags.h"
#include "acquisition/engine/QueryThread.h"
#include "core/AppPaths.h"
#include "core/CtrlInfo.h"
#include "core/PeerAddress.h"
#include "core/SampleDataList.h"
#include "fakes/FakeAcquisitionUnit.h"
#include "fakes/FakeWinch.h"
#include "fakes/RecordingCommands.h"
#include "analysis/ui/Widget.h"
#include "datafiles/PileFileWriter.h"
#include "datafiles/RunFixture.h"
#include "filemanager/CDlgExportFile.h"
#include "mainwindow/DlgMain.h"
#include "mainwindow/views/ViewGeometry.h"
#include "mainwindow/views/ViewSources.h"
#include "mainwindow/views/WaveShow.h"
#include "setup/CDlgCalibrate.h"
#include "settings/CDlgSet.h"
#include "settings/CDlgSetForm.h"
#include "upload/UploadWorkers.h"
#include "ui_DlgMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QKeyEvent>
#include <QLabel>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QScopeGuard>

namespace {
// Counts the nodes by walking the links from the head, so a count can be checked against the
// number of steps the run parameters ask for. A null list counts as 0. The walk takes no lock
// itself; the callers hold a SampleListsLocker around it.
int NodeCount(const CSampleDataList *list)
{
    int n = 0;
    for (const SampleNode *node = list ? list->HeadNode : nullptr; node; node = node->Next)
        ++n;
    return n;
}

// Returns the model's own control block by reference, so a value written through it is what the
// window and the winch code see next. init() does not reset this block, which is why the cases
// that use it set the fields they depend on first.
ControlParam &Param() { return CAppModel::Instance()->m_ctrlParam; }
} // namespace

// All cases share one window and the program's global records. Before each case or data row init()
// resets the operator's record, the recorder and the current height. Anything else a case changes,
// such as sections in use, calibration mode or winch parameters, has to be put back by that case,
// or it carries over into the next one.
class TestFlowWindow : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs the private slots in the order they are declared: initTestCase() once at the
    // start, init() before each case and each data row, cleanupTestCase() once at the end.
    void initTestCase();
    void cleanupTestCase();
    void init();

    // A slot with the suffix _data fills the table for the slot of the same name, which then runs
    // once per row.
    void transitions_data();
    void transitions();
    void sampleFromReadyMakesOneNodePerStep();
    void runOutsideTheSettingsLimitsIsRefused();
    void pileNameAskedAgain_data();
    void pileNameAskedAgain();
    void keyboardStartsWithLastName();
    void pausedDelaysComeBackOnResume();
    void endOfRunDuringNewPromptOpensNoSecondPrompt();
    void failedOpenFileGoesBackToReady();
    void closeFileWithoutShownFileDoesNothing();
    void shownFilesKeepTheLiveRecord();
    void testAfterAClosedFileRunsOnTheLiveRecord_data();
    void testAfterAClosedFileRunsOnTheLiveRecord();
    void newTestKeepsTheSavedHeightMode_data();
    void newTestKeepsTheSavedHeightMode();
    void editsWhileAFileIsShownStayInTheView_data();
    void editsWhileAFileIsShownStayInTheView();
    void popupMessages();
    void statusLabelsShowTextAsTyped();
    void uploadHandOff();

    void missedPoint_data();
    void missedPoint();
    void curHeightOnlyWhileMissedPointPending();
    void liftTimer();
    void liftTimerPace();
    void moveResample();

    void settingsCancelledChangesNothing();
    void settingsSavedAppliesTheLiftMode();
    void pageButtons_data();
    void pageButtons();
    void calibrationTakesTwoClicks();
    void calibrationCarriesEveryTap();
    void analysisOfABadFileClosesAtOnce();
    void wheelCorrectionToggles();
    void fastPollWhileDialogsRun_data();
    void fastPollWhileDialogsRun();
    void fileManagerRestartsSectionTimer();

    void winchCommands_data();
    void winchCommands();
    void winchSpeeds();
    void winchStateSequence();
    void winchKeys_data();
    void winchKeys();

private:
    void setState(quint32 state);
    void runCommand(const QString &command);
    // The operator's record, the lifting timer, the winch panel and the lists as before a case.
    void restoreRecord(const CCtrlInfo &live);
    // A fresh data-file path in the project folder.
    QString newProjectFile(const QString &stem);

    // Holds the program folder, with the parameter, configuration and data files the cases write.
    // It is removed with its content when the test object is destroyed, which comes after
    // cleanupTestCase() has deleted the window.
    QTemporaryDir m_dir;
    RecordingCommands m_cmds;
    FakeAcquisitionUnit m_unit;
    FakeWinch m_winch;
    // Created in initTestCase() and owned by the test, which deletes it in cleanupTestCase().
    CDlgMain *m_win = nullptr;
    // Stands in for the thread's control. It notes each call as a word in calls, and its running
    // flag is set by the cases to say whether a thread is supposed to be alive. The window gets a
    // pointer to it, so it has to stay in place while the window uses it.
    RecordingAcq m_acq;
    // Counts up over the whole run and is not reset by init(). Data files of earlier cases stay in
    // the folder, and a pile name whose file exists is refused, so each generated name needs a
    // number of its own.
    int m_pileSerial = 0;
};

// The order matters: the program folder and the peers' ports are redirected before the window is
// constructed, so whatever it opens from then on meets the temporary folder and the local fakes.
// The recording control goes in last, once the real thread has ended.
void TestFlowWindow::initTestCase()
{
    QVERIFY(m_dir.isValid());
    AppPaths::setProgramDir(m_dir.path());
    QVERIFY(m_unit.listen());
    // The winch accepts connections but does not answer. The winch cases therefore hand their
    // frames to the link object directly, and the last part of winchStateSequence() relies on the
    // silence to see the connection reported as lost.
    m_winch.setFault(WinchFault::Silent);
    QVERIFY(m_winch.listen());
    PeerAddress::setOverride(Peer::UnitPort, QString::number(m_unit.commandPort()));
    PeerAddress::setOverride(Peer::UnitProgramPort, QString::number(m_unit.programPort()));
    PeerAddress::setOverride(Peer::WinchPort, QString::number(m_winch.port()));
    m_win = new CDlgMain;
    // The real acquisition thread and winch link stay out of these tests.
    m_win->m_pQueryThread->StopSample(true);
    // StopSample() only asks the thread to end. Waiting for it keeps a late message from the real
    // thread from changing the run state in the middle of a case.
    QVERIFY(m_win->m_pQueryThread->wait(30000));
    QVERIFY(CAppModel::Instance()->m_winchCtrl.StopAndWait(5000));
    m_win->SetAcqControl(&m_acq);
}

void TestFlowWindow::cleanupTestCase()
{
    // Takes the recorder away before the window is deleted, so nothing the destructor does is sent
    // to it.
    m_win->SetAcqControl(nullptr);
    delete m_win;
}

// Gives each row the same starting record: automatic lifting, sampling while lifting, 20 m deep in
// steps of 100 mm with 256 points per wave. The expected numbers further down follow from these,
// for example 20 m / 0.1 m + 1 = 201 nodes, or a start height of 2000 cm.
void TestFlowWindow::init()
{
    gCtrlInfo.m_strLiftMode = QStringLiteral("自动提升");
    gCtrlInfo.m_iSampleDown = 0;
    gCtrlInfo.m_fHoleDepth = 20.0f;
    gCtrlInfo.m_fPipeDepth = 20.0f;
    gCtrlInfo.m_iStep = 100;
    gCtrlInfo.m_iWaveLen = 256;
    gCtrlInfo.m_strProjectPath = QStringLiteral("Proj");
    gCtrlInfo.m_strHoleName = QStringLiteral("1#");
    gCtrlInfo.m_strLastHole.clear();
    gCtrlInfo.m_lastName.clear();
    gCtrlInfo.m_bAutoRecord = true;
    gCtrlInfo.isUploadSampleFileMsg = false;
    // The backup is what closing a file restores, so it is copied after the fields above are set.
    // A copy left from an earlier case would bring that case's values back.
    gCtrlInfoBak = gCtrlInfo;
    // The timer follows from the lifting mode, so this comes after the mode is set. In the
    // automatic mode it leaves the window without a lifting timer, which
    // settingsCancelledChangesNothing() counts on.
    m_win->InitLiftTimer(false);
    ClearCurHeight();
    m_acq.calls.clear();
    m_acq.running = true;
}

// Puts the window into a state without going through the commands that normally lead there. The
// buttons are updated too, since their texts depend on the state. The recorder is emptied last, so
// a case sees just the calls made by its own command.
void TestFlowWindow::setState(quint32 state)
{
    SetRunState(state);
    m_win->SetBtnEnableByState(state);
    m_win->SetBtnTextByState(state);
    m_acq.calls.clear();
}

// Used from scope guards, so the globals come back even when a failed check leaves the case early.
// The record goes first because the timer, the panel and the lists are derived from it. The winch
// link is stopped after the panel call, which may have started it for a mode that uses the winch.
void TestFlowWindow::restoreRecord(const CCtrlInfo &live)
{
    gCtrlInfo = live;
    gCtrlInfoBak = live;
    m_win->InitLiftTimer(false);
    m_win->InitWinchPanel();
    CAppModel::Instance()->m_winchCtrl.StopAndWait(5000);
    m_win->InitSampleDataList(gCtrlInfo.m_iWaveLen);
}

// With the stem Shown and the counter at 7 this gives Proj/Shown8.LMO under the data root. The
// folder is created here because a case may be the first to write into it; mkpath() also succeeds
// if it exists.
QString TestFlowWindow::newProjectFile(const QString &stem)
{
    const QString project = gCtrlInfo.m_strDataRoot + "/Proj";
    QDir().mkpath(project);
    return project + QStringLiteral("/%1%2.LMO").arg(stem).arg(++m_pileSerial);
}

// Turns the command word of a data row into a call of the window's slot. End0 and End1 are the
// thread's finish message with 0 or 1 as its argument. An unknown word fails the case, so a
// misspelt row cannot pass as a command that did nothing.
void TestFlowWindow::runCommand(const QString &command)
{
    if (command == QLatin1String("Sample"))
        m_win->on_BtnSample_clicked();
    else if (command == QLatin1String("New"))
        m_win->on_BtnNew_clicked();
    else if (command == QLatin1String("End0"))
        m_win->OnQueryThreadFinish(0);
    else if (command == QLatin1String("End1"))
        m_win->OnQueryThreadFinish(1);
    else
        QFAIL("unknown command");
}

// ---- the run-state transitions of the window's commands ----

void TestFlowWindow::transitions_data()
{
    // In the state words of this table the leading byte tells the phase: F0 ready, F6 preview, F7
    // started, FA and FC the automatic and the fixed test, F4 a shown file. A last digit of 4
    // means paused and 1 a missed point. ABCD and ABFF in the upper half mark a finished run.
    QTest::addColumn<uint>("from");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<bool>("running");
    QTest::addColumn<uint>("to");
    QTest::addColumn<QStringList>("calls");
    const QStringList none;
    // The %1 stays in the table as a mark. transitions() replaces it by a fresh pile name when the
    // row runs, so that no row meets a file of an earlier one. The plain word keyboard, without a
    // value, cancels the entry.
    const QString kb = QStringLiteral("keyboard=%1");
    // Sample
    QTest::newRow("sample ready") << 0xF0000004u << "Sample" << none << true << 0xF6000000u << QStringList{"Start"};
    QTest::newRow("sample ready 0") << 0xF0000000u << "Sample" << none << true << 0xF6000000u << QStringList{"Start"};
    // Pausing and resuming change just the last digit, F6000000 to F6000004 and back, and the
    // thread gets one matching call. The rows for the other phases repeat this pattern.
    QTest::newRow("sample pauses preview") << 0xF6000000u << "Sample" << none << true << 0xF6000004u << QStringList{"Pause"};
    QTest::newRow("sample resumes preview") << 0xF6000004u << "Sample" << none << true << 0xF6000000u << QStringList{"Resume"};
    QTest::newRow("sample pauses start") << 0xF7000000u << "Sample" << none << true << 0xF7000004u << QStringList{"Pause"};
    QTest::newRow("sample resumes start") << 0xF7000004u << "Sample" << none << true << 0xF7000000u << QStringList{"Resume"};
    // The state is the same as in the row above, but the thread is not running. There is nothing
    // to resume, so it has to be started, and the run state ends up the same.
    QTest::newRow("sample starts start") << 0xF7000004u << "Sample" << none << false << 0xF7000000u << QStringList{"Start"};
    QTest::newRow("sample pauses auto") << 0xFA000000u << "Sample" << none << true << 0xFA000004u << QStringList{"Pause"};
    // Pausing replaces the missed-point digit: 1 becomes 4, not 5. The two marks are not combined.
    QTest::newRow("sample pauses missed point") << 0xFA000001u << "Sample" << none << true << 0xFA000004u << QStringList{"Pause"};
    QTest::newRow("sample resumes auto") << 0xFA000004u << "Sample" << none << true << 0xFA000000u << QStringList{"Resume"};
    QTest::newRow("sample pauses fixed") << 0xFC000000u << "Sample" << none << true << 0xFC000004u << QStringList{"Pause"};
    QTest::newRow("sample resumes fixed") << 0xFC000004u << "Sample" << none << true << 0xFC000000u << QStringList{"Resume"};
    // A finished run, and a correction run in the next row, ignore the button: the state stays and
    // the thread is not called.
    QTest::newRow("sample finished") << 0xABCD0000u << "Sample" << none << true << 0xABCD0000u << none;
    QTest::newRow("sample correction run") << 0xF5000000u << "Sample" << none << true << 0xF5000000u << none;
    // With a file on show the same button closes it, after a question. The answer 1 leads to the
    // ready state and resets the run; 0 in the next row leaves the state and the thread as they
    // were.
    QTest::newRow("sample closes file") << 0xF4000000u << "Sample" << QStringList{"CDlgMsgQuestion=1"} << true
                                        << 0xF0000004u << QStringList{"ResetRun"};
    QTest::newRow("sample keeps file") << 0xF4000000u << "Sample" << QStringList{"CDlgMsgQuestion=0"} << true
                                       << 0xF4000000u << none;
    // New
    QTest::newRow("new from ready") << 0xF0000004u << "New" << QStringList{kb} << true << 0xF7000000u
                                    << QStringList{"FirstPass", "Start", "Pause", "Restart", "ClearNodes", "Resume"};
    // From this ready state the new run stays paused: the list ends with Pause and the state is
    // F7000004. The row above starts from F0000004 and ends with Resume in F7000000.
    QTest::newRow("new from ready 0") << 0xF0000000u << "New" << QStringList{kb} << true << 0xF7000004u
                                      << QStringList{"FirstPass", "Start", "Pause", "Restart", "ClearNodes", "Pause"};
    // Acquisition has already been started and paused by the time the name is asked, so a
    // cancelled entry leaves a paused preview and does not return to the ready state.
    QTest::newRow("new from ready cancelled") << 0xF0000004u << "New" << QStringList{"keyboard"} << true << 0xF6000004u
                                              << QStringList{"FirstPass", "Start", "Pause"};
    // A running preview is paused for the time of the name entry. With a name the thread is
    // restarted for the new run; without one, in the next row, it is simply resumed and the
    // preview goes on.
    QTest::newRow("new from preview") << 0xF6000000u << "New" << QStringList{kb} << true << 0xF7000000u
                                      << QStringList{"FirstPass", "Pause", "Restart", "Start"};
    QTest::newRow("new from preview cancelled") << 0xF6000000u << "New" << QStringList{"keyboard"} << true
                                                << 0xF6000000u << QStringList{"FirstPass", "Pause", "Resume"};
    // The preview is paused already, so no further Pause is sent, and the run stays paused through
    // the new start. Cancelling sends nothing beyond the first-pass call.
    QTest::newRow("new from paused preview") << 0xF6000004u << "New" << QStringList{kb} << true << 0xF7000004u
                                             << QStringList{"FirstPass", "Restart"};
    QTest::newRow("new from paused preview cancelled") << 0xF6000004u << "New" << QStringList{"keyboard"} << true
                                                       << 0xF6000004u << QStringList{"FirstPass"};
    QTest::newRow("new in start state") << 0xF7000000u << "New" << none << true << 0xF7000000u << QStringList{"FirstPass"};
    // During a test New means finishing it. Return takes the operator back into the test in the
    // state it was in: the list ends with Resume for a running test and with Pause for the paused
    // one in the next row.
    QTest::newRow("finish, return") << 0xFA000000u << "New" << QStringList{"CDlgSaveMsg=return"} << true << 0xFA000000u
                                    << QStringList{"FirstPass", "NoStoring", "Pause", "Resume", "Resume"};
    QTest::newRow("finish paused, return") << 0xFA000004u << "New" << QStringList{"CDlgSaveMsg=return"} << true
                                           << 0xFA000004u << QStringList{"FirstPass", "NoStoring", "Pause", "Resume", "Pause"};
    // Leaving without a save takes two answers, the choice itself and a confirmation. The list is
    // compared whole and in order, so an extra or a missing Stop(0) fails the row.
    QTest::newRow("finish, no save") << 0xFC000000u << "New" << QStringList{"CDlgSaveMsg=nosave", "CDlgMsgQuestion=1"}
                                     << true << 0xF0000004u
                                     << QStringList{"FirstPass", "NoStoring", "Pause", "Stop(0)", "Resume", "Stop(0)",
                                                    "Start", "Pause", "ResetRun", "Pause", "ClearNodes"};
    QTest::newRow("finish, save") << 0xFA000004u << "New" << QStringList{"CDlgSaveMsg=save"} << true << 0xF0000004u
                                  << QStringList{"FirstPass", "NoStoring", "Pause", "Stop(0)", "Resume", "Stop(0)",
                                                 "Start", "Pause", "ResetRun", "Resume", "Stop(0)", "Start", "Pause",
                                                 "ResetRun", "Pause", "ClearNodes"};
    // The end of the run. The save prompt drives the thread through the same control, so its calls are
    // in the lists too (Stop(0) before writing, Pause after the restart, Resume on Return).
    QTest::newRow("end, save") << 0xABFF0000u << "End0" << QStringList{"CDlgSaveMsg=save"} << true << 0xF0000004u
                               << QStringList{"Stop(0)", "Stop(0)", "Resume", "Stop(0)", "Start", "Pause",
                                              "ResetRun", "Resume", "Stop(0)", "Start", "Pause", "ResetRun"};
    // Return after the end of the run reopens the test: ABCD0000 becomes FA000000 and the thread
    // resumes. Nothing is reset, so the run can be continued.
    QTest::newRow("end, return") << 0xABCD0000u << "End1" << QStringList{"CDlgSaveMsg=return"} << true << 0xFA000000u
                                 << QStringList{"Stop(0)", "Resume"};
    QTest::newRow("end, no save") << 0xABCD0000u << "End0" << QStringList{"CDlgSaveMsg=nosave", "CDlgMsgQuestion=1"}
                                  << true << 0xF0000004u
                                  << QStringList{"Stop(0)", "Resume", "Stop(0)", "Start", "Pause", "ResetRun"};
    // The other finish code takes the same path as the row above: same answers, same calls and the
    // same ready state.
    QTest::newRow("end fixed, no save") << 0xABFF0000u << "End0" << QStringList{"CDlgSaveMsg=nosave", "CDlgMsgQuestion=1"}
                                        << true << 0xF0000004u
                                        << QStringList{"Stop(0)", "Resume", "Stop(0)", "Start", "Pause", "ResetRun"};
}

// Runs one row: prepares the state, scripts the operator, sends the command, then compares
// dialogs, state and calls. The dialogs are checked first, since an unexpected one explains a
// wrong state better than the state itself.
void TestFlowWindow::transitions()
{
    QFETCH(uint, from);
    QFETCH(QString, command);
    QFETCH(QStringList, answers);
    QFETCH(bool, running);
    for (QString &a : answers) {
        // answers is this row's own copy of the table entry, so filling in the name leaves the
        // table untouched.
        if (a == QLatin1String("keyboard=%1"))
            a = QStringLiteral("keyboard=T%1").arg(++m_pileSerial);
    }
    // A save needs a run with steps and a data file in the project folder.
    const bool save = answers.contains(QStringLiteral("CDlgSaveMsg=save"));
    // The flags of the five sections are kept because makeRun() is given its own choice of
    // sections and init() does not put them back.
    bool inUse[5];
    for (int i = 0; i < 5; ++i)
        inUse[i] = gCtrlInfo.ctrlProInfo[i].bUse;
    if (save) {
        RunFixture::makeRun(gCtrlInfo, {true, false, false, false, false}, 3, gCtrlInfo.m_iWaveLen);
        QDir().mkpath(gCtrlInfo.m_strDataRoot + "/Proj");
        gCtrlInfo.m_strDataFile = gCtrlInfo.m_strDataRoot + QStringLiteral("/Proj/S%1.LMO").arg(++m_pileSerial);
        // The backup gets the same run and file name, so record and backup agree when the save
        // begins.
        gCtrlInfoBak = gCtrlInfo;
    }
    setState(from);
    m_acq.running = running;
    OperatorScript op(answers);
    runCommand(command);
    if (save) {
        // The flags go back in both records before the first check below. A failed check returns
        // from the function at once, and the following rows would otherwise run with one section.
        for (int i = 0; i < 5; ++i)
            gCtrlInfo.ctrlProInfo[i].bUse = gCtrlInfoBak.ctrlProInfo[i].bUse = inUse[i];
        QVERIFY(QFile::exists(gCtrlInfoBak.m_strDataFile));
    }
    // Two sides of one rule: unexpected lists dialogs that came without a scripted answer, and
    // remaining() counts answers nobody asked for. A row passes only if the dialogs match the
    // script exactly.
    QVERIFY2(op.unexpected.isEmpty(), qPrintable(op.unexpected.join(", ")));
    QCOMPARE(op.remaining(), 0);
    QFETCH(uint, to);
    // Compared as hexadecimal text, so a failure prints the words the way the table writes them.
    QCOMPARE(QString::number(GetRunState(), 16), QString::number(to, 16));
    QTEST(m_acq.calls, "calls");
}

// ---- lists and names of a new test ----

void TestFlowWindow::sampleFromReadyMakesOneNodePerStep()
{
    setState(0xF0000004u);
    m_win->on_BtnSample_clicked();
    QCOMPARE(GetRunState(), 0xF6000000u);
    // The lists are shared with the rest of the program, so they are read under their lock, which
    // is held to the end of the function.
    SampleListsLocker lock;
    for (int s = 0; s < kSectionCount; ++s) {
        QVERIFY(gSampleData[s]);
        // 20 m in steps of 0.1 m are 200 intervals, and with both ends counted 201 nodes. The
        // nodes exist before anything is sampled, so the total below is still 0.
        QCOMPARE(NodeCount(gSampleData[s]), 201);
        QCOMPARE(gSampleData[s]->SampleTotal, 0);
        QCOMPARE(gSampleData[s]->GetSampleLen(), 256);
    }
}

// The limits are checked before anything is started. A depth of 5000 m at 100 mm would mean 50001
// nodes per list, so Sample has to report it and leave both the state and the thread alone.
void TestFlowWindow::runOutsideTheSettingsLimitsIsRefused()
{
    gCtrlInfo.m_fPipeDepth = 5000.0f;   // a record from elsewhere: far beyond what the settings allow
    setState(0xF0000004u);
    OperatorScript op({"CDlgMsgBox"});
    m_win->on_BtnSample_clicked();
    QCOMPARE(GetRunState(), 0xF0000004u);
    QVERIFY(m_acq.calls.isEmpty());
    QVERIFY(op.allTexts().join('|').contains(QStringLiteral("超出设置范围")));

    // New from the ready state does not get to the pile name either.
    OperatorScript op2({"CDlgMsgBox"});
    m_win->on_BtnNew_clicked();
    QCOMPARE(op2.remaining(), 0);
    QVERIFY(op2.unexpected.isEmpty());
    QCOMPARE(GetRunState(), 0xF0000004u);
}

// Each row gives a name that must be refused and a part of the message the operator has to see.
// Comparing the message as well makes sure the name fails for the intended reason and not for
// another rule.
void TestFlowWindow::pileNameAskedAgain_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("message");
    QTest::newRow("existing file") << "EXIST" << "文件已存在，请重新输入！";
    // From the project folder this name would lead two levels up, into the program folder. The
    // case checks afterwards that no file appeared there.
    QTest::newRow("parent folder") << "../../escape" << "桩号不能含有“/”";
    QTest::newRow("separator") << "a/b" << "桩号不能含有“/”";
    QTest::newRow("fat character") << "P:1" << "桩号不能含有 :";
    QTest::newRow("control character") << "P\t1" << "桩号不能含有控制字符";
    // A single dot and a name beginning with one get the same message.
    QTest::newRow("hidden") << "." << "桩号不能以“.”开头";
    QTest::newRow("hidden with a name") << ".x" << "桩号不能以“.”开头";
    QTest::newRow("trailing dot") << "P1." << "桩号不能以“.”或空格结尾";
    QTest::newRow("too long") << QString(251, 'p') << "桩号太长";
    // Written in small letters: the comparison with the device names must not depend on case. The
    // next row shows that adding an extension does not make such a name acceptable.
    QTest::newRow("device name") << "com3" << "桩号不能是设备名";
    QTest::newRow("device name with an extension") << "NUL.1" << "桩号不能是设备名";
    // The escape takes exactly four digits, so the text is P, the line separator U+2028 and the
    // digit 1. It is reported like a control character, as is the combining mark in the next row
    // that has no letter to stand on.
    QTest::newRow("line separator") << QStringLiteral("P\u20281") << "桩号不能含有控制字符";
    QTest::newRow("lone combining mark") << QStringLiteral("\u0301") << "桩号不能含有控制字符";
}

void TestFlowWindow::pileNameAskedAgain()
{
    QFETCH(QString, first);
    QFETCH(QString, message);
    const QString project = gCtrlInfo.m_strDataRoot + "/Proj";
    QDir().mkpath(project);
    // Opening for writing is enough to create the file. It stays empty, since its existence alone
    // makes the first row's name unusable.
    QFile existing(project + "/EXIST.LMO");
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.close();

    setState(0xF6000004u);
    const QString good = QStringLiteral("OK%1").arg(++m_pileSerial);
    // The refused name, the message, then the keyboard again with a good name. If a bad name were
    // accepted, the message box answer would not be used up in its turn and the run would carry
    // the wrong name.
    OperatorScript op({"keyboard=" + first, "CDlgMsgBox", "keyboard=" + good});
    m_win->on_BtnNew_clicked();
    QVERIFY2(op.unexpected.isEmpty(), qPrintable(op.unexpected.join(", ")));
    // Index 1 is the message box, between the two keyboards.
    QVERIFY(op.shown.at(1).texts.join('|').contains(message));
    QCOMPARE(GetRunState(), 0xF7000004u);
    QCOMPARE(gCtrlInfo.m_lastName, good);
    QCOMPARE(gCtrlInfo.m_strDataFile, project + "/" + good + ".LMO");
    // The winch log follows the data file.
    QVERIFY(QFile::exists(project + "/" + good + ".CSV"));
    QVERIFY(!QFile::exists(m_dir.path() + "/escape.LMO"));
}

// The entry field is filled with the last pile name if there is one, else with the hole name,
// which init() sets to 1#. The entry is cancelled both times, so the first pass leaves no name
// behind that could reach the second.
void TestFlowWindow::keyboardStartsWithLastName()
{
    for (const bool withLast : {false, true}) {
        gCtrlInfo.m_lastName = withLast ? QStringLiteral("LAST7") : QString();
        setState(0xF6000004u);
        QString initial;
        OperatorScript op({"keyboard"});
        // The hook runs with the dialog open and before the scripted answer, so the text read here
        // is what the window put in.
        op.beforeAnswer = [&](QDialog *d) {
            if (auto *kb = qobject_cast<keyboard *>(d))
                initial = kb->GetText();
        };
        m_win->on_BtnNew_clicked();
        QCOMPARE(initial, withLast ? QStringLiteral("LAST7") : QStringLiteral("1#"));
    }
}

void TestFlowWindow::pausedDelaysComeBackOnResume()
{
    // Binary fractions, which a float holds exactly. A detour through an integer would turn them
    // into 12 and -3 and show up in the comparison below.
    gCtrlInfo.ctrlProInfo[0].delay = 12.5f;
    gCtrlInfo.ctrlProInfo[1].delay = -3.25f;
    setState(0xFA000000u);
    m_win->on_BtnSample_clicked();   // pause: the delays of this moment are kept
    QCOMPARE(GetRunState(), 0xFA000004u);
    // Stands for adjustments made while the test is paused. Resuming has to discard them, since
    // the run continues with the delays it was being sampled with.
    gCtrlInfo.ctrlProInfo[0].delay = 40.0f;
    gCtrlInfo.ctrlProInfo[1].delay = 7.0f;
    m_win->on_BtnSample_clicked();   // resume: they come back, fractions included
    QCOMPARE(GetRunState(), 0xFA000000u);
    QCOMPARE(gCtrlInfo.ctrlProInfo[0].delay, 12.5f);
    QCOMPARE(gCtrlInfo.ctrlProInfo[1].delay, -3.25f);
    QCOMPARE(m_win->m_savedDelays[0], 12.5f);
}

// The thread's finish message can arrive while the window waits inside the save prompt. The hook
// reproduces this by calling the finish handler from within the open dialog; the window must
// notice the open prompt and not show another.
void TestFlowWindow::endOfRunDuringNewPromptOpensNoSecondPrompt()
{
    setState(0xFA000000u);
    int prompts = 0;
    OperatorScript op({"CDlgSaveMsg=return"});
    op.beforeAnswer = [&](QDialog *d) {
        if (qobject_cast<CDlgSaveMsg *>(d)) {
            ++prompts;
            // The run ends while New's prompt is open.
            SetRunState(0xABCD0000u);
            m_win->OnQueryThreadFinish(0);
            // The state is put back so that New carries on after the prompt as if the test were
            // still running, which is what the answer return needs.
            SetRunState(0xFA000000u);
        }
    };
    m_win->on_BtnNew_clicked();
    QCOMPARE(prompts, 1);
    QVERIFY2(op.unexpected.isEmpty(), qPrintable(op.unexpected.join(", ")));
    // The mark has to be cleared when the prompt closes, or the next real end of a run would go by
    // without a prompt.
    QVERIFY(!m_win->m_bSavePromptOpen);
}

void TestFlowWindow::failedOpenFileGoesBackToReady()
{
    const QString bad = m_dir.path() + "/BAD.LMO";
    QFile f(bad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a data file at all");
    f.close();
    // Values that differ from those of init(), so a record reset to defaults or partly overwritten
    // by the failed load would be noticed.
    gCtrlInfo.m_strHoleName = QStringLiteral("LIVE");
    gCtrlInfo.m_fHoleDepth = 17.0f;
    setState(0xF0000004u);
    OperatorScript op({"CDlgMsgBox"});
    // The attempt must undo itself completely: record, state, both flags for a shown file, the
    // button text and the remembered path are checked one after the other.
    m_win->OpenFile(bad);
    QVERIFY(op.unexpected.isEmpty());
    QVERIFY(op.shown.at(0).texts.contains(QStringLiteral("加载文件失败!")));
    QCOMPARE(GetRunState(), 0xF0000004u);
    QCOMPARE(gCtrlInfo.m_strHoleName, QStringLiteral("LIVE"));
    QCOMPARE(gCtrlInfo.m_fHoleDepth, 17.0f);
    QVERIFY(!m_win->m_bFileShown);
    QVERIFY(!CAppModel::Instance()->m_ctrlParam.bFileOpened);
    QCOMPARE(m_win->ui->BtnSample->text(), QStringLiteral("采样(&S)"));
    QVERIFY(m_win->m_strOpenFile.isEmpty());
}

void TestFlowWindow::closeFileWithoutShownFileDoesNothing()
{
    setState(0xF0000004u);
    // Scripted without answers: had a dialog appeared, it would be recorded in shown.
    OperatorScript op;
    m_win->CloseFile();
    QCOMPARE(GetRunState(), 0xF0000004u);
    QVERIFY(op.shown.isEmpty());
    QVERIFY(m_acq.calls.isEmpty());
}

// Follows the live record through two opened files and back. While a file is shown, gCtrlInfo
// describes the file and gCtrlInfoBak keeps the operator's values. The depths 17, 9.5 and 8.5 tell
// which of the three records is in force.
void TestFlowWindow::shownFilesKeepTheLiveRecord()
{
    const CCtrlInfo live = gCtrlInfo;
    const QString project = gCtrlInfo.m_strDataRoot + "/Proj";
    QDir().mkpath(project);
    // Works on a copy of the record, so writing a file does not change the operator's values. The
    // shared sample lists are not part of that copy.
    auto write = [&](const QString &name, float depth, const QString &inst) {
        CCtrlInfo info = gCtrlInfo;
        info.m_fHoleDepth = depth;
        info.m_strInstID = inst;
        info.m_strStandard = QStringLiteral("STD-") + inst;
        RunFixture::makeRun(info, {true, true, false, false, false}, 5, 64);
        QVERIFY(PileFile::Save(info, project + "/" + name, true, nullptr, false, 0));
    };
    write(QStringLiteral("A1.LMO"), 9.5f, QStringLiteral("FILE-A"));
    write(QStringLiteral("B2.LMO"), 8.5f, QStringLiteral("FILE-B"));
    // The files were written from runs with 64 points per wave, so the lists are set up again with
    // the live length before the window is used.
    m_win->InitSampleDataList(gCtrlInfo.m_iWaveLen);
    gCtrlInfo.m_fHoleDepth = 17.0f;
    gCtrlInfo.m_strInstID = QStringLiteral("LIVE-ID");
    gCtrlInfo.m_strStandard = QStringLiteral("LIVE-STD");
    setState(0xF0000004u);

    OperatorScript op;
    m_win->OpenFile(project + "/A1.LMO");
    QCOMPARE(GetRunState(), 0xF4000000u);
    QCOMPARE(m_win->ui->BtnSample->text(), QStringLiteral("关闭文件(&G)"));
    QVERIFY(m_win->m_bFileShown);
    QVERIFY(CAppModel::Instance()->m_ctrlParam.bFileOpened);
    QCOMPARE(gCtrlInfo.m_strHoleName, QStringLiteral("A1"));
    QCOMPARE(gCtrlInfo.m_fHoleDepth, 9.5f);
    // The upload settings and the evaluation standard in force stay, whatever the file holds.
    QCOMPARE(gCtrlInfo.m_strInstID, QStringLiteral("LIVE-ID"));
    QCOMPARE(gCtrlInfo.m_strStandard, QStringLiteral("LIVE-STD"));
    // The backup holds the operator's 17 m, not the 9.5 m of the file now shown.
    QCOMPARE(gCtrlInfoBak.m_fHoleDepth, 17.0f);

    // A second file keeps the copy of the live record made before the first.
    m_win->OpenFile(project + "/B2.LMO");
    QCOMPARE(gCtrlInfo.m_strHoleName, QStringLiteral("B2"));
    QCOMPARE(gCtrlInfo.m_fHoleDepth, 8.5f);
    QCOMPARE(gCtrlInfoBak.m_fHoleDepth, 17.0f);

    // Closing (here without the question) gives the live record back.
    m_win->CloseFile();
    QVERIFY(op.shown.isEmpty());
    QCOMPARE(GetRunState(), 0xF0000004u);
    QCOMPARE(m_win->ui->BtnSample->text(), QStringLiteral("采样(&S)"));
    QVERIFY(!m_win->m_bFileShown);
    QVERIFY(!CAppModel::Instance()->m_ctrlParam.bFileOpened);
    QCOMPARE(gCtrlInfo.m_fHoleDepth, 17.0f);
    QCOMPARE(gCtrlInfo.m_strHoleName, live.m_strHoleName);
    QVERIFY(m_win->m_bAskCloseFile);

    // A file loaded for an upload under the other suffix gives the pile number without it.
    QVERIFY(QFile::copy(project + "/A1.LMO", project + "/P7.LMD"));
    QVERIFY(m_win->LoadFileForUpload(project + "/P7.LMD"));
    QCOMPARE(gCtrlInfo.m_strHoleName, QStringLiteral("P7"));
    QCOMPARE(gCtrlInfo.m_strInstID, QStringLiteral("LIVE-ID"));
    // An empty path is answered with false, without a dialog.
    QVERIFY(!m_win->LoadFileForUpload(QString()));

    // Loading for an upload leaves the file's record in gCtrlInfo, and no CloseFile() follows, so
    // the case restores the operator's record by hand.
    gCtrlInfo = live;
    gCtrlInfoBak = live;
    m_win->InitSampleDataList(gCtrlInfo.m_iWaveLen);
}

void TestFlowWindow::testAfterAClosedFileRunsOnTheLiveRecord_data()
{
    // The operator's lifting mode; the file was saved under another one (its code reads back as the
    // wireless winch for every code but the hand winch's).
    QTest::addColumn<QString>("liveMode");
    QTest::addColumn<QString>("fileMode");
    QTest::addColumn<bool>("winchPanel");
    QTest::newRow("automatic, file of the wireless winch") << "自动提升" << "无线自动提升" << false;
    QTest::newRow("timed 4 s/m, file of the automatic mode") << "手动(4s/m)" << "自动提升" << false;
    QTest::newRow("wireless winch, file of the timed mode") << "无线自动提升" << "手动(6s/m)" << true;
}

// After a file has been shown and closed, a new test must use the operator's parameters in every
// place that was derived from the record: the lifting mode, the winch panel and link, the unit's
// parameters and the size of the lists.
void TestFlowWindow::testAfterAClosedFileRunsOnTheLiveRecord()
{
    QFETCH(QString, liveMode);
    QFETCH(QString, fileMode);
    QFETCH(bool, winchPanel);
    const CCtrlInfo live = gCtrlInfo;
    // Set up before anything is changed. QVERIFY and QCOMPARE return from the function on failure,
    // and the next row must not inherit this row's mode or a running winch link.
    auto restore = qScopeGuard([&] { restoreRecord(live); });
    const QString file = newProjectFile(QStringLiteral("Shown"));
    {
        CCtrlInfo info = gCtrlInfo;
        info.m_strLiftMode = fileMode;
        info.m_iSampleDown = 0;
        // A depth that gives another list size: 7.5 m at 100 mm would make 76 nodes, against 201
        // for the live 20 m.
        info.m_fHoleDepth = 7.5f;
        RunFixture::makeRun(info, {true, true, false, false, false}, 5, 64);
        QFile::remove(file);
        QVERIFY(PileFile::Save(info, file, true, nullptr, false, 0));
    }
    gCtrlInfo.m_strLiftMode = liveMode;
    gCtrlInfo.m_iSampleDown = 1;
    gCtrlInfo.m_iHeightMode = 0;   // as a default record holds them
    gCtrlInfo.m_fHoleDepth = gCtrlInfo.m_fPipeDepth = 20.0f;
    // The window parts below depend on the record, so record and backup are completed first, then
    // the timer, the panel, the lists and the buttons follow.
    gCtrlInfoBak = gCtrlInfo;
    m_win->InitLiftTimer(false);
    m_win->InitWinchPanel();
    m_win->InitSampleDataList(gCtrlInfo.m_iWaveLen);
    setState(0xF0000004u);

    // Open, close (answering the question), New.
    m_win->OpenFile(file);
    QCOMPARE(GetRunState(), 0xF4000000u);
    QCOMPARE(gCtrlInfo.m_fHoleDepth, 7.5f);
    {
        OperatorScript op({"CDlgMsgQuestion=1"});
        m_win->on_BtnSample_clicked();
        QVERIFY2(op.unexpected.isEmpty(), qPrintable(op.unexpected.join(", ")));
    }
    QCOMPARE(GetRunState(), 0xF0000004u);
    QCOMPARE(gCtrlInfo.m_strLiftMode, liveMode);
    QCOMPARE(gCtrlInfo.m_fHoleDepth, 20.0f);
    QCOMPARE(gCtrlInfo.m_iSampleDown, 1);
    // isHidden() asks for the widget's own flag. isVisible() would also depend on the window being
    // shown, which these cases do not do.
    QCOMPARE(!m_win->ui->WinchCtrlWidget->isHidden(), winchPanel);
    QCOMPARE(CAppModel::Instance()->m_winchCtrl.State() != 1, winchPanel);
    // The unit gets the live record's parameters: sampling while lowering.
    QCOMPARE(int(GetSampleParam().bLiftSample), 0);

    m_acq.calls.clear();
    OperatorScript op({QStringLiteral("keyboard=AfterShown%1").arg(++m_pileSerial)});
    m_win->on_BtnNew_clicked();
    QVERIFY2(op.unexpected.isEmpty(), qPrintable(op.unexpected.join(", ")));
    // Just the family is compared, without the digit for paused or running, which is the subject
    // of the transition table.
    QCOMPARE(RunFamily(GetRunState()), quint32(RUN_START));
    QVERIFY(m_acq.calls.contains(QStringLiteral("Start")));
    QCOMPARE(gCtrlInfo.m_strLiftMode, liveMode);
    // The run is sized by the live record; the saved height display mode stays.
    QCOMPARE(gCtrlInfo.m_iHeightMode, 0);
    SampleListsLocker lock;
    QCOMPARE(NodeCount(gSampleData[0]), 201);
}

void TestFlowWindow::newTestKeepsTheSavedHeightMode_data()
{
    QTest::addColumn<int>("heightMode");
    QTest::addColumn<int>("sampleDown");
    QTest::newRow("mode 0, lowering") << 0 << 1;
    QTest::newRow("mode 1, lowering") << 1 << 1;
    QTest::newRow("mode 0, lifting") << 0 << 0;
    QTest::newRow("mode 1, lifting") << 1 << 0;
}

// A new test takes the height display mode the parameter file holds, whichever way it samples, and
// leaves it there.
void TestFlowWindow::newTestKeepsTheSavedHeightMode()
{
    QFETCH(int, heightMode);
    QFETCH(int, sampleDown);
    const CCtrlInfo live = gCtrlInfo;
    // The state goes back to ready before the record is restored, so the lists are not rebuilt
    // while the window still believes a test has begun.
    auto restore = qScopeGuard([&] {
        setState(0xF0000004u);
        gCtrlInfo = live;
        gCtrlInfoBak = live;
        m_win->InitSampleDataList(gCtrlInfo.m_iWaveLen);
    });
    gCtrlInfo.m_iHeightMode = heightMode;
    gCtrlInfo.m_iSampleDown = sampleDown;
    gCtrlInfo.m_fHoleDepth = gCtrlInfo.m_fPipeDepth = 20.0f;
    gCtrlInfoBak = gCtrlInfo;
    // The mode is written to the parameter file as well, so the file and the memory agree when New
    // reads or saves it.
    QVERIFY(gCtrlInfo.SaveParaFile());
    m_win->InitSampleDataList(gCtrlInfo.m_iWaveLen);
    setState(0xF0000004u);

    OperatorScript op({QStringLiteral("keyboard=HeightMode%1").arg(++m_pileSerial)});
    m_win->on_BtnNew_clicked();
    QVERIFY2(op.unexpected.isEmpty(), qPrintable(op.unexpected.join(", ")));
    QCOMPARE(RunFamily(GetRunState()), quint32(RUN_START));
    QCOMPARE(gCtrlInfo.m_iHeightMode, heightMode);
    QCOMPARE(gCtrlInfo.m_iSampleDown, sampleDown);
    // A separate record is filled from the file, so this checks what is on the disk and not what
    // the window holds in memory.
    CCtrlInfo saved;
    saved.LoadParaFile();
    QCOMPARE(saved.m_iHeightMode, heightMode);
}

void TestFlowWindow::editsWhileAFileIsShownStayInTheView_data()
{
    QTest::addColumn<QString>("edit");
    QTest::newRow("wet/dry") << "medium";
    QTest::newRow("gain step") << "gain";
    QTest::newRow("adjustment OK") << "adjust";
}

// Opens a file whose lifting mode, depth, medium, mud speed and gain differ from the operator's,
// makes one edit, and then looks in three places: the shown record has the edit, while the backup
// and the parameter file are as before. Closing the file must bring the operator's values back.
void TestFlowWindow::editsWhileAFileIsShownStayInTheView()
{
    QFETCH(QString, edit);
    const CCtrlInfo live = gCtrlInfo;
    auto restore = qScopeGuard([&] { restoreRecord(live); });
    const QString file = newProjectFile(QStringLiteral("Edited"));
    {
        CCtrlInfo info = gCtrlInfo;
        info.m_strLiftMode = QStringLiteral("无线自动提升");
        info.m_fHoleDepth = 9.5f;
        info.m_bInWater = false;
        info.m_fMudSpeed = 0.348f;
        info.ctrlProInfo[0].gain = 40;
        RunFixture::makeRun(info, {true, true, false, false, false}, 5, 64);
        QFile::remove(file);
        QVERIFY(PileFile::Save(info, file, true, nullptr, false, 0));
    }
    // The operator's record, as the parameter file holds it.
    gCtrlInfo.m_strLiftMode = QStringLiteral("自动提升");
    gCtrlInfo.m_fHoleDepth = gCtrlInfo.m_fPipeDepth = 17.0f;
    gCtrlInfo.m_bInWater = true;
    gCtrlInfo.m_fMudSpeed = 1.58f;
    gCtrlInfo.ctrlProInfo[0].gain = 200;
    gCtrlInfoBak = gCtrlInfo;
    QVERIFY(gCtrlInfo.SaveParaFile());
    QFile para(CCtrlInfo::GetParaFilePath());
    QVERIFY(para.open(QIODevice::ReadOnly));
    // The file is compared byte for byte, so any rewriting that changes its content shows,
    // including fields this case does not know about.
    const QByteArray paraBefore = para.readAll();
    para.close();
    m_win->InitSampleDataList(gCtrlInfo.m_iWaveLen);
    setState(0xF0000004u);

    m_win->OpenFile(file);
    QCOMPARE(GetRunState(), 0xF4000000u);
    QCOMPARE(gCtrlInfo.m_fHoleDepth, 9.5f);
    // The record as it was opened, before the edit. The checks below compare with it instead of
    // repeating the file's values.
    const CCtrlInfo shown = gCtrlInfo;
    if (edit == QLatin1String("medium")) {
        // The slot is looked up by its name at run time, and the call returns false if there is
        // none, so a renamed slot fails here instead of going unnoticed.
        QVERIFY(QMetaObject::invokeMethod(m_win, "on_bTestInWater_clicked"));
        // The shown view follows the edit.
        QCOMPARE(gCtrlInfo.m_bInWater, !shown.m_bInWater);
        // The button names the medium now in force. The file is dry, so after the click it has to
        // read as a wet hole.
        QCOMPARE(m_win->ui->bTestInWater->text(), shown.m_bInWater ? QStringLiteral("干孔(&K)") : QStringLiteral("湿孔(&K)"));
    } else if (edit == QLatin1String("gain")) {
        QVERIFY(QMetaObject::invokeMethod(m_win, "on_BtnGain1A_clicked"));
        // Just the direction is checked; the size of a gain step is left open.
        QVERIFY(gCtrlInfo.ctrlProInfo[0].gain > shown.ctrlProInfo[0].gain);
    } else {
        // The operator switches the medium inside the dialog, then presses OK.
        OperatorScript op({"CDlgParaAdjust=click:BtnOK"});
        const QString other = shown.m_bInWater ? QStringLiteral("bTestInAir") : QStringLiteral("bTestInWater");
        // Clicks the medium the file does not have, while the dialog is open. The script presses
        // OK afterwards, so the edit is made before it is accepted.
        op.beforeAnswer = [other](QDialog *d) {
            if (auto *medium = d->findChild<QRadioButton *>(other))
                medium->click();
        };
        m_win->on_BtnAdjust_clicked();
        QVERIFY2(op.unexpected.isEmpty(), qPrintable(op.unexpected.join(", ")));
        QCOMPARE(op.remaining(), 0);
        QCOMPARE(gCtrlInfo.m_bInWater, !shown.m_bInWater);
    }
    // Nothing of the shown file reached the operator's record or the parameter file.
    QCOMPARE(gCtrlInfoBak.m_fHoleDepth, 17.0f);
    QCOMPARE(gCtrlInfoBak.m_strLiftMode, QStringLiteral("自动提升"));
    QCOMPARE(gCtrlInfoBak.ctrlProInfo[0].gain, 200);
    // The file object was closed after the first reading, so opening it again starts at the
    // beginning.
    QVERIFY(para.open(QIODevice::ReadOnly));
    QCOMPARE(para.readAll(), paraBefore);
    para.close();

    m_win->CloseFile();
    QCOMPARE(GetRunState(), 0xF0000004u);
    QCOMPARE(gCtrlInfo.m_fHoleDepth, 17.0f);
    QCOMPARE(gCtrlInfo.m_strLiftMode, QStringLiteral("自动提升"));
    QCOMPARE(gCtrlInfo.m_bInWater, true);
    QCOMPARE(gCtrlInfo.m_fMudSpeed, 1.58f);
    QCOMPARE(gCtrlInfo.ctrlProInfo[0].gain, 200);
    QVERIFY(para.open(QIODevice::ReadOnly));
    QCOMPARE(para.readAll(), paraBefore);
}

// Follows a message to its place: with the defaults into the status label, with target 2 into a
// message box, and with target 3 into the progress dialog. No progress dialog is running here, so
// the last message disappears and leaves the label alone.
void TestFlowWindow::popupMessages()
{
    OperatorScript op({"CDlgMsgBox"});
    m_win->PopupMsgDlg(QStringLiteral("x"));
    QCOMPARE(m_win->ui->label_upload_msg->text(), QStringLiteral("x;"));
    // The scripted answer is still waiting at this point, which shows that the first message did
    // not open the box.
    QVERIFY(op.shown.isEmpty());
    m_win->PopupMsgDlg(QStringLiteral("to the box"), 2, 0, true);
    QCOMPARE(op.classes(), QStringList{"CDlgMsgBox"});
    QVERIFY(op.shown.at(0).texts.contains(QStringLiteral("to the box")));
    m_win->PopupMsgDlg(QStringLiteral("nowhere"), 3, 1, false);
    QCOMPARE(op.shown.size(), 1);
    QCOMPARE(m_win->ui->label_upload_msg->text(), QStringLiteral("x;"));
}

// Markup in an uploader's message or in a file's project name is shown as typed: twelve line breaks
// written as markup add no lines.
void TestFlowWindow::statusLabelsShowTextAsTyped()
{
    const QString breaks = QStringLiteral("<br><br><br><br><br><br><br><br><br><br><br><br><b>P</b>");
    QLabel *upload = m_win->ui->label_upload_msg;
    m_win->PopupMsgDlg(breaks);
    QCOMPARE(upload->text(), breaks + QStringLiteral(";"));
    // text() returns the markup unchanged whether or not the label interprets it, so the
    // comparison above cannot tell. The height can: interpreted, the twelve breaks would make 13
    // lines, so the label must stay under two.
    QVERIFY2(upload->sizeHint().height() < 2 * upload->fontMetrics().lineSpacing(),
             qPrintable(QString::number(upload->sizeHint().height())));

    const QString project = gCtrlInfo.m_strProject;
    auto restore = qScopeGuard([&] { gCtrlInfo.m_strProject = project; });
    gCtrlInfo.m_strProject = breaks;
    QLabel *info = m_win->ui->label_curDataInfo;
    // -1 means that the timer below did not fire while the box was out; the final check demands a
    // positive height for that reason.
    int height = -1;
    QString shown;
    // Read while the box is out (the call slides it out and back in before it returns).
    QTimer::singleShot(0, m_win, [&] {
        shown = info->text();
        height = info->sizeHint().height();
    });
    m_win->ShowFileInfo();
    QVERIFY(shown.contains(breaks));
    // Its six lines, not the thirteen the markup would make of it.
    QVERIFY2(height > 0 && height < 8 * info->fontMetrics().lineSpacing(), qPrintable(QString::number(height)));
}

// Takes one saved run through the upload settings: switched off, after a save with the progress
// dialog, for the file manager without it, and for a run not saved. The same upload item is
// watched throughout, so the order of the parts matters.
void TestFlowWindow::uploadHandOff()
{
    CUploadThreadCtrl *master = EnsureUploadMaster();
    CUploadItem &item = master->m_uploadItem;
    item.Reset();
    const QString data = m_dir.path() + "/Proj/U1.LMO";
    gCtrlInfo.m_strDataFile = data;
    RunFixture::makeRun(gCtrlInfo, {true, true, true, true, false}, 4, gCtrlInfo.m_iWaveLen);
    OperatorScript op;

    // Uploading switched off: nothing, whatever the argument.
    gUploadDepthCount = gUploadNodeCountCopy = -1;
    m_win->UploadSavedFile(true);
    m_win->UploadSavedFile(false);
    QVERIFY(item.PicList().isEmpty());
    QCOMPARE(gUploadDepthCount.load(), -1);
    QVERIFY(op.shown.isEmpty());

    // After a save: the two section pictures queue, the node count is the first list's, and the
    // progress dialog runs until the upload ends. While it runs, messages feed it by their source.
    gCtrlInfo.isUploadSampleFileMsg = true;
    gCtrlInfo.isUploadInOpenFile = false;
    // The master is started by hand: the call below is expected to find it running and hand it the
    // work.
    master->Start();
    QVERIFY(master->IsRunning());
    QStringList texts, queued;
    op.add("CDlgPprogress=0");
    int total = -1;
    // Queue and total are read while the dialog is up, since that is when the upload would be
    // working with them.
    op.beforeAnswer = [&](QDialog *d) {
        queued = item.PicList();
        total = item.m_iTotalDepth.load();
        auto label = [d] {
            QStringList out;
            for (QLabel *l : d->findChildren<QLabel *>())
                out << l->text();
            return out.join('|');
        };
        texts << label();
        // Source 1 belongs to uploads of an opened file, and that setting is off, so the labels
        // must not change. Source 0 is the cache and replaces the text. The three snapshots in
        // texts show before, ignored and accepted.
        m_win->PopupMsgDlg(QStringLiteral("from upload"), 3, 1);   // not while uploading an opened file
        texts << label();
        m_win->PopupMsgDlg(QStringLiteral("from cache"), 3, 0);
        texts << label();
    };
    m_win->UploadSavedFile(true);
    QVERIFY2(op.unexpected.isEmpty(), qPrintable(op.unexpected.join(", ")));
    QCOMPARE(op.remaining(), 0);
    QCOMPARE(queued, (QStringList{data + ".PNG", data + "+BM.PNG"}));
    // The run was made with 4 steps, so the counter, its copy and the item's total all have to be
    // 4.
    QCOMPARE(gUploadDepthCount.load(), 4);
    QCOMPARE(total, 4);
    QCOMPARE(gUploadNodeCountCopy, 4);
    QCOMPARE(texts.size(), 3);
    QVERIFY(texts.at(0).contains(QStringLiteral("请等待数据上传的完成......\n上传进度信息:") + QString(13, ' ')));
    QCOMPARE(texts.at(1), texts.at(0));
    QVERIFY(texts.at(2).contains(QStringLiteral("请等待缓存数据保存的完成......\n缓存进度信息:from cache")));
    // With no progress dialog running, a message for neither place changes nothing.
    m_win->PopupMsgDlg(QStringLiteral("nowhere"), 3, 0);
    QCOMPARE(op.shown.size(), 1);

    // The file manager's upload runs without the progress dialog.
    gNoUploadProgressDialog = true;
    m_win->UploadSavedFile(true);
    QCOMPARE(op.shown.size(), 1);
    QCOMPARE(item.PicList(), queued);
    gNoUploadProgressDialog = false;

    // Not saved: the master stops.
    m_win->UploadSavedFile(false);
    QVERIFY(!master->IsRunning());
    QCOMPARE(op.shown.size(), 1);

    gCtrlInfo.isUploadSampleFileMsg = false;
    // makeRun() was given four sections to use. The backup was taken in init(), before that, so it
    // still has the flags to go back to.
    for (int i = 0; i < 5; ++i)
        gCtrlInfo.ctrlProInfo[i].bUse = gCtrlInfoBak.ctrlProInfo[i].bUse;
    m_win->InitSampleDataList(gCtrlInfo.m_iWaveLen);
}

// ---- missed points ----

void TestFlowWindow::missedPoint_data()
{
    // Each row is one missed point, with the probe at 8000 mm of travel and the missed point at
    // 7000 mm. Lifting from 20 m the operator sees heights of 2000 - 800 = 1200 cm and 2000 - 700
    // = 1300 cm. Lowering, the travel is the height itself: 800 and 700 cm.
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("setting");
    QTest::addColumn<float>("startDepth");
    QTest::addColumn<int>("step");
    QTest::addColumn<uint>("from");
    QTest::addColumn<int>("winchDir");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("bound");
    QTest::addColumn<int>("proposal");
    QTest::addColumn<int>("height");     // gCurHeight afterwards (it starts at 555)
    QTest::addColumn<uint>("to");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<int>("winchDirAfter");
    QTest::addColumn<bool>("panel");
    // Both numbers are filled in by chained arg() calls, the lowest placeholder first: the present
    // height, then the missed one.
    const QString msg = QStringLiteral("出现漏点！当前高度：%1cm， 漏点高度：%2cm，请点击重采按钮！");
    QTest::newRow("4s/m lifting") << "手动(4s/m)" << 0 << 20.0f << 100 << 0xFA000000u << 0
                                  << QStringList{"CDlgMsgBox", "CDlgReSample=1320"} << msg.arg(1200).arg(1300) << 1300
                                  << 1320 << 680 << 0xFA000000u << QStringList{"Pause", "Resume"} << 0 << false;
    // Lowering, so the proposal lies two steps on the other side of the missed point: 700 - 20 =
    // 680 cm. It is also the stored height, without being subtracted from the start depth.
    QTest::newRow("4s/m lowering") << "手动(4s/m)" << 1 << 20.0f << 100 << 0xFA000000u << 0
                                   << QStringList{"CDlgMsgBox", "CDlgReSample=680"} << msg.arg(800).arg(700) << 700
                                   << 680 << 680 << 0xFA000000u << QStringList{"Pause", "Resume"} << 0 << false;
    // The start depth counts, not the hole depth, which is still 20 m. 1500 - 800 = 700 cm and
    // 1500 - 700 = 800 cm; the answer 820 is stored as 1500 - 820 = 680.
    QTest::newRow("start depth 15 m") << "手动提升" << 0 << 15.0f << 100 << 0xFC000000u << 0
                                      << QStringList{"CDlgMsgBox", "CDlgReSample=820"} << msg.arg(700).arg(800) << 800
                                      << 820 << 680 << 0xFC000000u << QStringList{"Pause", "Resume"} << 0 << false;
    // A step of 25 mm is counted as 2 whole centimetres, so two steps make 4: the proposal is 1304
    // and the stored height 2000 - 1304 = 696.
    QTest::newRow("25 mm step") << "模拟提升" << 0 << 20.0f << 25 << 0xFA000000u << 0
                                << QStringList{"CDlgMsgBox", "CDlgReSample=1304"} << msg.arg(1200).arg(1300) << 1300
                                << 1304 << 696 << 0xFA000000u << QStringList{"Pause", "Resume"} << 0 << false;
    // Already paused: the missed point must not resume it before the operator has answered.
    QTest::newRow("already paused") << "手动(6s/m)" << 0 << 20.0f << 100 << 0xFA000004u << 0
                                    << QStringList{"CDlgMsgBox", "CDlgReSample=1320"} << msg.arg(1200).arg(1300) << 1300
                                    << 1320 << 680 << 0xFA000000u << QStringList{"Resume"} << 0 << false;
    // Without an answer the test stays paused, and the height keeps the 555 it had before.
    // Resuming would sample on past the gap.
    QTest::newRow("re-sample cancelled") << "手动(4s/m)" << 0 << 20.0f << 100 << 0xFA000000u << 0
                                         << QStringList{"CDlgMsgBox", "CDlgReSample=cancel"} << msg.arg(1200).arg(1300)
                                         << 1300 << 1320 << 555 << 0xFA000004u << QStringList{"Pause"} << 0 << false;
    // In this mode the operator gets no dialog. The panel stays open with the heights and the
    // advice, and the state keeps its missed-point digit until the gap has been filled.
    QTest::newRow("auto") << "自动提升" << 0 << 20.0f << 100 << 0xFA000001u << 0 << QStringList{} << "" << 0 << 0 << 555
                          << 0xFA000001u << QStringList{} << 0 << true;
    // The winch was lowering and has to be stopped: direction 1 becomes 0. The last row has the
    // same panel, but in its mode the winch is not the window's to stop, so its direction 2
    // remains.
    QTest::newRow("wireless, winch lowering") << "无线自动提升" << 0 << 20.0f << 100 << 0xFA000001u << 1 << QStringList{}
                                              << "" << 0 << 0 << 555 << 0xFA000001u << QStringList{} << 0 << true;
    // Sampling while lowering: the operator is told to lift back.
    QTest::newRow("wireless lowering, winch lowering") << "无线自动提升" << 1 << 20.0f << 100 << 0xFA000001u << 1
                                                       << QStringList{} << "" << 0 << 0 << 555 << 0xFA000001u
                                                       << QStringList{} << 0 << true;
    // The operator's own winch stops too before the re-sample height is asked.
    QTest::newRow("manual, winch lowering") << "手动提升" << 0 << 20.0f << 100 << 0xFA000000u << 1
                                            << QStringList{"CDlgMsgBox", "CDlgReSample=1320"} << msg.arg(1200).arg(1300)
                                            << 1300 << 1320 << 680 << 0xFA000000u << QStringList{"Pause", "Resume"} << 0
                                            << false;
    QTest::newRow("wireless, winch stopped") << "无线自动提升" << 0 << 20.0f << 100 << 0xFA000001u << 0 << QStringList{}
                                             << "" << 0 << 0 << 555 << 0xFA000001u << QStringList{} << 0 << true;
    QTest::newRow("auto, winch left alone") << "自动提升" << 0 << 20.0f << 100 << 0xFA000001u << 2 << QStringList{}
                                            << "" << 0 << 0 << 555 << 0xFA000001u << QStringList{} << 2 << true;
}

void TestFlowWindow::missedPoint()
{
    QFETCH(QString, mode);
    QFETCH(int, setting);
    QFETCH(float, startDepth);
    QFETCH(int, step);
    QFETCH(uint, from);
    QFETCH(int, winchDir);
    QFETCH(QStringList, answers);
    QFETCH(QString, message);
    QFETCH(bool, panel);
    gCtrlInfo.m_strLiftMode = mode;
    gCtrlInfo.m_iSampleDown = setting;
    gCtrlInfo.m_fPipeDepth = startDepth;
    gCtrlInfo.m_iStep = step;
    Param().nWindDir = winchDir;
    Param().bEmergencyUp = false;
    // Hidden first, so that a panel seen afterwards was opened by this missed point and not by an
    // earlier row.
    m_win->ui->LeakInfoWidget->hide();
    setState(from);
    // A height that cannot be mistaken for a result of the table. Rows that must not touch the
    // height expect to find it again.
    SetCurHeight(555);
    // The handler has to raise this flag in all of the rows, including those without a dialog and
    // the cancelled one, so it is lowered before the call.
    gLeakHandled = false;
    OperatorScript op(answers);
    m_win->OnHandleLeakPoint(8000, 7000);
    QVERIFY(gLeakHandled);
    QVERIFY2(op.unexpected.isEmpty(), qPrintable(op.unexpected.join(", ")));
    QCOMPARE(op.remaining(), 0);
    if (!message.isEmpty()) {
        // The message comes first and the re-sample dialog second, hence index 0 for the text and
        // index 1 for the limit and the proposed height.
        QVERIFY(op.shown.at(0).texts.contains(message));
        QTEST(op.shown.at(1).bound, "bound");
        QTEST(op.shown.at(1).proposal, "proposal");
    }
    QTEST(GetCurHeight(), "height");
    QFETCH(uint, to);
    QCOMPARE(QString::number(GetRunState(), 16), QString::number(to, 16));
    QTEST(m_acq.calls, "calls");
    QTEST(int(Param().nWindDir), "winchDirAfter");
    QCOMPARE(!m_win->ui->LeakInfoWidget->isHidden(), panel);
    if (panel) {
        // The panel shows metres with two decimals. Lifting from 20 m, a travel of 8000 mm is a
        // height of 12.00 and 7000 mm is 13.00; lowering, the travel is shown as it is.
        QCOMPARE(m_win->ui->CurHeight->text(), setting == 1 ? QStringLiteral("8.00") : QStringLiteral("12.00"));
        QCOMPARE(m_win->ui->LeakHeight->text(), setting == 1 ? QStringLiteral("7.00") : QStringLiteral("13.00"));
        // What to do: bring the probe back against the sampling direction.
        const auto *advice = m_win->ui->LeakInfoWidget->findChild<QLabel *>(QStringLiteral("LeakAdvice"));
        QVERIFY(advice && !advice->isHidden());
        QCOMPARE(advice->text(), setting == 1 ? QStringLiteral("请提升探头回到漏点高度，补采后再继续下放")
                                              : QStringLiteral("请下放探头回到漏点高度，补采后再继续提升"));
    }
}

void TestFlowWindow::curHeightOnlyWhileMissedPointPending()
{
    m_win->ui->CurHeight->setText(QStringLiteral("-"));
    // Each state lacks one condition: a test with nothing missed, the right digit but outside the
    // test family, and a paused test. The height display must ignore the message in all three.
    for (const quint32 s : {0xFA000000u, 0xF7000001u, 0xFC000004u}) {
        setState(s);
        m_win->OnCurHeight(9000, 7000);
        QCOMPARE(m_win->ui->CurHeight->text(), QStringLiteral("-"));
    }
    setState(0xFC000001u);
    m_win->ui->LeakInfoWidget->hide();
    m_win->OnCurHeight(9000, 7000);
    // 20 m - 9 m of travel = 11.00 m, as the probe is being lifted.
    QCOMPARE(m_win->ui->CurHeight->text(), QStringLiteral("11.00"));
    QVERIFY(m_win->ui->LeakInfoWidget->isHidden());   // its visibility is not touched
    m_win->ui->LeakInfoWidget->show();
    m_win->OnLeakOver();
    QVERIFY(m_win->ui->LeakInfoWidget->isHidden());
}

// ---- lifting ----

void TestFlowWindow::liftTimer()
{
    // Expected timer and move button for a lifting mode. The rows with a timer alternate with
    // those without, so each change also has to remove or replace what the row before left.
    struct Row {
        const char *mode;
        int period;   // 0: no timer
        bool move;
    };
    // The interval is the time for one step: at 4 s/m and 100 mm a step takes 4000 ms x 0.1 = 400
    // ms. The plain manual mode has no timer but does have the move button, so the two columns are
    // independent.
    const Row rows[] = {{"手动(6s/m)", 600, true}, {"自动提升", 0, false}, {"手动(4s/m)", 400, true},
                        {"手动提升", 0, true},     {"模拟提升", 10, true}, {"无线自动提升", 0, false}};
    for (const Row &r : rows) {
        gCtrlInfo.m_strLiftMode = QString::fromUtf8(r.mode);
        m_win->InitLiftTimer(false);
        QCOMPARE(m_win->m_pLiftTimer != nullptr, r.period > 0);
        if (r.period > 0) {
            QCOMPARE(m_win->m_pLiftTimer->interval(), r.period);
            QVERIFY(m_win->m_pLiftTimer->isActive());
        }
        QCOMPARE(gCtrlInfo.m_bTimedLift, r.move);
        QCOMPARE(!m_win->ui->BtnMove->isHidden(), r.move);
    }
    gCtrlInfo.m_strLiftMode = QStringLiteral("手动(4s/m)");
    // With true the interval is 1000 ms whatever the speed in the mode's name.
    m_win->InitLiftTimer(true);
    QCOMPARE(m_win->m_pLiftTimer->interval(), 1000);
    QTimer *running = m_win->m_pLiftTimer;
    // An unknown mode must leave things as they are: the very same timer object, still running,
    // and the flag for timed lifting still set.
    gCtrlInfo.m_strLiftMode = QStringLiteral("no such mode");
    m_win->InitLiftTimer(false);
    QCOMPARE(m_win->m_pLiftTimer, running);
    QVERIFY(running->isActive());
    QVERIFY(gCtrlInfo.m_bTimedLift);
}

// Checks the slow beginning of a lift: for the first 15 ticks the height moves on every third one,
// from the 16th on each tick. After 18 ticks that makes 5 + 3 = 8 moves, so 80 cm with a step of
// 100 mm.
void TestFlowWindow::liftTimerPace()
{
    for (const int step : {100, 25}) {
        gCtrlInfo.m_iStep = step;
        setState(0xFA000000u);
        // The slow beginning is counted from here, so the counter has to be cleared for the second
        // step size.
        m_win->m_iLiftTicks = 0;
        ClearCurHeight();
        QList<int> heights;
        for (int tick = 0; tick < 18; ++tick) {
            // Four ticks have been counted by now, one past the first move. If the two extra ticks
            // counted, the moves at 6, 9 and later would come early and the lists would differ.
            if (tick == 4) {
                // Ticks while paused, or outside the test family, are not counted.
                setState(0xFA000004u);
                m_win->UpdateTime();
                setState(0xF7000000u);
                m_win->UpdateTime();
                setState(0xFA000000u);
            }
            m_win->UpdateTime();
            heights << GetCurHeight();
        }
        // Whole centimetres: 100 mm gives 10, and 25 mm gives 2, so the second pass ends at 16 cm.
        const int cm = step / 10;
        QList<int> expected;
        int h = 0;
        for (int t = 1; t <= 18; ++t) {
            if (t % 3 == 0 || t > 15)
                h += cm;
            expected << h;
        }
        QCOMPARE(heights, expected);
    }
}

// The same button has two jobs. In a paused test it asks for a height and goes back there; in a
// running one it moves on by a single step.
void TestFlowWindow::moveResample()
{
    setState(0xFA000004u);
    QCOMPARE(m_win->ui->BtnMove->text(), QStringLiteral("重采(&R)"));
    SetCurHeight(1500);
    {
        OperatorScript op({"CDlgReSample=cancel"});
        m_win->on_BtnMove_clicked();
        // 1500 cm have been travelled from 2000, so the probe is at 500 cm. Two steps of 10 cm on
        // top give 520, which is both the limit and the proposal.
        QCOMPARE(op.shown.at(0).bound, 520);
        QCOMPARE(op.shown.at(0).proposal, 520);
        QCOMPARE(GetCurHeight(), 1500);
        QCOMPARE(GetRunState(), 0xFA000004u);
    }
    {
        OperatorScript op({"CDlgReSample=600"});
        m_win->on_BtnMove_clicked();
        QVERIFY(op.unexpected.isEmpty());
        // The height of 600 cm is stored as travel: 2000 - 600 = 1400. Accepting it also resumes
        // the test, unlike the cancelled entry above, which leaves it paused.
        QCOMPARE(GetCurHeight(), 1400);
        QCOMPARE(GetRunState(), 0xFA000000u);
        QCOMPARE(m_acq.calls, QStringList{"Resume"});
    }
    // Moving, not re-sampling: one step.
    QCOMPARE(m_win->ui->BtnMove->text(), QStringLiteral("移点(&M)"));
    m_win->on_BtnMove_clicked();
    QCOMPARE(GetCurHeight(), 1410);
}

// ---- dialog launchers ----

void TestFlowWindow::settingsCancelledChangesNothing()
{
    setState(0xF0000004u);
    // Removed beforehand, so that the file's existence after the dialog tells whether something
    // was saved.
    QFile::remove(CCtrlInfo::GetParaFilePath());
    // The address is kept to see whether the lists were built anew; a cancelled dialog must leave
    // the existing ones in place.
    CSampleDataList *before = gSampleData[0];
    gCtrlInfo.m_strLiftMode = QStringLiteral("手动(4s/m)");   // would start a timer if applied
    OperatorScript op({"CDlgSet=click:BtnCancle"});
    m_win->on_BtnSet_clicked();
    QVERIFY(op.unexpected.isEmpty());
    QCOMPARE(gSampleData[0], before);
    QVERIFY(!QFile::exists(CCtrlInfo::GetParaFilePath()));
    QVERIFY(m_win->m_pLiftTimer == nullptr);
}

// Saves once with valid values and once with a refused one. The first part follows the values
// through the record, the timer, the backup and the file.
void TestFlowWindow::settingsSavedAppliesTheLiftMode()
{
    setState(0xF0000004u);
    QFile::remove(CCtrlInfo::GetParaFilePath());
    OperatorScript op({"CDlgSet=click:BtnSaveAndBack"});
    op.beforeAnswer = [](QDialog *d) {
        // The one dialog scripted here is the settings dialog, so the cast needs no check. In the
        // second part a message box comes as well, and there the type is tested.
        auto *set = static_cast<CDlgSet *>(d);
        set->ui->editPileLen->setText(QStringLiteral("25.5"));
        set->ui->CBMove->setCurrentText(QStringLiteral("50"));
        set->ui->CBSampleMode->setCurrentText(QStringLiteral("手动(4s/m)"));
        set->ui->CBZeroDepthSample->setChecked(true);
    };
    gCtrlInfo.m_iSampleDown = 0;
    gCtrlInfo.m_iHeightMode = 0;
    m_win->on_BtnSet_clicked();
    QVERIFY2(op.unexpected.isEmpty(), qPrintable(op.unexpected.join(", ")));
    // "下放时采集" sets the acquisition's word; the height display mode is a setting of its own.
    QCOMPARE(gCtrlInfo.m_iSampleDown, 1);
    QCOMPARE(gCtrlInfo.m_iHeightMode, 0);
    QCOMPARE(gCtrlInfo.m_fHoleDepth, 25.5f);
    QCOMPARE(gCtrlInfo.m_fPipeDepth, 25.5f);   // the start depth takes the pile length
    QCOMPARE(gCtrlInfo.m_iStep, 50);
    QVERIFY(m_win->m_pLiftTimer);
    // The step has changed to 50 mm, so at 4 s/m the interval is 4000 ms x 0.05 = 200 ms. It shows
    // that the timer was set up after the new step was stored.
    QCOMPARE(m_win->m_pLiftTimer->interval(), 200);
    QCOMPARE(gCtrlInfoBak.m_strLiftMode, QStringLiteral("手动(4s/m)"));
    QVERIFY(QFile::exists(CCtrlInfo::GetParaFilePath()));

    // A refused field keeps the dialog open and stores nothing.
    OperatorScript refused({"CDlgSet=click:BtnSaveAndBack", "CDlgMsgBox"});
    refused.beforeAnswer = [](QDialog *d) {
        // 250 m is above the limit of 200 named in the message. The depth of 25.5 m from the first
        // part must still be there afterwards.
        if (auto *set = qobject_cast<CDlgSet *>(d))
            set->ui->editPileLen->setText(QStringLiteral("250"));
    };
    m_win->on_BtnSet_clicked();
    QVERIFY(refused.allTexts().contains(QStringLiteral("桩长超出范围(0-200)，请重新输入！")));
    QCOMPARE(gCtrlInfo.m_fHoleDepth, 25.5f);
}

void TestFlowWindow::pageButtons_data()
{
    // Paging needs a record that stands still and a display made of single waves: a shown file or
    // a paused test, in display mode 0 or 1. Each of the hidden rows lacks one of the two.
    QTest::addColumn<uint>("state");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("shown");
    QTest::newRow("file, miniature waves") << 0xF4000000u << 0 << true;
    QTest::newRow("file, dot-line") << 0xF4000000u << 1 << true;
    QTest::newRow("file, colour image") << 0xF4000000u << 2 << false;
    QTest::newRow("paused test") << 0xFA000004u << 0 << true;
    QTest::newRow("paused fixed test") << 0xFC000004u << 1 << true;
    QTest::newRow("sampling test") << 0xFA000000u << 0 << false;
    QTest::newRow("paused test, grey image") << 0xFA000004u << 3 << false;
    QTest::newRow("ready") << 0xF0000004u << 0 << false;
}

void TestFlowWindow::pageButtons()
{
    QFETCH(uint, state);
    QFETCH(int, mode);
    QFETCH(bool, shown);
    gCtrlInfo.m_iDisplayMode = mode;
    // Sets the state alone, without setState(), so that the visibility found below comes from
    // UpdatePageButtons().
    SetRunState(state);
    m_win->UpdatePageButtons();
    QCOMPARE(!m_win->ui->BtnPre->isHidden(), shown);
    QCOMPARE(m_win->ui->BtnNext->isEnabled(), shown);
    // init() does not set the display mode, so it is put back here for the cases that follow.
    gCtrlInfo.m_iDisplayMode = 2;
}

// The first click begins the marking and holds the waves still, the second opens the dialog. An
// answer of 0 goes back to marking, while 1 ends the calibration and lets the preview run again.
void TestFlowWindow::calibrationTakesTwoClicks()
{
    setState(0xF6000000u);
    gCalibrationMode = false;
    m_win->on_BtnCalibrate_clicked();
    QVERIFY(gCalibrationMode);
    QCOMPARE(GetRunState(), 0xF6000004u);   // the waves behind stay still
    QCOMPARE(m_win->ui->BtnCalibrate->text(), QStringLiteral("完成(&B)"));
    QVERIFY(!m_win->ui->BtnSet->isEnabled());
    {
        OperatorScript op({"CDlgCalibrate=0"});
        m_win->on_BtnCalibrate_clicked();
        QCOMPARE(op.remaining(), 0);
        QVERIFY(gCalibrationMode);
        QCOMPARE(m_win->ui->BtnCalibrate->text(), QStringLiteral("完成(&B)"));
        QVERIFY(!gCtrlInfo.m_bDlgOpen);
    }
    {
        OperatorScript op({"CDlgCalibrate=1"});
        m_win->on_BtnCalibrate_clicked();
        QCOMPARE(op.remaining(), 0);
        QVERIFY(!gCalibrationMode);
        QCOMPARE(m_win->ui->BtnCalibrate->text(), QStringLiteral("标定(&B)"));
        QCOMPARE(GetRunState(), 0xF6000000u);   // free-running acquisition goes on
    }
}

// The operator taps the arrival on each of the four lanes, once, without moving over them first
// (a touch screen): each tap draws its mark, and 完成 hands all four times to the dialog.
void TestFlowWindow::calibrationCarriesEveryTap()
{
    const CCtrlInfo live = gCtrlInfo;
    const auto restore = qScopeGuard([&] { restoreRecord(live); });
    // With an interval of 2.0 and a zero delay the arrival times can be worked out independently
    // of the view, further down.
    gCtrlInfo.m_iWaveLen = 1024;
    gCtrlInfo.m_fInterval = 2.0f;
    gCtrlInfo.m_iHoleDiameter = 2000;
    gCtrlInfo.m_iCalibChannel = 0;
    // Four lanes are shown; the fifth section is switched off so that it takes no room in the
    // layout.
    for (int s = 0; s < 5; ++s)
        gCtrlInfo.ctrlProInfo[s].bShow = s < 4;
    gCtrlInfo.m_clr[0] = Qt::white;
    gCtrlInfo.m_clr[5] = Qt::blue;   // the traces: not the marks' red
    m_win->InitSampleDataList(1024);
    // One wave per section with a single peak, at a sample of its own.
    const int peaks[4] = {200, 260, 320, 380};
    {
        SampleListsLocker lock;
        for (int s = 0; s < 4; ++s) {
            // A flat wave at 2048 with one sample raised to 4000. With a single peak there is one
            // possible arrival in each lane.
            std::vector<quint16> wave(1024, 2048);
            wave[size_t(peaks[s])] = 4000;
            QVERIFY(gSampleData[s]->AddWaveNode(wave.data(), 0.0f, 0.f, 0.f, 200.f, 1024));
        }
    }
    CWaveShow *view = m_win->ui->ShowWave;
    // The layout is computed from the size of the view, so the size comes first. Lane width and
    // frame are read from it below.
    view->resize(1024, 400);
    view->InitLayout();
    setState(0xF6000000u);
    gCalibrationMode = false;
    m_win->on_BtnCalibrate_clicked();
    QVERIFY(gCalibrationMode);
    const int n = ViewGeometry::displayPointCount(gCtrlInfo.m_iWavePoints, gCtrlInfo.m_iWaveLen);
    const int w = view->m_laneWidth;
    const QRgb red = qRgb(255, 0, 0);
    // Counts pure red pixels in the column x and its two neighbours, between the top and the
    // bottom of the frame. The alpha byte is forced on because qRgb() sets it, so just the colour
    // decides.
    auto redIn = [&](const QImage &img, int x) {
        int count = 0;
        for (int y = view->m_frameTop; y < view->m_frameBottom; ++y)
            for (int dx = -1; dx <= 1; ++dx)
                count += (img.pixel(x + dx, y) | 0xFF000000u) == red;
        return count;
    };
    // Taken in calibration mode but before the first tap. It is the comparison picture: red
    // already present at a mark's place would make the later count worthless.
    const QImage unmarked = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int expected[4], marks[4];
    for (int s = 0; s < 4; ++s) {
        const int left = ViewGeometry::laneLeft(view->m_plotRect.left(), s, w, view->m_splitLane);
        // The display spreads n points over w pixels, so the peak's place is its share of the lane
        // width, cut to a whole pixel. Mirrored lanes run from right to left, and there the
        // distance is taken from the right edge.
        const int offset = int((peaks[s] - 1) * double(w) / n);
        const int x = ViewGeometry::isMirrored(s) ? left + w - offset : left + offset;
        // Sends press and release at this point, with no move event in front, as a touch screen
        // would.
        QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(x, view->m_plotRect.center().y()));
        expected[s] = int(CCtrlInfo::IndexToTime(peaks[s], 0, 2.0f, 0.0f));
        // Checked right after the tap, so a later tap that overwrote another lane would be caught
        // by the comparison with the dialog's times at the end.
        QCOMPARE(view->m_calTime[s], expected[s]);
        QCOMPARE(view->m_calMarkX[s], x);
        marks[s] = x;
    }
    // Every mark drawn (a red line over most of the lane's height; the read-outs cover some of
    // it), where nothing red was before the taps.
    const QImage marked = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (int s = 0; s < 4; ++s) {
        QCOMPARE(redIn(unmarked, marks[s]), 0);
        QVERIFY2(redIn(marked, marks[s]) > (view->m_frameBottom - view->m_frameTop) / 2,
                 qPrintable(QStringLiteral("lane %1: %2 red pixels").arg(s).arg(redIn(marked, marks[s]))));
    }
    int shownTimes[4] = {0, 0, 0, 0};
    OperatorScript op({"CDlgCalibrate=0"});
    // The times are copied while the dialog is open, as it belongs to the click handler and may be
    // gone once that returns.
    op.beforeAnswer = [&](QDialog *d) {
        auto *dlg = static_cast<CDlgCalibrate *>(d);
        std::copy(dlg->m_iTime, dlg->m_iTime + 4, shownTimes);
    };
    m_win->on_BtnCalibrate_clicked();
    QCOMPARE(op.remaining(), 0);
    QCOMPARE(QList<int>(shownTimes, shownTimes + 4), QList<int>(expected, expected + 4));
    // The answer 0 leaves the window in calibration mode, so the flag is cleared by hand.
    gCalibrationMode = false;
}

void TestFlowWindow::analysisOfABadFileClosesAtOnce()
{
    const QString bad = m_dir.path() + "/NOT.LMO";
    QFile f(bad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("nothing of a data file");
    f.close();
    // The analysis takes the file to open from this global, which is cleared again at the end of
    // the case.
    gOpenFilePath = bad;
    OperatorScript op({"frmMessageBox=1"});
    m_win->on_BtnAnalysis_clicked();
    // The analysis window must not remain as a child of the main window after the reader has
    // refused the file.
    QVERIFY(m_win->findChildren<Widget *>().isEmpty());
    // The reader said why before the window went.
    QCOMPARE(op.classes(), QStringList{"frmMessageBox"});
    QVERIFY(op.allTexts().join(' ').contains(QStringLiteral("文件格式错误！")));
    gOpenFilePath.clear();
}

void TestFlowWindow::wheelCorrectionToggles()
{
    // The dialog is created by the first click. The second click hides it and keeps the same
    // object, so what was entered in it is not thrown away.
    QVERIFY(!m_win->m_pWheelAmendDlg);
    m_win->on_BtnWheelAmend_clicked();
    QWidget *dlg = m_win->m_pWheelAmendDlg;
    QVERIFY(dlg);
    QVERIFY(!dlg->isHidden());
    m_win->on_BtnWheelAmend_clicked();
    QCOMPARE(m_win->m_pWheelAmendDlg, dlg);
    QVERIFY(dlg->isHidden());
}

void TestFlowWindow::fastPollWhileDialogsRun_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("fastPoll");
    QTest::newRow("display mode") << "Modal" << "CDlgModal=click:Btncancel" << true;
    QTest::newRow("adjustment") << "Adjust" << "CDlgParaAdjust=click:BtnOK" << true;
    QTest::newRow("calibration") << "Calibrate" << "CDlgCalibrate=0" << true;
    QTest::newRow("settings") << "Set" << "CDlgSet=click:BtnCancle" << false;
    QTest::newRow("file manager") << "File" << "CDlgExportFile=click:BtnQuit" << false;
}

// Checks the flag m_bDlgOpen while one of five dialogs is up: set for the display mode, adjustment
// and calibration dialogs, not set for the settings and the file manager. It has to be off again
// once the dialog has closed.
void TestFlowWindow::fastPollWhileDialogsRun()
{
    QFETCH(QString, command);
    QFETCH(QString, answer);
    QFETCH(bool, fastPoll);
    setState(0xF6000004u);
    gCtrlInfo.m_bDlgOpen = false;
    gCalibrationMode = command == QLatin1String("Calibrate");   // the second click opens the dialog
    // Starts as the opposite of what is expected, so the case fails if the hook never runs.
    bool during = !fastPoll;
    OperatorScript op({answer});
    op.beforeAnswer = [&](QDialog *) { during = gCtrlInfo.m_bDlgOpen; };
    if (command == QLatin1String("Modal"))
        m_win->on_BtnModal_clicked();
    else if (command == QLatin1String("Adjust"))
        m_win->on_BtnAdjust_clicked();
    else if (command == QLatin1String("Calibrate"))
        m_win->on_BtnCalibrate_clicked();
    else if (command == QLatin1String("Set"))
        m_win->on_BtnSet_clicked();
    else
        m_win->on_BtnFile_clicked();
    QVERIFY2(op.unexpected.isEmpty(), qPrintable(op.unexpected.join(", ")));
    QCOMPARE(op.remaining(), 0);
    QCOMPARE(during, fastPoll);
    QVERIFY(!gCtrlInfo.m_bDlgOpen);
    gCalibrationMode = false;
}

void TestFlowWindow::fileManagerRestartsSectionTimer()
{
    QTimer *timer = m_win->ui->ShowSeg->m_pTimer;
    QVERIFY(timer);
    bool stoppedWhileOpen = false;
    OperatorScript op({"CDlgExportFile=click:BtnQuit"});
    // The section view's timer is looked at while the file manager is open, when it must stand
    // still. Afterwards it has to be active again with its 600 ms.
    op.beforeAnswer = [&](QDialog *) { stoppedWhileOpen = !timer->isActive(); };
    m_win->on_BtnFile_clicked();
    QVERIFY(op.unexpected.isEmpty());
    QVERIFY(stoppedWhileOpen);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 600);
}

// ---- winch ----

void TestFlowWindow::winchCommands_data()
{
    // The directions are 0 for stopped, 1 for lowering and 2 for lifting; the drum selection is 0
    // for both, 1 for the left and 2 for the right one. The columns ending in After are what the
    // control block must hold after the button.
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("doubleWinch");
    QTest::addColumn<int>("dir");
    QTest::addColumn<bool>("emergency");
    QTest::addColumn<float>("depth");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<int>("dirAfter");
    QTest::addColumn<int>("selAfter");
    QTest::addColumn<bool>("emergencyAfter");
    QTest::addColumn<bool>("topGuardAfter");
    QTest::addColumn<bool>("zeroRequest");
    const QStringList none;
    QTest::newRow("stop") << "Stop" << true << 2 << true << 5.0f << none << 0 << 0 << false << true << false;
    QTest::newRow("left drum") << "Left" << true << 0 << false << 5.0f << none << 0 << 1 << false << true << false;
    QTest::newRow("right drum") << "Right" << true << 0 << false << 5.0f << none << 0 << 2 << false << true << false;
    QTest::newRow("emergency asked, OK") << "Emergency" << true << 1 << false << 5.0f << QStringList{"frmMessageBox=1"}
                                         << 2 << 0 << true << true << false;
    QTest::newRow("emergency asked, cancel") << "Emergency" << true << 1 << false << 5.0f
                                             << QStringList{"frmMessageBox=0"} << 1 << 0 << false << true << false;
    // The emergency button switches: during an emergency lift it stops the winch at once, without
    // the question that comes before starting one.
    QTest::newRow("emergency pressed again stops") << "Emergency" << true << 2 << true << 5.0f << none << 0 << 0 << false
                                                   << true << false;
    QTest::newRow("up") << "Up" << true << 0 << false << 5.0f << none << 2 << 0 << false << true << false;
    QTest::newRow("up while lifting clears emergency") << "Up" << true << 2 << true << 5.0f << none << 2 << 0 << false
                                                       << true << false;
    // At depth 0 the probe should be at the top, so lifting asks first. Cancelling keeps the winch
    // stopped and the top guard on.
    QTest::newRow("up at depth 0, cancel") << "Up" << false << 0 << false << 0.0f << QStringList{"frmMessageBox=0"} << 0
                                           << 0 << false << true << false;
    // Agreeing lifts and switches the stop at depth zero off. With the guard left on, the winch
    // would be stopped again at the very depth it starts from.
    QTest::newRow("up at depth 0, OK") << "Up" << false << 0 << false << 0.0f << QStringList{"frmMessageBox=1"} << 2
                                       << 0 << false << false << false;
    QTest::newRow("down") << "Down" << false << 0 << false << 5.0f << none << 1 << 0 << false << true << false;
    // With two drums at different counts near the top, the operator is asked before lowering.
    // Answer 1 levels them first, which lifts, direction 2; answer 0 in the next row lowers as
    // they are and asks the winch to zero its counters.
    QTest::newRow("down unbalanced, level") << "DownUnbalanced" << true << 0 << false << 0.3f
                                            << QStringList{"frmMessageBox=1"} << 2 << 0 << false << true << false;
    QTest::newRow("down unbalanced, go on") << "DownUnbalanced" << true << 0 << false << 0.3f
                                            << QStringList{"frmMessageBox=0"} << 1 << 0 << false << true << true;
    QTest::newRow("clear, OK") << "Clear" << false << 0 << false << 5.0f << QStringList{"frmMessageBox=1"} << 0 << 0
                               << false << true << true;
    QTest::newRow("clear, cancel") << "Clear" << false << 0 << false << 5.0f << QStringList{"frmMessageBox=0"} << 0 << 0
                                   << false << true << false;
}

void TestFlowWindow::winchCommands()
{
    QFETCH(QString, command);
    QFETCH(bool, doubleWinch);
    QFETCH(int, dir);
    QFETCH(bool, emergency);
    QFETCH(float, depth);
    QFETCH(QStringList, answers);
    CAppModel *model = CAppModel::Instance();
    ControlParam &c = model->m_ctrlParam;
    // Starts from the default frame, because a request to zero the counters set by an earlier row
    // would otherwise still be in it.
    model->m_winchCtrl.SetCmdFrame(CWinchCtrl::DefaultCmdFrame());
    c.bDoubleWind = doubleWinch;
    c.bEnabledTouchTop1 = c.bEnabledTouchTop2 = false;
    c.nWindDir = dir;
    c.nWindSel = 0;
    c.bEmergencyUp = emergency;
    c.bStopAtZeroDepth = true;
    c.bAutoRunWind = false;
    c.fWinchDepth = depth;
    c.nEncoder1 = 1000;
    // A difference of 400 counts makes the drums unequal for the two rows that need it; elsewhere
    // they agree and no question comes up.
    c.nEncoder2 = command == QLatin1String("DownUnbalanced") ? 1400 : 1000;
    // Carries the fields set above into the command frame, so the frame matches the row before the
    // button is pressed.
    model->UpdateWinchCmd();
    // Any byte from the winch marks its link up (no state frame: the automatic stops stay out).
    model->m_winchCtrl.TakeRead(QByteArray(1, '?'));
    OperatorScript op(answers);
    if (command == QLatin1String("Stop"))
        m_win->on_BtnWindStop_clicked();
    else if (command == QLatin1String("Left"))
        m_win->on_BtnWindLeft_clicked();
    else if (command == QLatin1String("Right"))
        m_win->on_BtnWindRight_clicked();
    else if (command == QLatin1String("Emergency"))
        m_win->on_BtnEmergencyPullUp_clicked();
    else if (command == QLatin1String("Up"))
        m_win->on_BtnWindBack_clicked();
    else if (command.startsWith(QLatin1String("Down")))
        m_win->on_BtnWindGo_clicked();
    else if (command == QLatin1String("Clear"))
        m_win->on_BtnWindClear_clicked();
    QVERIFY2(op.unexpected.isEmpty(), qPrintable(op.unexpected.join(", ")));
    QCOMPARE(op.remaining(), 0);
    QTEST(int(c.nWindDir), "dirAfter");
    QTEST(c.nWindSel, "selAfter");
    QTEST(c.bEmergencyUp, "emergencyAfter");
    QTEST(c.bStopAtZeroDepth, "topGuardAfter");
    // Byte 26 of the frame holds the request to zero the counters and byte 9 the direction. Both
    // are read as unsigned, since a plain char may be signed.
    QTEST(quint8(model->m_winchCtrl.CmdFrame().at(26)) == 1, "zeroRequest");
    // The frame the link sends carries the wanted direction.
    QCOMPARE(int(quint8(model->m_winchCtrl.CmdFrame().at(9))), int(c.nWindDir));
}

void TestFlowWindow::winchSpeeds()
{
    ControlParam &c = Param();
    c.bDebug = false;
    c.bDoubleWind = false;
    c.nWindSpeed1 = c.nWindSpeed2 = 500;
    m_win->UpdateWinchPanel();
    // 500 is not among the speeds on offer, so a single winch is brought to 1000. With two drums
    // 2000 is brought down to 1500 further below.
    QCOMPARE(c.nWindSpeed1, 1000);
    QVERIFY(m_win->ui->BtnWindSpeed->text().endsWith(QStringLiteral("\n1000")));
    c.bDoubleWind = true;
    c.nWindSpeed1 = 2000;
    m_win->UpdateWinchPanel();
    QCOMPARE(c.nWindSpeed1, 1500);

    c.bDoubleWind = false;
    // Removed so that its return proves that the choice was stored.
    QFile::remove(CAppModel::ConfigFilePath());
    QStringList items, keys;
    OperatorScript op({"CDlgSelKey=1500"});
    op.beforeAnswer = [&](QDialog *d) {
        auto *pad = static_cast<CDlgSelKey *>(d);
        items = QStringList{pad->m_strItem[1], pad->m_strItem[2], pad->m_strItem[3]};
        // The keys the operator sees: the speeds and Cancel, no blank ones.
        for (int n = 1; n <= 16; ++n) {
            if (!pad->button(n)->isHidden())
                keys << pad->button(n)->text();
        }
    };
    m_win->on_BtnWindSpeed_clicked();
    QCOMPARE(items, (QStringList{"1000", "1500", "2000"}));
    // Three speeds and Cancel. The other keys of the pad have nothing to offer here and must be
    // hidden.
    QCOMPARE(keys.size(), 4);
    QCOMPARE(keys.mid(0, 3), items);
    QVERIFY(!keys.last().isEmpty());
    QCOMPARE(c.nWindSpeed1, 1500);
    QCOMPARE(c.nWindSpeed2, 1500);   // without the debug mode both drums take the choice
    QVERIFY(QFile::exists(CAppModel::ConfigFilePath()));
    {
        OperatorScript cancel({"CDlgSelKey=cancel"});
        m_win->on_BtnWindSpeed_clicked();
        QCOMPARE(c.nWindSpeed1, 1500);
    }
}

// Feeds a series of winch states to the model and checks the automatic stops one after another.
// Each part changes the fields left by the part before, so the order is fixed.
void TestFlowWindow::winchStateSequence()
{
    CAppModel *model = CAppModel::Instance();
    ControlParam &c = model->m_ctrlParam;
    model->m_winchCtrl.SetCmdFrame(CWinchCtrl::DefaultCmdFrame());
    c.bDoubleWind = true;
    c.bDebug = false;
    c.bEnabledTouchTop1 = c.bEnabledTouchTop2 = true;
    c.nWindSel = 0;
    c.bAutoRunWind = false;
    model->m_nTilt = 0;
    // Encoder counts for about 5 m of cable.
    int counts = 0;
    // The count for 5 m depends on the wheel and the cable diameter, so it is searched for in
    // steps of 256 instead of being written down. The first count that reaches 5 m is used for
    // both drums, which keeps them level.
    while (CAppModel::EncoderDepth(counts, gCtrlInfo.wheelD, gCtrlInfo.m_fCableD) < 5.0f)
        counts += 256;
    WinchStateFields f;
    f.encoder1 = f.encoder2 = counts;
    // Sets the direction the operator wants and then delivers a state frame. The frame is handled
    // inside TakeRead(), so the effect on the direction can be checked on the next line.
    auto feed = [&](int wantedDir) {
        c.nWindDir = wantedDir;
        model->m_winchCtrl.TakeRead(FakeWinch::stateFrame(f));
    };

    OperatorScript op({"TipView"});
    // A stall newly reported: a tip and one stop; the same stall again: nothing new.
    f.stall1 = true;
    feed(1);
    QCOMPARE(op.classes(), QStringList{"TipView"});
    QVERIFY(op.shown.at(0).texts.contains(QStringLiteral("电机发生堵转,自动停止")));
    QCOMPARE(int(c.nWindDir), 0);
    feed(1);
    QCOMPARE(op.shown.size(), 1);
    // The stall is the same as before, so it is not reported again and the wanted direction stays.
    // The stop comes with the change, not with each frame.
    QCOMPARE(int(c.nWindDir), 1);
    QCOMPARE(m_win->ui->BtnWinchVisable->text(), QStringLiteral("电机堵转"));

    // A top switch still closed while lowering both drums below 0.2 m: stop and name the switch.
    f.stall1 = false;
    f.top2 = true;
    op.add("frmMessageBox=1");
    feed(1);
    QCOMPARE(int(c.nWindDir), 0);
    QVERIFY(op.shown.last().texts.join('|').contains(QStringLiteral("【限位开关2】")));

    // The bottom: the tilt says so; the auto-run ends and the winch stops (twice, around the box).
    f.top2 = false;
    // A tilted probe has reached the ground. The value returns to 0 below, or the part about the
    // top would start with a probe at the bottom.
    model->m_nTilt = 75;
    c.bAutoRunWind = true;
    op.add("frmMessageBox=1");
    // Sets the direction to lowering again while the message is open. The winch can only be found
    // stopped afterwards if the handler stops it once more after the box.
    op.beforeAnswer = [&](QDialog *) { c.nWindDir = 1; };   // the winch would keep going: stop again
    feed(1);
    // Taken off at once, because the hook would otherwise run for the next dialog too and set the
    // winch lowering there.
    op.beforeAnswer = nullptr;
    QCOMPARE(int(c.nWindDir), 0);
    QVERIFY(!c.bAutoRunWind);
    QVERIFY(op.shown.last().texts.join('|').contains(QStringLiteral("探头已经触底\n[探头倾角:75,")));
    model->m_nTilt = 0;

    // The top: lifting with both enabled switches closed.
    f.top1 = f.top2 = true;
    op.add("TipView");
    feed(2);
    QCOMPARE(int(c.nWindDir), 0);
    QVERIFY(op.shown.last().texts.contains(QStringLiteral("探头已经到顶,自动停止")));
    QVERIFY2(op.unexpected.isEmpty(), qPrintable(op.unexpected.join(", ")));
    QCOMPARE(op.remaining(), 0);
    QCOMPARE(m_win->ui->strWinchDistance->text().left(5), QStringLiteral("线缆长度:"));

    // The link goes down (the fake winch is silent): the winch is stopped and the panel says so.
    gCtrlInfo.m_strLiftMode = QStringLiteral("手动提升");
    f.top1 = f.top2 = false;
    feed(2);
    // A lifting winch, so that the 0 found after the connection is lost can be told from a winch
    // that was standing anyway.
    c.nWindDir = 2;
    m_win->InitWinchPanel();
    QVERIFY(!m_win->ui->WinchCtrlWidget->isHidden());
    // The loss is noticed by the real link after a time of its own, so the text is polled for up
    // to 15 s with the events running.
    QTRY_COMPARE_WITH_TIMEOUT(m_win->ui->BtnWinchVisable->text(), QStringLiteral("绞车已断开"), 15000);
    QCOMPARE(int(c.nWindDir), 0);
    QCOMPARE(m_win->ui->strWinchVersion->text(), QStringLiteral("连接已断开"));
    // The link was started by the panel and has to end here, as the later cases feed frames to it
    // themselves and expect no second source.
    QVERIFY(model->m_winchCtrl.StopAndWait(30000));
    gCtrlInfo.m_strLiftMode = QStringLiteral("自动提升");
    m_win->InitWinchPanel();
    QVERIFY(m_win->ui->WinchCtrlWidget->isHidden());
}

void TestFlowWindow::winchKeys_data()
{
    // The arrow keys work the winch in the manual and the wireless mode: up lifts, down lowers,
    // left and right stop. In the other modes listed the direction stays as it was. T opens the
    // debug dialog if debugging is on and the mode is one with a winch.
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("dir");
    QTest::addColumn<bool>("debug");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<int>("dirAfter");
    const QStringList none;
    QTest::newRow("manual, up lifts") << "手动提升" << int(Qt::Key_Up) << 0 << false << none << 2;
    QTest::newRow("manual, down lowers") << "手动提升" << int(Qt::Key_Down) << 0 << false << none << 1;
    QTest::newRow("manual, left stops") << "手动提升" << int(Qt::Key_Left) << 2 << false << none << 0;
    QTest::newRow("wireless, right stops") << "无线自动提升" << int(Qt::Key_Right) << 1 << false << none << 0;
    QTest::newRow("wireless, up lifts") << "无线自动提升" << int(Qt::Key_Up) << 0 << false << none << 2;
    QTest::newRow("auto, up ignored") << "自动提升" << int(Qt::Key_Up) << 0 << false << none << 0;
    QTest::newRow("4s/m, down ignored") << "手动(4s/m)" << int(Qt::Key_Down) << 0 << false << none << 0;
    // The winch is lifting already, so a stop would be seen as a change from 2 to 0.
    QTest::newRow("simulated, left ignored") << "模拟提升" << int(Qt::Key_Left) << 2 << false << none << 2;
    QTest::newRow("T without debugging") << "手动提升" << int(Qt::Key_T) << 0 << false << none << 0;
    QTest::newRow("T with debugging") << "无线自动提升" << int(Qt::Key_T) << 0 << true
                                      << QStringList{"CDlgWinchDebug=0"} << 0;
    QTest::newRow("T outside the winch modes") << "自动提升" << int(Qt::Key_T) << 0 << true << none << 0;
}

void TestFlowWindow::winchKeys()
{
    QFETCH(QString, mode);
    QFETCH(int, key);
    QFETCH(int, dir);
    QFETCH(bool, debug);
    QFETCH(QStringList, answers);
    CAppModel *model = CAppModel::Instance();
    ControlParam &c = model->m_ctrlParam;
    gCtrlInfo.m_strLiftMode = mode;
    c.bDebug = debug;
    c.bDoubleWind = false;
    c.bAutoRunWind = false;
    c.bEmergencyUp = false;
    c.fWinchDepth = 5.0f;   // no question before lifting
    c.nWindDir = dir;
    model->m_winchCtrl.TakeRead(QByteArray(1, '?'));   // link up
    OperatorScript op(answers);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    // Sent straight to the window and handled before the call returns, so it does not depend on
    // which widget has the focus.
    QCoreApplication::sendEvent(m_win, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(m_win, &release);
    QVERIFY2(op.unexpected.isEmpty(), qPrintable(op.unexpected.join(", ")));
    QCOMPARE(op.remaining(), 0);
    // Read after the key has been released: letting go of a key does not stop the winch, and
    // stopping needs a key of its own.
    QTEST(int(c.nWindDir), "dirAfter");
    // Not covered by init(), so the debug mode and the direction are put back here for whatever
    // runs next.
    c.bDebug = false;
    c.nWindDir = 0;
}

// Supplies main() with the application object that the widgets need, then runs the slots. The
// include below brings in the meta-object code, since the class is declared in this source file
// and not in a header.
QTEST_MAIN(TestFlowWindow)
#include "tst_testflow_window.moc"
