// The main window against the fake acquisition unit and winch on loopback: construction reaches the
// idle word, the caption and enable tables applied to the real buttons, the posted events, the gain
// buttons, the object names and promoted classes, the depth label, quit, and screenshots.
#include "acquisition/AppModel.h"
#include "acquisition/RunState.h"
#include "acquisition/SampleProtocol.h"
#include "acquisition/engine/LoopFlags.h"
#include "acquisition/engine/AcqStep.h"
#include "acquisition/engine/QueryThread.h"
#include "core/AppPaths.h"
#include "core/CtrlInfo.h"
#include "core/Globals.h"
#include "core/PeerAddress.h"
#include "core/SampleDataList.h"
#include "datafiles/PileFileWriter.h"
#include "datafiles/RunFixture.h"
#include "fakes/FakeAcquisitionUnit.h"
#include "fakes/FakeWinch.h"
#include "fakes/RecordingCommands.h"
#include "mainwindow/DlgMain.h"
#include "mainwindow/DlgMainRules.h"
#include "mainwindow/RunStatePresentation.h"
#include "mainwindow/views/SegShow.h"
#include "mainwindow/views/TimeAxis.h"
#include "mainwindow/views/WaveShow.h"
#include "ui_DlgMain.h"
#include "upload/UploadWorkers.h"
#include "ui_common/DialogRunner.h"
#include "ui_common/GeometryChecks.h"
#include "ui_common/TipView.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {
QStringList capturedWarnings;
QtMessageHandler previousHandler = nullptr;
void collect(QtMsgType type, const QMessageLogContext &ctx, const QString &msg)
{
    if (type == QtWarningMsg)
        capturedWarnings << msg;
    if (previousHandler)
        previousHandler(type, ctx, msg);
}
} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    FakeAcquisitionUnit m_unit;
    FakeWinch m_winch;
    std::unique_ptr<CDlgMain> m_window;
    std::unique_ptr<RecordingCommands> m_commands;

    CDlgMain *window() { return m_window.get(); }
    Ui::Dialog *ui() { return m_window->ui; }

private slots:
    void initTestCase()
    {
        AppPaths::setProgramDir(m_dir.path());
        QVERIFY(m_unit.listen());
        QVERIFY(m_winch.listen());
        PeerAddress::setOverride(Peer::UnitHost, "127.0.0.1");
        PeerAddress::setOverride(Peer::UnitPort, QString::number(m_unit.commandPort()));
        PeerAddress::setOverride(Peer::UnitProgramPort, QString::number(m_unit.programPort()));
        PeerAddress::setOverride(Peer::WinchHost, "127.0.0.1");
        PeerAddress::setOverride(Peer::WinchPort, QString::number(m_winch.port()));
        m_commands.reset(new RecordingCommands);
        gStyle = qEnvironmentVariableIntValue("PILE_TEST_THEME");
        gUseDesktopRect = 1;   // as start-up sets it
        capturedWarnings.clear();
        previousHandler = qInstallMessageHandler(collect);
        m_window.reset(new CDlgMain(nullptr));
        qInstallMessageHandler(previousHandler);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }
    void cleanupTestCase()
    {
        if (m_window) {
            m_window->Shutdown();
            m_window.reset();
        }
        m_commands.reset();
        AppPaths::setProgramDir(QString());
    }

    void constructionReachesTheIdleWord()
    {
        QCOMPARE(GetRunState(), 0xF0000004u);
        QCOMPARE(pMain, window());
        QCOMPARE(gCtrlInfo.m_iSendType, 2);
        // The thread polls the unit while paused.
        QVERIFY(m_unit.waitForRequests('H', 1, 5000) || m_unit.requestCount('A') + m_unit.requestCount('P') > 0);
        QVERIFY(window()->windowTitle().startsWith(CDlgMain::tr("VOK-ZEP-veroridevu") + "-V 2.1.240719"));
    }

    // The upload addresses store the position of their platform in this list as the transfer code.
    void uploadPlatformNamesInTransferCodeOrder()
    {
        const QStringList expected = {QStringLiteral("VOK"),   QStringLiteral("广西"), QStringLiteral("南京"),
                                      QStringLiteral("安徽"),  QStringLiteral("河北"), QStringLiteral("山西"),
                                      QStringLiteral("Quorvel")};
        QCOMPARE(gPlatformRegions, expected);
    }

    // A saved file opened right after start (nothing acquired yet) shows its own waves in every
    // lane in use and fills its section picture, whatever the digital-filter flag it was taken with.
    void savedFileShowsItsWaves_data()
    {
        QTest::addColumn<bool>("filter");
        QTest::newRow("filter on") << true;
        QTest::newRow("filter off") << false;
    }
    void savedFileShowsItsWaves()
    {
        QFETCH(bool, filter);
        CWaveShow *wave = ui()->ShowWave;
        CSegShow *seg = ui()->ShowSeg;
        // The views as right after start: no lists filled, the section picture rebuilt without rows.
        window()->InitSampleDataList(gCtrlInfo.m_iWaveLen);
        const int rebuilt = seg->rebuildCount();
        seg->Refresh(true);
        QVERIFY(QTest::qWaitFor([&] { return seg->rebuildCount() > rebuilt; }, 30000));
        const QImage emptyWave = wave->grab().toImage();
        const QImage emptySeg = seg->grab().toImage();
        const CCtrlInfo live = gCtrlInfo;
        CCtrlInfo info = gCtrlInfo;
        info.m_bDigitalFilter = filter;
        info.m_fHoleDepth = 10.0f;
        info.m_iSampleDown = 0;   // lifted from 10 m in steps of 0.1 m, as the fixture's depths fall
        info.m_fPipeDepth = 10.0f;
        info.m_iStep = 100;
        RunFixture::makeRun(info, {true, true, true, true, false}, 40, info.m_iWaveLen);
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("FV"))));
        const QString path = m_dir.filePath(QStringLiteral("FV/F1.LMO"));
        QVERIFY(PileFile::Save(info, path, true, nullptr, false, 0));
        window()->InitSampleDataList(live.m_iWaveLen);   // back to the lists of a fresh start

        window()->OpenFile(path);
        const auto closeFile = qScopeGuard([&] { window()->CloseFile(); });
        QCOMPARE(GetRunState(), 0xF4000000u);
        // Rows with pixels that differ from the empty view's: a trace spreads over many, a flat
        // line (a wave of nothing) over one or two.
        const auto changed = GeometryChecks::differingRows;
        QImage shown;
        const int lanes = 4;
        const auto laneRect = [&](int k) {
            const int left = wave->m_plotRect.left() + k * wave->m_laneWidth + (k >= wave->m_splitLane ? wave->m_margin : 0);
            // The band between the read-outs above and below the trace.
            return QRect(left + 2, wave->height() * 3 / 10, wave->m_laneWidth - 4, wave->height() * 3 / 10);
        };
        const auto everyLaneDrawn = [&] {
            shown = wave->grab().toImage();
            for (int k = 0; k < lanes; ++k)
                if (changed(shown, emptyWave, laneRect(k)) < laneRect(k).height() / 4)
                    return false;
            return true;
        };
        // The section view as painted (the panels over it included): its rows of 6.1 to 10 m fill
        // two fifths of the plot.
        QImage section;
        const auto sectionDrawn = [&] {
            section = seg->grab().toImage();
            return changed(section, emptySeg, seg->m_segPlotRect) > seg->m_segPlotRect.height() / 4;
        };
        // Whatever the wait ends with, the pictures are saved and the checks below say what is missing.
        (void)QTest::qWaitFor([&] { return everyLaneDrawn() && sectionDrawn(); }, 30000);
        const QString out = qEnvironmentVariable("PILE_TEST_OUTPUT");
        if (!out.isEmpty() && QDir().mkpath(out + "/mainwindow")) {
            const QString name = QString("%1/mainwindow/file-view-%2x%3-%4-%5.png").arg(out).arg(window()->width())
                                     .arg(window()->height()).arg(filter ? "filter" : "plain");
            shown.save(name.arg(QStringLiteral("wave")));
            section.save(name.arg(QStringLiteral("section")));
        }
        QVERIFY2(everyLaneDrawn(), qPrintable(QStringLiteral("lanes %1 wide").arg(wave->m_laneWidth)));
        QVERIFY(sectionDrawn());
    }

    void connectSlotsByNameWarnsAboutNothing()
    {
        for (const QString &w : capturedWarnings)
            QVERIFY2(!w.contains("connectSlotsByName"), qPrintable(w));
    }

    void objectNamesAndPromotedClasses()
    {
        QVERIFY(window()->findChild<CTimeAxis *>("TimeAxis"));
        QVERIFY(window()->findChild<CWaveShow *>("ShowWave"));
        QVERIFY(window()->findChild<CSegShow *>("ShowSeg"));
        QVERIFY(window()->findChild<QWidget *>("ProbeStateWgt"));
        QCOMPARE(QString(window()->findChild<QWidget *>("ProbeStateWgt")->metaObject()->className()), QString("ProbeStateView"));
        const QStringList names = {
            "label_curDataInfo", "PBBattery", "infoFlagBtn", "infoLabel", "label_curDepth", "BtnWinchVisable",
            "label_upload_msg", "LeftStateWgt", "bTestInWater", "BtnWindInfo", "strSampleTorState", "LeakInfoWidget",
            "label", "LeakHeight", "label_2", "CurHeight", "WinchCtrlWidget", "strWinchDistance", "BtnWindBack",
            "BtnWindLeft", "BtnWindStop", "BtnWindAll", "BtnWindGo", "BtnWindRight", "BtnEmergencyPullUp",
            "BtnWindSpeed", "BtnWindSpeed_2", "BtnWindClear", "strWinchVersion", "BtnPre", "BtnNext",
            "btns_widget_1", "BtnSet", "BtnSample", "BtnMove", "BtnNew", "BtnModal", "BtnAdjust", "BtnCalibrate",
            "BtnFix", "BtnAnalysis", "BtnFile", "BtnQuit", "btns_widget_2", "BtnFix2", "BtnQuit_2", "widget_Del",
            "BtnOpen", "BtnWheelAmend", "PBSpeed"};
        for (const QString &n : names)
            QVERIFY2(window()->findChild<QWidget *>(n), qPrintable(n));
        for (int s = 1; s <= 6; ++s)
            for (const char *k : {"BtnDelay%1A", "BtnDelay%1B", "BtnGain%1A", "BtnGain%1B"})
                QVERIFY(window()->findChild<QPushButton *>(QString::fromLatin1(k).arg(s)));
        // The progress bar now belongs to the window itself.
        QCOMPARE(ui()->PBSpeed->parentWidget(), static_cast<QWidget *>(window()));
        QVERIFY(!ui()->widget_Del->isVisible());
        QVERIFY(!ui()->btns_widget_2->isVisible());
        QVERIFY(ui()->btns_widget_1->isVisible());
    }

    void buttonsFollowTheRunState_data()
    {
        QTest::addColumn<quint32>("word");
        for (quint32 w : {0xF0000004u, 0xF4000000u, 0xF6000000u, 0xF6000004u, 0xF7000000u, 0xF7000004u, 0xFA000000u,
                          0xFA000001u, 0xFA000004u, 0xFC000000u, 0xFC000001u, 0xFC000004u, 0xABCD0000u, 0xABFF0000u,
                          0xFC000002u, 0xF5000000u})
            QTest::newRow(qPrintable(QString::number(w, 16))) << w;
    }
    void buttonsFollowTheRunState()
    {
        QFETCH(quint32, word);
        using namespace RunStatePresentation;
        // A known starting point, then the word under test.
        SetRunState(0xF0000004u);
        window()->SetBtnEnableByState(0xF0000004u);
        window()->SetBtnTextByState(0xF0000004u);
        QPushButton *btns[12] = {ui()->BtnSet, ui()->BtnSample, ui()->BtnNew, ui()->BtnModal, ui()->BtnAdjust,
                                 ui()->BtnFix, ui()->BtnPre, ui()->BtnNext, nullptr, ui()->BtnAnalysis,
                                 ui()->BtnFile, ui()->BtnMove};
        bool before[12];
        for (int i = 0; i < 12; ++i)
            before[i] = btns[i] && btns[i]->isEnabled();
        const QString captionsBefore[4] = {ui()->BtnNew->text(), ui()->BtnSample->text(), ui()->BtnMove->text(),
                                           ui()->BtnFix->text()};
        SetRunState(word);
        QCoreApplication::postEvent(window(), new QEvent(QEvent::Type(1004)));
        QCoreApplication::sendPostedEvents(window());
        window()->SetBtnTextByState(word);
        const std::optional<Enables> e = EnablesFor(word);
        if (!e) {
            for (int i = 0; i < 12; ++i)
                if (btns[i])
                    QCOMPARE(btns[i]->isEnabled(), before[i]);
        } else {
            const bool want[12] = {e->set, e->sample, e->save, e->modal, true, e->fixAuto, e->pre, e->next,
                                   false, e->analysis, e->file, e->move};
            for (int i = 0; i < 12; ++i) {
                if (!btns[i])
                    continue;
                bool w = want[i];
                if ((i == 6 || i == 7) && (gCtrlInfo.m_iDisplayMode == 2 || gCtrlInfo.m_iDisplayMode == 3))
                    w = false;
                QCOMPARE(btns[i]->isEnabled(), w);
            }
            QCOMPARE(ui()->BtnQuit->isEnabled(), e->file);
        }
        const Captions c = CaptionsFor(word);
        const std::optional<const char *> caps[4] = {c.newText, c.sample, c.move, c.fix};
        const QPushButton *cb[4] = {ui()->BtnNew, ui()->BtnSample, ui()->BtnMove, ui()->BtnFix};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(cb[i]->text(), caps[i] ? CDlgMain::tr(*caps[i]) : captionsBefore[i]);
        // The calibration button follows the captions.
        QCOMPARE(ui()->BtnCalibrate->isVisibleTo(window()),
                 ui()->BtnNew->text() == CDlgMain::tr("新存(&N)") && ui()->BtnNew->isEnabled());
    }

    void imageModesHidePaging()
    {
        gCtrlInfo.m_iDisplayMode = 2;
        window()->SetBtnEnableByState(0xFA000004u);
        QVERIFY(!ui()->BtnPre->isVisibleTo(window()));
        QVERIFY(!ui()->BtnPre->isEnabled());
        gCtrlInfo.m_iDisplayMode = 0;
        window()->SetBtnEnableByState(0xFA000004u);
        QVERIFY(ui()->BtnPre->isVisibleTo(window()));
        QVERIFY(ui()->BtnPre->isEnabled());
        gCtrlInfo.m_iDisplayMode = 2;
        SetRunState(0xF0000004u);
        window()->SetBtnEnableByState(0xF0000004u);
    }

    void progressAndResetEvents()
    {
        gProgressValue = 70;
        QCoreApplication::postEvent(window(), new QEvent(QEvent::Type(1005)));
        QCoreApplication::sendPostedEvents(window());
        QCOMPARE(ui()->PBSpeed->value(), 7);
        QVERIFY(ui()->PBSpeed->styleSheet().contains("#FFFF00"));
        ui()->ShowWave->m_bCursorMode = true;
        ui()->ShowSeg->m_bPickEnabled = true;
        ui()->ShowSeg->m_CurLastIndex = 40;
        QCoreApplication::postEvent(window(), new QEvent(QEvent::Type(1007)));
        QCoreApplication::sendPostedEvents(window());
        QCOMPARE(gProgressValue.load(), 0);
        QCOMPARE(ui()->PBSpeed->value(), 0);
        QVERIFY(ui()->PBSpeed->styleSheet().contains("#00FF00"));
        QVERIFY(!ui()->ShowWave->m_bCursorMode);
        QVERIFY(!ui()->ShowSeg->m_bPickEnabled);
        QCOMPARE(ui()->ShowSeg->m_CurLastIndex, 0);
    }

    void gainButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("section");
        QTest::addColumn<int>("gain");
        QTest::addColumn<int>("after");
        QTest::addColumn<bool>("saved");
        QTest::newRow("X up 20") << "BtnGain1A" << 0 << 20 << 40 << true;
        QTest::newRow("X' down 2000") << "BtnGain2B" << 1 << 2000 << 800 << true;
        QTest::newRow("Y up at 8000") << "BtnGain3A" << 2 << 8000 << 8000 << false;
        QTest::newRow("Y' down at 1") << "BtnGain4B" << 3 << 1 << 1 << false;
        QTest::newRow("X up, not in the table") << "BtnGain1A" << 0 << 3 << 3 << true;
    }
    void gainButtons()
    {
        QFETCH(QString, button);
        QFETCH(int, section);
        QFETCH(int, gain);
        QFETCH(int, after);
        QFETCH(bool, saved);
        gCtrlInfo.ctrlProInfo[section].gain = gain;
        BuildSampleParam();
        const QByteArray paramBefore = QByteArray(reinterpret_cast<const char *>(&gSampleParam), sizeof(SampleParam));
        QFile::remove(CCtrlInfo::GetParaFilePath());
        ui()->btns_widget_2->show();
        QMetaObject::invokeMethod(window()->findChild<QPushButton *>(button), "click");
        QCOMPARE(gCtrlInfo.ctrlProInfo[section].gain, after);
        QCOMPARE(QFile::exists(CCtrlInfo::GetParaFilePath()), saved);
        if (saved)
            QCOMPARE(gCtrlInfoBak.ctrlProInfo[section].gain, after);
        const QByteArray paramAfter(reinterpret_cast<const char *>(&gSampleParam), sizeof(SampleParam));
        if (!saved)
            QCOMPARE(paramAfter, paramBefore);
        // A step reaches the parameter block the next Sample sends.
        if (after != gain)
            QVERIFY(paramAfter != paramBefore);
        ui()->btns_widget_2->hide();
    }

    void delayButtonsStayInRange()
    {
        for (int i = 0; i < 6; ++i)
            QMetaObject::invokeMethod(ui()->BtnDelay1A, "click");
        QCOMPARE(gEnhanceLevel[0].load(), 5);
        for (int i = 0; i < 7; ++i)
            QMetaObject::invokeMethod(ui()->BtnDelay1B, "click");
        QCOMPARE(gEnhanceLevel[0].load(), 0);
    }

    void fixButtonsSwapTheRows()
    {
        SetRunState(0xFA000000u);
        window()->SetBtnEnableByState(0xFA000000u);
        QMetaObject::invokeMethod(ui()->BtnFix, "click");
        QVERIFY(ui()->btns_widget_2->isVisible());
        QVERIFY(!ui()->btns_widget_1->isVisible());
        QMetaObject::invokeMethod(ui()->BtnFix2, "click");
        QVERIFY(ui()->btns_widget_1->isVisible());
        QVERIFY(!ui()->btns_widget_2->isVisible());
        QVERIFY(!ui()->widget_Del->isVisible());
        SetRunState(0xF0000004u);
        window()->SetBtnEnableByState(0xF0000004u);
    }

    void wetDryToggleTwiceRestores()
    {
        const bool wet = gCtrlInfo.m_bInWater;
        gCtrlInfo.m_fMudSpeed = 1.2f;
        QMetaObject::invokeMethod(ui()->bTestInWater, "click");
        QCOMPARE(gCtrlInfo.m_bInWater, !wet);
        QMetaObject::invokeMethod(ui()->bTestInWater, "click");
        QCOMPARE(gCtrlInfo.m_bInWater, wet);
        QCOMPARE(gCtrlInfo.m_fMudSpeed, wet ? 1.58f : 0.348f);
        QCOMPARE(ui()->bTestInWater->text(), wet ? CDlgMain::tr("湿孔(&K)") : CDlgMain::tr("干孔(&K)"));
    }

    void depthLabel_data()
    {
        QTest::addColumn<bool>("linked");
        QTest::addColumn<int>("sampleDown");
        QTest::addColumn<bool>("showDepth");
        QTest::addColumn<QString>("text");
        QTest::newRow("depth") << true << 1 << true << "深度20.00米";
        QTest::newRow("lowering ignores the length view") << true << 1 << false << "深度20.00米";
        QTest::newRow("measured length") << true << 0 << false << "已测0.00米";
        QTest::newRow("link down") << false << 1 << true << "采集已断开";
    }
    void depthLabel()
    {
        QFETCH(bool, linked);
        QFETCH(int, sampleDown);
        QFETCH(bool, showDepth);
        QFETCH(QString, text);
        if (linked)
            QTRY_VERIFY_WITH_TIMEOUT(window()->m_pQueryThread->IsLinked(), 30000);
        else
            for (char c : QByteArray("FACBPXHS"))
                m_unit.setFault(c, UnitFault::Silent);
        if (!linked)
            QTRY_VERIFY_WITH_TIMEOUT(!window()->m_pQueryThread->IsLinked(), 15000);
        gCtrlInfo.m_fHoleDepth = 20.0f;
        gCtrlInfo.m_iSampleDown = sampleDown;
        window()->m_bShowDepth = showDepth;
        window()->UpdateStatusLabel();
        QCOMPARE(ui()->label_curDepth->text(), text);
        window()->m_bShowDepth = true;
        m_unit.clearFaults();
    }

    // Wave answers reported unreadable: a moving winch stops and the operator is told; once told,
    // a standing winch is not told again; an emergency lift goes on untold.
    void unreadableAnswers_data()
    {
        const int n = QueryThread::kUnreadableLimit;
        QTest::addColumn<int>("dir");
        QTest::addColumn<bool>("emergency");
        QTest::addColumn<int>("failures");
        QTest::addColumn<bool>("told");
        QTest::addColumn<int>("dirAfter");
        QTest::newRow("lifting") << 2 << false << n << true << 0;
        QTest::newRow("lowering, a later report") << 1 << false << 2 * n << true << 0;
        QTest::newRow("standing, first report") << 0 << false << n << true << 0;
        QTest::newRow("standing, a later report") << 0 << false << 2 * n << false << 0;
        QTest::newRow("emergency lift") << 2 << true << n << false << 2;
    }
    void unreadableAnswers()
    {
        QFETCH(int, dir);
        QFETCH(bool, emergency);
        QFETCH(int, failures);
        QFETCH(bool, told);
        QFETCH(int, dirAfter);
        ControlParam &c = CAppModel::Instance()->m_ctrlParam;
        auto restore = qScopeGuard([this] { window()->on_BtnWindStop_clicked(); });
        c.nWindDir = dir;
        c.bEmergencyUp = emergency;
        const QString text = CDlgMain::tr("采集器的应答无法读取，绞车已停止。\n已采集的测点仍保留，可按【测试完成】保存。");
        QList<bool> notices;   // per dialog shown: whether it carried the text
        {
            DialogRunner::ScopedScript script([&](QDialog *d) {
                bool has = false;
                for (QLabel *l : d->findChildren<QLabel *>())
                    has = has || l->text() == text;
                notices << has;
                return 1;
            });
            window()->OnSampleAnswersUnreadable(failures);
        }
        QCOMPARE(notices, told ? QList<bool>{true} : QList<bool>());
        QCOMPARE(int(c.nWindDir), dirAfter);
        QCOMPARE(bool(c.bEmergencyUp), emergency);
    }

    // While the acquisition holds the lists longer than the label waits, the label keeps the depth it
    // showed last instead of falling back to the pile length.
    void depthLabelWhileTheListsAreBusy()
    {
        QTRY_VERIFY_WITH_TIMEOUT(window()->m_pQueryThread->IsLinked(), 30000);
        const CCtrlInfo saved = gCtrlInfo;
        auto restore = qScopeGuard([&] {
            gCtrlInfo = saved;
            window()->InitSampleDataList(gCtrlInfo.m_iWaveLen);
        });
        gCtrlInfo.m_fHoleDepth = 20.0f;
        gCtrlInfo.m_iSampleDown = 1;
        for (int s = 0; s < 5; ++s)
            gCtrlInfo.ctrlProInfo[s].bShow = s == 0;
        {
            SampleListsLocker lock;
            std::vector<quint16> wave(size_t(gCtrlInfo.m_iWaveLen), 2048);
            QVERIFY(gSampleData[0]->AddWaveNode(wave.data(), 7.25f, 0.0f, 0.0f, 0.0f));
        }
        window()->UpdateStatusLabel();
        QCOMPARE(ui()->label_curDepth->text(), QStringLiteral("深度7.25米"));

        // Another thread holds the lists' lock until the label has been updated.
        std::atomic<bool> held{false}, done{false};
        std::thread holder([&] {
            SampleListsLocker lock;
            held = true;
            while (!done)
                std::this_thread::yield();
        });
        QTRY_VERIFY(held.load());
        window()->UpdateStatusLabel();
        done = true;
        holder.join();
        QCOMPARE(ui()->label_curDepth->text(), QStringLiteral("深度7.25米"));
    }

    void tapOnTheDepthLabelSwitchesDepthAndLength()
    {
        // The label lies inside the section view; the tap must find it where the operator sees it.
        QLabel *label = ui()->label_curDepth;
        QVERIFY(window()->m_bShowDepth);
        QTest::mouseClick(label, Qt::LeftButton, {}, label->rect().center());
        QVERIFY(!window()->m_bShowDepth);
        QTest::mouseClick(label, Qt::RightButton, {}, label->rect().center());
        QVERIFY(!window()->m_bShowDepth);
        QTest::mouseClick(label, Qt::LeftButton, {}, label->rect().center());
        QVERIFY(window()->m_bShowDepth);
        // A tap in the wave view at the label's own coordinates changes nothing.
        QTest::mouseClick(ui()->ShowWave, Qt::LeftButton, {}, label->geometry().center());
        QVERIFY(window()->m_bShowDepth);
    }

    void firstActivationRunsKillallOnce()
    {
        const int before = m_commands->lines().count("killall ZEPL");
        QVERIFY(before <= 1);
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(window(), &activate);
        QCoreApplication::sendEvent(window(), &activate);
        QCOMPARE(m_commands->lines().count("killall ZEPL"), 1);
    }

    void escapeDoesNotClose()
    {
        QTest::keyClick(window(), Qt::Key_Escape);
        QVERIFY(window()->isVisible());
    }

    void closeAsksAndStaysOnCancel()
    {
        int asked = 0;
        DialogRunner::ScopedScript script([&](QDialog *) { ++asked; return 0; });
        window()->close();
        QCOMPARE(asked, 1);
        QVERIFY(window()->isVisible());
    }

    void screenshots()
    {
        const QString out = qEnvironmentVariable("PILE_TEST_OUTPUT");
        if (out.isEmpty())
            QSKIP("no output folder");
        QDir().mkpath(out + "/mainwindow");
        const QSize s = window()->size();
        const QImage img = window()->grab().toImage();
        QVERIFY(!img.isNull());
        img.save(QString("%1/mainwindow/main-%2x%3-%4.png").arg(out).arg(s.width()).arg(s.height())
                     .arg(gStyle == 1 ? "black" : "white"));
        // The theme shows in the command row (control: the two themes differ there).
        const QColor row = img.pixelColor(5, img.height() - 50);
        QCOMPARE(row, gStyle == 1 ? QColor("#232B3C") : QColor("#ECEEF2"));

        // A running depth-stepped test with the move button: the longest captions of the command row.
        const bool moveShown = ui()->BtnMove->isVisibleTo(window());
        ui()->BtnMove->show();
        SetRunState(0xF7000000u);
        window()->SetBtnEnableByState(0xF7000000u);
        window()->SetBtnTextByState(0xF7000000u);
        QCoreApplication::processEvents();
        window()->grab().toImage().save(QString("%1/mainwindow/main-%2x%3-%4-running.png").arg(out).arg(s.width())
                                            .arg(s.height()).arg(gStyle == 1 ? "black" : "white"));
        // Every command button keeps room for its caption (a finger needs to read what it presses), on
        // both screens (the small one lays the row out in two rows).
        for (QPushButton *b : ui()->btns_widget_1->findChildren<QPushButton *>()) {
            if (!b->isVisibleTo(window()) || b->text().isEmpty())
                continue;
            QVERIFY2(b->width() >= b->fontMetrics().horizontalAdvance(b->text().section('\n', 0, 0).remove('&')),
                     qPrintable(b->objectName()));
        }
        ui()->BtnMove->setVisible(moveShown);
        SetRunState(0xF0000004u);
        window()->SetBtnEnableByState(0xF0000004u);
        window()->SetBtnTextByState(0xF0000004u);
    }

    void emergencyLiftStaysReachable()
    {
        if (window()->width() > 1000)
            QSKIP("the full-size layout has room for the whole winch panel");
        // On the small screen emergency lift leads the winch panel and lies inside the section view.
        auto *grid = ui()->WinchCtrlWidget->findChild<QGridLayout *>(QStringLiteral("compactWinchGrid"));
        QVERIFY(grid);
        int row = -1, column, rows, columns;
        grid->getItemPosition(grid->indexOf(ui()->BtnEmergencyPullUp), &row, &column, &rows, &columns);
        QCOMPARE(row, 0);
        ui()->WinchCtrlWidget->show();
        QCoreApplication::processEvents();
        const QRect seg(ui()->ShowSeg->mapTo(window(), QPoint(0, 0)), ui()->ShowSeg->size());
        const QRect btn(ui()->BtnEmergencyPullUp->mapTo(window(), QPoint(0, 0)), ui()->BtnEmergencyPullUp->size());
        QVERIFY2(seg.contains(btn), qPrintable(QString("%1,%2 %3x%4").arg(btn.x()).arg(btn.y()).arg(btn.width()).arg(btn.height())));
        QVERIFY(btn.height() >= 20);
    }

    // The winch panel shown (a winch lifting mode): every button inside the window, finger-sized,
    // none overlapping another, the speed readable; a picture for a person to look at.
    void winchPanelFingerSized()
    {
        const QString liftMode = gCtrlInfo.m_strLiftMode;
        auto restore = qScopeGuard([&] {
            gCtrlInfo.m_strLiftMode = liftMode;
            window()->InitWinchPanel();
            CAppModel::Instance()->m_winchCtrl.StopAndWait(5000);
        });
        gCtrlInfo.m_strLiftMode = QStringLiteral("无线自动提升");
        window()->InitWinchPanel();
        QCoreApplication::processEvents();
        QVERIFY(ui()->WinchCtrlWidget->isVisible());
        // The panel's controls and the wet/dry toggle beside it: inside the window, finger-sized,
        // none over another, every caption whole.
        QList<QWidget *> targets = GeometryChecks::touchTargets(ui()->WinchCtrlWidget, window());
        targets << ui()->bTestInWater;
        QVERIFY(targets.size() >= 8);
        const QStringList failures = GeometryChecks::checkTargets(targets, window());
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
        // The speed: both lines of its caption fit the button.
        QPushButton *speed = ui()->BtnWindSpeed;
        const QFontMetrics fm(speed->font());
        QVERIFY2(speed->height() >= 2 * fm.height(), qPrintable(QString::number(speed->height())));
        for (const QString &line : speed->text().remove('&').split('\n'))
            QVERIFY2(fm.horizontalAdvance(line) <= speed->width(), qPrintable(line));
        const QString out = qEnvironmentVariable("PILE_TEST_OUTPUT");
        if (!out.isEmpty()) {
            QDir().mkpath(out + "/mainwindow");
            window()->grab().save(QString("%1/mainwindow/winch-panel-%2x%3-%4.png").arg(out).arg(window()->width())
                                      .arg(window()->height()).arg(gStyle == 1 ? "black" : "white"));
        }
    }

    // The cable read-out follows every winch message while the drums turn: a new length repaints
    // the label; it does not lay out the panel, the section view and the window again. The
    // longest length, marked, still fits the label.
    void cableReadoutLaysOutNothing()
    {
        const QString liftMode = gCtrlInfo.m_strLiftMode;
        auto restore = qScopeGuard([&] {
            m_winch.setFields(WinchStateFields());
            gCtrlInfo.m_strLiftMode = liftMode;
            window()->InitWinchPanel();
            CAppModel::Instance()->m_winchCtrl.StopAndWait(5000);
        });
        gCtrlInfo.m_strLiftMode = QStringLiteral("无线自动提升");
        window()->InitWinchPanel();
        QLabel *cable = ui()->strWinchDistance;
        // The link up and the panel settled (its captions and colours follow the link's state).
        QTRY_VERIFY_WITH_TIMEOUT(CAppModel::Instance()->m_winchCtrl.IsConnected()
                                     && ui()->BtnWinchVisable->text() == CDlgMain::tr("无线绞车") && cable->isVisible(),
                                 15000);
        int counts = 0;
        const auto turn = [&] {
            const QString before = cable->text();
            counts += 4096;
            WinchStateFields f;
            f.encoder1 = f.encoder2 = counts;
            m_winch.setFields(f);
            const bool shown = QTest::qWaitFor([&] { return cable->text() != before; }, 15000);
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            return shown;
        };
        QVERIFY(turn());
        struct LayoutRequests : QObject {
            int count = 0;
            bool eventFilter(QObject *, QEvent *e) override
            {
                count += e->type() == QEvent::LayoutRequest;
                return false;
            }
        } requests;
        QList<QWidget *> watched{window(), ui()->ShowSeg, ui()->WinchCtrlWidget};
        for (QWidget *w : watched)
            w->installEventFilter(&requests);
        const QRect panel = ui()->WinchCtrlWidget->rect();
        for (int change = 0; change < 4; ++change)
            QVERIFY(turn());
        for (QWidget *w : watched)
            w->removeEventFilter(&requests);
        QCOMPARE(requests.count, 0);
        QVERIFY(panel.contains(QRect(cable->mapTo(ui()->WinchCtrlWidget, QPoint(0, 0)), cable->size())));
        const QString longest = MainRules::CableLengthText(999.99f, true);
        QVERIFY2(cable->fontMetrics().horizontalAdvance(longest) <= cable->contentsRect().width(),
                 qPrintable(QString::number(cable->contentsRect().width())));
    }

    void winchDropStopsThePanelAndRefusesCommands()
    {
        // The real winch link against the fake winch: a lifting test is under way when the winch
        // drops the connection.
        const QString liftMode = gCtrlInfo.m_strLiftMode;
        ControlParam &c = CAppModel::Instance()->m_ctrlParam;
        auto restore = qScopeGuard([&] {
            gCtrlInfo.m_strLiftMode = liftMode;
            window()->InitWinchPanel();
            CAppModel::Instance()->m_winchCtrl.StopAndWait(5000);
        });
        gCtrlInfo.m_strLiftMode = QStringLiteral("无线自动提升");
        c.bDoubleWind = false;
        c.bAutoRunWind = false;
        window()->InitWinchPanel();
        QTRY_VERIFY_WITH_TIMEOUT(CAppModel::Instance()->m_winchCtrl.IsConnected(), 5000);
        QCOMPARE(ui()->BtnWinchVisable->text(), CDlgMain::tr("无线绞车"));
        // Lowering (the fake's drum stays at 0 m, where lifting would stop at the top at once).
        window()->on_BtnWindGo_clicked();
        QCOMPARE(c.nWindDir, 1);
        QTRY_VERIFY_WITH_TIMEOUT(!m_winch.commandDirections().isEmpty() && m_winch.commandDirections().last() == 1, 30000);

        // What the panel shows over the drop, against the time since the drop.
        struct Seen {
            qint64 at;
            QString caption;
            int dir;
            bool linked;
        };
        QList<Seen> seen;
        QElapsedTimer t;
        const int connections = m_winch.connectionCount();
        m_winch.disconnectClient();
        t.start();
        auto sample = [&] {
            seen.append({t.elapsed(), ui()->BtnWinchVisable->text(), c.nWindDir,
                         CAppModel::Instance()->m_winchCtrl.IsConnected()});
        };
        QTRY_VERIFY_WITH_TIMEOUT((sample(), !seen.last().linked && seen.last().caption == CDlgMain::tr("绞车已断开")), 30000);
        // Found at the next command frame (50 ms), not only at the 5 s link check; the winch is shown
        // stopped. The bound leaves room for a loaded machine running the sanitizer build.
        QVERIFY2(seen.last().at < 2500, qPrintable(QString::number(seen.last().at)));
        QCOMPARE(seen.last().dir, 0);
        QCOMPARE(ui()->BtnWindStop->styleSheet(), QStringLiteral("background-color:#47A3F8;color:white;"));
        QVERIFY(ui()->BtnWindBack->styleSheet() != ui()->BtnWindStop->styleSheet());

        // Up, down, emergency lift and counter clear pressed while the link is down: each refused
        // with a tip, nothing changes.
        m_winch.clearLog();
        QStringList tips;
        {
            DialogRunner::ScopedScript script([&](QDialog *d) {
                if (auto *tip = qobject_cast<TipView *>(d))
                    tips << tip->m_strTip;
                return 0;
            });
            window()->on_BtnWindBack_clicked();
            window()->on_BtnWindGo_clicked();
            window()->on_BtnEmergencyPullUp_clicked();
            window()->on_BtnWindClear_clicked();
        }
        QCOMPARE(tips, QStringList(4, CDlgMain::tr("绞车已断开，命令未发送")));
        QCOMPARE(c.nWindDir, 0);
        QVERIFY(!c.bEmergencyUp);
        QCOMPARE(int(quint8(CAppModel::Instance()->m_winchCtrl.CmdFrame().at(9))), 0);
        QCOMPARE(int(quint8(CAppModel::Instance()->m_winchCtrl.CmdFrame().at(26))), 0);

        // Back after the next link check's reconnection (within 5 s and the reconnection): linked again, still stopped, and
        // nothing of what was pressed during the outage reaches the winch.
        QTRY_VERIFY_WITH_TIMEOUT((sample(), seen.last().linked && seen.last().caption == CDlgMain::tr("无线绞车")), 12000);
        QVERIFY(m_winch.connectionCount() > connections);
        // Once shown down, the panel stays down while the link is (the caption follows the link's
        // report a moment later).
        int firstDown = 0;
        while (firstDown < seen.size() && seen[firstDown].caption != CDlgMain::tr("绞车已断开"))
            ++firstDown;
        for (int i = firstDown; i < seen.size(); ++i)
            QVERIFY2(seen[i].linked || (seen[i].caption == CDlgMain::tr("绞车已断开") && seen[i].dir == 0),
                     qPrintable(QString::number(seen[i].at)));
        QTRY_VERIFY_WITH_TIMEOUT(m_winch.commandDirections().size() >= 10, 30000);
        for (quint8 dir : m_winch.commandDirections())
            QCOMPARE(int(dir), 0);
        // A command pressed now is sent.
        window()->on_BtnWindGo_clicked();
        QTRY_VERIFY_WITH_TIMEOUT(m_winch.commandDirections().last() == 1, 30000);
        window()->on_BtnWindStop_clicked();
    }

    // Auto-run lowering a double winch out of balance asks whether to level; the state frames that
    // keep coming while the question is open ask nothing more.
    void imbalanceQuestionOnceWhileOpen()
    {
        const QString liftMode = gCtrlInfo.m_strLiftMode;
        ControlParam &c = CAppModel::Instance()->m_ctrlParam;
        const ControlParam saved = c;
        auto restore = qScopeGuard([&] {
            c.bAutoRunWind = false;
            window()->on_BtnWindStop_clicked();
            m_winch.setFields(WinchStateFields());
            c.bDoubleWind = saved.bDoubleWind;
            c.fAutoRunStartDepth = saved.fAutoRunStartDepth;
            c.fAutoRunEndDepth = saved.fAutoRunEndDepth;
            gCtrlInfo.m_strLiftMode = liftMode;
            window()->InitWinchPanel();
            CAppModel::Instance()->m_winchCtrl.StopAndWait(5000);
        });
        gCtrlInfo.m_strLiftMode = QStringLiteral("无线自动提升");
        window()->on_BtnWindStop_clicked();
        c.bDoubleWind = true;
        c.bAutoRunWind = false;
        WinchStateFields f;
        f.encoder1 = 1000;   // about 0.2 m of cable on the first drum,
        f.encoder2 = 1600;   // 600 counts more on the second
        m_winch.setFields(f);
        window()->InitWinchPanel();
        QTRY_VERIFY_WITH_TIMEOUT(CAppModel::Instance()->m_winchCtrl.IsConnected(), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(c.nEncoder2, 1600, 30000);

        int questions = 0;
        DialogRunner::ScopedScript script([&](QDialog *d) {
            QString text;
            for (const QLabel *l : d->findChildren<QLabel *>())
                text += l->text();
            if (!text.contains(CDlgMain::tr("当前探头不平衡\n【取消】:继续实验       【确定】:自动调平")))
                return 0;
            if (++questions > 1)
                return 0;
            // The operator reads the question while the winch goes on reporting.
            const int frames = m_winch.commandCount();
            const QDeadlineTimer deadline(30000);
            while (m_winch.commandCount() < frames + 5 && !deadline.hasExpired())
                QTest::qWait(10);
            return 0;   // continue the test without levelling
        });
        c.fAutoRunStartDepth = 5.0f;
        c.fAutoRunEndDepth = 10.0f;
        c.bAutoRunWind = true;
        QTRY_COMPARE_WITH_TIMEOUT(c.nWindDir, 1, 30000);
        QCOMPARE(questions, 1);
    }

    void quitStopsEverythingQuickly()
    {
        DialogRunner::ScopedScript script([](QDialog *) { return 1; });
        QElapsedTimer t;
        t.start();
        QMetaObject::invokeMethod(ui()->BtnQuit, "click");
        // Its waits are bounded (half a second for the acquisition thread, one for the winch
        // link); the bound here leaves a busy machine room, far below a wait that never ends.
        QVERIFY2(t.elapsed() < 10000, qPrintable(QString::number(t.elapsed())));
        QCOMPARE(window()->result(), int(QDialog::Accepted));
        QTRY_VERIFY_WITH_TIMEOUT(!window()->m_pQueryThread->isRunning(), 30000);
        QVERIFY(m_unit.requestCount('X') >= 1);
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
