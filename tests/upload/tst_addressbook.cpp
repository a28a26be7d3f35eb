// The upload address book file: bytes against the data-stream layout written by hand, the opening
// rules, a truncated or oversized book, and the row text.
#include "core/AppPaths.h"
#include "upload/AddressBook.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

namespace {

// Checks the address book file from both sides: the bytes that Save writes, and the list that Load
// builds from files made by hand. The helpers build entries and encode them without calling
// AddressBook, so a mistake in its writer cannot hide in the expected bytes. Each opening row
// names a file, a caller and the names expected in order. The test then writes the file into a
// fresh temporary directory, loads it and checks the order, the values of the first entry and
// whether the file is still there.
TSAdressInfo entry(const QString &name, int protocol, int port, std::initializer_list<int> ip)
{
    TSAdressInfo e;
    e.strName = name;
    e.iProtocol = protocol;
    e.iPort = port;
    int i = 0;
    for (int b : ip)
        e.ip[i++] = quint8(b);
    return e;
}

// A text of the data stream: byte count (int32 BE), then UTF-16BE.
QByteArray text(const QString &s)
{
    // Four bytes are reserved first so that the length can be written in place. "VOK" gives 00 00
    // 00 06, then 00 56 00 4F 00 4B.
    QByteArray b(4, '\0');
    qToBigEndian(qint32(s.size() * 2), b.data());
    for (QChar c : s) {
        b.append(char(c.unicode() >> 8));
        b.append(char(c.unicode() & 0xFF));
    }
    return b;
}

QByteArray be32(qint32 v)
{
    QByteArray b(4, '\0');
    qToBigEndian(v, b.data());
    return b;
}

// A count of -1 writes the true number of entries. A value of 0 or more is written as it stands,
// so a header can promise more entries than follow.
QByteArray bookByHand(const QList<TSAdressInfo> &book, int count = -1)
{
    QByteArray b = text("UploadAddressList_V 1.0.0.0") + be32(count < 0 ? int(book.size()) : count);
    for (const TSAdressInfo &e : book) {
        b += text(e.strName) + be32(e.iProtocol) + be32(e.iPort);
        for (quint8 x : e.ip)
            b.append(char(x));
    }
    return b;
}

// QVERIFY in a helper leaves only the helper: a failed open is recorded, but the calling test runs
// on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class TestAddressBook : public QObject
{
    Q_OBJECT
private slots:
    void savedBytesFollowTheLayout()
    {
        QTemporaryDir dir;
        // The Chinese name and the address byte 255 exercise both bytes of a UTF-16 unit and the
        // top of the unsigned byte range.
        const QList<TSAdressInfo> book{entry("VOK", 0, 5007, {192, 168, 1, 100}), entry("南京站", 2, 6001, {10, 0, 0, 255})};
        const QString path = dir.filePath("UploadAddressList.ini");
        QVERIFY(AddressBook::Save(path, book));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), bookByHand(book));
        // The caller's entry moves to the front, so loading with book[1] as caller swaps the two.
        QCOMPARE(AddressBook::Load(path, book[1]), QList<TSAdressInfo>({book[1], book[0]}));
    }

    void openingRules_data()
    {
        QTest::addColumn<QByteArray>("file");   // empty: no file
        QTest::addColumn<QString>("caller");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<bool>("fileKept");
        const TSAdressInfo a = entry("A", 1, 1, {1, 2, 3, 4}), b = entry("B", 2, 2, {5, 6, 7, 8});
        QTest::newRow("no file, caller VOK") << QByteArray() << "VOK" << QStringList{"VOK"} << false;
        QTest::newRow("no file, other caller") << QByteArray() << "C" << QStringList{"C", "VOK"} << false;
        QTest::newRow("file entries after the caller") << bookByHand({a, b}) << "C" << QStringList{"C", "A", "B"} << true;
        QTest::newRow("caller wins over a file entry") << bookByHand({a, b}) << "A" << QStringList{"A", "B"} << true;
        QTest::newRow("two of one name: the first") << bookByHand({a, entry("A", 3, 3, {0, 0, 0, 0})}) << "C"
                                                     << QStringList{"C", "A"} << true;
        // A valid file with no entries counts like a missing one for the default entry, yet it
        // stays on disk.
        QTest::newRow("count 0") << bookByHand({}, 0) << "C" << QStringList{"C", "VOK"} << true;
        QByteArray other = bookByHand({a});
        // Both version texts have 27 characters, so the length prefix and everything after it stay
        // the same and only the version differs.
        other.replace(text("UploadAddressList_V 1.0.0.0"), text("UploadAddressList_V 2.0.0.0"));
        QTest::newRow("another version: deleted") << other << "C" << QStringList{"C", "VOK"} << false;
        // The last entry ends in four address bytes. Cutting three leaves B incomplete, so it is
        // dropped while A is kept.
        QTest::newRow("truncated in the second entry") << bookByHand({a, b}).chopped(3) << "C" << QStringList{"C", "A"} << true;
        QTest::newRow("a count far beyond the data") << bookByHand({a}, 0x7fffffff) << "C" << QStringList{"C", "A"} << true;
        QTest::newRow("garbage") << QByteArray("\xff\xff\xff\xf0garbage", 11) << "C" << QStringList{"C", "VOK"} << true;
    }
    void openingRules()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, caller);
        QFETCH(QStringList, names);
        QFETCH(bool, fileKept);
        QTemporaryDir dir;
        const QString path = dir.filePath("UploadAddressList.ini");
        if (!file.isEmpty())
            writeFile(path, file);
        // The protocol, port and address differ from those of every file entry. When the caller is
        // "A", comparing the first entry with this one proves that the caller's values won, not
        // just the name.
        const TSAdressInfo me = entry(caller, 4, 9999, {9, 9, 9, 9});
        const QList<TSAdressInfo> book = AddressBook::Load(path, me);
        QStringList got;
        for (const TSAdressInfo &e : book)
            got << e.strName;
        QCOMPARE(got, names);
        QCOMPARE(book.first(), me);
        // With "VOK" as caller, that row holds the caller's own values, so the default is compared
        // only for other callers.
        if (names.contains("VOK") && caller != "VOK")
            QCOMPARE(book[names.indexOf("VOK")], AddressBook::DefaultAddress());
        QCOMPARE(QFile::exists(path), fileKept);
    }

    void rowText()
    {
        const QStringList regions{"VOK", "广西", "南京"};
        // The protocol number indexes the region list: 2 picks the third name. Numbers outside it,
        // 7 and -1 below, show "?".
        QCOMPARE(AddressBook::ItemText(entry("x", 2, 5007, {192, 168, 0, 255}), regions),
                 QString("协议:南京;服务器地址:192.168.0.255;端口号:5007"));
        QCOMPARE(AddressBook::ItemText(entry("x", 7, 1, {1, 2, 3, 4}), regions),
                 QString("协议:?;服务器地址:1.2.3.4;端口号:1"));
        QCOMPARE(AddressBook::ItemText(entry("x", -1, 1, {1, 2, 3, 4}), regions),
                 QString("协议:?;服务器地址:1.2.3.4;端口号:1"));
    }
};

QTEST_GUILESS_MAIN(TestAddressBook)
#include "tst_addressbook.moc"
