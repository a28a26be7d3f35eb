// The main window as the operator sees it running a test, lifting and lowering, in Chinese and in
// English, on the screen this process runs on: the window with its real acquisition thread and
// winch link against the simulated unit and winch on loopback. Every control of the window and of
// its winch panel inside the screen, none over another, finger-sized, its caption whole (icon
// included), no Chinese left on the English screen; the wave pane tall enough for its lanes' texts.
// PNGs under $PILE_TEST_OUTPUT/mainwindow/<screen>/running-<language>-<direction>.png. One case a
// process (the device model and its links live for the process).
#include "acquisition/AppModel.h"
#include "acquisition/RunState.h"
#include "core/AppPaths.h"
#include "core/CtrlInfo.h"
#include "core/Globals.h"
#include "fakes/RecordingCommands.h"
#include "mainwindow/DlgMain.h"
#include "mainwindow/DlgMainRules.h"
#include "mainwindow/views/WaveShow.h"
#include "testflow/SimulatedInstrument.h"
#include "ui_DlgMain.h"
#include "ui_common/GeometryChecks.h"
#include "ui_common/keyboard/keyboard.h"

#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <cmath>

namespace {

// Layout requests and the repaints they post, handled until none is left.
void SettleLayouts()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

QSize screenSize() { return QGuiApplication::primaryScreen()->geometry().size(); }

QRect rectIn(QWidget *w, QWidget *top) { return GeometryChecks::rectIn(w, top); }

} // namespace

class TestMainWindowPictures : public QObject
{
    Q_OBJECT
    QTranslator m_english;

private slots:
    void initTestCase()
    {
        QApplication::setStyle(QStringLiteral("windows"));
        gUseDesktopRect = 1;
        QVERIFY(m_english.load(QStringLiteral(":/Language/English.qm")));
    }

    void running_data();
    void running();
};

void TestMainWindowPictures::running_data()
{
    QTest::addColumn<bool>("english");
    QTest::addColumn<bool>("lowering");
    for (bool english : {false, true})
        for (bool lowering : {false, true})
            QTest::addRow("%s %s", english ? "English" : "Chinese", lowering ? "lowering" : "lifting") << english << lowering;
}

void TestMainWindowPictures::running()
{
    QFETCH(bool, english);
    QFETCH(bool, lowering);
    const double holeDepth = 20.0;
    const double startDepth = lowering ? 0.0 : holeDepth;

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    if (screenSize().width() < 1024)
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("8.4")));
    AppPaths::setProgramDir(dir.path());
    if (english) {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("English.language")));
        QCoreApplication::installTranslator(&m_english);
        gLanguage = 1;
        gKeyboardEnglish = 1;
    }
    RecordingCommands commands;
    // Speed 1000 moves the probe 0.2 m/s: a step every half second, so a loaded machine's slow
    // passes still find the probe within the window of each step.
    HoleShape hole;
    hole.depthM = holeDepth;
    SimulatedInstrument sim(hole, InstrumentWorld::Options(), startDepth);
    QVERIFY(sim.start());

    // The operator names the pile and acknowledges whatever else comes.
    DialogRunner::ScopedScript operatorScript([](QDialog *d) -> int {
        if (auto *kb = qobject_cast<keyboard *>(d))
            kb->findChild<QLineEdit *>(QStringLiteral("valueEdit"))->setText(QStringLiteral("PIC-1"));
        return 1;
    });
    CDlgMain *win = new CDlgMain;
    MainWindowEnd cleanup{win};
    gCtrlInfo.m_strLiftMode = MainRules::LiftModeText(MainRules::LiftMode::Wireless);   // as the settings store it, translated
    gCtrlInfo.SetSampleDown(lowering);
    gCtrlInfo.m_iHeightMode = lowering ? 1 : 0;   // the height display an operator who lowers keeps
    gCtrlInfo.m_fHoleDepth = float(holeDepth);
    gCtrlInfo.m_fPipeDepth = float(holeDepth);
    gCtrlInfo.m_iStep = 100;
    gCtrlInfo.m_bAutoRecord = true;
    gCtrlInfo.m_strProjectPath = QStringLiteral("PIC");
    PrepareWindowRun(win);
    ControlParam &c = CAppModel::Instance()->m_ctrlParam;
    win->show();
    QVERIFY(QTest::qWaitForWindowExposed(win));
    // Both links up (a winch command before the winch link is up is refused), the winch's depth read.
    QTRY_VERIFY_WITH_TIMEOUT(CAppModel::Instance()->m_winchCtrl.IsConnected(), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(std::fabs(c.fWinchDepth - float(startDepth)) < 0.01f, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(win->m_pQueryThread->IsLinked(), 30000);
    SettleLayouts();
    const QImage ready = win->grab().toImage();
    GeometryChecks::Options options;
    options.english = english;
    // The strip's arrow and the link read-out are push buttons that take no tap (no action of their
    // own); the winch panel's controls are among the rest.
    auto windowFailures = [&] {
        QList<QWidget *> targets = GeometryChecks::touchTargets(win, win);
        targets.removeOne(win->ui->infoFlagBtn);
        targets.removeOne(win->ui->strSampleTorState);
        QStringList out;
        for (const char *shown : {"BtnWindBack", "BtnWindStop", "BtnWindGo", "BtnEmergencyPullUp", "BtnWindSpeed",
                                  "BtnWinchVisable", "bTestInWater", "BtnNew", "BtnSample", "BtnFile"})
            if (!targets.contains(win->findChild<QWidget *>(QLatin1String(shown))))
                out << QStringLiteral("%1 not shown").arg(QLatin1String(shown));
        return out + GeometryChecks::checkTargets(targets, win, options) + GeometryChecks::checkLabelsAndTitles(win, options);
    };
    // The ready window (its captions 新存, 采样, 标定) before the test.
    const QStringList readyFailures = windowFailures();
    QVERIFY2(readyFailures.isEmpty(), qPrintable(readyFailures.join(QLatin1Char('\n'))));

    // New, then the winch moves the probe 3 m while the test records.
    win->on_BtnNew_clicked();
    QCOMPARE(GetRunState(), RUN_START);
    QTRY_VERIFY_WITH_TIMEOUT(RecordedSteps() >= 1, 30000);
    if (lowering)
        win->on_BtnWindGo_clicked();
    else
        win->on_BtnWindBack_clicked();
    QCOMPARE(int(c.nWindDir), lowering ? 1 : 2);
    QTRY_COMPARE_WITH_TIMEOUT(RunFamily(GetRunState()), RUN_AUTO, 30000);
    QTRY_VERIFY2_WITH_TIMEOUT(std::fabs(sim.world.probeDepthM() - startDepth) > 3.0,
                              qPrintable(QStringLiteral("run state %1, winch direction %2, probe at %3 m")
                                             .arg(GetRunState(), 0, 16).arg(int(c.nWindDir))
                                             .arg(sim.world.probeDepthM())),
                              120000);
    QCOMPARE(GetRunState() & RUN_SUB_MASK, 0u);   // no step missed
    // Control: the running test's section view shows rows the ready screen did not have.
    const QRect seg = rectIn(win->ui->ShowSeg, win);
    QImage picture;
    QTRY_VERIFY2_WITH_TIMEOUT(
        GeometryChecks::differingPixels(ready.copy(seg), (picture = win->grab().toImage()).copy(seg)) > 500,
        "the section view did not change", 30000);
    const QString folder = GeometryChecks::pictureFolder(QStringLiteral("mainwindow"));
    const QString name = QStringLiteral("running-%1-%2").arg(english ? "en" : "zh", lowering ? "lowering" : "lifting");
    QVERIFY(picture.save(folder + QLatin1Char('/') + name + QStringLiteral(".png")));
    win->on_BtnWindStop_clicked();

    // Each lane's read-outs stand whole inside their box, and the box inside its lane: the lines as
    // the painter lays them out (the Chinese glyphs from whatever font has them).
    CWaveShow *waves = win->ui->ShowWave;
    QStringList cut;
    int readOuts = 0;
    for (int k = 0; k < 5; ++k) {
        const int left =
            waves->m_plotRect.left() + k * waves->m_laneWidth + (k >= waves->m_splitLane ? waves->m_margin : 0);
        const QRect lane(QPoint(left, waves->m_frameTop), QPoint(left + waves->m_laneWidth, waves->m_frameBottom));
        for (int which : {0, 1}) {
            const QString text = waves->laneText(k, which);
            if (text.isEmpty())
                continue;
            ++readOuts;
            const QRect box = waves->laneTextBox(k, which);
            const int flags = Qt::AlignLeft | (which == 0 ? Qt::AlignTop : Qt::AlignBottom);
            const QRect lines = QFontMetrics(waves->laneFont()).boundingRect(box, flags, text);
            if (!box.contains(lines) || !lane.contains(lines))
                cut << QStringLiteral("lane %1 \"%2\": lines %3 in box %4, lane %5")
                           .arg(k)
                           .arg(text, GeometryChecks::describe(lines), GeometryChecks::describe(box),
                                GeometryChecks::describe(lane));
        }
    }
    QVERIFY(readOuts >= 8);   // two in each of the four lanes of the run
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));

    // Every control of the running window, the winch panel's among them.
    const QStringList failures = windowFailures();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    // The compact winch panel right under its title, edge to edge.
    if (win->ui->WinchCtrlWidget->findChild<QGridLayout *>(QStringLiteral("compactWinchGrid"))) {
        const QRect title = rectIn(win->ui->BtnWinchVisable, win);
        const QRect panel = rectIn(win->ui->WinchCtrlWidget, win);
        QVERIFY2(title.left() == panel.left() && title.right() == panel.right(),
                 qPrintable(QStringLiteral("title %1, panel %2").arg(GeometryChecks::describe(title),
                                                                     GeometryChecks::describe(panel))));
    }

    // The second command row (gains, delays, fixed mode), as 自动 shows it.
    QVERIFY(QMetaObject::invokeMethod(win, "on_BtnFix_clicked"));
    QCoreApplication::processEvents();
    QVERIFY(win->ui->btns_widget_2->isVisible());
    QVERIFY(win->grab().save(folder + QLatin1Char('/') + name + QStringLiteral("-second-row.png")));
    QList<QWidget *> second = GeometryChecks::touchTargets(win->ui->btns_widget_2, win);
    QVERIFY(second.size() >= 18);
    const QStringList secondFailures = GeometryChecks::checkTargets(second, win, options);
    QVERIFY(QMetaObject::invokeMethod(win, "on_BtnFix_clicked"));
    QVERIFY2(secondFailures.isEmpty(), qPrintable(secondFailures.join(QLatin1Char('\n'))));

    // The wave pane holds its lanes' read-outs clear of the zero line.
    QVERIFY2(win->ui->ShowWave->height() >= win->ui->ShowWave->MinimumPaneHeight(),
             qPrintable(QString::number(win->ui->ShowWave->height())));

    // A tap on the strip slides the file information out over the last lane only, its text whole.
    QLabel *info = win->ui->label_curDataInfo;
    QRect infoRect;
    bool infoWhole = false;
    QString infoNeeds;
    QImage infoPicture;
    const QSize paneBefore = win->ui->ShowWave->size();
    QSize paneWithInfo;
    // Measured once the box has slid all the way out (the window slides it in again a while later).
    QTimer slidOut;
    slidOut.setInterval(5);
    connect(&slidOut, &QTimer::timeout, win, [&] {
        if (!info->isVisible() || info->width() < info->maximumWidth())
            return;
        slidOut.stop();
        paneWithInfo = win->ui->ShowWave->size();
        infoRect = info->isVisible() ? rectIn(info, win) : QRect();
        infoWhole = info->sizeHint().width() <= info->width() && info->sizeHint().height() <= info->height();
        infoNeeds = QStringLiteral("needs %1x%2, has %3x%4").arg(info->sizeHint().width())
                        .arg(info->sizeHint().height()).arg(info->width()).arg(info->height());
        infoPicture = win->grab().toImage();
    });
    slidOut.start();
    // The operator taps the strip's arrow (through the window, as a finger's tap arrives).
    const QPoint arrow = rectIn(win->ui->infoFlagBtn, win).center();
    QTest::mouseClick(win->windowHandle(), Qt::LeftButton, Qt::NoModifier, arrow);
    QTRY_VERIFY_WITH_TIMEOUT(!infoPicture.isNull(), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(info->isHidden(), 10000);
    QVERIFY(infoPicture.save(folder + QLatin1Char('/') + name + QStringLiteral("-info.png")));
    const QRect wave = rectIn(win->ui->ShowWave, win);
    const int lastLaneLeft = wave.left() + win->ui->ShowWave->m_laneEdges[5] - win->ui->ShowWave->m_laneWidth;
    QVERIFY2(!infoRect.isEmpty() && wave.contains(infoRect) && infoRect.left() >= lastLaneLeft,
             qPrintable(QStringLiteral("%1 over the lanes from %2").arg(GeometryChecks::describe(infoRect)).arg(lastLaneLeft)));
    QVERIFY2(infoWhole, qPrintable(infoNeeds + QLatin1Char(' ') + info->text()));
    QCOMPARE(paneWithInfo, paneBefore);   // the box lies over the pane, the panes keep their sizes

    if (english)
        QCoreApplication::removeTranslator(&m_english);
    gLanguage = 0;
    gKeyboardEnglish = 0;
}

QTEST_MAIN(TestMainWindowPictures)
#include "tst_mainwindow_pictures.moc"
