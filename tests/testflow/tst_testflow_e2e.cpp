// Whole tests, end to end, offscreen: the main window with its real acquisition thread and winch
// link against the simulated acquisition unit and winch on loopback. The operator names the pile and
// the winch moves the probe through the hole sampled every 100 mm: a lift of a 20 m hole in which the
// probe jumps past several steps once (a missed point: the winch stops, the operator lowers it back
// and lifts again), a lift of a 20.05 m hole, a lift ended by the operator half way, a run taken
// while lowering, a lift from a unit that sends the four-wave form (read without a setting), and a
// lift in which the unit's wave answers become unreadable half way (the window stops the winch and
// says so, and the steps taken before are saved). The saved bytes of the data file and of its
// first-received copy are checked by a parser of this test (not the project's reader): the declared
// step count, the records per section and each record's depth. Half way the operator stops the winch
// and the live section picture is probed line by line: the hole has a washed-out layer whose echoes
// stand apart, so its band must lie at the rows of its depths, every depth passed is drawn and none
// not yet reached. The files and pictures are left under the build's test-output folder. Shorter
// runs while lowering: an emergency lift to the top (with and without a missed point pending) whose
// recorded steps are offered and saved whole, and a test started paused and resumed past its first
// step.
#include "acquisition/AppModel.h"
#include "acquisition/RunState.h"
#include "acquisition/engine/QueryThread.h"
#include "core/AppPaths.h"
#include "core/CtrlInfo.h"
#include "core/Globals.h"
#include "core/PeerAddress.h"
#include "core/SampleDataList.h"
#include "datafiles/PileFileReader.h"
#include "datafiles/PileFileWriter.h"
#include "datafiles/ui/DlgSaveMsg.h"
#include "fakes/FakeAcquisitionUnit.h"
#include "fakes/FakeWinch.h"
#include "fakes/InstrumentWorld.h"
#include "SimulatedInstrument.h"
#include "fakes/RecordingCommands.h"
#include "mainwindow/DlgMain.h"
#include "mainwindow/views/SegShow.h"
#include "mainwindow/views/ViewGeometry.h"
#include "ui_common/DialogRunner.h"
#include "ui_common/TipView.h"
#include "ui_common/keyboard/keyboard.h"
#include "ui_DlgMain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProgressBar>
#include <QtEndian>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>

namespace {
InstrumentWorld::Options FastWinch()
{
    InstrumentWorld::Options o;
    o.mmPerSecondPerSpeedUnit = 0.5;   // speed 1000 lifts 0.5 m/s
    return o;
}

// The washed-out layer: its wall stands 400 mm farther out, clear of the bulge and the neck.
constexpr double kCavityTopM = 10.0, kCavityBottomM = 11.5;

HoleShape Hole(double depthM)
{
    HoleShape h;
    h.depthM = depthM;
    h.cavityTopM = kCavityTopM;
    h.cavityBottomM = kCavityBottomM;
    h.cavityMm = 400.0;
    return h;
}

// The live section picture read line by line over its plot: how many pixels of a line carry a
// colour of the picture's palette (a drawn row) and where the wall echo of the first lane (X)
// lies, as the median x of its strongest cells (-1 where it has none; the transmit's ring-down
// next to the probe is strong too where the wall echo is weak, but narrow).
struct SectionLines {
    QRect plot;
    QVector<int> drawn;
    QVector<double> echoX;
};

SectionLines ReadSectionPicture(const QImage &img, const CSegShow &view)
{
    QHash<QRgb, int> palette;
    const auto &table = ViewGeometry::colourTable();
    for (int i = 0; i < int(table.size()); ++i)
        palette.insert(table[size_t(i)] | 0xFF000000u, i);
    SectionLines out;
    out.plot = view.m_segPlotRect & img.rect();
    const int laneFrom = ViewGeometry::laneLeft(view.m_segMargin, 0, view.m_segLaneWidth, view.m_segSplit) + 2;
    const int laneTo = laneFrom + view.m_segLaneWidth - 4;
    for (int y = out.plot.top(); y <= out.plot.bottom(); ++y) {
        int drawn = 0;
        QVector<int> strong;
        for (int x = out.plot.left(); x <= out.plot.right(); ++x) {
            const auto it = palette.constFind(img.pixel(x, y) | 0xFF000000u);
            if (it == palette.constEnd())
                continue;
            ++drawn;
            if (x >= laneFrom && x <= laneTo && it.value() >= 240)
                strong << x;
        }
        out.drawn << drawn;
        out.echoX << (strong.isEmpty() ? -1.0 : double(strong.at(strong.size() / 2)));
    }
    return out;
}

// The depths (m) of the counted steps of a list, in list order.
QList<double> StepDepths(const CSampleDataList *list)
{
    QList<double> depths;
    if (!list)
        return depths;
    int k = 0;
    for (const SampleNode *n = list->HeadNode; n && k < list->SampleTotal; n = n->Next, ++k)
        depths << double(n->Depth);
    return depths;
}

float F32At(const QByteArray &b, qint64 at)
{
    const quint32 bits = qFromLittleEndian<quint32>(b.constData() + at);
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}
qint32 I32At(const QByteArray &b, qint64 at) { return qFromLittleEndian<qint32>(b.constData() + at); }

// A saved data file as its bytes say: the step count of its test-data section, and per section (in
// file order) the depth of each record. The layout is the container's: offset table at 40, entry 11
// the test data; sections in use at 741; at the test data n, the record size, then the records, each
// starting with its section code and its depth.
struct SavedFile {
    QString error;
    qint32 n = 0;
    int inUse = 0;
    qint64 records = 0;
    QList<int> codes;               // section codes in file order
    QList<QList<double>> depths;    // per code above, the records' depths in file order
};

SavedFile ParseSaved(const QString &path)
{
    SavedFile f;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        f.error = QStringLiteral("cannot open");
        return f;
    }
    const QByteArray b = file.readAll();
    if (b.size() < 956 || !b.startsWith("VOK-LM-")) {
        f.error = QStringLiteral("no complete header");
        return f;
    }
    const qint32 data = I32At(b, 40 + 4 * 11);
    f.inUse = quint8(b.at(741));
    if (data != 948) {
        f.error = QStringLiteral("test data at %1").arg(data);
        return f;
    }
    f.n = I32At(b, data);
    const qint32 rec = I32At(b, data + 4);
    const qint64 body = b.size() - (data + 8);
    if (rec <= 73 || body % rec != 0) {
        f.error = QStringLiteral("%1 bytes of records are not whole records of %2").arg(body).arg(rec);
        return f;
    }
    f.records = body / rec;
    for (qint64 k = 0; k < f.records; ++k) {
        const qint64 at = data + 8 + k * rec;
        const int code = quint8(b.at(at));
        if (f.codes.isEmpty() || f.codes.last() != code) {
            f.codes << code;
            f.depths << QList<double>();
        }
        f.depths.last() << double(F32At(b, at + 1));
    }
    return f;
}

// Where a run's files are left for inspection after the suite.
QString OutputFolder(const QString &row)
{
    const QString base = qEnvironmentVariable("PILE_TEST_OUTPUT");
    if (base.isEmpty())
        return QString();
    QString name = row;
    name.replace(QLatin1Char(' '), QLatin1Char('-'));
    const QString dir = base + QStringLiteral("/testflow-e2e/") + name;
    // A run's earlier leavings (the picture taken half way) stay; only an older run's go.
    static QSet<QString> cleared;
    if (!cleared.contains(dir)) {
        cleared.insert(dir);
        QDir(dir).removeRecursively();
    }
    QDir().mkpath(dir);
    return dir;
}
// The operator of the whole tests: names the pile, answers every question and notice with OK and
// saves at the prompt; keeps what every dialog said, what the lists held when the prompt came up
// and the most steps they counted while the files were written.
struct SavingOperator {
    QString pile;
    QStringList shown, texts;
    int savePrompts = 0;
    QList<double> atPrompt;
    int mostWhileSaving = 0;
    explicit SavingOperator(const QString &pileName) : pile(pileName) {}
    DialogRunner::ScopedScript script{[this](QDialog *d) -> int {
        const QString cls = QString::fromLatin1(d->metaObject()->className());
        shown << cls;
        for (QLabel *l : d->findChildren<QLabel *>())
            texts << l->text();
        if (auto *tip = qobject_cast<TipView *>(d))
            texts << tip->m_strTip;
        if (auto *kb = qobject_cast<keyboard *>(d)) {
            kb->findChild<QLineEdit *>(QStringLiteral("valueEdit"))->setText(pile);
            return 1;
        }
        if (cls == QLatin1String("CDlgSaveMsg")) {
            ++savePrompts;
            {
                SampleListsLocker lock;
                atPrompt = StepDepths(gSampleData[0]);
            }
            QObject::connect(d->findChild<QProgressBar *>(QStringLiteral("pBarProgress")),
                             &QProgressBar::valueChanged, d, [this] {
                                 SampleListsLocker lock;
                                 for (const CSampleDataList *l : gSampleData)
                                     if (l)
                                         mostWhileSaving = std::max<int>(mostWhileSaving, l->SampleTotal);
                             });
            d->setResult(0);
            d->findChild<QPushButton *>(QStringLiteral("BtnSave"))->click();
            return d->result();
        }
        return 1;
    }};
};

} // namespace

class TestFlowEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void wholeTest_data();
    void wholeTest();
    void emergencyLift_data();
    void emergencyLift();
    void missedPointAtAPausedStart();
};

void TestFlowEndToEnd::wholeTest_data()
{
    QTest::addColumn<double>("holeDepth");
    QTest::addColumn<bool>("lowering");
    QTest::addColumn<bool>("missedPoint");
    QTest::addColumn<double>("endAt");   // depth at which the operator ends the run; < 0: at its end
    QTest::addColumn<double>("probeAt"); // depth past which the section picture is probed; < 0: not
    QTest::addColumn<bool>("fourWave");  // the unit sends the four-wave form
    QTest::addColumn<bool>("unreadable"); // at endAt the unit's wave answers become unreadable
    QTest::newRow("lift 20 m with a missed point") << 20.0 << false << true << -1.0 << -1.0 << false << false;
    QTest::newRow("lift 20.05 m") << 20.05 << false << false << -1.0 << 6.0 << false << false;
    QTest::newRow("lift ended half way") << 20.0 << false << false << 10.0 << -1.0 << false << false;
    QTest::newRow("lowering 20 m") << 20.0 << true << false << -1.0 << 14.0 << false << false;
    QTest::newRow("lift 20 m four-wave") << 20.0 << false << false << -1.0 << -1.0 << true << false;
    QTest::newRow("lift with answers unreadable half way") << 20.0 << false << false << 12.0 << -1.0 << false << true;
}

void TestFlowEndToEnd::wholeTest()
{
    QFETCH(double, holeDepth);
    QFETCH(bool, lowering);
    QFETCH(bool, missedPoint);
    QFETCH(double, endAt);
    QFETCH(double, probeAt);
    QFETCH(bool, fourWave);
    QFETCH(bool, unreadable);
    const double startDepth = lowering ? 0.0 : holeDepth;

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    AppPaths::setProgramDir(dir.path());
    RecordingCommands commands;
    // Time runs for the simulated probe and drums.
    SimulatedInstrument sim(Hole(holeDepth), FastWinch(), startDepth);
    QVERIFY(sim.start());
    sim.unit.setFourWaveForm(fourWave);
    InstrumentWorld &world = sim.world;

    // The operator: names the pile, saves at the end, acknowledges every notice (their texts kept).
    SavingOperator op(QStringLiteral("E2E-P1"));
    const QStringList &shown = op.shown;
    const int &savePrompts = op.savePrompts;
    const QList<double> &atPrompt = op.atPrompt;
    const int &mostWhileSaving = op.mostWhileSaving;
    const QStringList &notices = op.texts;

    // The unit's wave requests counted when the thread first reports them unreadable (written in the
    // thread, which the window's end stops).
    std::atomic<int> requestsWhenTold{-1};
    gUseDesktopRect = 1;   // as start-up sets it: the window fills the screen
    CDlgMain *win = new CDlgMain;
    MainWindowEnd cleanup{win};
    gCtrlInfo.m_strLiftMode = QStringLiteral("无线自动提升");
    gCtrlInfo.m_iSampleDown = lowering ? 1 : 0;
    gCtrlInfo.m_iHeightMode = lowering ? 1 : 0;   // the height display an operator who lowers keeps
    gCtrlInfo.m_fHoleDepth = float(holeDepth);
    gCtrlInfo.m_fPipeDepth = float(holeDepth);
    gCtrlInfo.m_iStep = 100;
    gCtrlInfo.m_bAutoRecord = true;
    gCtrlInfo.m_strProjectPath = QStringLiteral("E2E");
    gCtrlInfo.m_strHoleName = QStringLiteral("P");
    PrepareWindowRun(win);
    ControlParam &c = CAppModel::Instance()->m_ctrlParam;
    win->show();
    QVERIFY(QTest::qWaitForWindowExposed(win));

    // The winch reports the probe where the run starts.
    QTRY_VERIFY_WITH_TIMEOUT(std::fabs(c.fWinchDepth - float(startDepth)) < 0.01f, 15000);
    QTRY_VERIFY_WITH_TIMEOUT(win->m_pQueryThread->IsLinked(), 15000);

    // New: the pile name, then the depth-stepped test runs and takes its first step.
    win->on_BtnNew_clicked();
    QCOMPARE(shown.value(0), QStringLiteral("keyboard"));
    const QString dataFile = gCtrlInfo.m_strDataFile;
    QCOMPARE(dataFile, gCtrlInfo.m_strDataRoot + QStringLiteral("/E2E/E2E-P1.LMO"));
    QCOMPARE(GetRunState(), RUN_START);
    QTRY_VERIFY_WITH_TIMEOUT(RecordedSteps() >= 1, 30000);

    // The winch moves the probe and recording goes step by step.
    if (lowering) {
        win->on_BtnWindGo_clicked();
        QCOMPARE(int(c.nWindDir), 1);
    } else {
        win->on_BtnWindBack_clicked();
        QCOMPARE(int(c.nWindDir), 2);
    }
    QTRY_COMPARE_WITH_TIMEOUT(RunFamily(GetRunState()), RUN_AUTO, 15000);

    if (missedPoint) {
        // Half way up the probe jumps 1.5 m (more than the automatic mode fills): a missed point.
        QTRY_VERIFY_WITH_TIMEOUT(world.probeDepthM() < 10.0, 180000);
        world.placeProbe(world.probeDepthM() - 1.5);
        QTRY_VERIFY_WITH_TIMEOUT(!win->ui->LeakInfoWidget->isHidden(), 15000);
        QCOMPARE(GetRunState() & RUN_SUB_MASK, RUN_SUB_LEAK);
        QTRY_COMPARE_WITH_TIMEOUT(int(c.nWindDir), 0, 30000);   // the window stopped the winch

        // The operator lowers the probe back to the missed step, then lifts again.
        win->on_BtnWindGo_clicked();
        QTRY_VERIFY_WITH_TIMEOUT(win->ui->LeakInfoWidget->isHidden(), 30000);
        win->on_BtnWindStop_clicked();
        QCOMPARE(GetRunState(), RUN_AUTO);
        win->on_BtnWindBack_clicked();
    }

    if (probeAt >= 0.0) {
        // Past the layer the operator stops the winch; once the probe rests and the picture has
        // been rebuilt, it is read line by line.
        QTRY_VERIFY_WITH_TIMEOUT(lowering ? world.probeDepthM() > probeAt : world.probeDepthM() < probeAt, 180000);
        win->on_BtnWindStop_clicked();
        QTRY_COMPARE_WITH_TIMEOUT(world.winchDirection(), 0, 30000);
        // The program has the depth where the probe rests, and passes of the acquisition thread
        // have taken it since: a step that was due is stored.
        QTRY_VERIFY_WITH_TIMEOUT(std::fabs(c.fWinchDepth - CAppModel::EncoderDepth(world.encoder(1), gCtrlInfo.wheelD,
                                                                                  gCtrlInfo.m_fCableD)) < 0.002f,
                                 15000);
        const int passes = sim.unit.requestCount('S');
        QTRY_VERIFY_WITH_TIMEOUT(sim.unit.requestCount('S') >= passes + 3, 15000);
        const double reached = world.probeDepthM();
        int steps = 0;
        {
            SampleListsLocker lock;
            steps = gSampleData[0]->SampleTotal;
        }
        CSegShow &view = *win->ui->ShowSeg;
        // The picture is rebuilt after new rows or a paint (as an expose brings): one asked for now
        // holds every row stored.
        const int rebuilt = view.rebuildCount();
        view.RepaintNow();
        QTRY_VERIFY_WITH_TIMEOUT(view.rebuildCount() > rebuilt, 15000);
        const QImage picture = view.shownPicture();
        {
            SampleListsLocker lock;
            QCOMPARE(gSampleData[0]->SampleTotal, steps);   // nothing was added while it was drawn
        }
        QVERIFY(std::fabs(world.probeDepthM() - reached) < 1e-6);   // the probe rested
        QVERIFY(!picture.isNull());
        const QString out = OutputFolder(QString::fromLatin1(QTest::currentDataTag()));
        if (!out.isEmpty())
            picture.save(out + QStringLiteral("/section-picture.png"));

        // The plot holds the whole hole, its mouth at the top and the start depth at the bottom.
        const SectionLines lines = ReadSectionPicture(picture, view);
        const double D = gCtrlInfo.m_fPipeDepth;
        const QRect plot = lines.plot;
        const double rowM = 0.1;
        QVERIFY2(plot.height() > 2 * int(D / rowM), qPrintable(QString::number(plot.height())));
        auto depthOf = [&](int line) { return (line + 0.5) / plot.height() * D; };
        const auto where = [&](int line) {
            return QStringLiteral("line %1 (%2 m), probe at %3 m").arg(plot.top() + line).arg(depthOf(line), 0, 'f', 2)
                .arg(reached, 0, 'f', 2);
        };
        // Every depth the probe passed is drawn, none it has not reached; a margin of three rows
        // at each end of the run.
        const double margin = 3 * rowM;
        const double passedFrom = lowering ? 0.0 : reached, passedTo = lowering ? reached : D;
        int drawnLines = 0, blankLines = 0;
        for (int i = 0; i < lines.drawn.size(); ++i) {
            const double d = depthOf(i);
            if (d > passedFrom + margin && d < passedTo - margin) {
                QVERIFY2(lines.drawn.at(i) > plot.width() / 2, qPrintable(where(i) + QStringLiteral(": not drawn")));
                ++drawnLines;
            } else if (d < passedFrom - margin || d > passedTo + margin) {
                QVERIFY2(lines.drawn.at(i) == 0, qPrintable(where(i) + QStringLiteral(": drawn, not reached")));
                ++blankLines;
            }
        }
        QVERIFY(drawnLines > plot.height() / 4 && blankLines > plot.height() / 4);

        // The layer's band: its echoes stand apart from those of the metre above and below it, at
        // its own depths only (a quarter metre left at each edge for the row's height).
        QVector<double> beside;
        for (int i = 0; i < lines.echoX.size(); ++i) {
            const double d = depthOf(i);
            if ((d > kCavityTopM - 1.0 && d < kCavityTopM - 0.25) || (d > kCavityBottomM + 0.25 && d < kCavityBottomM + 1.0)) {
                QVERIFY2(lines.echoX.at(i) >= 0.0, qPrintable(where(i) + QStringLiteral(": no echo")));
                beside << lines.echoX.at(i);
            }
        }
        QVERIFY(beside.size() > 10);
        std::sort(beside.begin(), beside.end());
        const double wall = beside.at(beside.size() / 2);
        // 400 mm of the lane's distance scale, in pixels.
        const double shift = 400.0 / gCtrlInfo.m_fSegScale * view.m_segLaneWidth;
        int bandLines = 0;
        for (int i = 0; i < lines.echoX.size(); ++i) {
            const double d = depthOf(i);
            const double off = std::fabs(lines.echoX.at(i) - wall);
            if (d > kCavityTopM + 0.25 && d < kCavityBottomM - 0.25) {
                QVERIFY2(lines.echoX.at(i) >= 0.0 && off > 0.6 * shift,
                         qPrintable(where(i) + QStringLiteral(": echo %1 px from the wall beside the layer").arg(off)));
                ++bandLines;
            } else if ((d > kCavityTopM - 1.0 && d < kCavityTopM - 0.25) || (d > kCavityBottomM + 0.25 && d < kCavityBottomM + 1.0)) {
                QVERIFY2(off < 0.25 * shift, qPrintable(where(i) + QStringLiteral(": echo %1 px off").arg(off)));
            }
        }
        QVERIFY(bandLines > 5);

        // The operator drives on.
        if (lowering)
            win->on_BtnWindGo_clicked();
        else
            win->on_BtnWindBack_clicked();
    }

    if (endAt >= 0.0) {
        // The operator ends the test half way with 测试完成 and saves it.
        QTRY_VERIFY_WITH_TIMEOUT(world.probeDepthM() < endAt, 180000);
        if (unreadable) {
            // From here on every wave answer of the unit arrives short. Within the thread's bound
            // of failed requests the window stops the winch and says why; what was stored stays.
            QObject::connect(win->m_pQueryThread, &QueryThread::SampleAnswersUnreadable, win->m_pQueryThread,
                             [&](int) {
                                 int none = -1;
                                 requestsWhenTold.compare_exchange_strong(none, sim.unit.requestCount('S'));
                             },
                             Qt::DirectConnection);
            const int stepsBefore = RecordedSteps();
            sim.unit.setFault('S', UnitFault::Short);
            // Counted after the fault is set: every request counted from here on fails.
            const int requestsBefore = sim.unit.requestCount('S');
            const QString told = CDlgMain::tr("采集器的应答无法读取，绞车已停止。\n已采集的测点仍保留，可按【测试完成】保存。");
            QTRY_VERIFY_WITH_TIMEOUT(notices.contains(told), 60000);
            QVERIFY2(requestsWhenTold - requestsBefore <= QueryThread::kUnreadableLimit,
                     qPrintable(QString::number(requestsWhenTold - requestsBefore)));
            QCOMPARE(int(c.nWindDir), 0);
            QTRY_COMPARE_WITH_TIMEOUT(world.winchDirection(), 0, 15000);
            QVERIFY(RecordedSteps() >= stepsBefore);
            QCOMPARE(notices.count(told), 1);
        }
        win->on_BtnNew_clicked();
        QTRY_VERIFY_WITH_TIMEOUT(savePrompts == 1, 15000);
    } else {
        // At the end of the hole the run ends: the window stops the winch and the save prompt saves.
        QTRY_VERIFY_WITH_TIMEOUT(savePrompts == 1, 240000);
        QTRY_COMPARE_WITH_TIMEOUT(GetRunState(), 0xF0000004u, 15000);
        QCOMPARE(int(c.nWindDir), 0);
    }
    qInfo() << "dialogs" << shown;
    QCOMPARE(savePrompts, 1);

    // The steps the run should hold, in the order of the files (deepest first): heights 0, 100, ...
    // mm from where the run starts, the last one at the hole's end.
    QList<double> expected;
    const int D = int(std::lround(holeDepth * 1000.0));
    for (int h = 0;; h += 100) {
        const int hh = std::min(h, D);
        expected << (lowering ? hh : D - hh) / 1000.0;
        if (hh == D)
            break;
    }
    if (lowering)
        std::reverse(expected.begin(), expected.end());
    if (endAt >= 0.0) {
        // Ended early: the steps taken up to the prompt, each once, none made up.
        QVERIFY2(atPrompt.size() > 20 && atPrompt.size() < expected.size() - 20,
                 qPrintable(QString::number(atPrompt.size())));
        expected = expected.mid(0, atPrompt.size());
    }
    QCOMPARE(atPrompt.size(), expected.size());
    QVERIFY2(mostWhileSaving <= atPrompt.size(), qPrintable(QString::number(mostWhileSaving)));

    // Both files, as their bytes say.
    const QString copyFile = PileFile::CopyFileName(dataFile);
    const QString out = OutputFolder(QString::fromLatin1(QTest::currentDataTag()));
    for (const QString &path : {dataFile, copyFile, CAppModel::WinchLogPath(dataFile)})
        if (!out.isEmpty() && QFile::exists(path))
            QFile::copy(path, out + QLatin1Char('/') + QFileInfo(path).fileName());
    for (const QString &path : {dataFile, copyFile}) {
        const SavedFile f = ParseSaved(path);
        const QString what = QFileInfo(path).fileName();
        QVERIFY2(f.error.isEmpty(), qPrintable(what + QStringLiteral(": ") + f.error));
        QVERIFY(f.inUse >= 1);
        QCOMPARE(f.codes.size(), f.inUse);
        QCOMPARE(f.records, qint64(f.n) * f.inUse);
        QVERIFY2(f.n == qint32(expected.size()),
                 qPrintable(QStringLiteral("%1 declares %2 steps, the run took %3").arg(what).arg(f.n).arg(expected.size())));
        for (int s = 0; s < f.codes.size(); ++s) {
            const QList<double> &got = f.depths.at(s);
            QVERIFY2(got.size() == expected.size(),
                     qPrintable(QStringLiteral("%1 section %2: %3 records").arg(what).arg(f.codes.at(s)).arg(got.size())));
            for (int k = 0; k < got.size(); ++k)
                QVERIFY2(std::fabs(got.at(k) - expected.at(k)) < 0.002,
                         qPrintable(QStringLiteral("%1 section %2: record %3 at %4 m, expected %5 m")
                                        .arg(what).arg(f.codes.at(s)).arg(k).arg(got.at(k)).arg(expected.at(k))));
        }
    }

    // The project's reader gives the same steps and a hole summary of real steps only.
    {
        CCtrlInfo info(gCtrlInfo);
        QVERIFY(ReadPileFile(info, dataFile, nullptr));
        SampleListsLocker lock;
        QCOMPARE(gSampleData[0]->SampleTotal, int(expected.size()));
        QVERIFY2(info.m_fMinD > 1500.0f, qPrintable(QString::number(info.m_fMinD)));
    }

    // The winch log beside the data file: its header, then one line per sample answer.
    QFile log(CAppModel::WinchLogPath(dataFile));
    QVERIFY(log.open(QIODevice::ReadOnly | QIODevice::Text));
    const QList<QByteArray> lines = log.readAll().split('\n');
    QCOMPARE(QString::fromLatin1(lines.value(0) + '\n'), CAppModel::WinchLogHeader());
    QVERIFY2(lines.size() > 20, qPrintable(QString::number(lines.size())));
}

// A 20 m hole sampled while lowering from its mouth, every 100 mm, the wireless winch driving: the
// program folder, the simulated instrument, the operator and the main window, shown and linked.
struct LoweringRun {
    QTemporaryDir dir;
    RecordingCommands commands;
    SimulatedInstrument sim{Hole(20.0), FastWinch(), 0.0};
    SavingOperator op{QStringLiteral("E2E-S1")};
    CDlgMain *win = nullptr;
    std::unique_ptr<MainWindowEnd> end;

    // False when a fake cannot listen or a link does not come up.
    bool open()
    {
        if (!dir.isValid())
            return false;
        AppPaths::setProgramDir(dir.path());
        if (!sim.start())
            return false;
        gUseDesktopRect = 1;
        win = new CDlgMain;
        end.reset(new MainWindowEnd{win});
        gCtrlInfo.m_strLiftMode = QStringLiteral("无线自动提升");
        gCtrlInfo.m_iSampleDown = 1;
        gCtrlInfo.m_iHeightMode = 1;
        gCtrlInfo.m_fHoleDepth = 20.0f;
        gCtrlInfo.m_fPipeDepth = 20.0f;
        gCtrlInfo.m_iStep = 100;
        gCtrlInfo.m_bAutoRecord = true;
        gCtrlInfo.m_strProjectPath = QStringLiteral("E2E");
        gCtrlInfo.m_strHoleName = QStringLiteral("P");
        PrepareWindowRun(win);
        win->show();
        const ControlParam &c = CAppModel::Instance()->m_ctrlParam;
        return QTest::qWaitForWindowExposed(win)
               && QTest::qWaitFor([] { return CAppModel::Instance()->m_winchCtrl.IsConnected(); }, 15000)
               && QTest::qWaitFor([&c] { return std::fabs(c.fWinchDepth) < 0.01f; }, 15000)
               && QTest::qWaitFor([this] { return win->m_pQueryThread->IsLinked(); }, 15000);
    }
};

// Lowering with sampling on, the operator pulls the probe up with the emergency lift: the winch
// lifts fast to the top and stops there, and what was recorded on the way down is offered for saving
// and saved whole (the recording pauses when the lift starts, so the probe coming back up drops no
// step). Also with the emergency lift taken while a missed point is pending: the window stopped the
// winch and told the operator what to do, the operator chose to pull the probe out instead.
void TestFlowEndToEnd::emergencyLift_data()
{
    QTest::addColumn<bool>("missedPoint");
    QTest::newRow("lowering") << false;
    QTest::newRow("during a missed point") << true;
}

void TestFlowEndToEnd::emergencyLift()
{
    QFETCH(bool, missedPoint);
    constexpr double kLiftAtM = 5.9;
    LoweringRun run;
    QVERIFY(run.open());
    InstrumentWorld &world = run.sim.world;
    const SavingOperator &op = run.op;
    CDlgMain *win = run.win;
    ControlParam &c = CAppModel::Instance()->m_ctrlParam;

    win->on_BtnNew_clicked();
    const QString dataFile = gCtrlInfo.m_strDataFile;
    QCOMPARE(GetRunState(), RUN_START);
    QTRY_VERIFY_WITH_TIMEOUT(RecordedSteps() >= 1, 30000);
    win->on_BtnWindGo_clicked();
    QTRY_COMPARE_WITH_TIMEOUT(RunFamily(GetRunState()), RUN_AUTO, 15000);

    double deepest = kLiftAtM;   // about the deepest step the run can hold before the lift
    if (missedPoint) {
        // The probe jumps 1.5 m down past its steps: a missed point; the window stops the winch.
        QTRY_VERIFY_WITH_TIMEOUT(world.probeDepthM() > 4.0, 180000);
        world.placeProbe(world.probeDepthM() + 1.5);
        QTRY_VERIFY_WITH_TIMEOUT(!win->ui->LeakInfoWidget->isHidden(), 15000);
        QCOMPARE(GetRunState() & RUN_SUB_MASK, RUN_SUB_LEAK);
        QTRY_COMPARE_WITH_TIMEOUT(int(c.nWindDir), 0, 30000);
        deepest = 4.0 + 0.3;
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(world.probeDepthM() > kLiftAtM, 180000);
    }
    const int recorded = RecordedSteps();
    QVERIFY2(recorded > int(deepest * 10) - 5, qPrintable(QString::number(recorded)));

    // 紧急提升 → 确定: the winch lifts fast to the top and stops there by itself.
    win->on_BtnEmergencyPullUp_clicked();
    QVERIFY(c.bEmergencyUp);
    QCOMPARE(int(c.nWindDir), 2);
    QTRY_VERIFY_WITH_TIMEOUT(op.savePrompts == 1, 120000);
    qInfo() << "dialogs" << op.shown;
    QVERIFY(op.texts.contains(QStringLiteral("探头已经到顶,自动停止")));
    QVERIFY(world.probeDepthM() < 0.05);
    QCOMPARE(int(c.nWindDir), 0);
    QTRY_COMPARE_WITH_TIMEOUT(GetRunState(), 0xF0000004u, 15000);

    // The prompt offered every step taken on the way down, each once, in depth order from 0.
    const QList<double> &steps = op.atPrompt;
    QVERIFY2(steps.size() >= recorded, qPrintable(QStringLiteral("%1 of %2").arg(steps.size()).arg(recorded)));
    QVERIFY2(steps.size() <= int(deepest * 10) + 6, qPrintable(QString::number(steps.size())));
    for (int k = 0; k < steps.size(); ++k)
        QVERIFY2(std::fabs(steps.at(k) - 0.1 * k) < 0.002,
                 qPrintable(QStringLiteral("step %1 at %2 m").arg(k).arg(steps.at(k))));
    // The files hold them, deepest first, as their bytes say.
    QList<double> expected = steps;
    std::reverse(expected.begin(), expected.end());
    for (const QString &path : {dataFile, PileFile::CopyFileName(dataFile)}) {
        const SavedFile f = ParseSaved(path);
        const QString what = QFileInfo(path).fileName();
        QVERIFY2(f.error.isEmpty(), qPrintable(what + QStringLiteral(": ") + f.error));
        QVERIFY(f.inUse >= 1);
        QCOMPARE(f.codes.size(), f.inUse);
        QCOMPARE(f.n, qint32(expected.size()));
        QCOMPARE(f.records, qint64(f.n) * f.inUse);
        for (int s = 0; s < f.codes.size(); ++s) {
            const QList<double> &got = f.depths.at(s);
            QCOMPARE(got.size(), expected.size());
            for (int k = 0; k < got.size(); ++k)
                QVERIFY2(std::fabs(got.at(k) - expected.at(k)) < 0.002,
                         qPrintable(QStringLiteral("%1 section %2: record %3 at %4 m, expected %5 m")
                                        .arg(what).arg(f.codes.at(s)).arg(k).arg(got.at(k)).arg(expected.at(k))));
        }
    }
}

// A test started paused while the winch lowers the probe, then resumed: the probe is already past
// its first steps, a missed point. The window stops the winch and the missed-point panel says what
// to do; the operator does it (lifts back to the missed height, lowers again) and recording goes on
// from the missed step.
void TestFlowEndToEnd::missedPointAtAPausedStart()
{
    LoweringRun run;
    QVERIFY(run.open());
    InstrumentWorld &world = run.sim.world;
    const SavingOperator &op = run.op;
    CDlgMain *win = run.win;
    ControlParam &c = CAppModel::Instance()->m_ctrlParam;

    // Free-running, paused; the winch lowers; New from the paused state starts the test paused.
    win->on_BtnSample_clicked();
    QCOMPARE(GetRunState(), RUN_PREVIEW);
    win->on_BtnSample_clicked();
    QCOMPARE(GetRunState(), RUN_PREVIEW | RUN_SUB_PAUSED);
    win->on_BtnWindGo_clicked();
    QCOMPARE(int(c.nWindDir), 1);
    win->on_BtnNew_clicked();
    QCOMPARE(GetRunState(), RUN_START | RUN_SUB_PAUSED);
    QTRY_VERIFY_WITH_TIMEOUT(world.probeDepthM() > 1.0, 60000);

    // Resumed with the probe past its first steps: the winch stops and the panel says what to do.
    win->on_BtnSample_clicked();
    QTRY_VERIFY_WITH_TIMEOUT(!win->ui->LeakInfoWidget->isHidden(), 30000);
    QCOMPARE(RunFamily(GetRunState()), RUN_AUTO);
    QTRY_COMPARE_WITH_TIMEOUT(int(c.nWindDir), 0, 15000);
    QTRY_COMPARE_WITH_TIMEOUT(world.winchDirection(), 0, 15000);
    const QLabel *advice = win->ui->LeakInfoWidget->findChild<QLabel *>(QStringLiteral("LeakAdvice"));
    QVERIFY(advice && advice->isVisible());
    QCOMPARE(advice->text(), QStringLiteral("请提升探头回到漏点高度，补采后再继续下放"));

    // The operator lifts the probe back to the missed height, where the panel goes, and lowers
    // again: the steps follow on from the missed one.
    const int before = RecordedSteps();
    win->on_BtnWindBack_clicked();
    QTRY_VERIFY2_WITH_TIMEOUT(win->ui->LeakInfoWidget->isHidden(),
                              qPrintable(QStringLiteral("probe %1 m, start %2 m, winch %3, state %4, shown %5")
                                             .arg(world.probeDepthM()).arg(c.fStartDepth).arg(int(c.nWindDir))
                                             .arg(GetRunState(), 0, 16).arg(op.shown.join(','))),
                              60000);
    win->on_BtnWindStop_clicked();
    QCOMPARE(GetRunState(), RUN_AUTO);
    win->on_BtnWindGo_clicked();
    QTRY_VERIFY_WITH_TIMEOUT(RecordedSteps() >= before + 10, 60000);
    win->on_BtnWindStop_clicked();
    const QList<double> steps = [] {
        SampleListsLocker lock;
        return StepDepths(gSampleData[0]);
    }();
    for (int k = 0; k < steps.size(); ++k)
        QVERIFY2(std::fabs(steps.at(k) - 0.1 * k) < 0.002,
                 qPrintable(QStringLiteral("step %1 at %2 m").arg(k).arg(steps.at(k))));
    qInfo() << "dialogs" << op.shown;
}

QTEST_MAIN(TestFlowEndToEnd)
#include "tst_testflow_e2e.moc"
