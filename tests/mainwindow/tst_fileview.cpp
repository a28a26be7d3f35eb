// A saved file shown in the main window as the operator meets it: a fresh process, no run before,
// the file (written by the program's own writer from a lift or a lowering through a whole hole)
// opened through the window's Open, and the section view's pixels as the screen gets them (the
// widget's grab), on the screen this process runs on. Also the wet/dry caption while a file is shown
// and after it is closed, and the unit's version in the box under the probe picture. One case a
// process (the device model and its links live for the process).
#include "acquisition/AppModel.h"
#include "acquisition/RunState.h"
#include "core/AppPaths.h"
#include "core/CtrlInfo.h"
#include "core/Globals.h"
#include "core/LiveSettings.h"
#include "core/SampleDataList.h"
#include "datafiles/PileFileWriter.h"
#include "fakes/RecordingCommands.h"
#include "mainwindow/DlgMain.h"
#include "mainwindow/DlgMainRules.h"
#include "mainwindow/views/SegShow.h"
#include "testflow/SimulatedInstrument.h"
#include "ui_DlgMain.h"
#include "ui_common/GeometryChecks.h"

#include <QDir>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <cmath>
#include <memory>
#include <vector>

namespace {

QSize screenSize() { return QGuiApplication::primaryScreen()->geometry().size(); }

// A run through the hole as the acquisition leaves it in the lists: one step every 0.1 m from the
// start depth (the bottom for a lift, the top for a lowering), four sections, an echo in every wave.
void fillRun(CCtrlInfo &info, float holeM, int steps, bool lowering, float speed = 1.5f)
{
    info.m_fHoleDepth = holeM;
    info.m_fPipeDepth = holeM;
    info.m_iStep = 100;
    info.SetSampleDown(lowering);
    for (int s = 0; s < 5; ++s)
        info.ctrlProInfo[s].bUse = info.ctrlProInfo[s].bShow = s < 4;
    const int waveLen = info.m_iWaveLen;
    DeleteSampleLists(gSampleData, kSectionCount);
    DeleteSampleLists(gOrgSampleData, kSectionCount);
    std::vector<quint16> wave(static_cast<size_t>(waveLen));
    for (int s = 0; s < kSectionCount; ++s) {
        gSampleData[s] = new CSampleDataList;
        gSampleData[s]->SetSampleLen(waveLen);
        for (int j = 0; j < steps; ++j) {
            const int echo = waveLen / 4 + (j * 7 + s * 13) % (waveLen / 8);
            for (int i = 0; i < waveLen; ++i) {
                const int d = i - echo;
                const double a = d >= 0 && d < 80 ? 1500.0 * std::exp(-d / 30.0) * std::sin(d * 0.6) : 0.0;
                wave[size_t(i)] = quint16(2048 + int(a));
            }
            const float depth = lowering ? 0.1f * float(j + 1) : holeM - 0.1f * float(j);
            gSampleData[s]->AddWaveNode(wave.data(), depth, 0.0f, 10.0f, 100.0f, waveLen);
            SampleNode *n = gSampleData[s]->GetCurNode();
            n->ArrivalIndex = echo;
            n->PeakIndex = echo + 3;
            n->Velocity = speed;
            n->Distance = 500 + j;
        }
    }
}

// The save after a run: the run's lists written by the program's writer into path, then cleared
// as at a fresh start.
bool saveRun(const QString &path, float holeM, int steps, bool lowering, float speed = 1.5f)
{
    CCtrlInfo info;
    fillRun(info, holeM, steps, lowering, speed);
    const bool saved = PileFile::Save(info, path, true, nullptr, false, 0);
    DeleteSampleLists(gSampleData, kSectionCount);
    DeleteSampleLists(gOrgSampleData, kSectionCount);
    DeleteSampleLists(gFileSampleData, kSectionCount);
    return saved;
}

// A main window as the program's start makes it, against the simulated unit and winch (faults
// of the unit set before open()); its workers end before the fakes go.
struct FreshWindow {
    HoleShape hole;
    SimulatedInstrument sim{hole, InstrumentWorld::Options(), 0.0};
    RecordingCommands commands;
    DialogRunner::ScopedScript acknowledge{[](QDialog *) { return 1; }};
    CDlgMain *win = nullptr;
    std::unique_ptr<MainWindowEnd> end;

    // The window, shown; null when a fake cannot listen.
    CDlgMain *open()
    {
        if (!sim.start())
            return nullptr;
        win = new CDlgMain;
        end.reset(new MainWindowEnd{win});
        win->show();
        return QTest::qWaitForWindowExposed(win) ? win : nullptr;
    }
};

} // namespace

class TestFileView : public QObject
{
    Q_OBJECT
    QTranslator m_english;
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        gUseDesktopRect = 1;
        QVERIFY(m_dir.isValid());
        if (screenSize().width() < 1024)
            QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("8.4")));
        AppPaths::setProgramDir(m_dir.path());
        QVERIFY(m_english.load(QStringLiteral(":/Language/English.qm")));
    }

    void sectionRowsOfASavedFile_data();
    void sectionRowsOfASavedFile();
    void mediumCaption_data();
    void mediumCaption();
    void versionBox_data();
    void versionBox();
};

void TestFileView::sectionRowsOfASavedFile_data()
{
    QTest::addColumn<float>("holeM");
    QTest::addColumn<int>("steps");
    QTest::addColumn<bool>("lowering");
    QTest::addColumn<bool>("english");
    QTest::newRow("lift 20 m") << 20.0f << 200 << false << false;
    QTest::newRow("lowering 20 m") << 20.0f << 200 << true << false;
    QTest::newRow("lift 10 m 40 steps") << 10.0f << 40 << false << false;
    QTest::newRow("lift 20 m English") << 20.0f << 200 << false << true;
}

void TestFileView::sectionRowsOfASavedFile()
{
    QFETCH(float, holeM);
    QFETCH(int, steps);
    QFETCH(bool, lowering);
    QFETCH(bool, english);
    if (english) {
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("English.language")));
        QCoreApplication::installTranslator(&m_english);
        gLanguage = 1;
    }
    // The file, written as the save after a run writes it, from a record like the operator's.
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("P")));
    const QString path = m_dir.filePath(QStringLiteral("P/R1.LMO"));
    QVERIFY(saveRun(path, holeM, steps, lowering));
    FreshWindow fresh;
    CDlgMain *win = fresh.open();
    QVERIFY(win);
    QTRY_VERIFY_WITH_TIMEOUT(win->m_pQueryThread->IsLinked(), 30000);
    CSegShow *seg = win->ui->ShowSeg;
    // The section view of the fresh start: its picture built at least once.
    QTRY_VERIFY_WITH_TIMEOUT(seg->rebuildCount() > 0, 30000);
    const QImage before = seg->grab().toImage();

    win->OpenFile(path);
    QCOMPARE(GetRunState(), RUN_FILE_OPEN);
    // The file's steps cover this share of the hole's rows (the image shows the whole hole).
    const QRect plot = seg->m_segPlotRect.adjusted(1, 1, -1, -1);
    const int covered = int(plot.height() * std::min(1.0f, 0.1f * float(steps) / holeM));
    QImage shown;
    const auto rowsShown = [&] {
        shown = seg->grab().toImage();
        return GeometryChecks::differingRows(before, shown, plot);
    };
    (void)QTest::qWaitFor([&] { return rowsShown() > covered * 8 / 10; }, 20000);
    const QString folder = GeometryChecks::pictureFolder(QStringLiteral("mainwindow"));
    const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
    shown.save(folder + QStringLiteral("/file-view-%1.png").arg(tag));
    QVERIFY2(rowsShown() > covered * 8 / 10, qPrintable(QStringLiteral("%1 of %2 rows changed, the steps cover %3")
                                                            .arg(rowsShown()).arg(plot.height()).arg(covered)));
    win->CloseFile();
    if (english) {
        QCoreApplication::removeTranslator(&m_english);
        gLanguage = 0;
    }
}

// The wet/dry button names the medium of the record in force: the shown file's (told by the sound
// speed its steps were taken with, the file keeps no medium of its own) while it is shown, the
// operator's once it is closed, whatever was pressed in between; the adjustment dialog and the
// parameter file agree with it.
void TestFileView::mediumCaption_data()
{
    QTest::addColumn<bool>("operatorWet");
    QTest::addColumn<bool>("fileWet");
    for (bool op : {false, true})
        for (bool file : {false, true})
            QTest::addRow("operator %s, file %s", op ? "wet" : "dry", file ? "wet" : "dry") << op << file;
}

void TestFileView::mediumCaption()
{
    QFETCH(bool, operatorWet);
    QFETCH(bool, fileWet);
    const auto caption = [](bool wet) { return wet ? CDlgMain::tr("湿孔(&K)") : CDlgMain::tr("干孔(&K)"); };
    const auto speed = [](bool wet) { return wet ? MainRules::kWetSpeed : MainRules::kDrySpeed; };
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("M")));
    const QString name = QString::fromLatin1(QTest::currentDataTag()).remove(QLatin1Char(' ')).remove(QLatin1Char(','));
    const QString path = m_dir.filePath(QStringLiteral("M/W%1.LMO").arg(name));
    QVERIFY(saveRun(path, 10.0f, 30, false, speed(fileWet)));
    FreshWindow fresh;
    CDlgMain *win = fresh.open();
    QVERIFY(win);
    QPushButton *button = win->ui->bTestInWater;
    // The operator's setting: pressed into the wanted medium, as the operator sets it.
    if (gCtrlInfo.m_bInWater != operatorWet)
        button->click();
    QCOMPARE(gCtrlInfo.m_bInWater, operatorWet);
    QCOMPARE(button->text(), caption(operatorWet));

    win->OpenFile(path);
    QCOMPARE(GetRunState(), RUN_FILE_OPEN);
    QCOMPARE(gCtrlInfo.m_bInWater, fileWet);
    QCOMPARE(button->text(), caption(fileWet));
    button->click();
    QCOMPARE(gCtrlInfo.m_bInWater, !fileWet);
    QCOMPARE(button->text(), caption(!fileWet));
    win->CloseFile();
    QVERIFY(GetRunState() != RUN_FILE_OPEN);
    QCOMPARE(gCtrlInfo.m_bInWater, operatorWet);
    QCOMPARE(button->text(), caption(operatorWet));
    CCtrlInfo saved;
    saved.LoadParaFile();
    QCOMPARE(saved.m_bInWater, operatorWet);
    // The adjustment dialog opened next shows the same medium.
    int shownWet = -1;
    {
        DialogRunner::ScopedScript look([&](QDialog *d) {
            if (auto *wet = d->findChild<QRadioButton *>(QStringLiteral("bTestInWater")))
                shownWet = wet->isChecked() ? 1 : 0;
            return 0;
        });
        QVERIFY(QMetaObject::invokeMethod(win, "on_BtnAdjust_clicked"));
    }
    QCOMPARE(shownWet, operatorWet ? 1 : 0);
    QCOMPARE(button->text(), caption(operatorWet));
}

// The box under the probe picture shows the unit's version whenever the unit has given one, not
// only at the moments the link comes or goes: a unit that answers its first version request late,
// and one that reports another version while the link stays up.
void TestFileView::versionBox_data()
{
    QTest::addColumn<int>("lateAnswers");
    QTest::newRow("version at once") << 0;
    QTest::newRow("version after the link") << 1;
}

void TestFileView::versionBox()
{
    QFETCH(int, lateAnswers);
    FreshWindow fresh;
    if (lateAnswers > 0)
        fresh.sim.unit.setFault('A', UnitFault::Delay, 500, lateAnswers);
    CDlgMain *win = fresh.open();
    QVERIFY(win);
    QTRY_VERIFY_WITH_TIMEOUT(win->m_pQueryThread->IsLinked(), 30000);
    QPushButton *box = win->ui->strSampleTorState;
    QTRY_COMPARE_WITH_TIMEOUT(box->text(), QStringLiteral("V1.0.24011"), 10000);
    int linkChanges = 0;
    connect(win->m_pQueryThread, &QueryThread::ConnectStateChanged, this, [&] { ++linkChanges; });
    fresh.sim.unit.setVersion("24012");
    QTRY_COMPARE_WITH_TIMEOUT(box->text(), QStringLiteral("V1.0.24012"), 10000);
    QCOMPARE(linkChanges, 0);
}

QTEST_MAIN(TestFileView)
#include "tst_fileview.moc"
