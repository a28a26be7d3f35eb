// With the English translation installed, the main window's form and its run-state captions read
// in English; texts without a translation show as they are.
#include "mainwindow/DlgMain.h"
#include "mainwindow/RunStatePresentation.h"
#include "ui_DlgMain.h"

#include <QLabel>
#include <QPushButton>
#include <QTranslator>
#include <QtTest>

// Checks the English captions by looking the texts up through Qt with the resource translator
// installed. initTestCase loads and installs that one translator, and the later slots depend on
// it: a failure there makes QtTest skip them. Each check is a pair, a _data slot that fills a
// table and a slot of the same name that runs once per row. The form is checked through its built
// widgets, the run-state captions through RunStatePresentation, and the remaining texts by direct
// lookup under their translation context.
class TestMainWindowEnglish : public QObject
{
    Q_OBJECT
    QTranslator m_translator;

private slots:
    void initTestCase()
    {
        QVERIFY(m_translator.load(QStringLiteral(":/Language/English.qm")));
        // The application keeps only a pointer to the translator, so it is a member that lives as
        // long as the test object rather than a local of this slot.
        QVERIFY(QCoreApplication::installTranslator(&m_translator));
    }

    void formCaptions_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("english");
        const QList<QPair<const char *, const char *>> rows = {
            {"label_curDataInfo", "Pile ID:\nPile Number:\nPile Length:\nPile Diameter:\nStart Depth:\nTest Time:"},
            {"infoLabel", "IN\nFO"}, {"label_curDepth", "H:20.00m"}, {"BtnWinchVisable", "Winch"},
            {"label_upload_msg", "Upload the information bar..."}, {"bTestInWater", "Wet(&K)"},
            {"label", "Leak Depth(m)   : "}, {"label_2", "Current Depth(m): "}, {"LeakHeight", "1.20"},
            {"strWinchDistance", "H:0.00m"}, {"BtnWindBack", "Up↑"}, {"BtnWindLeft", "&Left"},
            {"BtnWindStop", "Stop(&X)"}, {"BtnWindAll", "Both(&D)"}, {"BtnWindGo", "DN↓"},
            {"BtnWindRight", "&Right"}, {"BtnEmergencyPullUp", "&Emerg lift"}, {"BtnWindSpeed", "1V\n12m/min"},
            {"BtnWindSpeed_2", "2V\n12m/min"}, {"BtnWindClear", "Clear(&Q)"}, {"strWinchVersion", "V:220519"},
            {"BtnPre", "Page\nUp"}, {"BtnNext", "Page\nDown"}, {"BtnSet", "Set(&C)"}, {"BtnSample", "Sample(&S)"},
            {"BtnMove", "Move(&M)"}, {"BtnNew", "New(&N)"}, {"BtnModal", "Mode(&Q)"}, {"BtnAdjust", "Adjust(&T)"},
            {"BtnCalibrate", "Fit-V(&B)"}, {"BtnFix", "Auto(&Z)"}, {"BtnAnalysis", "Analyze(&F)"},
            {"BtnFile", "File(&O)"}, {"BtnFix2", "Fixed"}, {"BtnOpen", "Open"}, {"BtnWheelAmend", "Raise\nAmend"},
            {"BtnDelay1A", "<-"}, {"BtnGain2B", "-"}};
        // The object name doubles as the row's tag. Captions go through fromUtf8 because some hold
        // characters outside Latin-1, such as the arrow in "Up↑".
        for (const auto &r : rows)
            QTest::newRow(r.first) << QString::fromLatin1(r.first) << QString::fromUtf8(r.second);
    }
    void formCaptions()
    {
        QFETCH(QString, object);
        QFETCH(QString, english);
        QDialog dialog;
        Ui::Dialog ui;
        // setupUi translates the captions while it builds the widgets, so the translator has to be
        // installed by now. The dialog is built afresh for each row, so no row sees another's
        // changes.
        ui.setupUi(&dialog);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("VOK-ZEP"));
        // The search covers nested children too, and gives null for a name the form no longer has,
        // which the next check reports.
        QWidget *w = dialog.findChild<QWidget *>(object);
        QVERIFY(w);
        // A row may name a push button or a label only: whatever is not a button is read as a
        // QLabel without a further check.
        if (auto *b = qobject_cast<QPushButton *>(w))
            QCOMPARE(b->text(), english);
        else
            QCOMPARE(qobject_cast<QLabel *>(w)->text(), english);
    }

    void runStateCaptions_data()
    {
        QTest::addColumn<quint32>("word");
        QTest::addColumn<QStringList>("want");   // new, sample, move, fix
        QTest::newRow("ready") << 0xF0000004u << QStringList{"New(&N)", "Sample(&S)", "", ""};
        // Differs from the "fixed paused" row in the last caption only: none here, "Fixed" there.
        QTest::newRow("stepped paused") << 0xF7000004u << QStringList{"Test(&W)\nFinish", "Sample(&S)", "Resample(&R)", ""};
        QTest::newRow("auto") << 0xFA000000u << QStringList{"Test(&W)\nFinish", "Pause(&P)", "Move(&M)", "Auto(&Z)"};
        QTest::newRow("fixed paused") << 0xFC000004u << QStringList{"Test(&W)\nFinish", "Sample(&S)", "Resample(&R)", "Fixed"};
    }
    void runStateCaptions()
    {
        QFETCH(quint32, word);
        QFETCH(QStringList, want);
        const RunStatePresentation::Captions c = RunStatePresentation::CaptionsFor(word);
        const std::optional<const char *> got[4] = {c.newText, c.sample, c.move, c.fix};
        // The captions arrive as source texts and are translated here in CDlgMain's context. One
        // without a value becomes a null QString, which QCOMPARE treats as equal to an empty one,
        // so each row still lists four entries.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(got[i] ? CDlgMain::tr(*got[i]) : QString(), want[i]);
    }

    void statusTexts_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("english");
        QTest::newRow("depth") << "深度%1米" << "H%1m";
        QTest::newRow("measured") << "已测%1米" << "C%1m";
        QTest::newRow("link down") << "采集已断开" << "Sample Dis.";
        QTest::newRow("unit link") << "连接已断开" << "Disconnected";
        QTest::newRow("wave answers unreadable")
            << "采集器的应答无法读取，绞车已停止。\n已采集的测点仍保留，可按【测试完成】保存。"
            << "The answers of the acquisition unit cannot be read; the winch was stopped.\n"
               "The points taken so far are kept: press [Test Finish] to save them.";
        QTest::newRow("wet") << "湿孔(&K)" << "Wet hole(&K)";
        QTest::newRow("dry") << "干孔(&K)" << "Dry hole(&K)";
        QTest::newRow("quit") << "确定要退出吗?" << "Sure you want to exit?";
        QTest::newRow("title") << "VOK-ZEP-veroridevu" << "VOK-ZEP Ultrasonic Sampling Software";
        // The upload platforms keep their own names in English.
        for (const char *name : {"VOK", "广西", "南京", "安徽", "河北", "山西", "Quorvel"})
            QTest::newRow(name) << QString::fromUtf8(name) << QString::fromUtf8(name);
        // Compared before any arg() call, so %1 to %6 must survive the translation, as must the
        // line breaks and the two leading spaces.
        QTest::newRow("file info")
            << "  工程名称:%1\n  文件名:%2\n  孔号:%3\n  孔深(m):%4\n  孔径(mm):%5\n  测试日期:%6"
            << "  Project Name:%1\n  File Name:%2\n  Hole ID:%3\n  Hole Depth(m):%4\n  Hole Dia.(mm):%5\n  Test Date:%6";
    }
    void statusTexts()
    {
        QFETCH(QString, source);
        QFETCH(QString, english);
        // tr returns the source itself when it finds no entry. A missing translation therefore
        // fails the rows whose two texts differ, while the platform names pass with or without an
        // entry.
        QCOMPARE(CDlgMain::tr(source.toUtf8().constData()), english);
    }

    // Texts of the views and the winch panel, by their translation context.
    void viewTexts_data()
    {
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("english");
        QTest::newRow("wave lane time") << "CWaveShow" << "声时(us):%1" << "Time(us):%1";
        // The whole multi-line text is one lookup key; the entry for its first line alone, in the
        // row above, does not serve it.
        QTest::newRow("wave cursor read-out") << "CWaveShow" << "声时(us):%1\n波幅(mv):%2\n声速(km/s):%3\n"
                                              << "Time(us):%1\nAmp(mv):%2\nVel(km/s):%3\n";
        QTest::newRow("azimuth") << "CWaveShow" << "方位角(°):%1;" << "Azimuth(°):%1;";
        QTest::newRow("depth") << "CWaveShow" << "深度(m):%1;" << "Depth(m):%1;";
        QTest::newRow("winch command refused") << "CDlgMain" << "绞车已断开，命令未发送"
                                               << "Winch disconnected; the command was not sent";
        // The wording follows the direction: a point missed while lowering lies above the probe,
        // so the probe goes up first and then down again. The lifting row is the mirror image.
        QTest::newRow("missed point, lowering") << "CDlgMain" << "请提升探头回到漏点高度，补采后再继续下放"
                                                << "Lift the probe back to the leak depth; once it is sampled, lower it again.";
        QTest::newRow("missed point, lifting") << "CDlgMain" << "请下放探头回到漏点高度，补采后再继续提升"
                                               << "Lower the probe back to the leak depth; once it is sampled, lift it again.";
        QTest::newRow("calibration not stored") << "CDlgCalibrate" << "标定结果不在 0.3-10km/s 范围内，泥浆声速未保存"
                                                << "The fit result is beyond the scope [0.3-10]km/s: W-V was not saved.";
    }
    void viewTexts()
    {
        QFETCH(QString, context);
        QFETCH(QString, source);
        QFETCH(QString, english);
        // The same lookup as a class's own tr, but with the context given as text, so the views'
        // classes need not be included. An entry is found only under its own context.
        QCOMPARE(QCoreApplication::translate(context.toLatin1().constData(), source.toUtf8().constData()), english);
    }
};

// Creates the application object before the slots run; both the translator and the dialogs need
// it.
QTEST_MAIN(TestMainWindowEnglish)
#include "tst_mainwindow_english.moc"
