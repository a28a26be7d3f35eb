// The address book dialog and its editor, offscreen with the operator scripted: first openings,
// the caller's entry winning over the file, paging, row taps, New, Delete and OK, the editor's pads,
// trimmed names, the duplicate check and the nine-item choice pad.
#include "core/AppPaths.h"
#include "core/CtrlInfo.h"
#include "ui_common/CDlgMsgBox.h"
#include "ui_common/CDlgNumKey.h"
#include "ui_common/CDlgSelKey.h"
#include "ui_common/DialogRunner.h"
#include "ui_common/keyboard/keyboard.h"
#include "upload/AddressBook.h"
#include "upload/ui/AddressDialogs.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <functional>

namespace {

// Drives the address book dialog and its entry editor by clicking their real buttons while a
// script answers each nested dialog. Each test writes a book file, opens the dialog with a
// caller's entry and compares the rows, the input field, the page and the file afterwards. Message
// boxes are recorded in m_shown; editors and input pads go to the handler a test puts in m_other.
// That handler has to be set before the click that opens the nested dialog. The program directory
// and gCtrlInfo are shared state, so init() sets them anew for each test.
const QStringList kProtocols{"VOK", "广西", "南京", "安徽", "河北", "山西", "Quorvel"};

// The defaults make two entries of one name equal, so a test can compare a whole entry by writing
// entry("E6") again.
TSAdressInfo entry(const QString &name, int protocol = 1, int port = 6000, int last = 9)
{
    TSAdressInfo e;
    e.strName = name;
    e.iProtocol = protocol;
    e.iPort = port;
    const quint8 ip[4] = {10, 0, 0, quint8(last)};
    std::copy(ip, ip + 4, e.ip);
    return e;
}

QStringList rows(const TSAdressSelDlg &d)
{
    QStringList r;
    for (QToolButton *b : d.BTN_NAMES)
        r << b->text();
    return r;
}

// Returns the entries as they lie in the file. Unlike Load, no caller is passed in, so nothing is
// moved to the front. A file that cannot be opened gives an empty list, the same as a book without
// entries; fileCount() tells those two apart.
QList<TSAdressInfo> fileBook()
{
    QList<TSAdressInfo> book;
    QFile f(AddressBook::FilePath());
    if (f.open(QIODevice::ReadOnly))
        AddressBook::ReadEntries(f.readAll(), book);
    return book;
}

// The count field of the book file (after the version text: 4 + 2 x 27 bytes).
qint32 fileCount()
{
    QFile f(AddressBook::FilePath());
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray b = f.readAll();
    // The count takes bytes 58 to 61, so the file needs at least 62 bytes. The result -1 means no
    // count could be read, which differs from a stored count of 0.
    return b.size() >= 62 ? qFromBigEndian<qint32>(b.constData() + 58) : -1;
}

} // namespace

// Each test starts without a book file and with the script installed. m_other may capture a test's
// local variables by reference, so it must not be called after that test has returned.
class TestAddressBookDlg : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Texts of the message boxes in the order they appeared; tests clear it between steps to see
    // only what the next click shows.
    QStringList m_shown;
    // Answers for the nested dialogs: message boxes are recorded and confirmed; others go to m_other.
    std::function<int(QDialog *)> m_other;
    std::unique_ptr<DialogRunner::ScopedScript> m_script;

    void writeBook(const QList<TSAdressInfo> &book) { QVERIFY(AddressBook::Save(AddressBook::FilePath(), book)); }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        AppPaths::setProgramDir(m_dir.path());
        QFile::remove(AddressBook::FilePath());
        gCtrlInfo = CCtrlInfo();
        m_shown.clear();
        // Dropping the handler of the previous test matters because its captured locals are gone.
        // Until a test sets a new one, nested dialogs other than message boxes are answered with
        // 0.
        m_other = nullptr;
        m_script.reset(new DialogRunner::ScopedScript([this](QDialog *d) {
            // Both conditions are needed: the label supplies the text, and the cast keeps other
            // dialogs that might have a label of that name for m_other.
            if (auto *label = d->findChild<QLabel *>("labelMsg"); label && qobject_cast<CDlgMsgBox *>(d)) {
                m_shown << label->text();
                return 1;
            }
            return m_other ? m_other(d) : 0;
        }));
    }
    void cleanup()
    {
        // The script captures this fixture, so it is removed before the directory is reset and
        // before the fixture goes away.
        m_script.reset();
        AppPaths::setProgramDir(QString());
    }

    void firstOpeningWithoutAFile()
    {
        {
            // A caller that is itself called "VOK" takes the place of the default entry: one row
            // appears, with the caller's port 7000 instead of 5007.
            TSAdressSelDlg d(kProtocols, entry("VOK", 2, 7000, 5));
            QCOMPARE(rows(d), QStringList({"VOK", "", "", "", ""}));
            QCOMPARE(d.BTN_DATES[0]->text(), QString("协议:南京;服务器地址:10.0.0.5;端口号:7000"));
            QCOMPARE(d.EDIT_INPUT->text(), QString("VOK"));
        }
        TSAdressSelDlg d(kProtocols, entry("Mine"));
        QCOMPARE(rows(d), QStringList({"Mine", "VOK", "", "", ""}));
        QCOMPARE(d.BTN_DATES[1]->text(), QString("协议:VOK;服务器地址:192.168.1.100;端口号:5007"));
        QVERIFY(!QFile::exists(AddressBook::FilePath()));   // written only by New or Delete
        QVERIFY(d.geometry().topLeft() == QPoint(0, 0));
    }

    void callerWinsAndTheFirstOfTwoNamesIsShown()
    {
        // "A" stands twice with different values and "Mine" lies between them, so the order, the
        // duplicate and the caller's entry are all tested by one file.
        writeBook({entry("A", 1, 1, 1), entry("Mine", 3, 3, 3), entry("A", 2, 2, 2), entry("VOK", 0, 5007, 7)});
        TSAdressSelDlg d(kProtocols, entry("Mine", 5, 9999, 200));
        // "Mine" moves from second place to the front and the second "A" is left out. "VOK" comes
        // from the file, so no default is added.
        QCOMPARE(rows(d), QStringList({"Mine", "A", "VOK", "", ""}));
        QCOMPARE(d.BTN_DATES[0]->text(), QString("协议:山西;服务器地址:10.0.0.200;端口号:9999"));
        // Port 1 and address byte 1 belong to the first "A"; the second one would show 2 in both
        // places.
        QCOMPARE(d.BTN_DATES[1]->text(), QString("协议:广西;服务器地址:10.0.0.1;端口号:1"));
    }

    void pagingAndRowTaps()
    {
        QList<TSAdressInfo> book;
        // Five entries fill exactly one page, the border case: Next must not open an empty page 2.
        for (int i = 1; i <= 5; ++i)
            book << entry(QString("E%1").arg(i));
        writeBook(book);
        {
            TSAdressSelDlg five(kProtocols, entry("E1"));
            five.BTN_NEXT->click();
            QCOMPARE(five.m_iPage, 1);
            QCOMPARE(rows(five), QStringList({"E1", "E2", "E3", "E4", "E5"}));
        }
        book << entry("E6");
        writeBook(book);
        TSAdressSelDlg d(kProtocols, entry("E1"));
        d.BTN_PREPAGE->click();   // page 1: nothing
        QCOMPARE(d.m_iPage, 1);
        d.BTN_NEXT->click();
        QCOMPARE(d.m_iPage, 2);
        // The sixth entry stands alone on page 2, and the four rows below it are blank in both
        // columns.
        QCOMPARE(rows(d), QStringList({"E6", "", "", "", ""}));
        QCOMPARE(d.BTN_DATES[1]->text(), QString());
        d.BTN_DATES[0]->click();   // the description picks the row's name
        QCOMPARE(d.EDIT_INPUT->text(), QString("E6"));
        QCOMPARE(d.m_strSelName, QString("E6"));
        d.BTN_NEXT->click();
        QCOMPARE(d.m_iPage, 2);
        d.BTN_PREPAGE->click();
        QCOMPARE(rows(d), QStringList({"E1", "E2", "E3", "E4", "E5"}));

        // OK hands back an entry that is not on the page shown.
        d.EDIT_INPUT->setText("E6");
        // OK looks up the typed name in the whole book. Page 1 is on show here, while E6 lies on
        // page 2.
        d.BTN_OK->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.m_curAddress, entry("E6"));
    }

    void emptyRowAndUnknownNames()
    {
        TSAdressSelDlg d(kProtocols, entry("Mine"));
        // Only "Mine" and "VOK" exist, so the fourth row is blank and tapping it empties the
        // input.
        d.BTN_NAMES[3]->click();
        QCOMPARE(d.EDIT_INPUT->text(), QString());
        d.BTN_OK->click();
        QCOMPARE(m_shown, QStringList("输入为空，请重新输入！"));
        QVERIFY(d.result() != QDialog::Accepted);
        m_shown.clear();
        d.BTN_DELETE->click();
        QCOMPARE(m_shown, QStringList("没有找到该项，请重新选择！"));
        // The failed Delete puts "Mine" back into the input that the tap had emptied, and the
        // check below shows that no file is written.
        QCOMPARE(d.EDIT_INPUT->text(), QString("Mine"));
        QVERIFY(!QFile::exists(AddressBook::FilePath()));
        m_shown.clear();
        d.EDIT_INPUT->setText("mine");   // names are compared exactly
        d.BTN_OK->click();
        QCOMPARE(m_shown, QStringList("没有找到该项，请重新选择！"));
        d.BTN_CANCAL->click();
        QCOMPARE(d.result(), int(QDialog::Rejected));
    }

    void newEntryGoesToTheLastPageAndTheFile()
    {
        QList<TSAdressInfo> book;
        for (int i = 1; i <= 10; ++i)
            book << entry(QString("E%1").arg(i));
        writeBook(book);
        TSAdressSelDlg d(kProtocols, entry("E1"));
        int editors = 0;
        // The handler runs inside the click on New, while the editor is open. It captures locals
        // by reference, which works because the click returns before they go out of scope.
        m_other = [&](QDialog *dlg) {
            auto *editor = qobject_cast<TSAdressDlg *>(dlg);
            if (!editor)
                return 0;
            // Counting the editors shows that one really opened; otherwise a New that did nothing
            // would fail only later, on the list size.
            ++editors;
            // The editor starts from the default entry and checks against the book.
            if (editor->edInstID->text() != "VOK" || editor->m_addressList.size() != 10)
                return 0;
            // The blanks around the name are typed on purpose: the row, the input and the file
            // must all hold "New one".
            editor->edInstID->setText("  New one ");
            editor->btnOK->click();
            // The result set by the editor's own OK is handed back as the answer of the nested
            // dialog, so the book sees what a real operator would cause.
            return editor->result();
        };
        d.BTN_NEW->click();
        QCOMPARE(editors, 1);
        QCOMPARE(d.m_addressList.size(), 11);
        // Eleven entries at five a page put the new one alone on page 3, and the dialog turns to
        // that page by itself.
        QCOMPARE(d.m_iPage, 3);
        QCOMPARE(rows(d), QStringList({"New one", "", "", "", ""}));
        QCOMPARE(d.EDIT_INPUT->text(), QString("New one"));
        const QList<TSAdressInfo> saved = fileBook();
        QCOMPARE(saved.size(), 11);
        QCOMPARE(saved.last().strName, QString("New one"));
        // The script changed only the name, so port 5007 shows that the default entry's other
        // values were saved with it.
        QCOMPARE(saved.last().iPort, 5007);
    }

    void deletePagesAndTheLastEntry()
    {
        QList<TSAdressInfo> book;
        for (int i = 1; i <= 7; ++i)
            book << entry(QString("E%1").arg(i));
        writeBook(book);
        TSAdressSelDlg d(kProtocols, entry("E1"));
        // Delete also goes by the typed name. E6 goes while page 1 stays on show, and E7, which
        // slides into position 5, becomes the next selection.
        d.EDIT_INPUT->setText("E6");   // position 5
        d.BTN_DELETE->click();
        QCOMPARE(d.m_iPage, 1);
        QCOMPARE(d.EDIT_INPUT->text(), QString("E7"));
        QCOMPARE(rows(d), QStringList({"E1", "E2", "E3", "E4", "E5"}));
        QCOMPARE(fileBook().size(), 6);
        d.EDIT_INPUT->setText("E7");   // the only entry of page 2
        d.BTN_DELETE->click();
        QCOMPARE(d.m_iPage, 1);
        // E7 was the last entry, so nothing slides into its place and the selection steps back to
        // E5.
        QCOMPARE(d.EDIT_INPUT->text(), QString("E5"));
        // Deleting from the back to the front makes each victim the last entry, down to the empty
        // book.
        for (const QString &n : {"E5", "E4", "E3", "E2", "E1"}) {
            d.EDIT_INPUT->setText(n);
            d.BTN_DELETE->click();
        }
        QVERIFY(d.m_addressList.isEmpty());
        QCOMPARE(d.EDIT_INPUT->text(), QString());
        QCOMPARE(rows(d), QStringList({"", "", "", "", ""}));
        // The emptied book is still written, with count 0. fileBook() would be empty for a missing
        // file too, so the count field is read instead.
        QCOMPARE(fileCount(), 0);
        QVERIFY(m_shown.isEmpty());
        // OK on an empty book with a name typed hands back the caller's entry.
        d.EDIT_INPUT->setText("x");
        d.BTN_OK->click();
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QCOMPARE(d.m_curAddress, entry("E1"));
        // The next opening starts from the caller's entry and the default again.
        TSAdressSelDlg again(kProtocols, entry("E1"));
        QCOMPARE(rows(again), QStringList({"E1", "VOK", "", "", ""}));
    }

    void editorNamesAndDuplicates_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("stored");
        // The last column is the name held in m_address after OK. It is filled on a refusal as
        // well.
        QTest::newRow("the default name is in the book") << "VOK" << false << "VOK";
        // The blanks are taken off before the comparison, so they cannot hide a duplicate.
        QTest::newRow("blanks around a duplicate") << "  VOK  " << false << "VOK";
        QTest::newRow("another letter case") << "vok" << true << "vok";
        // An empty name passes the editor as long as the book has no entry without a name.
        QTest::newRow("empty name") << "" << true << "";
        QTest::newRow("blanks around a new name") << " Site 2 " << true << "Site 2";
    }
    void editorNamesAndDuplicates()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(QString, stored);
        // This "VOK" has protocol 1 and port 6000, the default has 0 and 5007. The refusal
        // therefore rests on the name alone.
        const QVector<TSAdressInfo> book{entry("VOK"), entry("Other")};
        TSAdressDlg editor(kProtocols, book, AddressBook::DefaultAddress());
        QCOMPARE(editor.edInstID->text(), QString("VOK"));
        QCOMPARE(editor.cbGPRSGuiFan->currentIndex(), 0);
        QCOMPARE(editor.edIP[0]->text() + "." + editor.edIP[3]->text(), QString("192.100"));
        QCOMPARE(editor.edPortNum->text(), QString("5007"));
        editor.edInstID->setText(typed);
        editor.btnOK->click();
        QCOMPARE(editor.result() == QDialog::Accepted, accepted);
        QCOMPARE(m_shown, accepted ? QStringList() : QStringList("列表中已包含名称重复项，请修正！"));
        QCOMPARE(editor.m_address.strName, stored);
    }

    void editorPads()
    {
        QStringList protocols = kProtocols;
        // Ten protocols are one more than the choice pad offers, so "p10" must be missing from it.
        protocols << "p8" << "p9" << "p10";
        TSAdressDlg editor(protocols, {}, AddressBook::DefaultAddress());
        QStringList offered;
        m_other = [&](QDialog *d) {
            if (auto *num = qobject_cast<CDlgNumKey *>(d)) {
                // Taking the pad's own maximum tests the range the editor gave it: 255 for an
                // address field and 65535 for the port.
                num->m_fValue = num->m_fMax;   // the top of the pad's range
                return 1;
            }
            if (auto *sel = qobject_cast<CDlgSelKey *>(d)) {
                // The pad's items are read from index 1. All sixteen are collected so that the
                // tenth can be seen to be blank.
                for (int i = 1; i <= 16; ++i)
                    offered << sel->m_strItem[i];
                sel->m_strResult = "p9";
                return 1;
            }
            if (auto *kb = qobject_cast<keyboard *>(d)) {
                kb->findChild<QLineEdit *>("valueEdit")->setText("  Typed  ");
                // The typed text has blanks at both ends; the field must show "Typed" once the
                // keyboard closes.
                return 1;
            }
            return 0;
        };
        QTest::mouseClick(editor.edIP[2], Qt::LeftButton);
        QCOMPARE(editor.edIP[2]->text(), QString("255"));
        QCOMPARE(int(editor.m_address.ip[2]), 255);
        QTest::mouseClick(editor.edPortNum, Qt::LeftButton);
        QCOMPARE(editor.m_address.iPort, 65535);
        QTest::mouseClick(editor.cbGPRSGuiFan, Qt::LeftButton);
        QCOMPARE(offered.mid(0, 10), QStringList({"VOK", "广西", "南京", "安徽", "河北", "山西", "Quorvel", "p8", "p9", ""}));
        // "p9" is the ninth protocol, so the index is 8, and the same number becomes the entry's
        // protocol.
        QCOMPARE(editor.cbGPRSGuiFan->currentIndex(), 8);
        QCOMPARE(editor.m_address.iProtocol, 8);
        // The name field opens its keyboard when it gains focus, not on a press. Sending the event
        // directly avoids depending on which window is active.
        QFocusEvent focus(QEvent::FocusIn);
        QApplication::sendEvent(editor.edInstID, &focus);
        QCOMPARE(editor.edInstID->text(), QString("Typed"));
        editor.btnOK->click();
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        // The values are compared again after OK, since accepting must not replace what the pads
        // had already stored in m_address.
        QCOMPARE(editor.m_address.strName, QString("Typed"));
        QCOMPARE(int(editor.m_address.ip[2]), 255);
        QCOMPARE(editor.m_address.iPort, 65535);
        QCOMPARE(editor.m_address.iProtocol, 8);
        QCOMPARE(AddressBook::ItemText(editor.m_address, protocols),
                 QString("协议:p9;服务器地址:192.168.255.100;端口号:65535"));

        // A disabled field takes the press and opens nothing.
        offered.clear();
        editor.SetEditEnabled(false);
        QTest::mouseClick(editor.cbGPRSGuiFan, Qt::LeftButton);
        QVERIFY(offered.isEmpty());
    }
};

// Widgets need a full QApplication, which this macro creates.
QTEST_MAIN(TestAddressBookDlg)
#include "tst_addressbook_dlg.moc"
