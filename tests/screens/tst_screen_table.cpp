// Every top-level dialog and window of the program as the operator sees it, on the screen this
// process runs on (1024x768 or 800x600, with or without the small screen's marker folder), in both
// themes and both languages: the window inside the screen, every control inside the screen and its
// window, none over another, finger-sized, its caption whole, no Chinese left on the English screen.
// The windows come from windows.txt beside this test, and every widget class of the sources must be
// named there. PNGs under $PILE_TEST_OUTPUT/screens/<screen><-marker>/<window>-<theme>-<language>.png.
// The detail rows look at what the general checks cannot see in single windows, in both languages.
#include "acquisition/AppModel.h"
#include "acquisition/ui/CDlgWinchDebug.h"
#include "analysis/AnaLayout.h"
#include "analysis/AnaParam.h"
#include "analysis/PaneFixture.h"
#include "analysis/SavedRunFixture.h"
#include "analysis/ui/CDlgAnaCal.h"
#include "analysis/ui/CDlgSetMode.h"
#include "analysis/ui/Widget.h"
#include "connectivity/WifiCtrl.h"
#include "connectivity/ui/PhoneDialogs.h"
#include "connectivity/ui/QDlgSetWifi.h"
#include "core/AppPaths.h"
#include "core/CtrlInfo.h"
#include "core/Globals.h"
#include "datafiles/ui/DlgSaveMsg.h"
#include "filemanager/CDlgExportFile.h"
#include "filemanager/CDlgFileOpt.h"
#include "filemanager/CDlgProgress.h"
#include "filemanager/FileActions.h"
#include "mainwindow/DlgMainRules.h"
#include "settings/CDlgModal.h"
#include "settings/CDlgParaAdjust.h"
#include "settings/CDlgQuickSet.h"
#include "settings/CDlgReSample.h"
#include "settings/CDlgSet.h"
#include "settings/CDlgSetGPRS.h"
#include "settings/CDlgWheelpara.h"
#include "settings/TimeDateDlg.h"
#include "setup/CDlgApparatusPara.h"
#include "setup/CDlgCalibrate.h"
#include "setup/CDlgWheelDiameterAmend.h"
#include "setup/CDlgWheelDiameterAmendInRunning.h"
#include "ui_common/CDlgMsgBox.h"
#include "ui_common/CDlgMsgQuestion.h"
#include "ui_common/CDlgNumKey.h"
#include "ui_common/CDlgSelKey.h"
#include "ui_common/DialogRunner.h"
#include "ui_common/GeometryChecks.h"
#include "ui_common/QDlgKeyNum.h"
#include "ui_common/ScreenCases.h"
#include "ui_common/TipView.h"
#include "ui_common/frmMessageBox.h"
#include "ui_common/keyboard/keyboard.h"
#include "WorkerMessages.h"
#include "upload/UploadWorkers.h"
#include "upload/ui/DlgPprogress.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

QString sourceDir() { return qEnvironmentVariable("PILE_SOURCE_DIR"); }

// windows.txt: class -> kind, in the list's order.
struct Entry
{
    // where is the rest of the line after the kind. One value of it is acted on: "untranslated" on
    // a window.
    QString name, kind, where;
};

// An unreadable file gives an empty list and no error; listNamesEveryWidgetClass turns that into a
// failure. The layout rows are made from the lines in their order.
QList<Entry> readList()
{
    QList<Entry> out;
    QFile f(sourceDir() + QStringLiteral("/tests/screens/windows.txt"));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return out;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        out << Entry{words.value(0), words.value(1), words.mid(2).join(QLatin1Char(' '))};
    }
    return out;
}

// Every class of the program's sources that derives, at any depth, from a dialog or a widget.
QStringList widgetClassesOfSources()
{
    // Captures the class name and its first base, provided that base is public. A forward
    // declaration has no colon and does not match; neither does a class with a macro between the
    // keyword and its name. A widget class written in such a form would escape the comparison with
    // windows.txt.
    static const QRegularExpression decl(QStringLiteral("\\bclass\\s+(\\w+)\\s*(?:final\\s*)?:\\s*public\\s+(\\w+)"));
    QMap<QString, QString> baseOf;
    const QString root = sourceDir();
    QDirIterator it(root, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The + 1 drops the slash after the root, so PILE_SOURCE_DIR must not end in one;
        // otherwise the first letter goes too and "tests/" is no longer recognised.
        const QString rel = path.mid(root.size() + 1);
        // Helper widgets of the tests, benches and tools are not windows of the program. The
        // "build" prefix also leaves out directories such as build-debug.
        if (rel.startsWith(QLatin1String("tests/")) || rel.startsWith(QLatin1String("bench/"))
            || rel.startsWith(QLatin1String("tools/")) || rel.startsWith(QLatin1String("build")) || rel.contains(QLatin1String("/tools/")))
            continue;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(f.readAll());
        for (auto m = decl.globalMatch(text); m.hasNext();) {
            const auto match = m.next();
            baseOf.insert(match.captured(1), match.captured(2));
        }
    }
    QStringList out;
    for (auto i = baseOf.cbegin(); i != baseOf.cend(); ++i) {
        QString base = i.value();
        // Climbs through the program's own classes until the base is not one of them: for A on B
        // and B on QDialog, the base of A goes from B to QDialog. The limit of 8 steps also ends a
        // circle that classes sharing a name could form.
        for (int depth = 0; depth < 8 && baseOf.contains(base); ++depth)
            base = baseOf.value(base);
        // A class built on another Qt class, such as QPushButton or QLabel, ends its climb there
        // and is not collected. A line for it in windows.txt would be reported as not in the
        // sources.
        if (base == QLatin1String("QDialog") || base == QLatin1String("QWidget") || base == QLatin1String("QMainWindow"))
            out << i.key();
    }
    return out;
}

// A window as the program opens it, and what must live as long as it (a stand-in of the main
// window for the windows that open inside it).
struct Opened
{
    // Destroying the owner ends the window too: either it is the window itself, or the window lies
    // somewhere below it in the parent tree.
    std::unique_ptr<QWidget> owner;
    // Not owned through this pointer. layout may delete the window before the owner, which Qt
    // allows because a dying child takes itself off its parent's list.
    QWidget *window = nullptr;
};

// The main window's place, empty: the analysis window and its dialogs open inside it.
std::unique_ptr<QWidget> mainWindowStandIn()
{
    auto w = std::make_unique<QWidget>();
    w->setObjectName(QStringLiteral("CDlgMain"));
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect place = MainRules::WindowRect(avail, w->style()->pixelMetric(QStyle::PM_TitleBarHeight));
    w->setGeometry(place);
    w->setFixedSize(place.size());
    w->show();
    return w;
}

// The analysis window opened in the main window's stand-in, and what `open` opens over it (none:
// the window itself is looked at).
Opened inAnalysis(const std::function<QWidget *(Widget *)> &open)
{
    Opened o;
    o.owner = mainWindowStandIn();
    auto *w = new Widget(o.owner.get());
    w->show();
    QWidget *over = open(w);
    o.window = over ? over : o.owner.get();
    return o;
}

// Takes over a dialog made with new. Owner and window are the same object here, which tells layout
// that nothing needs deleting separately.
template <typename T>
Opened alone(T *dialog)
{
    Opened o;
    o.owner.reset(dialog);
    o.window = dialog;
    return o;
}

} // namespace

// initTestCase prepares a temporary program directory, the globals and two workers, then fills two
// tables of functions. layout_data makes rows from windows.txt, and layout builds a fresh window
// for each through m_make; details_data and details work the same way with m_details. The stored
// functions rely on the language being applied first, so they are called from inside a row and not
// while the tables are filled. cleanupTestCase stops the workers before the temporary directory
// goes.
class TestScreenTable : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QTranslator m_english;
    // Created once in initTestCase and lent to each QDlgSetWifi, so it must outlive those dialogs;
    // cleanupTestCase stops it before deleting it.
    QWifiCtrl *m_wifi = nullptr;
    bool m_marker = false;
    // Filled by layout_data and read by layout, which Qt runs in that order.
    QStringList m_untranslated;
    // From the class name in windows.txt to the function that opens it. A call makes a new window,
    // so a row does not inherit an earlier row's widgets.
    QMap<QString, std::function<Opened(bool english)>> m_make;

    QString root() const { return m_dir.filePath(QStringLiteral("ZEP_MUR-FILE")); }
    void registerWindows();

    // From a detail's name to its check. An empty list means passed; otherwise the entries become
    // the failure message.
    QMap<QString, std::function<QStringList(bool english)>> m_details;
    void registerDetails();

private slots:
    void initTestCase();
    void cleanupTestCase();
    void listNamesEveryWidgetClass();
    void layout_data();
    void layout();
    void details_data();
    void details();
};

void TestScreenTable::initTestCase()
{
    // The upload master and the Wi-Fi worker run beside the table and log.
    WorkerMessages::routeToErrorStream();
    QVERIFY(m_dir.isValid());
    // With a fixed style the control metrics, and so the measured rectangles, do not depend on the
    // desktop the test runs on. It has to be set before the first window is built.
    QApplication::setStyle(QStringLiteral("windows"));
    gUseDesktopRect = 1;
    m_marker = qEnvironmentVariableIntValue("PILE_SMALL_MARKER") == 1;
    if (m_marker)
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("8.4")));
    AppPaths::setProgramDir(m_dir.path());
    // The translation has to be built into the test as a resource. Without it the English rows
    // would show Chinese, so a failure here ends the run before them.
    QVERIFY(m_english.load(QStringLiteral(":/Language/English.qm")));
    CAppModel::Instance();
    gCtrlInfo.m_strDataRoot = root();
    // Makes sixteen project folders, BRIDGE-K12 to BRIDGE-K27. BRIDGE-K12 must stay among them,
    // because the CDlgFileOpt entry reads its details.
    for (int p = 0; p < 16; ++p)
        QVERIFY(QDir().mkpath(root() + QStringLiteral("/BRIDGE-K%1").arg(p + 12)));
    gCtrlInfo.m_strInstID = QStringLiteral("INST-1");
    gCtrlInfo.m_strHoleName = QStringLiteral("K12-ZK01");
    EnsureUploadMaster();
    m_wifi = new QWifiCtrl;
    registerWindows();
    registerDetails();
}

void TestScreenTable::cleanupTestCase()
{
    // Qt calls this even when initTestCase failed half-way, hence the null checks. A QThread
    // destroyed while it still runs aborts the process, so the worker is told to stop and waited
    // for, at most five seconds.
    if (gUploadThreadCtrl) {
        gUploadThreadCtrl->Stop();
        gUploadThreadCtrl->wait(5000);
    }
    if (m_wifi) {
        m_wifi->StopAndWait(2000);
        delete m_wifi;
    }
    // Leaves language and theme at 0 and takes the program directory off the temporary folder,
    // which is removed when this object goes.
    gLanguage = 0;
    gStyle = 0;
    AppPaths::setProgramDir(QString());
}

// The functions are stored here and run later, once layout has applied the row's language. Texts
// that go through translate() therefore follow the language without the flag; the flag chooses
// between literal texts. A key must be spelled as in windows.txt, or listNamesEveryWidgetClass
// reports a window without its way in.
void TestScreenTable::registerWindows()
{
    // The callers' texts, in the screen's language as the callers give them.
    m_make[QStringLiteral("CDlgMsgBox")] = [](bool english) {
        return alone(new CDlgMsgBox(english ? QStringLiteral("The data file is saved.\n/data/BRIDGE-K12/ZK-01.LMO")
                                            : QStringLiteral("数据文件已保存。\n/data/工程1/ZK-01.LMO"),
                                    true));
    };
    m_make[QStringLiteral("CDlgMsgQuestion")] = [](bool english) {
        return alone(new CDlgMsgQuestion(english ? QStringLiteral("Quit the program?") : QStringLiteral("确定要退出吗?")));
    };
    m_make[QStringLiteral("CDlgNumKey")] = [](bool english) {
        auto *p = new CDlgNumKey(english ? QStringLiteral("Sample interval") : QStringLiteral("采样间隔"), QStringLiteral("2.0"),
                                 0.1f, 8.0f);
        p->SetDotSignEnabled(true, false);
        return alone(p);
    };
    // The test settings' lifting-mode pad, with the settings' own words.
    m_make[QStringLiteral("CDlgSelKey")] = [](bool) {
        // The mode names are looked up in the context CDlgMain and the title in CDlgSet. A text
        // looked up in the wrong context comes back untranslated, as Chinese.
        auto mode = [](const char *text) { return QCoreApplication::translate("CDlgMain", text); };
        return alone(new CDlgSelKey(QCoreApplication::translate("CDlgSet", "采集提升方式"), QString(),
                                    {mode("无线自动提升"), mode("手动(4s/m)"), mode("模拟提升")}));
    };
    m_make[QStringLiteral("QDlgKeyNum")] = [](bool) { return alone(new QDlgKeyNum(QStringLiteral("IP:"), 192, 0, 255, 0)); };
    m_make[QStringLiteral("frmMessageBox")] = [](bool english) {
        auto *b = new frmMessageBox;
        b->SetMessage(english ? QStringLiteral("Clear the cable count?") : QStringLiteral("确定要将电缆计数清零吗?"),
                      frmMessageBox::Question);
        return alone(b);
    };
    m_make[QStringLiteral("TipView")] = [](bool english) {
        auto *t = new TipView(60000);
        t->m_strTip = english ? QStringLiteral("Motor stalled, the winch stopped") : QStringLiteral("电机堵转，绞车已停止");
        return alone(t);
    };
    m_make[QStringLiteral("keyboard")] = [](bool english) {
        return alone(new keyboard(QStringLiteral("ZK-01"), english ? QStringLiteral("Pile No.") : QStringLiteral("孔号")));
    };
    m_make[QStringLiteral("CDlgExportFile")] = [](bool) { return alone(new CDlgExportFile(nullptr)); };
    m_make[QStringLiteral("CDlgFileOpt")] = [this](bool) {
        auto *opt = new CDlgFileOpt(nullptr);
        const QString project = root() + QStringLiteral("/BRIDGE-K12");
        const FileActions::EntryInfo info = FileActions::projectInfo(project, QStringLiteral("BRIDGE-K12"));
        opt->m_strName = info.name;
        opt->m_strSize = info.size;
        opt->m_strTime = info.time;
        opt->m_bIsPile = true;
        opt->SetFileInfo();
        return alone(opt);
    };
    m_make[QStringLiteral("CDlgProgress")] = [](bool) { return alone(new CDlgProgress(nullptr)); };
    m_make[QStringLiteral("CDlgWinchDebug")] = [](bool) {
        // Static because the dialog is given its address and lives on after this function has
        // returned. The rows share the one object.
        static ControlParam param;
        const qint16 pid[4] = {-1, 700, 701, 1100};
        return alone(new CDlgWinchDebug(pid, &param));
    };
    m_make[QStringLiteral("CDlgPprogress")] = [](bool) { return alone(new CDlgPprogress(nullptr)); };
    m_make[QStringLiteral("CDlgSet")] = [](bool) { return alone(new CDlgSet); };
    m_make[QStringLiteral("CDlgParaAdjust")] = [](bool) { return alone(new CDlgParaAdjust); };
    m_make[QStringLiteral("CDlgModal")] = [](bool) {
        auto *d = new CDlgModal;
        // The flags are set before InitDlg is called, so that it finds the four sections switched
        // on.
        for (int i = 0; i < 4; ++i)
            d->m_bSectionShow[i] = true;
        d->InitDlg();
        return alone(d);
    };
    m_make[QStringLiteral("CDlgQuickSet")] = [](bool) { return alone(new CDlgQuickSet); };
    m_make[QStringLiteral("CDlgWheelpara")] = [](bool) { return alone(new CDlgWheelpara); };
    m_make[QStringLiteral("CDlgReSample")] = [](bool) { return alone(new CDlgReSample(1000, 0, nullptr)); };
    m_make[QStringLiteral("CDlgSetGPRS")] = [](bool) { return alone(new CDlgSetGPRS(0)); };
    m_make[QStringLiteral("TimeDateDlg")] = [](bool) { return alone(new TimeDateDlg); };
    m_make[QStringLiteral("SelectWifiServerDlg")] = [](bool) {
        return alone(new SelectWifiServerDlg({QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.2")}));
    };
    m_make[QStringLiteral("QRCodeDlg")] = [](bool) { return alone(new QRCodeDlg(QStringLiteral("VOK:INST-1:127.0.0.1:5005"))); };
    m_make[QStringLiteral("QDlgSetWifi")] = [this](bool) { return alone(new QDlgSetWifi(m_wifi, true)); };
    m_make[QStringLiteral("CDlgApparatusPara")] = [](bool) { return alone(new CDlgApparatusPara); };
    m_make[QStringLiteral("CDlgCalibrate")] = [](bool) { return alone(new CDlgCalibrate); };
    m_make[QStringLiteral("CDlgWheelDiameterAmend")] = [](bool) { return alone(new CDlgWheelDiameterAmend); };
    m_make[QStringLiteral("CDlgWheelDiameterAmendInRunning")] = [](bool) { return alone(new CDlgWheelDiameterAmendInRunning); };
    m_make[QStringLiteral("CDlgSaveMsg")] = [](bool) { return alone(new CDlgSaveMsg(nullptr, nullptr)); };
    // The analysis window inside the main window's place, and the dialogs it opens over itself.
    m_make[QStringLiteral("Widget")] = [](bool) { return inAnalysis([](Widget *) -> QWidget * { return nullptr; }); };
    m_make[QStringLiteral("CDlgAnaCal")] = [](bool) {
        return inAnalysis([](Widget *w) -> QWidget * {
            auto *dlg = new CDlgAnaCal(w);
            auto trQ = [](const char *text) { return QCoreApplication::translate("QObject", text); };
            dlg->SetFileInfo(trQ("工程名称") + QStringLiteral(" : BRIDGE-K12"),
                             trQ("文件名") + QStringLiteral(" : K12-ZK01.LMO"), trQ("孔号") + QStringLiteral(" : K12-ZK01"));
            return dlg;
        });
    };
    m_make[QStringLiteral("CDlgSetMode")] = [](bool) {
        return inAnalysis([](Widget *w) -> QWidget * { return new CDlgSetMode(w); });
    };
}

// The list names every widget class of the sources, and each window of it has its way in here.
void TestScreenTable::listNamesEveryWidgetClass()
{
    // Compares the list with the sources in both directions: a new class without a line fails, and
    // so does a line whose class is gone. Failures are gathered first, so one run names them all.
    const QList<Entry> list = readList();
    QVERIFY2(!list.isEmpty(), "tests/screens/windows.txt not read");
    QStringList named, failures;
    for (const Entry &e : list) {
        named << e.name;
        // Of these kinds, "window" alone is opened and measured, so it alone needs an entry in
        // m_make.
        static const QStringList kinds{QStringLiteral("window"), QStringLiteral("elsewhere"), QStringLiteral("part"),
                                       QStringLiteral("base"), QStringLiteral("unused")};
        if (!kinds.contains(e.kind))
            failures << QStringLiteral("%1: unknown kind \"%2\"").arg(e.name, e.kind);
        if (e.kind == QLatin1String("window") && !m_make.contains(e.name))
            failures << QStringLiteral("%1: a window without its way in in this test").arg(e.name);
    }
    const QStringList found = widgetClassesOfSources();
    // Guards against a scan that went wrong: a bad source directory or pattern would find few
    // classes or none.
    QVERIFY(found.size() > 20);
    for (const QString &c : found)
        if (!named.contains(c))
            failures << QStringLiteral("%1: a widget class missing from tests/screens/windows.txt").arg(c);
    for (const QString &c : named)
        if (!found.contains(c))
            failures << QStringLiteral("%1: in tests/screens/windows.txt, not in the sources").arg(c);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
}

void TestScreenTable::layout_data()
{
    QStringList windows;
    m_untranslated.clear();
    for (const Entry &e : readList()) {
        if (e.kind == QLatin1String("window"))
            windows << e.name;
        if (e.kind == QLatin1String("window") && e.where == QLatin1String("untranslated"))
            m_untranslated << e.name;
    }
    ScreenCases::addRows(windows);
}

void TestScreenTable::layout()
{
    QFETCH(QString, dialog);
    QFETCH(int, style);
    QFETCH(bool, english);
    // value() on an unknown name gives an empty function, and calling that throws, so an absent
    // entry is reported by name first.
    QVERIFY2(m_make.contains(dialog), qPrintable(dialog));
    // Comes before the window is built, because a constructor may already take its texts and
    // styles. Being declared first it is destroyed last, so it stays in force until the window is
    // gone.
    const ScreenCases::Apply screenCase(style, english, m_english);

    // A dialog its window opens on showing (a keypad for the focused field) is answered at once.
    DialogRunner::ScopedScript answer([](QDialog *) { return 0; });
    Opened opened = m_make.value(dialog)(english);
    QWidget *window = opened.window;
    // A window inside an owner is deleted first, since child is declared after opened and so is
    // destroyed before it. When both are the same object child stays empty, as two owners would
    // delete it twice.
    std::unique_ptr<QWidget> child(window != opened.owner.get() ? window : nullptr);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // Layout requests are posted events; until they are delivered, controls can still have their
    // old geometry.
    QCoreApplication::sendPostedEvents();

    const QSize size = QGuiApplication::primaryScreen()->geometry().size();
    const QString folder = QStringLiteral("%1/screens/%2x%3%4").arg(qEnvironmentVariable("PILE_TEST_OUTPUT", QDir::tempPath()))
                               .arg(size.width()).arg(size.height()).arg(m_marker ? QStringLiteral("-marker") : QString());
    QVERIFY(QDir().mkpath(folder));
    // Saved before the checks, so a row that fails them still leaves its picture.
    QVERIFY(window->grab().save(folder + QLatin1Char('/') + ScreenCases::pictureName(dialog, style, english) + QStringLiteral(".png")));

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QStringList failures;
    // frameGeometry includes the title bar and border, and the screen is the whole one, not just
    // the area a desktop panel leaves free.
    if (!screen.contains(window->frameGeometry()))
        failures << QStringLiteral("%1 (%2) outside the screen %3").arg(dialog, GeometryChecks::describe(window->frameGeometry()),
                                                                       GeometryChecks::describe(screen));
    GeometryChecks::Options options;
    // A window marked untranslated is checked like one in Chinese even on the English screen,
    // since its Chinese texts are expected there.
    options.english = english && !m_untranslated.contains(dialog);
    failures += GeometryChecks::check(window, options);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
}

namespace {

// A widget's rectangle on the screen.
QRect onScreen(const QWidget *w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); }

// A label's text laid out in its width takes one line (a label without word wrap wide enough for it).
bool onOneLine(const QLabel *l)
{
    const QFontMetrics fm(l->font());
    const QString text = GeometryChecks::shownText(l->text());
    if (!l->wordWrap())
        return !text.contains(QLatin1Char('\n')) && fm.horizontalAdvance(text) <= l->contentsRect().width();
    // Laid out in the label's width, a second line would bring the height to about twice the line
    // spacing.
    return fm.boundingRect(l->contentsRect(), Qt::TextWordWrap, text).height() <= fm.lineSpacing();
}

template <typename T>
T *named(QWidget *top, const char *name)
{
    // Searches through all levels below top. A child with the right name but another type also
    // gives null.
    return top->findChild<T *>(QLatin1String(name));
}

// What a window opened for a detail needs: shown, exposed, its posted events delivered.
bool showAndWait(QWidget *w)
{
    w->show();
    const bool exposed = QTest::qWaitForWindowExposed(w);
    QCoreApplication::sendPostedEvents();
    return exposed;
}

} // namespace

// Details of single windows the table's general checks do not see, one row each, in both languages.
void TestScreenTable::registerDetails()
{
    // The settings' suggestion after a new diameter, in the screen's language: the box, its text
    // and its buttons inside the screen however long the translation.
    m_details[QStringLiteral("suggest box inside the screen")] = [](bool) {
        QStringList f;
        auto *box = new frmMessageBox;
        // The translated sentence carries %1 and %2, filled with 2 and 1024, so the length under
        // test is that of the finished text.
        box->SetMessage(QCoreApplication::translate("CDlgSet", "根据当前设置的孔径建议按如下参数进行采样\n采样间隔: %1us\n采样长度: %2")
                            .arg(2).arg(1024),
                        frmMessageBox::Question);
        // The box has no parent, so this is what frees it on each way out.
        std::unique_ptr<QWidget> keep(box);
        if (!showAndWait(box))
            return QStringList{QStringLiteral("not exposed")};
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        for (const char *part : {"DlgTitleBar", "DlgClientWidget", "labelMsg", "BtnOK", "BtnCancel"}) {
            QWidget *w = named<QWidget>(box, part);
            if (!w || !screen.contains(onScreen(w)))
                f << QStringLiteral("%1 (%2) not inside the screen %3").arg(QLatin1String(part),
                                                                             GeometryChecks::describe(w ? onScreen(w) : QRect()),
                                                                             GeometryChecks::describe(screen));
        }
        auto *label = named<QLabel>(box, "labelMsg");
        // heightForWidth tells how tall the wrapped text needs to be at the present width; more
        // than the label's height means that lines are lost.
        if (label && label->heightForWidth(label->width()) > label->height())
            f << QStringLiteral("labelMsg cuts its wrapped text");
        return f + GeometryChecks::check(box, {});
    };
    // A name longer than its field: the five project fields show its beginning while nobody edits them.
    m_details[QStringLiteral("project fields show their start")] = [](bool) {
        QStringList f;
        // The global is changed just while the dialog is constructed and is restored before the
        // first return. The constructor therefore has to take over the names: fields filled on
        // showing would not get the long one.
        const CCtrlInfo before = gCtrlInfo;
        const QString name = QStringLiteral("Korvanta North Bridge Pier 12");
        gCtrlInfo.m_strProject = gCtrlInfo.m_strProjectPath = gCtrlInfo.m_strTestUnit = gCtrlInfo.m_strBuildUnit
            = gCtrlInfo.m_strTester = name;
        auto dlg = std::make_unique<CDlgSet>();
        gCtrlInfo = before;
        if (!showAndWait(dlg.get()))
            return QStringList{QStringLiteral("not exposed")};
        for (const char *field : {"editGCMC", "editGCLJ", "editJCDW", "editSGDW", "editJCRY"}) {
            auto *edit = named<QLineEdit>(dlg.get(), field);
            if (!edit) {
                f << QStringLiteral("%1 missing").arg(QLatin1String(field));
                continue;
            }
            // Three pictures of one field: as opened, with the cursor at the end and with it at
            // the start. A line edit scrolls to keep its cursor in view, so moving the cursor
            // shows either end of a long text. The picture as opened has to be taken before the
            // cursor moves.
            const QImage shown = edit->grab().toImage();
            const int cursor = edit->cursorPosition();
            edit->setCursorPosition(int(edit->text().size()));
            const QImage end = edit->grab().toImage();
            edit->setCursorPosition(0);
            const QImage start = edit->grab().toImage();
            edit->setCursorPosition(cursor);
            // The control: the name is longer than the field, so its end shows otherwise.
            if (GeometryChecks::differingPixels(start, end) == 0)
                f << QStringLiteral("%1 holds the whole name: no test of its start").arg(QLatin1String(field));
            else if (GeometryChecks::differingPixels(shown, start) != 0)
                f << QStringLiteral("%1 does not show the start of \"%2\"").arg(QLatin1String(field), edit->text());
        }
        return f;
    };
    // The settings' pipe picture clear of its group's title.
    m_details[QStringLiteral("pipe picture clear of its title")] = [](bool) {
        QStringList f;
        auto dlg = std::make_unique<CDlgSet>();
        if (!showAndWait(dlg.get()))
            return QStringList{QStringLiteral("not exposed")};
        auto *group = named<QGroupBox>(dlg.get(), "gbPic");
        auto *pic = named<QWidget>(dlg.get(), "showPic");
        if (group && pic) {
            // The lowest row of the title's ink above the picture, in the group's own picture (the
            // group has nothing else above its picture).
            const QImage picture = group->grab().toImage();
            // top is in the coordinates of the picture's parent, so it matches the rows of the
            // group's image as long as showPic sits directly in gbPic.
            const int top = pic->geometry().top();
            // A pixel near the top right corner stands for the background. If a title or border
            // ran through it, the real background would count as ink.
            const QRgb ground = picture.pixel(picture.width() - 2, 1);
            int ink = -1;
            // ink ends as the lowest row above the picture with a differing pixel; the inner loop
            // leaves a row at its first one. With the picture's top at 24, ink at 21 passes with
            // two clear rows between, and ink at 22 fails.
            for (int y = 0; y < top; ++y)
                for (int x = 0; x < picture.width() && ink < y; ++x)
                    if (picture.pixel(x, y) != ground)
                        ink = y;
            if (ink < 0)
                f << QStringLiteral("no title drawn above the pipe picture");
            else if (top - ink < 3)
                f << QStringLiteral("the pipe picture (top %1) touches its title (ink down to %2)").arg(top).arg(ink);
        } else {
            f << QStringLiteral("gbPic or showPic missing");
        }
        return f;
    };
    // The analysis window's wave view: the read-outs stand clear of the wave however far the wave
    // swings. Two traces with the same value at the cursor (so the same read-outs): one swinging to
    // the limits at every sample, one at rest; what differs between their pictures is the wave.
    m_details[QStringLiteral("analysis read-outs clear of the wave")] = [](bool) {
        QStringList f;
        const QSize size = QGuiApplication::primaryScreen()->geometry().size();
        // Compute and Apply below work from the global gAnaParam, so it is first set up for the
        // actual screen. It keeps these values after the check.
        AnaLayout::SetScreen(gAnaParam, size.width(), size.height());
        gAnaParam.m_nShowMode = 0;
        gAnaParam.m_nChannelSel = 0;
        const int wall = 300, n = 1024;
        // The wall, 300, is even, so the swinging trace is at +2000 there, exactly where the
        // resting one has its single peak. An odd wall would give the two traces different values
        // at the cursor.
        const std::function<float(int, int)> swinging = [](int, int k) { return k % 2 ? -2000.0f : 2000.0f; };
        const std::function<float(int, int)> resting = [wall](int, int k) { return k == wall ? 2000.0f : 0.0f; };
        for (const int channel : {0, 1}) {
            std::vector<CChannelPane> panes[2];
            QImage pictures[2];
            for (int i = 0; i < 2; ++i) {
                panes[i].resize(1);
                CChannelPane &p = panes[i][0];
                PaneFixture::make(p, 4, n, i == 0 ? swinging : resting, channel);
                p.m_fAbsMax = 2000.0f;
                p.m_fGain = 1.0f;
                // The wall index is the sample where the two traces agree, so what is read out
                // there is the same in both pictures and cancels out in the comparison.
                for (int tr = 0; tr < p.m_nDepth; ++tr)
                    p.m_pWallIndex[size_t(tr)] = wall;
                AnaLayout::Apply(AnaLayout::Compute(gAnaParam), gAnaParam, panes[i]);
                pictures[i] = QImage(size, QImage::Format_RGB32);
                pictures[i].fill(Qt::gray);
                QPainter painter(&pictures[i]);
                p.DrawWave(&painter);
            }
            const PaneRect &r = panes[0][0].m_rcWave;
            const QRect view(QPoint(r.left, r.top), QPoint(r.right, r.bottom));
            QRegion wave;
            for (int y = view.top(); y <= view.bottom(); ++y)
                for (int x = view.left(); x <= view.right(); ++x)
                    if (pictures[0].pixel(x, y) != pictures[1].pixel(x, y))
                        wave += QRect(x, y, 1, 1);
            if (wave.isEmpty()) {
                f << QStringLiteral("pane %1: no wave drawn").arg(channel);
                continue;
            }
            // The band is A rows to either side of the middle line: with hw = 100, A is 61 and the
            // band runs from 39 to 161 rows below the top.
            const int hw = gAnaParam.nPixHeightWave, A = int(0.618 * hw);
            const QRect band(QPoint(view.left(), r.top + hw - A), QPoint(view.right(), r.top + hw + A));
            const auto &readOuts = panes[0][0].WaveReadOuts();
            bool reached = false;
            for (size_t i = 0; i < readOuts.size(); ++i) {
                const QRect &box = readOuts[i];
                if (box.isEmpty())
                    f << QStringLiteral("pane %1: read-out %2 not drawn").arg(channel).arg(i);
                reached = reached || band.intersects(box);
                if (wave.intersects(box))
                    f << QStringLiteral("pane %1: the wave crosses read-out %2 (%3)").arg(channel).arg(i)
                             .arg(GeometryChecks::describe(box));
            }
            // The control: on this screen the wave's swing reaches the read-outs' rows.
            if (!reached)
                f << QStringLiteral("pane %1: the wave never reaches the read-outs' rows: no test").arg(channel);
        }
        return f;
    };
    // The analysis window's upright depth tab: one character a line, the whole label on a line, or
    // turned; never a word broken across lines.
    m_details[QStringLiteral("depth label without split words")] = [this](bool) {
        QStringList f;
        const QSize size = QGuiApplication::primaryScreen()->geometry().size();
        AnaLayout::SetScreen(gAnaParam, size.width(), size.height());
        const CAnaParam &a = gAnaParam;
        QFont font;
        font.setPixelSize(16);
        const QFontMetrics fm(font);
        const QSize room(a.nPixLeft - 2, 2 * a.nPixHeightWave - 3);
        for (const double depth : {20.0, 20.1, 20.01, 135.25}) {
            // Six significant digits without trailing zeros: 20.0 gives 20 and 135.25 stays as it
            // is, so the depths make labels of different lengths.
            const QString text = QCoreApplication::translate("QObject", "深度") + QString::number(depth, 'g', 6)
                                 + QCoreApplication::translate("QObject", "米");
            const QStringList lines = AnaLayout::UprightLines(text, fm, room);
            if (lines.isEmpty())
                continue;   // turned
            if (lines.join(QString()) != text)
                f << QStringLiteral("\"%1\" laid out as \"%2\"").arg(text, lines.join(QLatin1Char('/')));
            for (const QString &line : lines) {
                // With several lines, each has to be one character. A surrogate pair is one
                // character in two units and is let through.
                if (lines.size() > 1 && line.size() > 1 && !line.at(0).isHighSurrogate())
                    f << QStringLiteral("\"%1\" broken inside a word: \"%2\"").arg(text, lines.join(QLatin1Char('/')));
                if (fm.horizontalAdvance(line) > room.width())
                    f << QStringLiteral("\"%1\": line \"%2\" wider than the tab").arg(text, line);
            }
            if (int(lines.size()) * fm.lineSpacing() > room.height())
                f << QStringLiteral("\"%1\" taller than the tab").arg(text);
        }
        // As the window paints it: the white ink in the blue tab stands in one block (the label on
        // one line or turned) or in one block a character (stacked).
        const QString file = SavedRun::save(m_dir.filePath(QStringLiteral("depth-tab")), QStringLiteral("K12"));
        if (file.isEmpty())
            return f << QStringLiteral("no run saved");
        Opened o;
        o.owner = mainWindowStandIn();
        auto *w = new Widget(o.owner.get());
        w->show();
        if (w->OpenDataFile(file) != 1 || !showAndWait(o.owner.get()))
            return f << QStringLiteral("the run did not open");
        for (const float depth : {20.0f, 20.01f}) {
            // The depth is overwritten in the opened file and grab() paints afresh, so no second
            // run has to be saved. As a double, 20.01f is slightly off, but six digits still give
            // 20.01.
            w->m_HoleFile.m_fHoleDepth = depth;
            const QString text = QCoreApplication::translate("QObject", "深度") + QString::number(double(depth), 'g', 6)
                                 + QCoreApplication::translate("QObject", "米");
            const QImage picture = w->grab().toImage();
            const QRect tab(QPoint(1, a.nPixTop + 2), QPoint(a.nPixLeft - 2, a.nPixTop + 2 * a.nPixHeightWave - 1));
            int blocks = 0;
            bool inBlock = false;
            for (int y = tab.top(); y <= tab.bottom(); ++y) {
                bool ink = false;
                for (int x = tab.left(); x <= tab.right() && !ink; ++x) {
                    const QColor c = picture.pixelColor(x, y);
                    // The blue ground has little red and green, so these two channels tell it from
                    // white; the blue channel would not.
                    ink = c.red() > 200 && c.green() > 200;   // white on the tab's blue
                }
                // Counts each change from an empty row to a row with ink. Stacked, 深度20米 makes 5
                // blocks, one for each character.
                blocks += ink && !inBlock;
                inBlock = ink;
            }
            if (blocks != 1 && blocks != int(text.size()))
                f << QStringLiteral("\"%1\" painted in %2 blocks of lines").arg(text).arg(blocks);
        }
        return f;
    };
    // The save prompt at the end of a run names itself inside its window, above its buttons.
    m_details[QStringLiteral("save prompt title")] = [](bool english) {
        QStringList f;
        CDlgSaveMsg dlg(nullptr, nullptr);
        dlg.ResetState();
        if (!showAndWait(&dlg))
            return QStringList{QStringLiteral("not exposed")};
        const QString want = english ? QStringLiteral("Information") : QStringLiteral("提示");
        const QLabel *title = nullptr;
        // findChildren also returns hidden labels, so visibility is tested against the dialog. If
        // several match, the last one is used.
        for (const QLabel *l : dlg.findChildren<QLabel *>())
            if (l->isVisibleTo(&dlg) && l->text() == want)
                title = l;
        auto *save = named<QWidget>(&dlg, "BtnSave");
        if (!title)
            f << QStringLiteral("no visible title \"%1\"").arg(want);
        else if (!dlg.rect().contains(GeometryChecks::rectIn(title, &dlg)) || !save
                 || GeometryChecks::rectIn(title, &dlg).bottom() >= GeometryChecks::rectIn(save, &dlg).top())
            f << QStringLiteral("the title is not inside the prompt above its buttons");
        return f + GeometryChecks::check(&dlg, {});
    };
    // The pulley dialog: Default has a face of its own (not the panel's white) and no button holds
    // the focus.
    m_details[QStringLiteral("pulley dialog buttons")] = [](bool) {
        QStringList f;
        CDlgWheelpara dlg;
        if (!showAndWait(&dlg))
            return QStringList{QStringLiteral("not exposed")};
        // Focus settles once the window is active, so the check waits for that; on an inactive
        // window it might find no focus yet and prove nothing.
        dlg.activateWindow();
        if (!QTest::qWaitForWindowActive(&dlg))
            return QStringList{QStringLiteral("not active")};
        auto *reset = named<QPushButton>(&dlg, "BtnReset");
        auto *client = named<QWidget>(&dlg, "DlgClientWidget");
        if (!reset || !client)
            return QStringList{QStringLiteral("BtnReset or DlgClientWidget missing")};
        const QImage picture = dlg.grab().toImage();
        const QRect b = GeometryChecks::rectIn(reset, &dlg);
        const QRect c = GeometryChecks::rectIn(client, &dlg);
        // Sampled at half height, 6 pixels in from the left edge, which passes a thin border and
        // stays clear of a centred caption unless that nearly fills the button.
        const QRgb face = picture.pixel(b.left() + 6, b.top() + b.height() / 2);
        const QRgb panel = picture.pixel(c.left() + 2, c.top() + 2);
        if (face == panel)
            f << QStringLiteral("BtnReset has no face: %1 on the panel's %2").arg(QColor(face).name(), QColor(panel).name());
        if (QWidget *focus = dlg.focusWidget(); qobject_cast<QPushButton *>(focus))
            f << QStringLiteral("%1 holds the focus").arg(focus->objectName());
        return f;
    };
    // The pinyin keyboard: the keys stay where they are when the first letter brings candidates. In
    // a large type without Chinese the words come from a fallback face, taller than the row was.
    m_details[QStringLiteral("keyboard keys stay with candidates")] = [](bool) {
        QStringList f;
        keyboard kb(QString(), QStringLiteral("孔号"));
        // Done before the keyboard is shown, so the first measurement already includes the large
        // type and a later shift of the keys is due to the candidates.
        for (QPushButton *b : kb.findChildren<QPushButton *>())
            if (b->objectName().startsWith(QLatin1String("font_")))
                b->setStyleSheet(QStringLiteral("font: bold 30px \"DejaVu Sans\";"));
        if (!showAndWait(&kb))
            return QStringList{QStringLiteral("not exposed")};
        auto *font1 = named<QPushButton>(&kb, "font_1");
        auto *lang = named<QPushButton>(&kb, "key_LangueChange");
        if (!font1 || !lang)
            return QStringList{QStringLiteral("font_1 or key_LangueChange missing")};
        // A hidden font_1 is taken to mean that the keyboard is not in its pinyin mode, and one
        // press of the language key is to switch it. If that did not work, the test after key_A
        // reports that there is no candidate.
        if (!font1->isVisible())
            QTest::mouseClick(lang, Qt::LeftButton);
        QCoreApplication::sendPostedEvents();
        const auto keys = [&kb] {
            QMap<QString, QRect> out;
            for (QPushButton *b : kb.findChildren<QPushButton *>())
                if (b->objectName().startsWith(QLatin1String("key")) && b->isVisible())
                    out.insert(b->objectName(), GeometryChecks::rectIn(b, &kb));
            return out;
        };
        const QMap<QString, QRect> before = keys();
        QTest::mouseClick(named<QPushButton>(&kb, "key_A"), Qt::LeftButton);
        QCoreApplication::sendPostedEvents();
        if (!font1->isVisible() || font1->text().isEmpty())
            f << QStringLiteral("no candidate after \"a\": no test");
        const QMap<QString, QRect> after = keys();
        // value() gives an empty rectangle for a key that is no longer visible, so a key that
        // vanished is reported as moved too.
        for (auto i = before.cbegin(); i != before.cend(); ++i)
            if (after.value(i.key()) != i.value())
                f << QStringLiteral("%1 moved from %2 to %3").arg(i.key(), GeometryChecks::describe(i.value()),
                                                                   GeometryChecks::describe(after.value(i.key())));
        return f;
    };
    // English texts that must stay on one line.
    m_details[QStringLiteral("keyboard prompt on one line")] = [](bool) {
        keyboard kb(QStringLiteral("ZK-01"), QStringLiteral("Pile No."));
        if (!showAndWait(&kb))
            return QStringList{QStringLiteral("not exposed")};
        auto *l = named<QLabel>(&kb, "label_input");
        if (!l || !onOneLine(l))
            return QStringList{QStringLiteral("\"%1\" wraps").arg(l ? l->text() : QString())};
        return QStringList();
    };
    // The settings' sound-speed caption on one line beside its field, in both languages: its text
    // no wider than its label, whether the label may wrap or not.
    m_details[QStringLiteral("settings mud speed caption on one line")] = [](bool) {
        CDlgSet dlg;
        if (!showAndWait(&dlg))
            return QStringList{QStringLiteral("not exposed")};
        auto *l = named<QLabel>(&dlg, "label_14");
        if (!l)
            return QStringList{QStringLiteral("label_14 missing")};
        const QString text = GeometryChecks::shownText(l->text());
        const int wants = QFontMetrics(l->font()).horizontalAdvance(text);
        if (text.contains(QLatin1Char('\n')) || wants > l->contentsRect().width())
            return QStringList{QStringLiteral("\"%1\" wraps: %2 px for %3").arg(text).arg(l->contentsRect().width()).arg(wants)};
        return QStringList();
    };
}

void TestScreenTable::details_data()
{
    QTest::addColumn<QString>("detail");
    QTest::addColumn<bool>("english");
    // The map is sorted by name, so the rows come in that order and not in the order of
    // registration. Each detail gets a Chinese row and then an English one.
    for (auto i = m_details.cbegin(); i != m_details.cend(); ++i)
        for (bool english : {false, true})
            QTest::addRow("%s %s", qPrintable(i.key()), english ? "English" : "Chinese") << i.key() << english;
}

void TestScreenTable::details()
{
    QFETCH(QString, detail);
    QFETCH(bool, english);
    // Theme 0 alone is used here; the layout rows take the theme from a column of their own.
    const ScreenCases::Apply screenCase(0, english, m_english);
    DialogRunner::ScopedScript answer([](QDialog *) { return 0; });
    const QStringList failures = m_details.value(detail)(english);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
}

// Makes the QApplication that widgets need before initTestCase runs.
QTEST_MAIN(TestScreenTable)
#include "tst_screen_table.moc"
