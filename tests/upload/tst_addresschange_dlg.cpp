// The upload address change and the send-type change against the fake terminal on loopback: refused
// while the cache holds data, no terminal exchange for the card copy, the terminal's answers, the
// old entry put back or the new one kept, and the field showing the entry.
#include "core/AppPaths.h"
#include "core/CtrlInfo.h"
#include "fakes/FakeTerminal.h"
#include "ui_common/CDlgMsgBox.h"
#include "ui_common/DialogRunner.h"
#include "upload/AddressBook.h"
#include "upload/TerminalLink.h"
#include "upload/UploadCache.h"
#include "upload/UploadWorkers.h"
#include "upload/ui/AddressChange.h"
#include "upload/ui/AddressDialogs.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {

// Runs the two operations that change where or how data is sent, and checks the record, the field,
// the messages and the terminal's side after each. A change goes through the book dialog, which
// the script answers with the name in m_pick, then through the cache check, and for send type 2
// through an exchange with a terminal listening on loopback. Whatever fails after the pick must
// leave "Old" in the record if the field showed a name. The cache directory, uploadPack,
// gBackService and the terminal link are shared state, so init() and cleanup() reset them around
// each test.
TSAdressInfo entry(const QString &name, int last)
{
    TSAdressInfo e;
    e.strName = name;
    e.iProtocol = 2;
    e.iPort = 6001;
    const quint8 ip[4] = {10, 0, 0, quint8(last)};
    std::copy(ip, ip + 4, e.ip);
    return e;
}

} // namespace

// The fixture starts each test with "Old" in the record, "Old" and "New" in the book, an empty
// cache and a pick of "New", so a test states only what differs from that.
class TestAddressChange : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Texts of the message boxes in order of appearance; the book dialog is answered separately
    // and leaves nothing here.
    QStringList m_shown;
    QString m_pick;          // the name the operator picks in the book; empty: Cancel
    std::unique_ptr<DialogRunner::ScopedScript> m_script;
    std::unique_ptr<CBackServiceThread> m_service;
    // Arguments of the enable callback in call order. The pair false, true means the controls were
    // locked and then released again.
    QList<bool> m_enables;

    // Runs a change on the given field with a callback that only records. The result is true when
    // the new entry was kept.
    bool change(QComboBox &field)
    {
        return UploadAddressChange::ChangeAddress(&field, nullptr, [this](bool on) { m_enables << on; });
    }
    // Leaves an empty file in the cache directory. Its presence alone counts as data waiting to be
    // uploaded; no content is needed.
    void pendFile()
    {
        QDir().mkpath(UploadCache::CacheDir());
        QFile f(UploadCache::CacheDir() + "/P1.WF");
        QVERIFY(f.open(QIODevice::WriteOnly));
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        AppPaths::setProgramDir(m_dir.path());
        // A file left by an earlier test would make every later change be refused, so the cache is
        // emptied after the program directory is set.
        QDir(UploadCache::CacheDir()).removeRecursively();
        QFile::remove(AddressBook::FilePath());
        QVERIFY(AddressBook::Save(AddressBook::FilePath(), {entry("Old", 1), entry("New", 2)}));
        gCtrlInfo = CCtrlInfo();
        gCtrlInfo.m_strInstID = "ZEP";
        gCtrlInfo.m_strSerial = "160001";
        AddressBook::ToRecord(gCtrlInfo, entry("Old", 1));
        gPlatformRegions = QStringList{"VOK", "广西", "南京"};
        uploadPack.Clear();
        m_service.reset(new CBackServiceThread);
        // The global is a plain pointer to an object that m_service owns.
        gBackService = m_service.get();
        m_shown.clear();
        m_enables.clear();
        m_pick = "New";
        m_script.reset(new DialogRunner::ScopedScript([this](QDialog *d) {
            if (auto *book = qobject_cast<TSAdressSelDlg *>(d)) {
                // An empty pick answers 0, as Cancel does. Otherwise the dialog's own OK looks the
                // name up, so the entry comes from the book file and not from the script.
                if (m_pick.isEmpty())
                    return 0;
                book->EDIT_INPUT->setText(m_pick);
                book->BTN_OK->click();
                return book->result();
            }
            if (auto *label = d->findChild<QLabel *>("labelMsg"))
                m_shown << label->text();
            return 1;
        }));
    }
    void cleanup()
    {
        m_script.reset();
        // The global is cleared before its object is destroyed, so it never points to a deleted
        // service.
        gBackService = nullptr;
        m_service.reset();
        // Without this, a connection made in one test could still be in place when the next one
        // starts its own terminal.
        TerminalLink::Drop();
        uploadPack.Clear();
        AppPaths::setProgramDir(QString());
    }

    void refusedWhileTheCacheHoldsData_data()
    {
        QTest::addColumn<int>("sendType");
        QTest::addColumn<bool>("file");
        // Card copy needs no terminal, yet waiting data blocks it just as it blocks TCP.
        QTest::newRow("card copy, a cache file") << 1 << true;
        QTest::newRow("TCP, a cache file") << 2 << true;
        QTest::newRow("TCP, packets being uploaded") << 2 << false;
    }
    void refusedWhileTheCacheHoldsData()
    {
        QFETCH(int, sendType);
        QFETCH(bool, file);
        gCtrlInfo.m_iSendType = sendType;
        if (file)
            pendFile();
        else
            uploadPack.dataPack.append(UploadPackItem());
        // The terminal listens although no contact is expected: zero connections then means the
        // change was refused before connecting, not that connecting failed.
        FakeTerminal terminal;
        QVERIFY(terminal.listen());
        gCtrlInfo.m_strTermIP = "127.0.0.1";
        gCtrlInfo.m_iTermPort = terminal.port();
        QComboBox field;
        field.addItem("Old");
        QVERIFY(!change(field));
        QCOMPARE(m_shown, QStringList("还有缓存的数据没有上传完成，更改上传地址失败！"));
        QCOMPARE(AddressBook::FromRecord(gCtrlInfo), entry("Old", 1));
        QCOMPARE(field.count(), 1);
        QCOMPARE(field.currentText(), QString("Old"));
        QCOMPARE(terminal.connectionCount(), 0);
        // The controls are released after a refusal too; otherwise the operator would be left with
        // a locked page.
        QCOMPARE(m_enables, QList<bool>({false, true}));

        // A field that showed no name keeps the new entry all the same.
        m_shown.clear();
        QComboBox empty;
        // The cache still holds its data here. The field without a name is the only difference
        // from the refused change above.
        QVERIFY(change(empty));
        QCOMPARE(AddressBook::FromRecord(gCtrlInfo), entry("New", 2));
        QCOMPARE(empty.currentText(), QString("New"));
    }

    void terminalAnswers_data()
    {
        QTest::addColumn<int>("sendType");
        QTest::addColumn<int>("code");   // -1: nobody listening
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<int>("frames");
        QTest::newRow("card copy: no exchange") << 1 << 1 << true << QStringList() << 0;
        QTest::newRow("terminal takes it") << 2 << 1 << true << QStringList() << 1;
        QTest::newRow("terminal not ready") << 2 << 3 << false << QStringList("WF没准备好，更改上传地址失败！") << 1;
        // The failed connection brings two messages, first from the link and then from the address
        // change, and the order is part of the check.
        QTest::newRow("no terminal") << 2 << -1 << false
                                     << QStringList({"与客户端服务程序通讯失败！", "检测不到WF的状态，更改上传地址失败！"}) << 0;
    }
    void terminalAnswers()
    {
        QFETCH(int, sendType);
        QFETCH(int, code);
        QFETCH(bool, changed);
        QFETCH(QStringList, shown);
        QFETCH(int, frames);
        gCtrlInfo.m_iSendType = sendType;
        FakeTerminal terminal;
        QVERIFY(terminal.listen());
        terminal.setAnswerCode(code);
        gCtrlInfo.m_strTermIP = "127.0.0.1";
        // Port 1 stands for a terminal that is not there. The one created above listens on its own
        // port and must receive no frames.
        gCtrlInfo.m_iTermPort = code < 0 ? 1 : terminal.port();
        QComboBox field;
        // The second item makes the outcome countable: a change leaves only the new name, a
        // failure leaves both items.
        field.addItems({"Old", "x"});
        QCOMPARE(change(field), changed);
        QCOMPARE(m_shown, shown);
        QCOMPARE(AddressBook::FromRecord(gCtrlInfo), changed ? entry("New", 2) : entry("Old", 1));
        QCOMPARE(field.count(), changed ? 1 : 2);
        QCOMPARE(field.currentText(), changed ? QString("New") : QString("Old"));
        QCOMPARE(terminal.commandFrames().size(), frames);
        if (frames)   // the new address went to the terminal
            QCOMPARE(terminal.commandFrames().first().mid(9, 8), QByteArray("10.0.0.2"));
    }

    void bookLeftWithCancelChangesNothing()
    {
        m_pick.clear();
        QComboBox field;
        field.addItem("Old");
        QVERIFY(!change(field));
        QCOMPARE(AddressBook::FromRecord(gCtrlInfo), entry("Old", 1));
        // Cancel is noticed before the controls are locked, so the callback is not called at all.
        QVERIFY(m_enables.isEmpty());
        QVERIFY(m_shown.isEmpty());
    }

    void sendTypeChange()
    {
        QRadioButton wifi, bt, line;
        // With auto-exclusion off, checking one button does not clear another, so the states seen
        // below come from SetSendType itself.
        bt.setAutoExclusive(false);
        line.setAutoExclusive(false);
        wifi.setAutoExclusive(false);
        gCtrlInfo.m_iSendType = 2;
        // The checked button does not match type 2 on purpose. If it stays checked, the call for
        // the same type returned without touching the buttons.
        bt.setChecked(true);
        UploadAddressChange::SetSendType(2, &wifi, &bt, &line);   // the same type: nothing at all
        QVERIFY(m_shown.isEmpty());
        QVERIFY(bt.isChecked() && !wifi.isChecked());

        pendFile();
        UploadAddressChange::SetSendType(0, &wifi, &bt, &line);
        QCOMPARE(m_shown, QStringList("还有缓存的数据没有上传完成，不能更改传输方式！"));
        QCOMPARE(gCtrlInfo.m_iSendType, 2);
        // A refusal sets the buttons back to the type that stays in force: type 2 shows as the
        // first button.
        QVERIFY(wifi.isChecked() && !bt.isChecked() && !line.isChecked());

        // With the cache emptied, the same kind of change goes through without a message.
        QDir(UploadCache::CacheDir()).removeRecursively();
        m_shown.clear();
        UploadAddressChange::SetSendType(1, &wifi, &bt, &line);
        QVERIFY(m_shown.isEmpty());
        QCOMPARE(gCtrlInfo.m_iSendType, 1);
    }
};

QTEST_MAIN(TestAddressChange)
#include "tst_addresschange_dlg.moc"
