// The software update dialog against the loopback service: the first check by its timer only, the
// three check outcomes with their buttons and message colours, the progress text, the whole update
// with and without a restart, and the failures that leave the operator able to try again.
#include "connectivity/SysUtils.h"
#include "connectivity/ui/CDlgVersion.h"
#include "core/NewProgram.h"
#include "core/SafeSave.h"
#include "core/UpdateSignature.h"
#include "ui_common/DialogRunner.h"
#include "UpdateWorld.h"

#include <QDir>
#include <QLabel>
#include <QSettings>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {
// The real program: it passes its test start.
QByteArray program() { return UpdateWorld::startingProgram(); }
// Offered to be refused before anything runs.
QByteArray someProgram() { return UpdateWorld::script(": never run"); }

// A figure of this process's memory (kB): "VmRSS" now, "VmHWM" the peak since the last reset.
qint64 memoryKb(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong();
    return -1;
}
// Makes the peak the present figure; false where the system does not allow it.
bool resetPeakMemory()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

QString answer(const QString &strVer, const QString &url, const QString &log)
{
    QString param = QStringLiteral("{\"strVer\":\"%1\",\"log\":\"%2\",\"url\":\"%3\",\"size\":1}").arg(strVer, log, url);
    param.replace(QStringLiteral("\""), QStringLiteral("\\\""));
    return QStringLiteral("[{\"name\":\"ZEP\",\"param\":\"%1\"}]").arg(param);
}

// Pixels of the label's text that are mostly red and mostly blue.
QPair<int, int> redAndBlue(QWidget *w, const QString &png)
{
    const QImage img = w->grab().toImage();
    const QString dir = qEnvironmentVariable("PILE_TEST_OUTPUT");
    if (!dir.isEmpty() && QDir().mkpath(dir))
        img.save(dir + QStringLiteral("/dlgversion-") + png + QStringLiteral(".png"));
    int red = 0, blue = 0;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.red() > 150 && c.green() < 90 && c.blue() < 90)
                ++red;
            if (c.blue() > 150 && c.red() < 90 && c.green() < 90)
                ++blue;
        }
    }
    return {red, blue};
}
} // namespace

class TstDlgVersion : public QObject
{
    Q_OBJECT

    std::unique_ptr<UpdateWorld> m_world;
    QTemporaryDir *m_dir = nullptr;
    FakeWebService *m_web = nullptr;
    RecordingCommands *m_cmds = nullptr;
    QByteArray m_pub, m_sec;

    QString url(const char *path) const { return m_world->url(path); }
    static QLabel *label(QDialog *d, const char *name) { return d->findChild<QLabel *>(QLatin1String(name)); }
    static QToolButton *button(QDialog *d, const char *name)
    {
        return d->findChild<QToolButton *>(QLatin1String(name));
    }
    // Which of check, update and cancel are enabled, as "CUX" with '-' for a disabled one.
    static QString buttons(QDialog *d)
    {
        return QString(button(d, "btnCheck")->isEnabled() ? 'C' : '-') + (button(d, "btnUpdate")->isEnabled() ? 'U' : '-')
            + (button(d, "btnCancel")->isEnabled() ? 'X' : '-');
    }
    static void waitForCheck(CDlgVersion &d)
    {
        QTRY_VERIFY_WITH_TIMEOUT(label(&d, "lbQuestion")->text() != QStringLiteral("正在检测软件版本中，请稍等…"), 30000);
    }

    // Starts the update of an offer served at /zep/new.
    void startUpdate(CDlgVersion &d)
    {
        m_web->setReturnValue(answer("2.0", m_world->escapedUrl("/zep/new"), "notes"));
        d.show();
        waitForCheck(d);
        QTest::mouseClick(button(&d, "btnUpdate"), Qt::LeftButton);
    }
    void waitForFailure(CDlgVersion &d, int timeoutMs = 20000)
    {
        QTRY_COMPARE_WITH_TIMEOUT(label(&d, "lbQuestion")->text(), QStringLiteral("文件下载失败，请重新下载!"), timeoutMs);
        // Whatever the ended download still had queued has been delivered: the failure stays.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        QCOMPARE(label(&d, "lbQuestion")->text(), QStringLiteral("文件下载失败，请重新下载!"));
        QCOMPARE(buttons(&d), QStringLiteral("CUX"));
        QVERIFY(!QFile::exists(UpdateInstall::DownloadPath()));
        QVERIFY(m_cmds->calls().isEmpty());
    }

private slots:
    void initTestCase() { QVERIFY(UpdateSignature::GenerateKeyPair(&m_pub, &m_sec)); }
    void init()
    {
        m_world = std::make_unique<UpdateWorld>(m_pub);
        QVERIFY(m_world->ok);
        m_dir = &m_world->dir;
        m_web = &m_world->web;
        m_cmds = &m_world->cmds;
        CWBSService::s_waitMs = 5000;
        CDlgVersion::s_restartDelayMs = 50;
        NewProgram::s_trialMs = 30000;
    }
    void cleanup() { m_world.reset(); }

    // The first check runs 200 ms after construction, once; the next only from the check button.
    void firstCheckByTimerOnly()
    {
        m_web->setReturnValue(answer("1.0.9", url("/u"), "x"));
        CDlgVersion d("ZEP", "V1.0.9", m_dir->filePath("APP"), false, QString());
        QCOMPARE(label(&d, "lbNow")->text(), QStringLiteral("1.0.9"));
        d.show();
        QCOMPARE(m_web->requests().size(), 0);
        waitForCheck(d);
        // Room for a repeating timer to ask again: a busy machine may give it less, which can only
        // let a fault pass, never fail a sound dialog (it asks nothing by itself however long).
        QTest::qWait(600);
        QCOMPARE(m_web->requests().size(), 1);
        QTest::mouseClick(button(&d, "btnCheck"), Qt::LeftButton);
        QCOMPARE(m_web->requests().size(), 2);
    }

    void checkOutcomes_data()
    {
        QTest::addColumn<QString>("offered");
        QTest::addColumn<bool>("answers");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("enabled");
        QTest::addColumn<bool>("red");
        QTest::newRow("newer by number") << "1.0.10" << true << "当前有新版本，是否需要更新？" << "<b>fixes</b>" << "CUX" << false;
        QTest::newRow("the same digits") << "1.0.9" << true << "当前已是最新版本" << "无" << "C-X" << false;
        QTest::newRow("older") << "1.0.8" << true << "当前已是最新版本" << "无" << "C-X" << false;
        QTest::newRow("no answer") << "" << false << "获取失败，请检测网络或服务器！" << "" << "C-X" << true;
    }
    void checkOutcomes()
    {
        QFETCH(QString, offered);
        QFETCH(bool, answers);
        QFETCH(QString, message);
        QFETCH(bool, red);
        if (answers)
            m_web->setReturnValue(answer(offered, url("/u"), "<b>fixes</b>"));
        else
            m_web->setFault(FakeWebService::Fault::SoapFault);
        CDlgVersion d("ZEP", "V1.0.9", m_dir->filePath("APP"), false, QString());
        d.show();
        waitForCheck(d);
        QCOMPARE(label(&d, "lbQuestion")->text(), message);
        QTEST(label(&d, "lbNewMsg")->text(), "notes");
        QTEST(buttons(&d), "enabled");
        QCOMPARE(label(&d, "lbNew")->text(), offered);
        // The service's notes are shown as they are, never as markup.
        QCOMPARE(label(&d, "lbNewMsg")->textFormat(), Qt::PlainText);
        const QString out = qEnvironmentVariable("PILE_TEST_OUTPUT");
        if (!out.isEmpty())
            d.grab().save(out + QStringLiteral("/dlgversion-whole-") + QTest::currentDataTag() + QStringLiteral(".png"));
        // The message line: red for a failure, blue otherwise (each row is the other's control).
        const auto [r, b] = redAndBlue(label(&d, "lbQuestion"), QTest::currentDataTag());
        QVERIFY2(red ? (r > 20 && b == 0) : (b > 20 && r == 0), qPrintable(QStringLiteral("red %1 blue %2").arg(r).arg(b)));
    }

    void progressText()
    {
        m_web->setFault(FakeWebService::Fault::SoapFault);
        CDlgVersion d("ZEP", "1.0", m_dir->filePath("APP"), false, QString());
        d.loadProgress(512, 2048);
        QCOMPARE(label(&d, "lbQuestion")->text(), QStringLiteral("正在下载程序文件25.00%…"));
        // A server that announces no size gets no percent, and nothing installs from a report.
        d.loadProgress(4096, -1);
        d.loadProgress(2048, 2048);
        QCOMPARE(label(&d, "lbQuestion")->text(), QStringLiteral("正在下载程序文件25.00%…"));
        QVERIFY(m_cmds->calls().isEmpty());
    }

    void wholeUpdate_data()
    {
        QTest::addColumn<bool>("reboot");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("enabled");
        QTest::newRow("without a restart") << false << "已成功完成更新!" << "--X";
        QTest::newRow("with a restart") << true << "主机重启中,请稍候……" << "---";
    }
    // Offered, downloaded, checked, test-started, moved to the path with the version for "*".
    void wholeUpdate()
    {
        QFETCH(bool, reboot);
        QFETCH(QString, message);
        m_web->setFile("/zep/new", UpdateSignature::Sign(program(), m_sec));
        m_web->setReturnValue(answer("2.1.05", m_world->escapedUrl("/zep/new"), "notes"));
        const QString flag = m_dir->filePath("old.flag");
        QVERIFY(SafeSave::writeAll(flag, "x").ok);
        CDlgVersion d("ZEP", "V2.1.04", m_dir->filePath("progV*"), reboot, flag);
        d.show();
        waitForCheck(d);
        QCOMPARE(buttons(&d), QStringLiteral("CUX"));
        QTest::mouseClick(button(&d, "btnUpdate"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(label(&d, "lbQuestion")->text(), message, 30000);
        QTEST(buttons(&d), "enabled");
        QCOMPARE(d.InstallPath(), m_dir->filePath("progV2105"));
        QFile installed(m_dir->filePath("progV2105"));
        QVERIFY(installed.open(QIODevice::ReadOnly));
        QCOMPARE(installed.readAll(), program());
        QVERIFY(!QFile::exists(flag));
        QCOMPARE(label(&d, "lbNewMsg")->text(), QStringLiteral("notes"));
        // The restart exists only in the recording layer's log.
        QCOMPARE(m_cmds->lines().contains(QStringLiteral("reboot -f")), reboot);
        if (!reboot)
            QCOMPARE(button(&d, "btnCancel")->text(), QStringLiteral("返回"));
    }

    void failedUpdates_data()
    {
        QTest::addColumn<QByteArray>("served");   // empty: nothing at the address (404)
        QByteArray tampered = UpdateSignature::Sign(someProgram(), m_sec);
        tampered[5] = char(tampered[5] ^ 0x01);
        QTest::newRow("tampered") << tampered;
        QTest::newRow("unsigned") << someProgram();
        QTest::newRow("transfer failed") << QByteArray();
    }
    // Any failure shows the message and gives the operator both buttons back; nothing is moved.
    void failedUpdates()
    {
        QFETCH(QByteArray, served);
        if (!served.isEmpty())
            m_web->setFile("/zep/new", served);
        m_web->setReturnValue(answer("2.0", m_world->escapedUrl("/zep/new"), "notes"));
        CDlgVersion d("ZEP", "1.0", m_dir->filePath("APP"), true, QString());
        d.show();
        waitForCheck(d);
        QTest::mouseClick(button(&d, "btnUpdate"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(label(&d, "lbQuestion")->text(), QStringLiteral("文件下载失败，请重新下载!"), 30000);
        QCOMPARE(buttons(&d), QStringLiteral("CUX"));
        QVERIFY(!QFile::exists(m_dir->filePath("APP")));
        QVERIFY(!QFile::exists(UpdateInstall::DownloadPath()));
        QVERIFY(m_cmds->calls().isEmpty());
        const auto [r, b] = redAndBlue(label(&d, "lbQuestion"), QStringLiteral("failed-") + QTest::currentDataTag());
        QVERIFY(r > 20 && b == 0);
    }

    // A download that stops half way ends as a failure after the idle time, its part deleted.
    void stalledDownloadFails()
    {
        QSettings(UpdateSignature::SettingsPath(), QSettings::IniFormat).setValue("Update/IdleSeconds", 1);
        const QByteArray served = UpdateSignature::Sign(someProgram(), m_sec);
        m_web->setStalled("/zep/new", served, served.size() / 2);
        CDlgVersion d("ZEP", "1.0", m_dir->filePath("APP"), false, QString());
        startUpdate(d);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(UpdateInstall::DownloadPath()) && !m_web->requests().isEmpty() && m_web->requests().last().method == "GET", 30000);
        waitForFailure(d);
    }

    // Giving up a download under way leaves nothing of it.
    void cancelledDownloadLeavesNothing()
    {
        const QByteArray served = UpdateSignature::Sign(someProgram(), m_sec);
        m_web->setStalled("/zep/new", served, served.size() / 2);
        CDlgVersion d("ZEP", "1.0", m_dir->filePath("APP"), false, QString());
        startUpdate(d);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(UpdateInstall::DownloadPath()) && !m_web->requests().isEmpty() && m_web->requests().last().method == "GET", 30000);
        QTest::mouseClick(button(&d, "btnCancel"), Qt::LeftButton);
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QVERIFY(!QFile::exists(UpdateInstall::DownloadPath()));
        QVERIFY(m_cmds->calls().isEmpty());
    }

    void endlessStreams_data()
    {
        QTest::addColumn<bool>("announced");
        QTest::newRow("2 GiB, length announced") << true;
        QTest::newRow("2 GiB, no length") << false;
    }
    // A stream far beyond the size limit fails with the failure on screen, and takes no more
    // memory than the limit allows however fast it comes.
    void endlessStreams()
    {
        QFETCH(bool, announced);
        const qint64 limit = 64LL << 20;
        QSettings(UpdateSignature::SettingsPath(), QSettings::IniFormat).setValue("Update/MaxBytes", limit);
        FakeStreamServer stream(2LL << 30, announced);
        QVERIFY(stream.ok());
        const QString at = QStringLiteral("http://127.0.0.1:%1/zep/big").arg(stream.port());
        m_web->setReturnValue(answer("2.0", QString(at).replace(QStringLiteral("/"), QStringLiteral("\\\\/")), "notes"));
        CDlgVersion d("ZEP", "1.0", m_dir->filePath("APP"), false, QString());
        d.show();
        waitForCheck(d);
        const bool peakKnown = resetPeakMemory();
        const qint64 before = memoryKb("VmRSS");
        QTest::mouseClick(button(&d, "btnUpdate"), Qt::LeftButton);
        waitForFailure(d, 60000);
        const qint64 peak = memoryKb("VmHWM");
        qInfo() << "streamed" << stream.sent() / 1024 << "kB; memory" << before << "kB, peak" << peak << "kB";
        QVERIFY(stream.sent() < 2LL << 30);
        if (!announced)
            QVERIFY(stream.sent() > limit);   // refused by its size, not by a header
        if (!peakKnown)
            QSKIP("the peak memory cannot be reset here");
        // Far below the limit: nothing holds the stream; a reply that keeps what it reads takes
        // several times the limit.
        QVERIFY2(peak - before < limit / 1024 / 2, qPrintable(QString::number(peak - before)));
    }

    // A new program whose test start hangs: the window goes on (its loop runs while the program
    // runs), and the update fails when the test start is given up, the program deleted.
    void hangingTestStartKeepsTheWindowResponsive()
    {
        // Long enough for this loop to see the test start under way on a busy machine.
        NewProgram::s_trialMs = 10000;
        m_web->setFile("/zep/new",
                       UpdateSignature::Sign(UpdateWorld::script(": > \"${0%/*}/started\"; exec sleep 60"), m_sec));
        CDlgVersion d("ZEP", "1.0", m_dir->filePath("APP"), false, QString());
        startUpdate(d);
        const QString started = m_dir->filePath("started");
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(started), 30000);
        // Seen by this loop while the test start runs: the dialog still says it installs.
        QCOMPARE(label(&d, "lbQuestion")->text(), QStringLiteral("已成功下载程序文件，正在安装中…"));
        QTRY_COMPARE_WITH_TIMEOUT(label(&d, "lbQuestion")->text(), QStringLiteral("文件下载失败，请重新下载!"), 60000);
        QVERIFY(!QFile::exists(UpdateInstall::DownloadPath()));
        QVERIFY(!QFile::exists(m_dir->filePath("APP")));
        QCOMPARE(buttons(&d), QStringLiteral("CUX"));
    }

    void shownThroughTheDialogSeam()
    {
        m_web->setFault(FakeWebService::Fault::SoapFault);
        QString seen;
        DialogRunner::ScopedScript script([&seen](QDialog *d) {
            seen = d->windowTitle();
            return int(QDialog::Rejected);
        });
        CSysUtils::ShowVersionDialog("ZEP", "1.0", m_dir->filePath("APP"), false, QString());
        QCOMPARE(seen, QStringLiteral("版本"));
    }
};

QTEST_MAIN(TstDlgVersion)
#include "tst_dlgversion.moc"
