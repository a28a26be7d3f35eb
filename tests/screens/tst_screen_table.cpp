// Every top-level dialog and window of the program as the operator sees it, on the screen this
// process runs on (1024x768 or 800x600, with or without the small screen's marker folder), in both
// themes and both languages: the window inside the screen, every control inside the screen and its
// window, none over another, finger-sized, its caption whole, no Chinese left on the English screen.
// The windows come from windows.txt beside this test, and every widget class of the sources must be
// named there. PNGs under $PILE_TEST_OUTPUT/screens/<screen><-marker>/<window>-<theme>-<language>.png.
#include "acquisition/AppModel.h"
#include "acquisition/ui/CDlgWinchDebug.h"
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
    QString name, kind, where;
};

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
    static const QRegularExpression decl(QStringLiteral("\\bclass\\s+(\\w+)\\s*(?:final\\s*)?:\\s*public\\s+(\\w+)"));
    QMap<QString, QString> baseOf;
    const QString root = sourceDir();
    QDirIterator it(root, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = path.mid(root.size() + 1);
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
        for (int depth = 0; depth < 8 && baseOf.contains(base); ++depth)
            base = baseOf.value(base);
        if (base == QLatin1String("QDialog") || base == QLatin1String("QWidget") || base == QLatin1String("QMainWindow"))
            out << i.key();
    }
    return out;
}

// A window as the program opens it, and what must live as long as it (a stand-in of the main
// window for the windows that open inside it).
struct Opened
{
    std::unique_ptr<QWidget> owner;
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

template <typename T>
Opened alone(T *dialog)
{
    Opened o;
    o.owner.reset(dialog);
    o.window = dialog;
    return o;
}

} // namespace

class TestScreenTable : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QTranslator m_english;
    QWifiCtrl *m_wifi = nullptr;
    bool m_marker = false;
    QStringList m_untranslated;
    QMap<QString, std::function<Opened(bool english)>> m_make;

    QString root() const { return m_dir.filePath(QStringLiteral("ZEP_MUR-FILE")); }
    void registerWindows();

private slots:
    void initTestCase();
    void cleanupTestCase();
    void listNamesEveryWidgetClass();
    void layout_data();
    void layout();
};

void TestScreenTable::initTestCase()
{
    // The upload master and the Wi-Fi worker run beside the table and log.
    WorkerMessages::routeToErrorStream();
    QVERIFY(m_dir.isValid());
    QApplication::setStyle(QStringLiteral("windows"));
    gUseDesktopRect = 1;
    m_marker = qEnvironmentVariableIntValue("PILE_SMALL_MARKER") == 1;
    if (m_marker)
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("8.4")));
    AppPaths::setProgramDir(m_dir.path());
    QVERIFY(m_english.load(QStringLiteral(":/Language/English.qm")));
    CAppModel::Instance();
    gCtrlInfo.m_strDataRoot = root();
    for (int p = 0; p < 16; ++p)
        QVERIFY(QDir().mkpath(root() + QStringLiteral("/BRIDGE-K%1").arg(p + 12)));
    gCtrlInfo.m_strInstID = QStringLiteral("INST-1");
    gCtrlInfo.m_strHoleName = QStringLiteral("K12-ZK01");
    EnsureUploadMaster();
    m_wifi = new QWifiCtrl;
    registerWindows();
}

void TestScreenTable::cleanupTestCase()
{
    if (gUploadThreadCtrl) {
        gUploadThreadCtrl->Stop();
        gUploadThreadCtrl->wait(5000);
    }
    if (m_wifi) {
        m_wifi->StopAndWait(2000);
        delete m_wifi;
    }
    gLanguage = 0;
    gStyle = 0;
    AppPaths::setProgramDir(QString());
}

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
        static ControlParam param;
        const qint16 pid[4] = {-1, 700, 701, 1100};
        return alone(new CDlgWinchDebug(pid, &param));
    };
    m_make[QStringLiteral("CDlgPprogress")] = [](bool) { return alone(new CDlgPprogress(nullptr)); };
    m_make[QStringLiteral("CDlgSet")] = [](bool) { return alone(new CDlgSet); };
    m_make[QStringLiteral("CDlgParaAdjust")] = [](bool) { return alone(new CDlgParaAdjust); };
    m_make[QStringLiteral("CDlgModal")] = [](bool) {
        auto *d = new CDlgModal;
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
    const QList<Entry> list = readList();
    QVERIFY2(!list.isEmpty(), "tests/screens/windows.txt not read");
    QStringList named, failures;
    for (const Entry &e : list) {
        named << e.name;
        static const QStringList kinds{QStringLiteral("window"), QStringLiteral("elsewhere"), QStringLiteral("part"),
                                       QStringLiteral("base"), QStringLiteral("unused")};
        if (!kinds.contains(e.kind))
            failures << QStringLiteral("%1: unknown kind \"%2\"").arg(e.name, e.kind);
        if (e.kind == QLatin1String("window") && !m_make.contains(e.name))
            failures << QStringLiteral("%1: a window without its way in in this test").arg(e.name);
    }
    const QStringList found = widgetClassesOfSources();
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
    QVERIFY2(m_make.contains(dialog), qPrintable(dialog));
    const ScreenCases::Apply screenCase(style, english, m_english);

    // A dialog its window opens on showing (a keypad for the focused field) is answered at once.
    DialogRunner::ScopedScript answer([](QDialog *) { return 0; });
    Opened opened = m_make.value(dialog)(english);
    QWidget *window = opened.window;
    std::unique_ptr<QWidget> child(window != opened.owner.get() ? window : nullptr);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCoreApplication::sendPostedEvents();

    const QSize size = QGuiApplication::primaryScreen()->geometry().size();
    const QString folder = QStringLiteral("%1/screens/%2x%3%4").arg(qEnvironmentVariable("PILE_TEST_OUTPUT", QDir::tempPath()))
                               .arg(size.width()).arg(size.height()).arg(m_marker ? QStringLiteral("-marker") : QString());
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(window->grab().save(folder + QLatin1Char('/') + ScreenCases::pictureName(dialog, style, english) + QStringLiteral(".png")));

    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QStringList failures;
    if (!screen.contains(window->frameGeometry()))
        failures << QStringLiteral("%1 (%2) outside the screen %3").arg(dialog, GeometryChecks::describe(window->frameGeometry()),
                                                                       GeometryChecks::describe(screen));
    GeometryChecks::Options options;
    options.english = english && !m_untranslated.contains(dialog);
    failures += GeometryChecks::check(window, options);
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestScreenTable)
#include "tst_screen_table.moc"
