// Style-sheet paths, screen rectangles, screensaver captions, the program runner and the base
// configuration file.
#include "core/AppPaths.h"
#include "core/CommomUtils.h"
#include "core/Globals.h"
#include "fakes/RecordingCommands.h"

#include <QDomDocument>
#include <QtTest>

// Stands in for a widget: what the helpers use of one is its class name and its style sheet.
class StyledThing : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString styleSheet READ styleSheet WRITE setStyleSheet)
public:
    // The helpers are handed a plain QObject and reach this pair through the styleSheet property,
    // so the property name has to stay as it is.
    QString styleSheet() const { return m_sheet; }
    void setStyleSheet(const QString &s) { m_sheet = s; }

private:
    QString m_sheet;
};

namespace {
// Copies the globals when it is constructed and puts them back in its destructor. A failing
// QCOMPARE or QVERIFY returns from the test at once, so restoring at the end of the test body
// would be skipped; the destructor still runs.
struct SavedGlobals {
    // The initialisers read the globals at construction, so the object has to be declared before
    // the test changes the first of them.
    int language = gLanguage, style = gStyle, light = gScreenLight, device = gDeviceType,
        saver = gScreensaverLevel, desktop = gUseDesktopRect;
    bool measure = gIsMeasure;
    ~SavedGlobals()
    {
        gLanguage = language;
        gStyle = style;
        gScreenLight = light;
        gDeviceType = device;
        gScreensaverLevel = saver;
        gUseDesktopRect = desktop;
        gIsMeasure = measure;
    }
};

// Gives the globals that the configuration file can set known values, which differ from nearly
// everything the test files contain, so a kept value can be told from a read one. It does not save
// the old ones: callers declare a SavedGlobals first. gUseDesktopRect is left alone, as the file
// has no key for it.
void ResetBaseGlobals()
{
    gLanguage = 0;
    gStyle = 0;
    gScreenLight = 7;
    gIsMeasure = false;
    gDeviceType = 0;
    gScreensaverLevel = 4;
}

// False when the file can't be opened or is written short. The folder must exist already. The file
// is closed when f goes out of scope, so the helper under test can open it straight after the
// call.
bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Wraps the keys in the element that the loader looks for. The text is put in unescaped and as raw
// bytes, so a caller can pass broken markup or bytes in the declared encoding; another root name
// gives well-formed XML that the loader must refuse.
QByteArray BaseConfig(const QByteArray &params, const QByteArray &root = "VOK_CONFIG")
{
    return "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n<" + root + ">\n<SysBaseConfigParam>\n" + params +
           "</SysBaseConfigParam>\n</" + root + ">\n";
}
} // namespace

// Qt Test calls init and cleanup around each test function and each row of its data, so every case
// starts with an empty program folder of its own. Configuration files, the "8.4" marker folder and
// program files made by one case can't reach the next.
class TestCommomUtils : public QObject
{
    Q_OBJECT
    QTemporaryDir *m_dir = nullptr;

private slots:
    // The program folder is set before a case asks for a path, because the configuration file, the
    // marker folder and the programs are all looked up below it.
    void init()
    {
        m_dir = new QTemporaryDir;
        AppPaths::setProgramDir(m_dir->path());
    }
    // Also runs after a failed case. The path is taken out of AppPaths before the folder behind it
    // is deleted, so that no later lookup goes to a removed directory.
    void cleanup()
    {
        AppPaths::setProgramDir(QString());
        delete m_dir;
    }

    // Icons take the opposite colour of the sheets so that they stand out: style 1 gives black
    // sheets with white icons. Style 2 has no theme of its own and gets the same pair as style 0.
    void themeNames_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("sheets");
        QTest::addColumn<QString>("icons");
        QTest::newRow("black") << 1 << "black" << "white";
        QTest::newRow("white") << 0 << "white" << "black";
        QTest::newRow("other") << 2 << "white" << "black";
    }
    void themeNames()
    {
        QFETCH(int, style);
        QFETCH(QString, sheets);
        QFETCH(QString, icons);
        SavedGlobals keep;
        gStyle = style;
        QCOMPARE(QVOKCommomUtils::GetStyleThemeName(), sheets);
        QCOMPARE(QVOKCommomUtils::GetIconThemeName(), icons);
    }

    void styleSheetPath_data()
    {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("path");
        QTest::newRow("white plain") << 0 << "" << ":/styles/styles/white/StyledThing.qss";
        QTest::newRow("black plain") << 1 << "" << ":/styles/styles/black/StyledThing.qss";
        QTest::newRow("white small") << 0 << "-800x600" << ":/styles/styles/white/StyledThing-800x600.qss";
        QTest::newRow("black small") << 1 << "-800x600" << ":/styles/styles/black/StyledThing-800x600.qss";
    }
    void styleSheetPath()
    {
        QFETCH(int, style);
        QFETCH(QString, suffix);
        QFETCH(QString, path);
        SavedGlobals keep;
        gStyle = style;
        StyledThing w;
        w.setStyleSheet("A{}");
        // An empty path asks the helper to build one itself and hand it back through this
        // variable; a path that is already filled in is used as given, as styleSheetReading does.
        QString p;
        // No such resource in this program: the path is handed back, nothing is read.
        QVERIFY(!QVOKCommomUtils::SetStyleSheet(&w, p, suffix));
        QCOMPARE(p, path);
        // The sheet set beforehand has to survive a failed load, which an object with an empty
        // sheet could not show.
        QCOMPARE(w.styleSheet(), QString("A{}"));
    }

    // The ending decides whether a file is read at all. Both spellings of qss pass, but css passes
    // in lower case and not as "Css"; a bare name "qss" has no dot and so no ending.
    void styleSheetReading_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("read");
        QTest::newRow("qss") << "a.qss" << true;
        QTest::newRow("QSS") << "a.QSS" << true;
        QTest::newRow("css") << "a.css" << true;
        QTest::newRow("Css refused") << "a.Css" << false;
        QTest::newRow("plain text refused") << "a.txt" << false;
        QTest::newRow("no ending refused") << "qss" << false;
    }
    void styleSheetReading()
    {
        QFETCH(QString, name);
        QFETCH(bool, read);
        QString path = m_dir->filePath(name);
        QVERIFY(WriteFile(path, "B{color:red;}"));
        StyledThing w;
        w.setStyleSheet("A{}");
        QCOMPARE(QVOKCommomUtils::SetStyleSheet(&w, path, QString()), read);
        // The file's text is appended to the sheet already set, not put in its place: "A{}" and
        // "B{color:red;}" become one string. A refused file leaves "A{}" untouched.
        QCOMPARE(w.styleSheet(), read ? QString("A{}B{color:red;}") : QString("A{}"));
    }

    // The first two calls use a file that is known to be readable, so the refusal comes from the
    // object: a null pointer, then one without the property. The third has a proper object and a
    // missing file.
    void styleSheetRefusals()
    {
        QString path = m_dir->filePath("a.qss");
        QVERIFY(WriteFile(path, "B{}"));
        QVERIFY(!QVOKCommomUtils::SetStyleSheet(nullptr, path, QString()));
        QObject plain; // no style sheet to append to
        QVERIFY(!QVOKCommomUtils::SetStyleSheet(&plain, path, QString()));
        QString missing = m_dir->filePath("missing.qss");
        StyledThing w;
        QVERIFY(!QVOKCommomUtils::SetStyleSheet(&w, missing, QString()));
        QVERIFY(w.styleSheet().isEmpty());
    }

    // The limit lies between 1023 and 1024: a width of 1023 takes the small sheets, 1024 the plain
    // ones.
    void sizeSuffixByWidth_data()
    {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("1024 wide") << QRect(0, 0, 1024, 768) << "";
        QTest::newRow("1023 wide") << QRect(0, 0, 1023, 768) << "-800x600";
        QTest::newRow("800 wide") << QRect(100, 100, 800, 600) << "-800x600";
        QTest::newRow("1920 wide") << QRect(0, 0, 1920, 1080) << "";
    }
    void sizeSuffixByWidth()
    {
        QFETCH(QRect, screen);
        QFETCH(QString, suffix);
        QCOMPARE(QVOKCommomUtils::SizeSuffixFor(screen), suffix);
    }

    // One rule for every form with a small variant: the marker folder or a screen under 1024 x 768.
    void smallForm_data()
    {
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<bool>("marker");
        QTest::addColumn<bool>("small");
        QTest::newRow("1024x768") << QRect(0, 0, 1024, 768) << false << false;
        QTest::newRow("1024x768, marker") << QRect(0, 0, 1024, 768) << true << true;
        QTest::newRow("800x600") << QRect(0, 0, 800, 600) << false << true;
        QTest::newRow("800x600, marker") << QRect(0, 0, 800, 600) << true << true;
        QTest::newRow("1023 wide") << QRect(0, 0, 1023, 768) << false << true;
        // Wide enough, but one row short of 768, so the height alone makes the form small; the row
        // before does the same with the width.
        QTest::newRow("767 high") << QRect(0, 0, 1280, 767) << false << true;
        QTest::newRow("1920x1080") << QRect(0, 0, 1920, 1080) << false << false;
    }
    void smallForm()
    {
        QFETCH(QRect, screen);
        QFETCH(bool, marker);
        // QTEST compares with the "small" column of the current row directly, which is why that
        // column is not fetched above.
        QTEST(QVOKCommomUtils::SmallFormFor(screen, marker), "small");
        // The program's own screen: the marker folder alone makes the small form on a large screen.
        SavedGlobals keep;
        // With this flag set, the helpers work on the primary screen's available area, so the
        // expected result below can be computed from the same rectangle.
        gUseDesktopRect = 1;
        const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
        QDir(m_dir->filePath("8.4")).removeRecursively();
        if (marker)
            QVERIFY(QDir(m_dir->path()).mkdir("8.4"));
        // Compared with the rule applied to the real screen and not with the row's "small" value,
        // so the check holds whatever screen the test runs on.
        QCOMPARE(QVOKCommomUtils::IsSmallForm(), QVOKCommomUtils::SmallFormFor(avail, marker));
        QCOMPARE(QVOKCommomUtils::GetSizeSuffix(), QVOKCommomUtils::IsSmallForm() ? QString("-800x600") : QString());
        QDir(m_dir->filePath("8.4")).removeRecursively();
    }

    // Rectangles are given by their corner points, and both corners belong to them: from 100 to
    // 1123 is 1024 wide, from 100 to 867 is 768 high. The status bar takes rows 100 to 139, 40 in
    // all, and the client area starts right below at 140. With the marker folder the right edge is
    // 899, which gives 800.
    void fixedRectangles_data()
    {
        QTest::addColumn<bool>("small");
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QRect>("client");
        QTest::addColumn<QRect>("statusBar");
        QTest::addColumn<QString>("suffix");
        QTest::newRow("1024x768") << false << QRect(QPoint(100, 100), QPoint(1123, 867))
                                  << QRect(QPoint(100, 140), QPoint(1123, 867))
                                  << QRect(QPoint(100, 100), QPoint(1123, 139)) << "";
        QTest::newRow("8.4 folder") << true << QRect(QPoint(100, 100), QPoint(899, 699))
                                    << QRect(QPoint(100, 140), QPoint(899, 699))
                                    << QRect(QPoint(100, 100), QPoint(899, 139)) << "-800x600";
    }
    void fixedRectangles()
    {
        QFETCH(bool, small);
        QFETCH(QRect, screen);
        QFETCH(QRect, client);
        QFETCH(QRect, statusBar);
        QFETCH(QString, suffix);
        SavedGlobals keep;
        // Zero selects the fixed rectangles, so the result doesn't depend on the screen of the
        // machine; the marker folder then chooses between the two sizes.
        gUseDesktopRect = 0;
        if (small)
            QVERIFY(QDir(m_dir->path()).mkdir("8.4"));
        QCOMPARE(QVOKCommomUtils::GetScreenRect(), screen);
        QCOMPARE(QVOKCommomUtils::GetClientRect(), client);
        QCOMPARE(QVOKCommomUtils::GetStatusBarRect(), statusBar);
        QCOMPARE(QVOKCommomUtils::GetSizeSuffix(), suffix);
    }

    // The marker has to be a directory. A file of the same name leaves the screen at its full
    // width of 1024, not 800.
    void plainFileNamed84DoesNotCount()
    {
        SavedGlobals keep;
        gUseDesktopRect = 0;
        QVERIFY(WriteFile(m_dir->filePath("8.4"), "x"));
        QCOMPARE(QVOKCommomUtils::GetScreenRect().width(), 1024);
    }

    void desktopRectangles()
    {
        // The test screen of this program (see PILE_EXPECT_SCREEN); the client area keeps the top.
        SavedGlobals keep;
        gUseDesktopRect = 1;
        const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(QVOKCommomUtils::GetScreenRect(), avail);
        // Unlike the fixed layout, the client area is the whole screen here, so the 40 rows of the
        // status bar checked next lie on top of it.
        QCOMPARE(QVOKCommomUtils::GetClientRect(), avail);
        QCOMPARE(QVOKCommomUtils::GetStatusBarRect(), QRect(avail.left(), avail.top(), avail.width(), 40));
        // The variable has the form "800x600" and tells which screen the run was set up with. Only
        // its width is compared: 800 must be the available width and must give the "-800x600"
        // suffix. Without the variable these checks are left out and the ones above still hold.
        const QByteArray expect = qgetenv("PILE_EXPECT_SCREEN");
        if (!expect.isEmpty()) {
            const QList<QByteArray> wh = expect.split('x');
            QCOMPARE(avail.width(), wh[0].toInt());
            QCOMPARE(QVOKCommomUtils::GetSizeSuffix(), wh[0].toInt() <= 1023 ? QString("-800x600") : QString());
        }
    }

    // Levels 1 to 3 stand for 60, 300 and 600 seconds. The other levels tried, 0, 4 and -1, give 0
    // seconds, which the caption shows as always on. Language 1 gives English text; the last row
    // uses language 2 and gets the Chinese caption like language 0.
    void screensaver_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("1 zh") << 1 << 0 << 60 << "1分钟";
        QTest::newRow("2 zh") << 2 << 0 << 300 << "5分钟";
        QTest::newRow("3 en") << 3 << 1 << 600 << "10min";
        QTest::newRow("0 en") << 0 << 1 << 0 << "Always";
        QTest::newRow("4 en") << 4 << 1 << 0 << "Always";
        QTest::newRow("4 zh") << 4 << 0 << 0 << "常亮";
        QTest::newRow("-1 zh") << -1 << 2 << 0 << "常亮";
    }
    void screensaver()
    {
        QFETCH(int, level);
        QFETCH(int, language);
        QFETCH(int, seconds);
        QFETCH(QString, text);
        SavedGlobals keep;
        gScreensaverLevel = level;
        gLanguage = language;
        QCOMPARE(QVOKCommomUtils::GetScreensaverSeconds(), seconds);
        QCOMPARE(QVOKCommomUtils::GetScreensaverText(), text);
    }

    // The style for true is the same in both themes. For false only the background follows gStyle,
    // and the text colour stays #47A3F8.
    void buttonStyle()
    {
        SavedGlobals keep;
        gStyle = 0;
        QCOMPARE(QVOKCommomUtils::GetButtonStyle(true), QString("background-color:#47A3F8;color:white;"));
        QCOMPARE(QVOKCommomUtils::GetButtonStyle(false), QString("background-color:#ECEEF2;color:#47A3F8;"));
        gStyle = 1;
        QCOMPARE(QVOKCommomUtils::GetButtonStyle(true), QString("background-color:#47A3F8;color:white;"));
        QCOMPARE(QVOKCommomUtils::GetButtonStyle(false), QString("background-color:#626F96;color:#47A3F8;"));
    }

    // A name counts only as a plain file name in the program folder. The rows with a parent
    // folder, a sub folder or shell text must fail without a command being issued.
    void runProgram_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("create");
        QTest::addColumn<bool>("ran");
        QTest::newRow("present") << "updater" << true << true;
        QTest::newRow("missing") << "updater" << false << false;
        QTest::newRow("empty") << "" << false << false;
        QTest::newRow("path outside") << "../updater" << false << false;
        QTest::newRow("sub folder") << "bin/updater" << false << false;
        QTest::newRow("shell text") << "updater; reboot" << false << false;
    }
    void runProgram()
    {
        QFETCH(QString, name);
        QFETCH(bool, create);
        QFETCH(bool, ran);
        // Has to exist before RunProgram is called, since it collects the command that the helper
        // issues and the checks below read it back.
        RecordingCommands fake;
        // The helper adds ".exe" to the name, so the file has to be made under "updater.exe" for
        // the name "updater". Rows with create unset leave the folder empty.
        if (create)
            QVERIFY(WriteFile(m_dir->filePath(name + ".exe"), "#!"));
        QCOMPARE(QVOKCommomUtils::RunProgram(name), ran);
        if (ran) {
            QCOMPARE(fake.calls().size(), 1);
            // The command carries the full path inside the program folder, not the bare name, so
            // the search path of the system plays no part; "-qws" is its single argument.
            QCOMPARE(fake.calls()[0].program, m_dir->filePath(name + ".exe"));
            QCOMPARE(fake.calls()[0].args, QStringList{"-qws"});
        } else {
            QVERIFY(fake.calls().isEmpty());
        }
    }

    void baseConfigMissing()
    {
        SavedGlobals keep;
        ResetBaseGlobals();
        // Has to be announced before the call. It also serves as a check: Qt Test fails the case
        // if the message never comes.
        QTest::ignoreMessage(QtDebugMsg, "open ini failed");
        QVERIFY(!QVOKCommomUtils::LoadSysBaseConfig());
        QCOMPARE(gLanguage, 0);
        QCOMPARE(gStyle, 0);
        QCOMPARE(gScreenLight, 7);
        QCOMPARE(gScreensaverLevel, 4);
        // A failed load must not leave a new configuration file behind.
        QVERIFY(!QFile::exists(QVOKCommomUtils::GetSysBaseConfigPath()));
    }

    // The first row is well-formed XML under a wrong root, the other two can't be parsed. The
    // message tells the two kinds of refusal apart, though the return value is the same.
    void baseConfigRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        QTest::newRow("other root") << BaseConfig("<language>1</language>\n", "OTHER") << "no tag VOK_CONFIG";
        QTest::newRow("not xml") << QByteArray("<VOK_CONFIG><language>1</lang") << "set content failed";
        QTest::newRow("empty file") << QByteArray() << "set content failed";
    }
    void baseConfigRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        SavedGlobals keep;
        ResetBaseGlobals();
        QVERIFY(WriteFile(QVOKCommomUtils::GetSysBaseConfigPath(), bytes));
        QTest::ignoreMessage(QtDebugMsg, qPrintable(message));
        QVERIFY(!QVOKCommomUtils::LoadSysBaseConfig());
        // Two of the rows carry a language of 1, so a 0 here shows that a refused file changes
        // nothing, even where a key could be seen before the error.
        QCOMPARE(gLanguage, 0);
    }

    // Each row names the whole state after loading, not just the key it is about. Columns without
    // a key in the file must show the starting values: 9 for the language, 0 for the style, 7 for
    // the light, 6 for the device and 4 for the screensaver level.
    void baseConfigKeys_data()
    {
        QTest::addColumn<QByteArray>("params");
        QTest::addColumn<bool>("measureBefore");
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("light");
        QTest::addColumn<bool>("measure");
        QTest::addColumn<int>("device");
        QTest::addColumn<int>("saver");
        // gLanguage starts at 9 and gDeviceType at 6, so that a kept value is visible.
        QTest::newRow("all keys") << QByteArray("<language>1</language><style>1</style><light>3</light>"
                                                "<bMeasure>true</bMeasure><DeviceType>2</DeviceType>"
                                                "<screensaverLevel>2</screensaverLevel>")
                                  << false << 1 << 1 << 3 << true << 2 << 2;
        QTest::newRow("empty language keeps") << QByteArray("<language></language><style>1</style>") << false << 9 << 1
                                              << 7 << false << 6 << 4;
        // Text that isn't a number counts as 0, while the empty element in the row before leaves
        // the old 9 in place.
        QTest::newRow("abc language is 0") << QByteArray("<language>abc</language>") << false << 0 << 0 << 7 << false
                                           << 6 << 4;
        // Measuring starts as true here, so the false shows that the key was read and that just
        // the lower-case word counts as true.
        QTest::newRow("TRUE is false") << QByteArray("<bMeasure>TRUE</bMeasure>") << true << 9 << 0 << 7 << false << 6
                                       << 4;
        QTest::newRow("empty bMeasure keeps") << QByteArray("<bMeasure></bMeasure>") << true << 9 << 0 << 7 << true
                                              << 6 << 4;
        // The key sits one level deeper than usual and still changes the light from 7 to 5.
        QTest::newRow("nested keys are found") << QByteArray("<group><light>5</light></group>") << false << 9 << 0 << 5
                                               << false << 6 << 4;
        QTest::newRow("missing keys keep") << QByteArray("<other>5</other>") << true << 9 << 0 << 7 << true << 6 << 4;
    }
    void baseConfigKeys()
    {
        QFETCH(QByteArray, params);
        QFETCH(bool, measureBefore);
        QFETCH(int, language);
        QFETCH(int, style);
        QFETCH(int, light);
        QFETCH(bool, measure);
        QFETCH(int, device);
        QFETCH(int, saver);
        SavedGlobals keep;
        // The reset comes first, since it sets the language and device to 0; the three assignments
        // after it then put in the starting values that the rows expect.
        ResetBaseGlobals();
        gLanguage = 9;
        gDeviceType = 6;
        gIsMeasure = measureBefore;
        QVERIFY(WriteFile(QVOKCommomUtils::GetSysBaseConfigPath(), BaseConfig(params)));
        QVERIFY(QVOKCommomUtils::LoadSysBaseConfig());
        QCOMPARE(gLanguage, language);
        QCOMPARE(gStyle, style);
        QCOMPARE(gScreenLight, light);
        QCOMPARE(gIsMeasure, measure);
        QCOMPARE(gDeviceType, device);
        QCOMPARE(gScreensaverLevel, saver);
    }

    // A file with the right root but no SysBaseConfigParam still loads with success, yet its
    // language of 1 is not taken, as keys count only inside that element. ReadSysBaseConfigParam
    // itself reports the missing element with false, and LoadSysBaseConfig does not pass that on.
    void baseConfigWithoutParamElement()
    {
        SavedGlobals keep;
        ResetBaseGlobals();
        QVERIFY(WriteFile(QVOKCommomUtils::GetSysBaseConfigPath(), "<VOK_CONFIG><language>1</language></VOK_CONFIG>"));
        QVERIFY(QVOKCommomUtils::LoadSysBaseConfig());
        QCOMPARE(gLanguage, 0);
        QDomDocument doc;
        QVERIFY(doc.setContent(QString("<VOK_CONFIG/>")));
        QVERIFY(!QVOKCommomUtils::ReadSysBaseConfigParam(doc.documentElement()));
    }

    // Saves, compares the file byte for byte, then loads it into changed globals. The literal
    // fixes the document type line, the indentation by three blanks and the order of the keys, so
    // a change in how the file is written shows up here even when it could still be read.
    void baseConfigRoundTrip()
    {
        SavedGlobals keep;
        RecordingCommands fake;
        gLanguage = 1;
        gStyle = 1;
        gScreenLight = 4;
        gIsMeasure = true;
        gDeviceType = 3;
        gScreensaverLevel = 2;
        QVERIFY(QVOKCommomUtils::SaveSysBaseConfig());
        // A successful save asks for exactly one sync through the command layer;
        // baseConfigSaveFailure expects none.
        QCOMPARE(fake.syncCount(), 1);
        QFile f(QVOKCommomUtils::GetSysBaseConfigPath());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray expected = "<?xml version=\"1.0\" encoding=\"GB2312\"?>\n"
                                    "<!DOCTYPE mydocument>\n"
                                    "<VOK_CONFIG>\n"
                                    "   <SysBaseConfigParam>\n"
                                    "      <language>1</language>\n"
                                    "      <style>1</style>\n"
                                    "      <light>4</light>\n"
                                    "      <bMeasure>true</bMeasure>\n"
                                    "      <DeviceType>3</DeviceType>\n"
                                    "      <screensaverLevel>2</screensaverLevel>\n"
                                    "   </SysBaseConfigParam>\n"
                                    "</VOK_CONFIG>\n";
        QCOMPARE(f.readAll(), expected);
        // Every one of the six values differs from the saved one, for example a light of 7 against
        // 4, so the checks below can pass only if the load really read the file.
        ResetBaseGlobals();
        QVERIFY(QVOKCommomUtils::LoadSysBaseConfig());
        QCOMPARE(gLanguage, 1);
        QCOMPARE(gStyle, 1);
        QCOMPARE(gScreenLight, 4);
        QCOMPARE(gIsMeasure, true);
        QCOMPARE(gDeviceType, 3);
        QCOMPARE(gScreensaverLevel, 2);
    }

    void baseConfigSaveFailure()
    {
        SavedGlobals keep;
        RecordingCommands fake;
        // The folders don't exist and saving doesn't create them, so the file can't be opened. The
        // next cleanup takes this path out of AppPaths again.
        AppPaths::setProgramDir(m_dir->filePath("no/such/folder"));
        QVERIFY(!QVOKCommomUtils::SaveSysBaseConfig());
        QCOMPARE(fake.syncCount(), 0);
    }

    void gbkTextInTheFile()
    {
        // Element text in GBK bytes is decoded as such.
        SavedGlobals keep;
        ResetBaseGlobals();
        // The first byte, B9, can't begin a character in UTF-8, so the file is readable only by
        // its declared encoding. The light behind the note must still be found, which changes 7 to
        // 2.
        QByteArray bytes = BaseConfig("<note>\xB9\xA4\xB3\xCC</note><light>2</light>");
        QVERIFY(WriteFile(QVOKCommomUtils::GetSysBaseConfigPath(), bytes));
        QVERIFY(QVOKCommomUtils::LoadSysBaseConfig());
        QCOMPARE(gScreenLight, 2);
    }
};

// Supplies the GUI application object that primaryScreen needs. The moc output is included below
// because the Q_OBJECT classes are defined in this source file and not in a header.
QTEST_MAIN(TestCommomUtils)
#include "tst_commomutils.moc"
