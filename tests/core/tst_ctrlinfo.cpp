// The control record: defaults after construction, colours by theme, the copy semantics of the
// worker pointer, and the late worker start.
#include "core/CtrlInfo.h"
#include "core/Globals.h"

#include <QtTest>

namespace {
QWifiCtrl *FakeWorker(quintptr n) { return reinterpret_cast<QWifiCtrl *>(n * 16); }
} // namespace

class TestCtrlInfo : public QObject
{
    Q_OBJECT
private slots:
    void freshRecordDefaults()
    {
        CCtrlInfo r;
        // The first four sections start shown and in use; the fifth, Z at index 4, starts with
        // both flags off.
        for (int i = 0; i < 4; ++i) {
            QVERIFY(r.ctrlProInfo[i].bShow);
            QVERIFY(r.ctrlProInfo[i].bUse);
        }
        QVERIFY(!r.ctrlProInfo[4].bShow);
        QVERIFY(!r.ctrlProInfo[4].bUse);
        const QStringList names = {"X", "X'", "Y", "Y'", "Z"};
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(r.ctrlProInfo[i].name, names[i]);
            QCOMPARE(r.ctrlProInfo[i].gain, 200);
            QCOMPARE(r.ctrlProInfo[i].delay, 0.0f);
            QCOMPARE(r.ctrlProInfo[i].diameter, 2000);
        }
        QCOMPARE(r.m_iSectionNum, 5);
        QCOMPARE(r.m_iWaveLen, 2048);
        QCOMPARE(r.m_fInterval, 2.0f);
        QCOMPARE(r.m_strParaVer, QString("1.0.020221107"));
        QCOMPARE(r.m_strDataVer, QString("20150715"));
        QCOMPARE(r.m_strLiftMode, QString("无线自动提升"));
        QCOMPARE(r.m_strStandard, QString("公路"));
        QCOMPARE(r.m_strDataFolder, QString("ZEP_MUR-FILE"));
        QCOMPARE(r.m_iSampleDown, 1);
        QCOMPARE(r.m_iDisplayMode, 2);
        QCOMPARE(r.m_fSegScale, 2362.5f);
        QCOMPARE(r.m_strTestDate, QDate::currentDate().toString("yyyy-MM-dd"));
        QCOMPARE(r.pipeInfo[0].role, QString("发射"));
        QCOMPARE(r.pipeInfo[3].pipe, QString("管4"));
        const int ui[6] = {30, 50, 70, 30, 60, 70};
        for (int i = 0; i < 6; ++i)
            QCOMPARE(r.m_iUiSize[i], ui[i]);
        QVERIFY(!r.m_bUpload5);
        QVERIFY(r.m_bUpload6);
        QCOMPARE(r.m_iSendType, 2);
        QCOMPARE(r.m_iTermPort, 5005);
        // Null, not merely empty: the parameter file stores a null string as a marker of its own,
        // and the byte comparison in the parameter file test depends on it.
        QVERIFY(r.m_lastName.isNull());
        QVERIFY(!r.m_bDebug);
        QCOMPARE(r.m_font[7].pointSize(), 11);
        QCOMPARE(r.m_font[0].family(), QString("思源黑体 CN Regular"));
        QCOMPARE(r.m_font[0].weight(), QFont::Normal);
    }

    // Levels 1 to 3 give one, five and ten minutes; 4 and the out-of-range 0 both give 0 seconds,
    // which means never.
    void screensaverFollowsBaseConfiguration_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("seconds");
        QTest::newRow("1") << 1 << 60;
        QTest::newRow("2") << 2 << 300;
        QTest::newRow("3") << 3 << 600;
        QTest::newRow("4 never") << 4 << 0;
        QTest::newRow("0 never") << 0 << 0;
    }
    void screensaverFollowsBaseConfiguration()
    {
        QFETCH(int, level);
        QFETCH(int, seconds);
        // The constructor reads both globals, so they must be set before r is built, and the old
        // values are kept for the slots that follow.
        const int savedLevel = gScreensaverLevel, savedLight = gScreenLight;
        gScreensaverLevel = level;
        gScreenLight = 3;
        CCtrlInfo r;
        QCOMPARE(r.m_iScreenSaver, seconds);
        QCOMPARE(r.m_iBrightness, 3);
        gScreensaverLevel = savedLevel;
        gScreenLight = savedLight;
    }

    void defaultColoursByTheme_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QColor>("c0");
        QTest::newRow("white") << 0 << QColor(255, 255, 255);
        QTest::newRow("black") << 1 << QColor(0, 0, 0);
        // Style 7 stands for an unknown theme: it gets the same black as style 1, so just 0
        // selects white here.
        QTest::newRow("other") << 7 << QColor(0, 0, 0);
    }
    void defaultColoursByTheme()
    {
        QFETCH(int, style);
        QFETCH(QColor, c0);
        const int saved = gStyle;
        gStyle = style;
        CCtrlInfo r;
        // SetDefault reads gStyle when called, so the style is restored only after it. Restoring
        // before the comparisons matters because a failed QCOMPARE leaves the slot at once.
        r.SetDefault(true);
        gStyle = saved;
        QCOMPARE(r.m_clr[0], c0);
        QCOMPARE(r.m_clr[1], c0);
        for (int i = 2; i <= 5; ++i)
            QCOMPARE(r.m_clr[i], QColor(0, 0, 0));
        QCOMPARE(r.m_clr[6], QColor(191, 223, 253));
        QCOMPARE(r.m_clr[7], QColor(35, 146, 248));
        QCOMPARE(r.m_clr[8], QColor(255, 255, 255));
        QCOMPARE(r.m_clr[9], QColor(255, 255, 255));
    }

    // The argument decides whether the display mode is reset. With false the mode stays 4 while
    // the gain of 5000 still returns to 200; with true the mode goes back to 2 as well.
    void setDefaultKeepsDisplayModeWhenAsked()
    {
        CCtrlInfo r;
        r.m_iDisplayMode = 4;
        r.ctrlProInfo[2].gain = 5000;
        r.SetDefault(false);
        QCOMPARE(r.m_iDisplayMode, 4);
        QCOMPARE(r.ctrlProInfo[2].gain, 200);
        r.SetDefault(true);
        QCOMPARE(r.m_iDisplayMode, 2);
    }

    void everyRecordSharesTheOneWorker()
    {
        // Records built before the factory (as the static ones are) wait; later ones get the worker
        // at construction. The factory runs once: one worker for the whole program.
        QVERIFY(QCoreApplication::instance());
        // Heap records let the test choose when each is destroyed: one before the factory is
        // installed, the other two after it is removed.
        auto *early1 = new CCtrlInfo;
        auto *early2 = new CCtrlInfo;
        auto *gone = new CCtrlInfo;
        delete gone; // a record destroyed before the factory must be forgotten
        QVERIFY(!early1->pWifiCtrl);
        // Counts the factory's calls and numbers its workers. The first call makes worker 1 at
        // address 16; a second call would show both in the count and in a different pointer.
        quintptr built = 0;
        CCtrlInfo::InstallWorkerFactory([&] { return FakeWorker(++built); });
        QCOMPARE(int(built), 1);
        QWifiCtrl *const worker = FakeWorker(1);
        // Installing the factory must reach back to the records already waiting, the two static
        // ones included.
        for (const CCtrlInfo *r : std::initializer_list<const CCtrlInfo *>{&gCtrlInfo, &gCtrlInfoBak, early1, early2})
            QCOMPARE(r->pWifiCtrl, worker);

        CCtrlInfo late;
        QCOMPARE(late.pWifiCtrl, worker);
        QCOMPARE(int(built), 1);

        // Copies, both ways and into a fresh record, keep the one worker and build none.
        gCtrlInfoBak = gCtrlInfo;
        gCtrlInfo = gCtrlInfoBak;
        late = *early1;
        CCtrlInfo copied(gCtrlInfo);
        for (const CCtrlInfo *r : std::initializer_list<const CCtrlInfo *>{&gCtrlInfo, &gCtrlInfoBak, &late, &copied})
            QCOMPARE(r->pWifiCtrl, worker);
        QCOMPARE(int(built), 1);

        // The factory captures the local counter by reference, so it is removed before the slot
        // returns. A record built afterwards has a null worker again.
        CCtrlInfo::RemoveWorkerFactory();
        CCtrlInfo afterRemoval;
        QVERIFY(!afterRemoval.pWifiCtrl);
        delete early1;
        delete early2;
    }

    // The changed elements sit at different places inside each array, several at the last index,
    // so an assignment that copies just the front of an array would show.
    void assignmentCopiesEveryMember()
    {
        CCtrlInfo a, b;
        a.m_strHoleName = "P-17";
        a.ctrlProInfo[3].gain = 4321;
        a.pipeInfo[2].pipe = "管9";
        a.m_clr[9] = Qt::red;
        a.m_font[6].setPointSize(40);
        a.m_ucServerIP[3] = 7;
        a.m_iUiSize[5] = 99;
        a.m_fZeroDelay[4] = 1.25f;
        b = a;
        QCOMPARE(b.m_strHoleName, QString("P-17"));
        QCOMPARE(b.ctrlProInfo[3].gain, 4321);
        QCOMPARE(b.pipeInfo[2].pipe, QString("管9"));
        QCOMPARE(b.m_clr[9], QColor(Qt::red));
        QCOMPARE(b.m_font[6].pointSize(), 40);
        QCOMPARE(int(b.m_ucServerIP[3]), 7);
        QCOMPARE(b.m_iUiSize[5], 99);
        QCOMPARE(b.m_fZeroDelay[4], 1.25f);
    }
};

// No window system is needed; the macro supplies the QCoreApplication that the worker test asks
// for.
QTEST_GUILESS_MAIN(TestCtrlInfo)
#include "tst_ctrlinfo.moc"
