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
