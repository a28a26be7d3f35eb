// The system dialogs of the set-up: base configuration (edits in force at once and read back from
// the file by the loader), status bar fields, about boxes (closed by a press on the panel) and the
// open-file progress window; pictures of both themes.
#include "core/AppPaths.h"
#include "core/CommomUtils.h"
#include "core/CtrlInfo.h"
#include "core/Globals.h"
#include "setup/AboutBoxes.h"
#include "setup/CDlgProgressOpenFile.h"
#include "setup/CStatusBar.h"
#include "setup/CSysBaseConfigDlg.h"
#include "ui_common/CDlgNumKey.h"
#include "ui_common/DialogRunner.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QRegularExpression>
#include <QLabel>
#include <QLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Builds the picture folder from the screen size, so runs at different resolutions don't overwrite
// each other's files: an 800 by 600 screen gives setup/800x600 under PILE_TEST_OUTPUT, or under
// the system's temporary folder when that variable is not set.
QString outputDir()
{
    const QSize s = QGuiApplication::primaryScreen()->geometry().size();
    const QString dir = QStringLiteral("%1/setup/%2x%3")
                            .arg(qEnvironmentVariable("PILE_TEST_OUTPUT", QDir::tempPath()))
                            .arg(s.width())
                            .arg(s.height());
    // mkpath creates missing parent folders too and succeeds when the folder is already there, so
    // repeated calls do no harm.
    QDir().mkpath(dir);
    return dir;
}

// Copies the global settings when constructed and puts them back in the destructor, so they are
// restored even when a failed check returns early from a test. Declare it before the dialogs:
// locals are destroyed in reverse order, so the dialogs are gone before the settings change back.
struct Globals
{
    int light = gScreenLight, saver = gScreensaverLevel, style = gStyle, language = gLanguage, desktop = gUseDesktopRect;
    ~Globals()
    {
        gScreenLight = light;
        gScreensaverLevel = saver;
        gStyle = style;
        gLanguage = language;
        gUseDesktopRect = desktop;
        // The clock hooks are emptied, not put back to an earlier value. The setter that
        // dateAndTime installs refers to a local variable of that test and must not outlive it.
        CSysBaseConfigDlg::s_clock = {};
        CSysBaseConfigDlg::s_setClock = {};
    }
};

// Two pictures of a widget, one per theme, saved; they must differ.
template <typename Make>
void themePictures(const QString &name, Make make)
{
    QImage shots[2];
    for (int theme : {0, 1}) {
        // The theme is set before make() runs, so the widget is built in it. gStyle is left at 1
        // after the loop, which is why the callers hold a Globals.
        gStyle = theme;
        QScopedPointer<QWidget> w(make());
        w->show();
        // A failed check returns from this helper alone. The test counts as failed, but the
        // caller's following lines still run.
        QVERIFY(QTest::qWaitForWindowExposed(w.data()));
        shots[theme] = w->grab().toImage();
        QVERIFY(shots[theme].save(outputDir() + QStringLiteral("/%1-%2.png").arg(name, theme ? "black" : "white")));
    }
    // Equal pictures would mean that the change of theme had no effect on the widget.
    QVERIFY(shots[0] != shots[1]);
}
} // namespace

// The tests share one temporary program directory for the whole run, while init() clears the base
// configuration file between them, so no test depends on a file left by another.
class TestSystemDialogs : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        AppPaths::setProgramDir(m_dir.path());
        // Set before the first test, so the Globals objects created later save and restore this 1,
        // not the value from program start.
        gUseDesktopRect = 1;
    }
    void cleanupTestCase() { AppPaths::setProgramDir(QString()); }
    // Runs before every data row, not just once for each test function. The check in
    // baseConfigEdits that the file exists therefore proves that the current row wrote it.
    // Removing a file that isn't there merely returns false.
    void init() { QFile::remove(QVOKCommomUtils::GetSysBaseConfigPath()); }

    // Each edit is in force at once; leaving either way writes the file, and the loader reads the
    // edits back.
    void baseConfigEdits_data()
    {
        // The first three columns are the globals before the dialog is built. The three "After"
        // columns are checked twice: right after the click, and again once the file has been read
        // back.
        QTest::addColumn<int>("light");
        QTest::addColumn<int>("saver");
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("press");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("lightAfter");
        QTest::addColumn<int>("saverAfter");
        QTest::addColumn<int>("styleAfter");
        // How many times sScreenLightChanged is sent. A click at a limit changes nothing and sends
        // nothing, and neither do the screensaver and look buttons.
        QTest::addColumn<int>("emitted");
        QTest::newRow("brightness up") << 9 << 2 << 0 << "BtnLightAdd" << true << 10 << 2 << 0 << 1;
        QTest::newRow("brightness up at the limit") << 10 << 2 << 0 << "BtnLightAdd" << true << 10 << 2 << 0 << 0;
        QTest::newRow("brightness down at the limit") << 1 << 2 << 0 << "BtnLightDel" << false << 1 << 2 << 0 << 0;
        QTest::newRow("screensaver up") << 5 << 3 << 0 << "BtnScreensaverAdd" << true << 5 << 4 << 0 << 0;
        QTest::newRow("screensaver down at the limit") << 5 << 1 << 0 << "BtnScreensaverDel" << false << 5 << 1 << 0 << 0;
        QTest::newRow("dark look") << 5 << 2 << 0 << "BtnStyleBlack" << true << 5 << 2 << 1 << 0;
        QTest::newRow("light look, closed") << 5 << 2 << 1 << "BtnStyleWhite" << false << 5 << 2 << 0 << 0;
        // Style 2 is neither look, so both look buttons start unchecked; choosing the light one
        // then sets 0.
        QTest::newRow("no look chosen before") << 5 << 2 << 2 << "BtnStyleWhite" << true << 5 << 2 << 0 << 0;
    }
    void baseConfigEdits()
    {
        QFETCH(int, light);
        QFETCH(int, saver);
        QFETCH(int, style);
        QFETCH(QString, press);
        QFETCH(bool, ok);
        Globals keep;
        gScreenLight = light;
        gScreensaverLevel = saver;
        gStyle = style;
        CSysBaseConfigDlg dlg;
        QCOMPARE(dlg.BtnStyleWhite->isChecked(), style == 0);
        QCOMPARE(dlg.BtnStyleBlack->isChecked(), style == 1);
        QCOMPARE(dlg.LightSlider->value(), light);
        // The spy is attached after construction, so it counts the signals caused by the click and
        // none from the initial filling of the slider.
        QSignalSpy changed(&dlg, &CSysBaseConfigDlg::sScreenLightChanged);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // The button is found by its object name; QAbstractButton as the type lets one lookup
        // serve whichever kind of button the row names.
        dlg.findChild<QAbstractButton *>(press)->click();
        QTEST(gScreenLight, "lightAfter");
        QTEST(gScreensaverLevel, "saverAfter");
        QTEST(gStyle, "styleAfter");
        QTEST(int(changed.count()), "emitted");
        // The look follows at once: the panel's colour of the chosen theme.
        const QColor panel = dlg.grab().toImage().pixelColor(dlg.findChild<QWidget *>("DlgClientWidget")->mapTo(&dlg, QPoint(2, 2)));
        // gStyle already holds the value after the click here, so the expected colour is that of
        // the newly chosen look. The sampled point lies 2 pixels inside the client widget,
        // converted to the dialog's coordinates.
        QCOMPARE(panel, gStyle == 1 ? QColor(0x49, 0x51, 0x69) : QColor(0xFF, 0xFF, 0xFF));
        QCOMPARE(dlg.ScreensaverValue->text(), QVOKCommomUtils::GetScreensaverText());
        if (ok)
            dlg.BtnOK->click();
        else
            dlg.DlgTitleBarCloseBtn->click();
        // OK ends with 1 and the close button with 0, but closing does not undo the edits: the
        // file must exist and hold them in both cases.
        QCOMPARE(dlg.result(), ok ? 1 : 0);
        QVERIFY(QFile::exists(QVOKCommomUtils::GetSysBaseConfigPath()));
        // No row expects -7, so the comparisons below can pass only if the loader really filled in
        // all three settings.
        gScreenLight = gScreensaverLevel = gStyle = -7;
        QVERIFY(QVOKCommomUtils::LoadSysBaseConfig());
        QTEST(gScreenLight, "lightAfter");
        QTEST(gScreensaverLevel, "saverAfter");
        QTEST(gStyle, "styleAfter");
    }

    // Stored values outside the slider ranges at construction.
    void baseConfigOutOfRange()
    {
        // The two ends behave differently. From 15 the slider stops at 10 and the global follows
        // to 10; from 0 the slider stands at 1 while the global stays 0. The inner block destroys
        // the first dialog before the second value is set.
        Globals keep;
        gScreenLight = 15;
        {
            CSysBaseConfigDlg dlg;
            QCOMPARE(dlg.LightSlider->value(), 10);
            QCOMPARE(gScreenLight, 10);
        }
        gScreenLight = 0;
        CSysBaseConfigDlg dlg;
        QCOMPARE(dlg.LightSlider->value(), 1);
        QCOMPARE(gScreenLight, 0);
    }

    void daysInMonth_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("days");
        // The century years cover both branches of the leap rule: 2000 divides by 400 and has 29
        // days, 2100 divides by 100 but not by 400 and has 28. A month outside 1 to 12 gives 31.
        QTest::newRow("February 2000") << 2000 << 2 << 29;
        QTest::newRow("February 2023") << 2023 << 2 << 28;
        QTest::newRow("February 2024") << 2024 << 2 << 29;
        QTest::newRow("February 2100") << 2100 << 2 << 28;
        QTest::newRow("April") << 2023 << 4 << 30;
        QTest::newRow("November") << 2023 << 11 << 30;
        QTest::newRow("January") << 2023 << 1 << 31;
        QTest::newRow("month 13") << 2023 << 13 << 31;
    }
    void daysInMonth()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QTEST(CSysBaseConfigDlg::DaysInMonth(year, month), "days");
    }

    // A date or time part through the keypad: the composed moment goes to the clock setter; the
    // keypad's range follows the part (the day's by the month).
    void dateAndTime_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("button");
        QTest::addColumn<float>("typed");   // negative: cancelled
        // The number the keypad shows on opening, without a leading zero: month 1 starts as "1".
        QTest::addColumn<QString>("start");
        QTest::addColumn<float>("maximum");
        QTest::addColumn<QDateTime>("set");
        const QDateTime leap(QDate(2024, 2, 29), QTime(10, 37, 45));
        // 2023 has no 29 February, so the day is cut to 28 and not carried into March. The 45
        // seconds stay, as a date part was edited.
        QTest::newRow("year from 29 February") << leap << "BtnYear" << 2023.0f << "2024" << 2037.0f
                                               << QDateTime(QDate(2023, 2, 28), QTime(10, 37, 45));
        // The same cut for a shorter month: 31 January with month 4 becomes 30 April.
        QTest::newRow("month from 31 January") << QDateTime(QDate(2023, 1, 31), QTime(8, 0)) << "BtnMonth" << 4.0f << "1"
                                               << 12.0f << QDateTime(QDate(2023, 4, 30), QTime(8, 0));
        QTest::newRow("day in February 2000") << QDateTime(QDate(2000, 2, 3), QTime(8, 0)) << "BtnDay" << 29.0f << "3"
                                              << 29.0f << QDateTime(QDate(2000, 2, 29), QTime(8, 0));
        QTest::newRow("day range in February 2023") << QDateTime(QDate(2023, 2, 3), QTime(8, 0)) << "BtnDay" << 28.0f << "3"
                                                    << 28.0f << QDateTime(QDate(2023, 2, 28), QTime(8, 0));
        // Editing the hour or the minute sets the seconds to zero: 10:37:45 with hour 15 becomes
        // 15:37:00.
        QTest::newRow("hour clears the seconds") << leap << "BtnHour" << 15.0f << "10" << 23.0f
                                                 << QDateTime(QDate(2024, 2, 29), QTime(15, 37, 0));
        QTest::newRow("minute") << leap << "BtnMinute" << 5.0f << "37" << 59.0f << QDateTime(QDate(2024, 2, 29), QTime(10, 5, 0));
        // A negative number makes the script refuse the keypad. The setter must then not be
        // called, so the recorded moment keeps its default, invalid value.
        QTest::newRow("cancelled") << leap << "BtnMinute" << -1.0f << "37" << 59.0f << QDateTime();
    }
    void dateAndTime()
    {
        QFETCH(QDateTime, now);
        QFETCH(QString, button);
        QFETCH(float, typed);
        Globals keep;
        QDateTime set;
        // The clock hook returns a fixed moment and the setter hook records its argument, so the
        // system clock is neither read nor changed. Both are in place before the dialog is built,
        // because its captions are filled from the clock then.
        CSysBaseConfigDlg::s_clock = [now] { return now; };
        CSysBaseConfigDlg::s_setClock = [&set](const QDateTime &t) { set = t; };
        QString start;
        float maximum = 0;
        // Starts as true so that the check after the click fails if the keypad never opened.
        bool dotOrSign = true;
        DialogRunner::ScopedScript script([&](QDialog *d) {
            auto *pad = qobject_cast<CDlgNumKey *>(d);
            // A dialog other than the keypad is answered with 0, which leaves the recorded values
            // untouched and makes the checks below fail.
            if (!pad)
                return 0;
            start = pad->findChild<QLineEdit *>(QStringLiteral("EditValue"))->text();
            maximum = pad->m_fMax;
            dotOrSign = pad->m_bDotEnabled || pad->m_bSignEnabled;
            if (typed < 0)
                return 0;
            // The number is put straight into the keypad's result field instead of being typed key
            // by key; the start text and the maximum were read before this.
            pad->m_fValue = typed;
            return 1;
        });
        CSysBaseConfigDlg dlg;
        QCOMPARE(dlg.BtnYear->text(), now.toString("yyyy"));
        QCOMPARE(dlg.BtnHour->text(), now.toString("hh"));
        dlg.findChild<QPushButton *>(button)->click();
        QVERIFY(!dotOrSign);
        QTEST(start, "start");
        QTEST(maximum, "maximum");
        QTEST(set, "set");
    }

    void baseConfigEnglishAndPictures()
    {
        Globals keep;
        // The language is set before construction, since the captions are checked on a freshly
        // built dialog.
        gLanguage = 1;
        {
            CSysBaseConfigDlg dlg;
            QCOMPARE(dlg.findChild<QLabel *>("label_Year")->text(), QStringLiteral("Y"));
            QCOMPARE(dlg.BtnOK->text(), QStringLiteral("OK"));
            // One step up from level 4 is the setting shown as "Always".
            gScreensaverLevel = 4;
            dlg.BtnScreensaverAdd->click();
            QCOMPARE(dlg.ScreensaverValue->text(), QStringLiteral("Always"));
        }
        gLanguage = 0;
        themePictures(QStringLiteral("CSysBaseConfigDlg"), [] { return new CSysBaseConfigDlg; });
    }

    void statusBarBattery_data()
    {
        QTest::addColumn<int>("percent");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("picture");
        // Levels are rounded down to tens and capped at 100: 95 is stored as 90, and 150 as 100.
        QTest::newRow("95") << 95 << true << 90 << "90%" << ":/ui-images/black/battery-90.png";
        QTest::newRow("100") << 100 << true << 100 << "100%" << ":/ui-images/black/battery-100.png";
        QTest::newRow("150") << 150 << true << 100 << "100%" << ":/ui-images/black/battery-100.png";
        // Below 10 the stored level is 0, but the picture is still the one for 10, the lowest used
        // here.
        QTest::newRow("5") << 5 << true << 0 << "0%" << ":/ui-images/black/battery-10.png";
        // A negative level hides the number and stores 0; the picture is chosen as for 0.
        QTest::newRow("-1") << -1 << false << 0 << "0%" << ":/ui-images/black/battery-10.png";
        QTest::newRow("-15") << -15 << false << 0 << "0%" << ":/ui-images/black/battery-10.png";
    }
    void statusBarBattery()
    {
        QFETCH(int, percent);
        QFETCH(QString, picture);
        Globals keep;
        gStyle = 0;   // the light theme takes the black icons
        CStatusBar bar;
        // The bar has to be shown first, because isVisible() on a label is false while its window
        // is hidden.
        bar.show();
        bar.SetBatteryLevel(percent);
        QTEST(bar.label_batteryValue->isVisible(), "visible");
        QTEST(bar.BatteryLevel(), "stored");
        QTEST(bar.label_batteryValue->text(), "text");
        QCOMPARE(bar.m_strBatteryPicture, picture);
        QVERIFY(QFile::exists(picture));
        QVERIFY(!bar.label_batteryIcon->pixmap().isNull());
    }

    void statusBarFields()
    {
        Globals keep;
        gStyle = 1;
        CStatusBar bar;
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QCOMPARE(bar.geometry(), QVOKCommomUtils::GetStatusBarRect());
        QCOMPARE(bar.height(), 40);
        // The theme's bar colour, not the form's.
        QCOMPARE(bar.grab().toImage().pixelColor(bar.width() / 2, 1), QColor(0x3A, 0x40, 0x54));
        // Version, Wi-Fi and battery number stay hidden until they are set; the Wi-Fi level starts
        // at -1.
        QVERIFY(!bar.label_SoftVersion->isVisible());
        QVERIFY(!bar.label_wifi->isVisible());
        QVERIFY(!bar.label_batteryValue->isVisible());
        QCOMPARE(bar.WifiLevel(), -1);
        // The clock, in its form, changes with the seconds.
        const QRegularExpression form(QStringLiteral("^\\d{4}/\\d{2}/\\d{2} \\d{2}:\\d{2}:\\d{2}$"));
        const QString first = bar.label_time->text();
        QVERIFY2(form.match(first).hasMatch(), qPrintable(first));
        // Polls while events are processed and goes on as soon as the text differs, so the 30
        // seconds are an upper limit and not a fixed wait.
        QTRY_VERIFY_WITH_TIMEOUT(bar.label_time->text() != first, 30000);
        // A new bar re-styled shows the battery at 0 % and keeps the Wi-Fi icon hidden.
        bar.UpdateStyle();
        QVERIFY(bar.label_batteryValue->isVisible());
        QCOMPARE(bar.label_batteryValue->text(), QStringLiteral("0%"));
        QVERIFY(!bar.label_wifi->isVisible());
        // A level keeps its number; -1 hides the icon and keeps the level.
        bar.SetWifiIcon(3);
        QCOMPARE(bar.m_strWifiPicture, QStringLiteral(":/ui-images/wifi-white.png"));
        bar.SetWifiIcon(-1);
        QCOMPARE(bar.WifiLevel(), 3);
        bar.SetTitle(QStringLiteral("ZK-01"));
        bar.SetSubTitle(QStringLiteral("采集"));
        QCOMPARE(bar.label_Title->text(), QStringLiteral("ZK-01 采集"));
        bar.SetSubTitle(QString());
        // The separating space stays even when there is no subtitle.
        QCOMPARE(bar.label_Title->text(), QStringLiteral("ZK-01 "));
        QCOMPARE(CStatusBar::Instance(), CStatusBar::Instance());
        themePictures(QStringLiteral("CStatusBar"), [] {
            auto *b = new CStatusBar;
            b->SetTitle(QStringLiteral("ZK-01"));
            b->SetBatteryLevel(60);
            return b;
        });
    }

    // A left press on the panel closes the box; a right press, or one beside the panel, does not.
    void aboutBoxClosesOnPanelPress_data()
    {
        QTest::addColumn<bool>("english");
        QTest::addColumn<int>("button");
        QTest::addColumn<bool>("onPanel");
        QTest::addColumn<bool>("closes");
        // Three rows for each language: the one press that closes the box and two that must not.
        for (bool english : {false, true}) {
            const char *name = english ? "English" : "Chinese";
            QTest::addRow("%s, left on the panel", name) << english << int(Qt::LeftButton) << true << true;
            QTest::addRow("%s, right on the panel", name) << english << int(Qt::RightButton) << true << false;
            QTest::addRow("%s, left beside the panel", name) << english << int(Qt::LeftButton) << false << false;
        }
    }
    void aboutBoxClosesOnPanelPress()
    {
        QFETCH(bool, english);
        QFETCH(int, button);
        QFETCH(bool, onPanel);
        // The cast gives both branches the common type QDialog*, which the conditional operator
        // needs because the two boxes are different classes.
        QScopedPointer<QDialog> dlg(english ? static_cast<QDialog *>(new CVOKAboutEnDlg) : new CVOKAboutDlg);
        dlg->layout()->setContentsMargins(20, 20, 20, 20);   // room beside the panel for the control press
        dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(dlg.data()));
        QWidget *panel = dlg->findChild<QWidget *>(QStringLiteral("widget_About"));
        QWidget *target = onPanel ? panel : dlg.data();
        // Sends a press without a release, so the box has to close on the press itself. On the
        // dialog, the point (5, 5) lies inside the 20 pixel margin and so beside the panel.
        QTest::mousePress(target, Qt::MouseButton(button), Qt::NoModifier, QPoint(5, 5));
        QTEST(!dlg->isVisible(), "closes");
        QCOMPARE(dlg->geometry(), QVOKCommomUtils::GetClientRect());
    }

    void aboutBoxSheets()
    {
        Globals keep;
        themePictures(QStringLiteral("CVOKAboutDlg"), [] { return new CVOKAboutDlg; });
        themePictures(QStringLiteral("CVOKAboutEnDlg"), [] { return new CVOKAboutEnDlg; });
        // The small screen's sheet sets smaller headings; headings are blue, the lines beside them not.
        CVOKAboutDlg dlg;
        // themePictures left gStyle at 1, so the headings are examined in the dark theme.
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        auto bluePixels = [&dlg](const char *name) {
            const QImage img = dlg.findChild<QWidget *>(QString::fromLatin1(name))->grab().toImage();
            int n = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x) {
                    const QColor c = img.pixelColor(x, y);
                    // The condition adds 1 for a mid blue pixel and 0 otherwise. White fails on
                    // red and black on blue, so plain text and background are not counted.
                    n += c.blue() > 200 && c.red() < 120 && c.green() > 80 && c.green() < 160;
                }
            return n;
        };
        QVERIFY(bluePixels("label_AboutCompanyName") > 20);
        QVERIFY(bluePixels("label_ReworkInfo") > 20);
        QCOMPARE(bluePixels("label_AboutCompany_1"), 0);
        // The sheet is chosen by the available width: 800 pixels expects the 16px headings, 1024
        // or more the 26px ones.
        const bool small = QGuiApplication::primaryScreen()->availableGeometry().width() < 1024;
        QVERIFY(dlg.styleSheet().contains(small ? QStringLiteral("font-size: 16px; min-height") : QStringLiteral("font-size: 26px; min-height")));
    }

    void openFileProgress()
    {
        CDlgProgressOpenFile dlg;
        QCOMPARE(dlg.width(), QGuiApplication::primaryScreen()->geometry().width() / 2);
        QVERIFY(!dlg.isModal());
        // Never shown: reaching the maximum finishes all the same and leaves it hidden.
        dlg.SetProgress(3, 3);
        QVERIFY(!dlg.isVisible());
        QVERIFY(!dlg.IsShowing());
        dlg.Begin();
        QVERIFY(dlg.isVisible());
        QVERIFY(dlg.IsShowing());
        dlg.Begin();   // a second Begin while showing does nothing
        QVERIFY(dlg.isVisible());
        dlg.SetProgress(5, 10);
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.pBarProgress->maximum(), 10);
        QCOMPARE(dlg.pBarProgress->value(), 5);
        // SetRange may put the bar at its maximum without closing the window; SetProgress is what
        // finishes.
        dlg.SetRange(10, 10);
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.pBarProgress->value(), 10);
        // Moves the bar away from 10, so that the 7 found after the next call shows that the last
        // step was not drawn.
        dlg.SetProgress(7, 10);
        dlg.SetProgress(10, 10);   // closes without drawing the full bar first
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.pBarProgress->value(), 7);
        dlg.Begin();
        QVERIFY(dlg.isVisible());
        // With a maximum of 0 the value 0 already reaches it, so the window closes instead of
        // staying open for an empty job.
        dlg.SetProgress(0, 0);
        QVERIFY(!dlg.isVisible());
    }
};

// Supplies main(), which creates the application object and runs the test slots. The moc file has
// to be included below because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(TestSystemDialogs)
#include "tst_system_dialogs.moc"
