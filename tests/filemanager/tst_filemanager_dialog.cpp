// The file manager's window, offscreen: pages and captions of both levels, delete-all, and the
// actions a press on a list button leads to (information, open, export, delete, print), on a
// temporary data folder. Pictures go under $PILE_TEST_OUTPUT/filemanager/<screen>/.
#include "OperatorAnswers.h"
#include "fakes/RecordingCommands.h"

#include "core/AppPaths.h"
#include "core/CommomUtils.h"
#include "core/CtrlInfo.h"
#include "core/Globals.h"
#include "filemanager/CDlgExportFile.h"
#include "filemanager/CDlgFileOpt.h"
#include "filemanager/FileActions.h"
#include "filemanager/FileTree.h"
#include "filemanager/UsbExport.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include <utime.h>

namespace {
void write(const QString &path, const QByteArray &bytes)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}
void setTime(const QString &path, qint64 secs)
{
    // Folders too, which QFile cannot open.
    const struct utimbuf times = {time_t(secs), time_t(secs)};
    QCOMPARE(::utime(QFile::encodeName(path).constData(), &times), 0);
}
QStringList filesUnder(const QString &dir)
{
    QStringList out;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(dir).relativeFilePath(it.next());
    out.sort();
    return out;
}
QString outputDir()
{
    const QSize s = QGuiApplication::primaryScreen()->geometry().size();
    const QString dir = QStringLiteral("%1/filemanager/%2x%3")
                            .arg(qEnvironmentVariable("PILE_TEST_OUTPUT", QDir::tempPath()))
                            .arg(s.width())
                            .arg(s.height());
    QDir().mkpath(dir);
    return dir;
}
QStringList captions(const CDlgExportFile &dlg)
{
    QStringList out;
    for (QPushButton *b : dlg.m_btnFiles)
        out << (b->isEnabled() ? b->text() : QStringLiteral("-") + b->text());
    return out;
}
} // namespace

class TstFileManagerDialog : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString app() const { return m_dir.filePath("app"); }
    QString root() const { return app() + "/ZEP_MUR-FILE"; }
    QString usb() const { return m_dir.filePath("usb"); }
    RecordingCommands *m_commands = nullptr;
    bool m_mounted = true;

    // n projects, the first the most recent; project i modified at t0 - i.
    void makeProjects(int n)
    {
        const qint64 t0 = QDateTime::currentSecsSinceEpoch() - 1000;
        for (int i = 0; i < n; ++i) {
            const QString p = root() + QStringLiteral("/P%1").arg(i, 2, 10, QLatin1Char('0'));
            QVERIFY(QDir().mkpath(p));
            setTime(p, t0 - i);
        }
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        QDir(app()).removeRecursively();
        QDir(usb()).removeRecursively();
        QVERIFY(QDir().mkpath(root()));
        QVERIFY(QDir().mkpath(usb()));
        AppPaths::setProgramDir(app());
        gCtrlInfo.m_strDataRoot = root();
        gLanguage = 0;
        gOpenFilePath.clear();
        m_commands = new RecordingCommands;
        m_mounted = true;
        UsbExportSetup &s = UsbExportSetup::current();
        s.device = m_dir.filePath("sda1");
        s.mountPoint = usb();
        s.isMountPoint = [this](const QString &p) { return m_mounted && p == usb(); };
    }
    void cleanup()
    {
        delete m_commands;
        m_commands = nullptr;
        UsbExportSetup::current() = UsbExportSetup::defaults();
        AppPaths::setProgramDir(QString());
        QFile::remove(m_dir.filePath("sda1"));
    }

    // Page label, enabled buttons and the page buttons for lists of several lengths.
    void pages_data()
    {
        QTest::addColumn<int>("projects");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("enabled");
        QTest::addColumn<bool>("pre");
        QTest::addColumn<bool>("next");
        QTest::addColumn<bool>("delAll");
        QTest::newRow("empty") << 0 << "0/0" << 0 << false << false << false;
        QTest::newRow("one") << 1 << "1/1" << 1 << false << false << true;
        QTest::newRow("fifteen") << 15 << "1/1" << 15 << false << false << true;
        QTest::newRow("sixteen") << 16 << "1/2" << 15 << true << true << true;
    }
    void pages()
    {
        QFETCH(int, projects);
        QFETCH(QString, label);
        QFETCH(int, enabled);
        QFETCH(bool, pre);
        QFETCH(bool, next);
        QFETCH(bool, delAll);
        makeProjects(projects);
        CDlgExportFile dlg(nullptr);
        QCOMPARE(dlg.lbPageShow->text(), label);
        int on = 0;
        for (QPushButton *b : dlg.m_btnFiles)
            on += b->isEnabled() ? 1 : 0;
        QCOMPARE(on, enabled);
        QCOMPARE(dlg.BtnPre->isEnabled(), pre);
        QCOMPARE(dlg.BtnNext->isEnabled(), next);
        QCOMPARE(dlg.BtnDelAll->isEnabled(), delAll);
        QCOMPARE(dlg.m_iCurPage, projects == 0 ? 0 : 1);
        QVERIFY(dlg.BtnExportAll->isHidden());
        QVERIFY(dlg.groupBox_3->isHidden());
    }

    // The chooser's title bar reaches the box's right edge in both themes: its close button shows
    // the bar's ground (with the cross), not the client's.
    void chooserTitleBarToTheEdge_data()
    {
        QTest::addColumn<int>("style");
        QTest::newRow("white") << 0;
        QTest::newRow("black") << 1;
    }
    void chooserTitleBarToTheEdge()
    {
        QFETCH(int, style);
        const int keep = gStyle;
        gStyle = style;
        CDlgFileOpt opt(nullptr);
        gStyle = keep;
        opt.show();
        QVERIFY(QTest::qWaitForWindowExposed(&opt));
        const QImage img = opt.grab().toImage();
        QWidget *bar = opt.findChild<QWidget *>(QStringLiteral("DlgTitleBar"));
        QWidget *close = opt.DlgTitleBarCloseBtn;
        const QColor ground = img.pixelColor(bar->mapTo(&opt, QPoint(3, 3)));
        const QColor corner = img.pixelColor(close->mapTo(&opt, QPoint(close->width() - 3, 3)));
        QCOMPARE(corner.name(), ground.name());
        QCOMPARE(close->mapTo(&opt, QPoint(close->width(), 0)).x(), bar->mapTo(&opt, QPoint(bar->width(), 0)).x());
        // Control: the client below is another colour.
        QWidget *client = opt.findChild<QWidget *>(QStringLiteral("DlgClientWidget"));
        QVERIFY(img.pixelColor(client->mapTo(&opt, QPoint(client->width() - 3, 3))) != ground);
    }

    // Enter on the opened file manager presses its quit, never a delete: nothing is asked, every
    // project stays, the dialog closes; in a pile list too.
    void enterPressesNoDelete_data()
    {
        QTest::addColumn<bool>("piles");
        QTest::newRow("projects") << false;
        QTest::newRow("piles") << true;
    }
    void enterPressesNoDelete()
    {
        QFETCH(bool, piles);
        makeProjects(3);
        QFile pile(root() + QStringLiteral("/P00/ZK-1.LMO"));
        QVERIFY(pile.open(QIODevice::WriteOnly));
        QCOMPARE(pile.write("VOK-LM-"), qint64(7));
        pile.close();
        QStringList asked;
        DialogRunner::ScopedScript answers([&asked](QDialog *d) {
            if (auto *opt = qobject_cast<CDlgFileOpt *>(d)) {
                opt->BtnOpen->click();
                return d->result();
            }
            asked << QString::fromLatin1(d->metaObject()->className());
            return 1;
        });
        CDlgExportFile dlg(nullptr);
        if (piles) {
            dlg.PressEntry(0);
            QCOMPARE(dlg.m_iLevel, 1);
        }
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QVERIFY(dlg.BtnDelAll->isEnabled());
        QVERIFY(!dlg.BtnDelAll->isDefault() && !dlg.BtnDelAll->autoDefault());
        QTRY_VERIFY(dlg.BtnQuit->hasFocus());
        QTest::keyClick(&dlg, Qt::Key_Return);
        QVERIFY2(asked.isEmpty(), qPrintable(asked.join(QLatin1Char(' '))));
        QVERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QVERIFY(QFile::exists(pile.fileName()));
        for (int i = 0; i < 3; ++i)
            QVERIFY(QDir(root() + QStringLiteral("/P%1").arg(i, 2, 10, QLatin1Char('0'))).exists());
    }

    // Sixteen projects: "1/2" with the fifteen most recent in column order, then "2/2" with the
    // oldest alone; Pre on page 1 keeps it; the pictures of the two pages differ.
    void sixteenProjectsTwoPages()
    {
        makeProjects(16);
        // The small screen of the instrument carries its marker folder.
        const bool small = QGuiApplication::primaryScreen()->geometry().width() < 1024;
        if (small)
            QVERIFY(QDir().mkpath(app() + "/8.4"));
        CDlgExportFile dlg(nullptr);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QCOMPARE(dlg.gbTitle->title(), QStringLiteral("工程列表"));
        QCOMPARE(dlg.BtnDelAll->text(), QStringLiteral("删除所有工程文件"));
        QVERIFY(!dlg.BtnReturn->isEnabled());
        QCOMPARE(dlg.lbPageShow->text(), QStringLiteral("1/2"));
        QStringList first;
        for (int i = 0; i < 15; ++i)
            first << QStringLiteral("P%1").arg(i, 2, 10, QLatin1Char('0'));
        QCOMPARE(captions(dlg), first);
        // Column order: BtnFile_6 starts the second column.
        QCOMPARE(dlg.findChild<QPushButton *>("BtnFile_6")->text(), QStringLiteral("P05"));
        QVERIFY(dlg.m_btnFiles.at(5)->geometry().left() > dlg.m_btnFiles.at(4)->geometry().right());
        const QImage page1 = dlg.grab().toImage();
        page1.save(outputDir() + "/projects-page1.png");

        QTest::mouseClick(dlg.BtnPre, Qt::LeftButton);
        QCOMPARE(dlg.lbPageShow->text(), QStringLiteral("1/2"));
        QTest::mouseClick(dlg.BtnNext, Qt::LeftButton);
        QCOMPARE(dlg.lbPageShow->text(), QStringLiteral("2/2"));
        QStringList second{QStringLiteral("P15")};
        for (int i = 1; i < 15; ++i)
            second << QStringLiteral("-");
        QCOMPARE(captions(dlg), second);
        QVERIFY(!dlg.BtnNext->isEnabled());
        QVERIFY(dlg.BtnPre->isEnabled());
        const QImage page2 = dlg.grab().toImage();
        page2.save(outputDir() + "/projects-page2.png");
        QCOMPARE(page1.size(), page2.size());
        QVERIFY(page1 != page2);
        // The dialog is the reference screen's size, centred on the screen.
        QCOMPARE(dlg.size(), small ? QSize(800, 600) : QSize(1024, 768));
        QCOMPARE(dlg.geometry().center(), QVOKCommomUtils::GetScreenRect().center());
    }

    // Piles: both exact endings listed without their last four characters, mixed case not,
    // equal times by name; the pile level's captions; Return goes back to the page it came from.
    void pileLevelAndReturn()
    {
        makeProjects(16);
        const QString proj = root() + "/P15";
        const qint64 t = QDateTime::currentSecsSinceEpoch() - 100;
        for (const char *f : {"B.LMO", "a.lmo", "C.Lmo", "XLMO", "A.LMO", "notes.txt"}) {
            write(proj + "/" + f, "x");
            setTime(proj + "/" + f, t);
        }
        setTime(proj, QDateTime::currentSecsSinceEpoch() - 5000);   // stays the oldest project
        CDlgExportFile dlg(nullptr);
        QTest::mouseClick(dlg.BtnNext, Qt::LeftButton);
        OperatorAnswers op({"CDlgFileOpt=click:BtnOpen"});
        QTest::mousePress(dlg.m_btnFiles.at(0), Qt::LeftButton);
        QVERIFY2(op.unexpected.isEmpty(), qPrintable(op.unexpected.join(", ")));
        QCOMPARE(dlg.m_iLevel, 1);
        QCOMPARE(dlg.m_strProName, QStringLiteral("P15"));
        QCOMPARE(dlg.m_iProPage, 2);
        QCOMPARE(dlg.gbTitle->title(), QStringLiteral("P15工程桩号列表"));
        QCOMPARE(dlg.BtnDelAll->text(), QStringLiteral("删除当前工程文件"));
        QVERIFY(dlg.BtnReturn->isEnabled());
        QCOMPARE(dlg.m_pileList, (QStringList{"A.LMO", "B.LMO", "XLMO", "a.lmo"}));
        QCOMPARE(captions(dlg).mid(0, 5), (QStringList{"A", "B", "", "a", "-"}));
        QCOMPARE(dlg.lbPageShow->text(), QStringLiteral("1/1"));
        QTest::mouseClick(dlg.BtnReturn, Qt::LeftButton);
        QCOMPARE(dlg.m_iLevel, 0);
        QCOMPARE(dlg.lbPageShow->text(), QStringLiteral("2/2"));
    }

    // Delete-all on the project list empties the data folder and nothing above it: a link to an
    // outside folder goes as a link, the folder it pointed at stays whole, the file beside the data
    // folder stays; a refused question removes nothing.
    void deleteAllProjects()
    {
        makeProjects(3);
        write(root() + "/P00/X.LMO", "data");
        write(root() + "/P01/sub/y", "deep");
        write(app() + "/ZEPW_MUR.ini", "settings");
        const QString outside = m_dir.filePath("outside");
        write(outside + "/keep/K.LMO", "outside");
        QVERIFY(QFile::link(outside, root() + "/Linked"));
        QVERIFY(QFile::link(outside + "/keep/K.LMO", root() + "/P02/K.LMO"));
        CDlgExportFile dlg(nullptr);
        {
            OperatorAnswers op({"CDlgMsgQuestion=0"});
            dlg.on_BtnDelAll_clicked();
            QVERIFY(op.unexpected.isEmpty());
            QVERIFY(QFile::exists(root() + "/P00/X.LMO"));
        }
        OperatorAnswers op({"CDlgMsgQuestion=1", "CDlgMsgBox=1"});
        QTest::mouseClick(dlg.BtnDelAll, Qt::LeftButton);
        QVERIFY2(op.unexpected.isEmpty(), qPrintable(op.unexpected.join(", ")));
        QCOMPARE(op.textsOf("CDlgMsgQuestion"), QStringList{"确定要删除所有工程及其桩文件?"});
        QCOMPARE(op.textsOf("CDlgMsgBox"), QStringList{"删除成功!"});
        QVERIFY(QFileInfo(root()).isDir());
        QCOMPARE(QDir(root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
                 QStringList());
        QCOMPARE(filesUnder(outside), QStringList{"keep/K.LMO"});
        QVERIFY(QFile::exists(app() + "/ZEPW_MUR.ini"));
        QCOMPARE(dlg.lbPageShow->text(), QStringLiteral("0/0"));
    }

    // Delete-all in a project removes the project folder (and, being the last, the data folder)
    // and goes back to the project list; a file the main window shows there is closed first.
    void deleteAllPilesOfAProject()
    {
        makeProjects(1);
        write(root() + "/P00/X.LMO", "data");
        write(root() + "/P00/X.PDF", "report");
        int closed = 0;
        FileManagerHost host;
        host.openFilePath = [this] { return root() + "/P00/X.LMO"; };
        host.closeFile = [&closed] { ++closed; };
        CDlgExportFile dlg(nullptr, host);
        {
            OperatorAnswers op({"CDlgFileOpt=click:BtnOpen"});
            dlg.PressEntry(0);
        }
        QCOMPARE(dlg.m_iLevel, 1);
        OperatorAnswers op({"CDlgMsgQuestion=1", "CDlgMsgBox=1"});
        dlg.on_BtnDelAll_clicked();
        QVERIFY2(op.unexpected.isEmpty(), qPrintable(op.unexpected.join(", ")));
        QCOMPARE(op.textsOf("CDlgMsgQuestion"), QStringList{"确定要删除当前工程下的所有桩文件?"});
        QCOMPARE(closed, 1);
        QVERIFY(!QFileInfo::exists(root() + "/P00"));
        QVERIFY(QFileInfo::exists(app()));
        QCOMPARE(dlg.m_iLevel, 0);
        QCOMPARE(dlg.lbPageShow->text(), QStringLiteral("0/0"));
    }

    // What the chooser shows for a pile and a project, and which buttons it offers.
    void chooserInformation()
    {
        makeProjects(1);
        write(root() + "/P00/X.LMO", QByteArray(2048, 'd'));
        write(root() + "/P00/X.PDF", QByteArray(1024, 'r'));
        write(root() + "/P00/Y.LMO", QByteArray(2048, 'd'));
        setTime(root() + "/P00/X.LMO", QDateTime(QDate(2024, 7, 5), QTime(9, 3, 7)).toSecsSinceEpoch());
        const FileActions::EntryInfo pile = FileActions::pileInfo(root() + "/P00/X.LMO", "X");
        QCOMPARE(pile.name, QStringLiteral("桩文件名: X"));
        QCOMPARE(pile.size, QStringLiteral("文件大小: 3.0KB (3072字节)"));
        QCOMPARE(pile.time, QStringLiteral("修改时间: 2024年7月5日 9:3:7"));
        QCOMPARE(FileActions::pileInfo(root() + "/P00/Y.LMO", "Y").size, QStringLiteral("文件大小: 2.0KB (2048字节)"));
        const FileActions::EntryInfo project = FileActions::projectInfo(root() + "/P00", "P00");
        QCOMPARE(project.name, QStringLiteral("工程名: P00"));
        QCOMPARE(project.size, QStringLiteral("桩数量: 包含2个桩文件"));

        // Buttons offered: pile in Chinese, pile in English, project; two lines show two labels.
        struct Row { bool pile; int language; bool upload; };
        for (const Row &r : {Row{true, 0, true}, Row{true, 1, false}, Row{false, 0, false}}) {
            gLanguage = r.language;
            CDlgFileOpt opt;
            opt.m_strName = "a";
            opt.m_strTime = "c";
            opt.m_bIsPile = r.pile;
            opt.SetFileInfo();
            opt.show();
            QCOMPARE(opt.BtnUpload->isVisible(), r.upload);
            QVERIFY(opt.BtnOpen->isVisible() && opt.BtnDel->isVisible() && opt.BtnReturn->isVisible());
            QVERIFY(!opt.BtnExport->isVisible() && !opt.BtnPrint->isVisible());
            QVERIFY(!opt.lbFileSize->isVisible());
            QVERIFY(opt.lbFileName->isVisible() && opt.lbFileTime->isVisible());
            QCOMPARE(opt.m_iOpt, -1);
            if (r.pile && r.language == 0)
                opt.grab().save(outputDir() + "/chooser.png");
        }
        gLanguage = 0;
        // The folder "English.language" hides upload too.
        QVERIFY(QDir().mkpath(app() + "/English.language"));
        CDlgFileOpt opt;
        opt.m_bIsPile = true;
        opt.SetFileInfo();
        opt.show();
        QVERIFY(!opt.BtnUpload->isVisible());
        QDir(app() + "/English.language").removeRecursively();
    }

    // Return and the title-bar close leave everything as it was; a press on a blank button is not
    // handled; any mouse button counts.
    void pressesThatChangeNothing()
    {
        makeProjects(1);
        CDlgExportFile dlg(nullptr);
        {
            OperatorAnswers op({"CDlgFileOpt=click:BtnReturn", "CDlgFileOpt=click:DlgTitleBarCloseBtn"});
            QTest::mousePress(dlg.m_btnFiles.at(0), Qt::RightButton);
            QTest::mousePress(dlg.m_btnFiles.at(0), Qt::LeftButton);
            QVERIFY(op.unexpected.isEmpty());
            QCOMPARE(op.remaining(), 0);
        }
        QCOMPARE(dlg.m_iLevel, 0);
        OperatorAnswers none;
        QTest::mousePress(dlg.m_btnFiles.at(1), Qt::LeftButton);
        QVERIFY(none.shown.isEmpty());
    }

    // Open on a pile stores its real path (a lower-case file too), hands it to the main window and
    // closes the file manager.
    void openAPile_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("upper") << "X.LMO";
        QTest::newRow("lower") << "x.lmo";
    }
    void openAPile()
    {
        QFETCH(QString, file);
        makeProjects(1);
        write(root() + "/P00/" + file, "data");
        QString opened;
        FileManagerHost host;
        host.openFile = [&opened](const QString &p) { opened = p; };
        CDlgExportFile dlg(nullptr, host);
        OperatorAnswers op({"CDlgFileOpt=click:BtnOpen", "CDlgFileOpt=click:BtnOpen"});
        dlg.PressEntry(0);
        dlg.PressEntry(0);
        QVERIFY(op.unexpected.isEmpty());
        QCOMPARE(opened, root() + "/P00/" + file);
        QCOMPARE(gOpenFilePath, opened);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }

    // Delete of a pile: its whole set goes (whatever the case), the neighbour stays, the shown file
    // is closed first; delete of a project; a project that cannot go entirely is a failure.
    void deleteEntries()
    {
        makeProjects(2);
        const QString data = root() + "/P00/x.lmo";
        for (const QString &f : FileTree::pileFiles(data))
            write(f, "x");
        write(root() + "/P00/X1.LMO", "keep");
        write(root() + "/P01/Y.LMO", "y");
        write(root() + "/P01/.hidden", "h");
        int closed = 0;
        FileManagerHost host;
        host.openFilePath = [&data] { return data; };
        host.closeFile = [&closed] { ++closed; };
        CDlgExportFile dlg(nullptr, host);
        {
            OperatorAnswers op({"CDlgFileOpt=click:BtnOpen", "CDlgFileOpt=click:BtnDel", "CDlgMsgQuestion=1",
                                "CDlgMsgBox=1"});
            dlg.PressEntry(0);
            const int at = int(dlg.m_pileList.indexOf("x.lmo"));
            QVERIFY(at >= 0);
            dlg.PressEntry(at);
            QVERIFY2(op.unexpected.isEmpty(), qPrintable(op.unexpected.join(", ")));
            QCOMPARE(op.textsOf("CDlgMsgQuestion"), QStringList{"确定要删除吗?"});
            QCOMPARE(op.textsOf("CDlgMsgBox"), QStringList{"删除文件成功!"});
        }
        QCOMPARE(closed, 1);
        QCOMPARE(filesUnder(root() + "/P00"), QStringList{"X1.LMO"});
        QCOMPARE(dlg.m_pileList, QStringList{"X1.LMO"});
        // A project with a hidden file stays, and the operator is told.
        dlg.on_BtnReturn_clicked();
        const int p01 = int(dlg.m_proList.indexOf("P01"));
        OperatorAnswers op({"CDlgFileOpt=click:BtnDel", "CDlgMsgQuestion=1", "CDlgMsgBox=1"});
        dlg.PressEntry(p01);
        QVERIFY2(op.unexpected.isEmpty(), qPrintable(op.unexpected.join(", ")));
        QCOMPARE(op.textsOf("CDlgMsgBox"), QStringList{"删除失败！"});
        QCOMPARE(filesUnder(root() + "/P01"), QStringList{".hidden"});
        QCOMPARE(closed, 1);   // the shown file is not in P01
        QVERIFY(dlg.m_proList.contains("P01"));
    }

    // Export of one pile through the chooser's export (shown here) and the export dialog: the set
    // lands on the disk byte for byte; without the device, and when the mount fails, the operator is
    // told and nothing is written.
    void exportAPile()
    {
        makeProjects(1);
        for (const char *f : {"X.LMO", "X.LMD", "X.PDF", "X+2.PDF", "X.LMOT", "XBW.PDF", "X.CSV"})
            write(root() + "/P00/" + f, QByteArray("bytes of ") + f);
        CDlgExportFile dlg(nullptr);
        {
            // Chooser closed without a choice: nothing happens.
            OperatorAnswers op({"CDlgFileOpt=0"});
            dlg.PressEntry(0);
            QCOMPARE(dlg.m_iLevel, 0);
        }
        {
            OperatorAnswers op({"CDlgFileOpt=click:BtnOpen"});
            dlg.PressEntry(0);
        }
        auto exportFirst = [&dlg](OperatorAnswers &op) {
            op.beforeAnswer = [](QDialog *d) {
                if (auto *opt = qobject_cast<CDlgFileOpt *>(d))
                    opt->BtnExport->show();
            };
            dlg.PressEntry(0);
        };
        {
            OperatorAnswers op({"CDlgFileOpt=click:BtnExport", "CDlgMsgBox=1"});
            exportFirst(op);
            QVERIFY2(op.unexpected.isEmpty(), qPrintable(op.unexpected.join(", ")));
            QCOMPARE(op.textsOf("CDlgMsgBox"), QStringList{"导出数据失败, 找不到设备!"});
        }
        write(m_dir.filePath("sda1"), "");
        m_mounted = false;
        {
            OperatorAnswers op({"CDlgFileOpt=click:BtnExport", "CDlgProgress=exec", "CDlgMsgBox=1"});
            exportFirst(op);
            QVERIFY2(op.unexpected.isEmpty(), qPrintable(op.unexpected.join(", ")));
            QCOMPARE(op.textsOf("CDlgMsgBox"), QStringList{"导出数据失败, 找不到设备!"});
            QCOMPARE(filesUnder(usb()), QStringList());
        }
        m_mounted = true;
        OperatorAnswers op({"CDlgFileOpt=click:BtnExport", "CDlgProgress=exec", "CDlgMsgBox=1"});
        exportFirst(op);
        QVERIFY2(op.unexpected.isEmpty(), qPrintable(op.unexpected.join(", ")));
        QCOMPARE(op.textsOf("CDlgMsgBox"), QStringList{"导出完成!"});
        const QStringList expected{"P00/X+2.PDF", "P00/X.LMD", "P00/X.LMO", "P00/X.LMOT", "P00/X.PDF"};
        QCOMPARE(filesUnder(usb()), expected);
        for (const QString &f : expected) {
            QFile a(usb() + "/" + f), b(root() + "/" + f);
            QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
            QCOMPARE(a.readAll(), b.readAll());
        }
        QVERIFY(m_commands->lines().contains("mount " + m_dir.filePath("sda1") + " " + usb()));
    }

    // Export-all of the open project's piles through the hidden export-all button.
    void exportAllPilesOfAProject()
    {
        makeProjects(1);
        for (const char *f : {"A.LMO", "A.PDF", "b.lmo", "b.lmd"})
            write(root() + "/P00/" + f, QByteArray("bytes of ") + f);
        write(m_dir.filePath("sda1"), "");
        CDlgExportFile dlg(nullptr);
        {
            OperatorAnswers op({"CDlgFileOpt=click:BtnOpen"});
            dlg.PressEntry(0);
        }
        OperatorAnswers op({"CDlgProgress=exec", "CDlgMsgBox=1"});
        dlg.on_BtnExportAll_clicked();
        QVERIFY2(op.unexpected.isEmpty(), qPrintable(op.unexpected.join(", ")));
        QCOMPARE(op.textsOf("CDlgMsgBox"), QStringList{"导出完成!"});
        QCOMPARE(filesUnder(usb()), (QStringList{"P00/A.LMO", "P00/A.PDF", "P00/b.lmd", "P00/b.lmo"}));
    }

    // Print: the file manager closes; with printing off the operator is told why. The report
    // chosen is XBW.PDF when it exists.
    void printAPile()
    {
        makeProjects(1);
        write(root() + "/P00/X.LMO", "data");
        write(root() + "/P00/x.lmo", "data");
        write(root() + "/P00/X.PDF", "pdf");
        write(root() + "/P00/XBW.PDF", "pdf");
        QCOMPARE(FileActions::printReportOf(root() + "/P00/X.LMO"), root() + "/P00/XBW.PDF");
        QCOMPARE(FileActions::printReportOf(root() + "/P00/x.lmo"), root() + "/P00/x.pdf");
        QCOMPARE(FileActions::reportOf(root() + "/P00/x.lmo"), root() + "/P00/x.pdf");
        gCtrlInfo.m_bPrintReport = false;
        CDlgExportFile dlg(nullptr);
        {
            OperatorAnswers op({"CDlgFileOpt=click:BtnOpen"});
            dlg.PressEntry(0);
        }
        OperatorAnswers op({"CDlgFileOpt=click:BtnPrint", "CDlgMsgBox=1"});
        op.beforeAnswer = [](QDialog *d) {
            if (auto *opt = qobject_cast<CDlgFileOpt *>(d))
                opt->BtnPrint->show();
        };
        dlg.PressEntry(0);
        QVERIFY2(op.unexpected.isEmpty(), qPrintable(op.unexpected.join(", ")));
        QCOMPARE(op.textsOf("CDlgMsgBox"), QStringList{"打印失败，请您在设置界面勾选打印PDF报告！"});
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }

    // The upload file: the processed copy when it is there, changing only the extension.
    void uploadFile()
    {
        write(root() + "/LMO1/X.LMO", "d");
        write(root() + "/LMD1/X.LMO", "other project");
        write(root() + "/LMD1/X.LMD", "other project");
        QCOMPARE(FileActions::uploadFileOf(root() + "/LMO1/X.LMO"), root() + "/LMO1/X.LMO");
        write(root() + "/LMO1/X.LMD", "processed");
        QCOMPARE(FileActions::uploadFileOf(root() + "/LMO1/X.LMO"), root() + "/LMO1/X.LMD");
        write(root() + "/LMO1/y.lmo", "d");
        write(root() + "/LMO1/y.lmd", "d");
        QCOMPARE(FileActions::uploadFileOf(root() + "/LMO1/y.lmo"), root() + "/LMO1/y.lmd");
    }
};

QTEST_MAIN(TstFileManagerDialog)
#include "tst_filemanager_dialog.moc"
