// The USB export into a temporary folder standing in for the disk: mount, umount and sync are
// recorded, the mount point check is answered by the test.
#include "fakes/RecordingCommands.h"

#include "filemanager/FileTree.h"
#include "filemanager/UsbExport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
void write(const QString &path, const QByteArray &bytes)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
// Relative paths of every file under a folder, sorted.
QStringList filesUnder(const QString &dir)
{
    QStringList out;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(dir).relativeFilePath(it.next());
    out.sort();
    return out;
}
} // namespace

class TstUsbExport : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    RecordingCommands *m_commands = nullptr;
    bool m_mounted = true;
    QString root() const { return m_dir.filePath("data"); }
    QString usb() const { return m_dir.filePath("usb"); }

    // One export of project "工程 A" in a mode: the pile 1#.LMO under the file manager's name (4),
    // the piles listed (3), the project (2), all projects, that one being all (1).
    UsbExport::Result runMode(UsbExport &exp, int mode, const QString &pileName, const QStringList &piles)
    {
        const QString project = QStringLiteral("工程 A");
        switch (mode) {
        case 4: return exp.exportPile(project, root() + "/工程 A/1#.LMO", pileName);
        case 3: return exp.exportPiles(project, piles);
        case 2: return exp.exportProject(project);
        default: return exp.exportAll({project});
        }
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_commands = new RecordingCommands;
        m_mounted = true;
        QDir(root()).removeRecursively();
        QDir(usb()).removeRecursively();
        QVERIFY(QDir().mkpath(root() + "/工程 A"));
        QVERIFY(QDir().mkpath(usb()));
        // Two piles with their companions, and files that stay behind.
        for (const char *f : {"1#.LMO", "1#.LMD", "1#.PDF", "1#+2.PDF", "1#.LMOT", "p2.lmo", "p2.lmd",
                              "p2.pdf", "1#BW.PDF", "1#.LMO.PNG", "1#.CSV"})
            write(root() + "/工程 A/" + QString::fromUtf8(f), QByteArray("bytes of ") + f);
        UsbExportSetup &s = UsbExportSetup::current();
        s.device = QStringLiteral("/dev/sda1");
        s.mountPoint = usb();
        s.isMountPoint = [this](const QString &p) { return m_mounted && p == usb(); };
    }
    void cleanup()
    {
        delete m_commands;
        m_commands = nullptr;
        UsbExportSetup::current() = UsbExportSetup::defaults();
    }

    // A project: exactly its piles' data files, processed files, reports and copies, byte for byte.
    void projectExportsExactlyItsFiles()
    {
        UsbExport exp(root());
        const UsbExport::Result r = exp.exportProject(QStringLiteral("工程 A"));
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(r.message, QStringLiteral("导出完成"));
        const QStringList expected = {"工程 A/1#+2.PDF", "工程 A/1#.LMD", "工程 A/1#.LMO", "工程 A/1#.LMOT",
                                      "工程 A/1#.PDF", "工程 A/p2.lmd", "工程 A/p2.lmo", "工程 A/p2.pdf"};
        QCOMPARE(filesUnder(usb()), expected);
        for (const QString &f : expected)
            QCOMPARE(readAll(usb() + "/" + f), readAll(root() + "/" + f));
        QCOMPARE(m_commands->lines().first(), QStringLiteral("mount /dev/sda1 ") + usb());
        QCOMPARE(m_commands->lines().last(), QStringLiteral("umount ") + usb());
        QVERIFY(m_commands->syncCount() > 0);
    }

    // The disk is not there: the mount fails, or it reports success but nothing is mounted. Either
    // way nothing is written and the operator is told.
    void noDiskWritesNothing_data()
    {
        QTest::addColumn<int>("mountCode");
        QTest::addColumn<bool>("mounted");
        QTest::newRow("mount fails") << 32 << false;
        QTest::newRow("nothing mounted") << 0 << false;
    }
    void noDiskWritesNothing()
    {
        QFETCH(int, mountCode);
        QFETCH(bool, mounted);
        m_commands->setExitCode("mount", mountCode);
        m_mounted = mounted;
        write(usb() + "/工程 A/old.txt", "the instrument's own");
        UsbExport exp(root());
        for (const UsbExport::Result &r : {exp.exportProject(QStringLiteral("工程 A")),
                                           exp.exportPile(QStringLiteral("工程 A"), root() + "/工程 A/1#.LMO"),
                                           exp.exportAll({QStringLiteral("工程 A")})}) {
            QVERIFY(!r.ok);
            QVERIFY2(r.message.startsWith(QStringLiteral("导出数据失败")), qPrintable(r.message));
            QVERIFY(!r.message.contains(QStringLiteral("导出完成")));
        }
        QCOMPARE(filesUnder(usb()), QStringList{"工程 A/old.txt"});
    }

    // One pile: its files into the project folder made on the disk; a pile already there is asked
    // about, and Cancel copies nothing.
    void onePile()
    {
        UsbExport exp(root());
        QStringList asked;
        exp.ask = [&](const QString &q) { asked << q; return false; };
        UsbExport::Result r = exp.exportPile(QStringLiteral("工程 A"), root() + "/工程 A/1#.LMO");
        QVERIFY(r.ok);
        QCOMPARE(r.message, QStringLiteral("导出完成！"));
        QCOMPARE(filesUnder(usb()), QStringList({"工程 A/1#+2.PDF", "工程 A/1#.LMD", "工程 A/1#.LMO",
                                                 "工程 A/1#.LMOT", "工程 A/1#.PDF"}));
        QVERIFY(asked.isEmpty());
        write(root() + "/工程 A/1#.LMO", "newer");
        r = exp.exportPile(QStringLiteral("工程 A"), root() + "/工程 A/1#.LMO");
        QCOMPARE(asked, QStringList{QStringLiteral("桩文件 1# 已存在，确定要重新导出吗？")});
        QCOMPARE(readAll(usb() + "/工程 A/1#.LMO"), QByteArray("bytes of 1#.LMO"));
    }

    // Replacing a project on the disk removes only that folder; a copy that fails is reported.
    void replaceAndReportFailures()
    {
        write(usb() + "/工程 A/stale.txt", "old");
        write(usb() + "/other/keep.txt", "keep");
        QVERIFY(QDir().mkpath(usb() + "/工程 A/p2.lmo"));   // a folder where a file must go
        UsbExport exp(root());
        exp.ask = [](const QString &) { return true; };
        const UsbExport::Result r = exp.exportAll({QStringLiteral("工程 A")});
        QVERIFY(r.ok);   // the folder was replaced whole, so the copy went in
        QVERIFY(!QFile::exists(usb() + "/工程 A/stale.txt"));
        QCOMPARE(readAll(usb() + "/other/keep.txt"), QByteArray("keep"));
        QVERIFY(QFileInfo(usb()).isDir());

        QFile::remove(root() + "/工程 A/p2.lmo");
        const UsbExport::Result missing = exp.exportPiles(QStringLiteral("工程 A"), {"1#.LMO", "p2.lmo"});
        QVERIFY(!missing.ok);
        QCOMPARE(missing.failed, QStringList{root() + "/工程 A/p2.lmo"});
        QVERIFY(missing.message.contains("p2.lmo"));
    }

    // Every (value, text) step of each export, in order, against the table of steps: the export's own
    // second-data-file text, the file manager's name of the pile, the end value of the mode.
    void stepsOfEachExport_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("steps");
        const QString f = QStringLiteral("%1 正在导出文件：/dev/sda1/工程 A/%2");
        const QString pro = QStringLiteral("%1 正在导出工程：/dev/sda1/工程 A");
        auto lmd = [](const char *kind, int v, const char *file) {
            return QStringLiteral("%1 正在导出%2 LMD文件：/dev/sda1/工程 A/%3").arg(v).arg(kind, file);
        };
        QTest::newRow("one pile") << 4
                                  << QStringList{f.arg(0).arg("桩一.LMO"), f.arg(1).arg("桩一.PDF"),
                                                 lmd("ExportAFile", 1, "桩一.LMD"), "2 导出完成！"};
        QTest::newRow("piles of the project")
            << 3
            << QStringList{f.arg(0).arg("1#.LMO"), lmd("ExportAllFile", 1, "1#.LMD"), f.arg(1).arg("1#.PDF"),
                           f.arg(2).arg("p2.LMO"), lmd("ExportAllFile", 3, "p2.LMD"), f.arg(3).arg("p2.PDF"),
                           "5 导出完成"};
        QTest::newRow("one project")
            << 2
            << QStringList{pro.arg(0), pro.arg(1), f.arg(1).arg("1#.LMO"), lmd("ExportAPro", 2, "1#.LMD"),
                           f.arg(3).arg("1#.PDF"), f.arg(4).arg("p2.lmo"), lmd("ExportAPro", 5, "p2.lmd"),
                           f.arg(6).arg("p2.pdf"), "5 导出完成"};
        QTest::newRow("all projects")
            << 1
            << QStringList{pro.arg(0), f.arg(1).arg("1#.LMO"), lmd("ExportAllPro", 2, "1#.LMD"),
                           f.arg(3).arg("1#.PDF"), f.arg(4).arg("p2.lmo"), lmd("ExportAllPro", 5, "p2.lmd"),
                           f.arg(6).arg("p2.pdf"), "5 导出完成"};
    }
    void stepsOfEachExport()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, steps);
        UsbExport exp(root());
        QStringList got;
        exp.step = [&got](int v, const QString &text) { got << QString::number(v) + ' ' + text; };
        const UsbExport::Result r = runMode(exp, mode, QStringLiteral("桩一"), {"1#.LMO", "p2.lmo"});
        QVERIFY2(r.ok, qPrintable(r.message));
        QCOMPARE(got, steps);
        QCOMPARE(m_commands->lines().first(), QStringLiteral("mount /dev/sda1 ") + usb());
        QCOMPARE(m_commands->lines().last(), QStringLiteral("umount ") + usb());
    }

    // Cancel on "already exists": nothing of it is copied, the end value of the mode is shown, and
    // the operator is told what was not exported instead of a plain completion.
    void keptOnTheDiskIsReported_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("lastStep");
        QTest::addColumn<QStringList>("skipped");
        QTest::newRow("one pile") << 4 << "2" << QStringList{"1#"};
        QTest::newRow("piles of the project") << 3 << "3" << QStringList{"1#"};
        QTest::newRow("one project") << 2 << "5" << QStringList{"工程 A"};
        QTest::newRow("all projects") << 1 << "5" << QStringList{"工程 A"};
    }
    void keptOnTheDiskIsReported()
    {
        QFETCH(int, mode);
        QFETCH(QString, lastStep);
        QFETCH(QStringList, skipped);
        write(usb() + "/工程 A/1#.LMO", "on the disk");
        UsbExport exp(root());
        exp.ask = [](const QString &) { return false; };
        QStringList got;
        exp.step = [&got](int v, const QString &text) { got << QString::number(v) + ' ' + text; };
        const UsbExport::Result r = runMode(exp, mode, QStringLiteral("1#"), {"1#.LMO"});
        QVERIFY(!r.ok);
        QCOMPARE(r.skipped, skipped);
        QVERIFY(!r.message.contains(QStringLiteral("导出完成")));
        QVERIFY2(r.message.contains(QStringLiteral("未导出")) && r.message.contains(skipped.first()),
                 qPrintable(r.message));
        QCOMPARE(got.last(), lastStep + ' ' + r.message);
        QCOMPARE(readAll(usb() + "/工程 A/1#.LMO"), QByteArray("on the disk"));
        QCOMPARE(m_commands->lines().last(), QStringLiteral("umount ") + usb());
    }

    // The mount reports success but the disk is not on the mount point: the export gives up and
    // unmounts what the mount may have done.
    void mountWithoutTheDiskIsUndone()
    {
        m_mounted = false;
        UsbExport exp(root());
        for (const UsbExport::Result &r : {exp.exportProject(QStringLiteral("工程 A")),
                                           exp.exportPile(QStringLiteral("工程 A"), root() + "/工程 A/1#.LMO"),
                                           exp.exportPiles(QStringLiteral("工程 A"), {"1#.LMO"}),
                                           exp.exportAll({QStringLiteral("工程 A")})})
            QVERIFY(!r.ok);
        const QStringList lines = m_commands->lines();
        QCOMPARE(lines.count(QStringLiteral("mount /dev/sda1 ") + usb()), 4);
        QCOMPARE(lines.count(QStringLiteral("umount ") + usb()), 4);
        for (int i = 0; i < lines.size(); i += 2) {
            QCOMPARE(lines.at(i), QStringLiteral("mount /dev/sda1 ") + usb());
            QCOMPARE(lines.value(i + 1), QStringLiteral("umount ") + usb());
        }
    }

    void namesOutsideTheDiskAreRefused()
    {
        UsbExport exp(root());
        QVERIFY(!exp.exportProject(QStringLiteral("..")).ok);
        QVERIFY(!exp.exportPile(QStringLiteral("../x"), root() + "/工程 A/1#.LMO").ok);
        QVERIFY(filesUnder(usb()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstUsbExport)
#include "tst_usbexport.moc"
