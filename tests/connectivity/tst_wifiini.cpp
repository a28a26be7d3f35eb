// The Wi-Fi list file against bytes built by hand from its layout, with the keys sealed.
#include "connectivity/WifiCtrl.h"
#include "connectivity/WifiIni.h"
#include "core/AppPaths.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The bytes go out from the highest down, with shifts of 24, 16, 8 and 0: be32(3) is 00 00 00 03.
QByteArray be32(quint32 v)
{
    QByteArray b;
    for (int i = 3; i >= 0; --i)
        b.append(char((v >> (8 * i)) & 0xFF));
    return b;
}
// A text of the version-7 stream: byte count, then UTF-16 big-endian.
QByteArray text(const QString &s)
{
    // The count is in bytes and not in characters: "cur" gives 6, then 00 63 00 75 00 72.
    QByteArray b = be32(quint32(s.size() * 2));
    for (QChar c : s) {
        b.append(char(c.unicode() >> 8));
        b.append(char(c.unicode() & 0xFF));
    }
    return b;
}
// Reads the texts of a written file in order (the reader of the test, not the program's).
struct Cursor {
    QByteArray b;
    int at = 0;
    quint32 u32()
    {
        quint32 v = 0;
        // The cast to quint8 matters where char is signed: a byte of 0xFF would otherwise widen to
        // -1 and set the higher bits of v too.
        for (int i = 0; i < 4; ++i)
            v = (v << 8) | quint8(b.at(at++));
        return v;
    }
    QString str()
    {
        const quint32 n = u32();
        QString s;
        // The stored length n is in bytes, so half as many UTF-16 units are read, two bytes at a
        // time.
        for (quint32 i = 0; i < n / 2; ++i, at += 2)
            s.append(QChar(ushort((quint8(b.at(at)) << 8) | quint8(b.at(at + 1)))));
        return s;
    }
};
// A file that is missing or cannot be opened gives an empty array, so a caller that needs content
// checks for that first.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

// The temporary directory lasts for the whole run, and init() removes just the list file from it.
// A test that damages the secret must therefore clear it away itself.
class TestWifiIni : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
private slots:
    void init()
    {
        AppPaths::setProgramDir(m_dir.path());
        QFile::remove(WifiIni::Path());
    }

    void setWifiWritesTheLayoutWithSealedKeys()
    {
        QWifiCtrl w;
        // The second key mixes non-Latin characters with a quote, to show that sealing and opening
        // bring back the exact text.
        const QString k1 = QStringLiteral("secret-one"), k2 = QStringLiteral("二号密钥\"x"), k3 = QStringLiteral("third-key-333");
        w.SetWifi(0, QStringLiteral("Net-A"), QStringLiteral("old"));
        w.SetWifi(0, QStringLiteral("Net-B"), k2);
        // Net-A keeps its first place in the list; the layout below expects three entries and not
        // four.
        w.SetWifi(0, QStringLiteral("Net-A"), k1);   // the same network again: its key is replaced
        w.SetWifi(0, QStringLiteral("网络C"), k3);
        const QByteArray bytes = readAll(WifiIni::Path());
        QVERIFY(!bytes.isEmpty());
        // Both the list and the secret that opens it must be readable and writable by the owner,
        // with no right for group or others.
        for (const QString &path : {WifiIni::Path(), WifiIni::SecretPath()}) {
            const QFileDevice::Permissions p = QFile::permissions(path);
            QVERIFY(p.testFlag(QFileDevice::ReadOwner) && p.testFlag(QFileDevice::WriteOwner));
            QVERIFY(!(p & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                           | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther)));
        }

        // Take the sealed fields as written, then the whole file must equal the layout.
        Cursor c{bytes};
        QCOMPARE(c.str(), QStringLiteral("1.0.20421"));
        QCOMPARE(c.u32(), 3u);
        // Sealed texts differ from one write to the next, so they cannot be computed beforehand.
        // They are lifted from the file here and put back into the expected bytes below.
        QStringList sealed;
        for (int i = 0; i < 3; ++i) {
            c.str();
            sealed << c.str();
        }
        // After the counted entries comes the current network, the one set last, again as a name
        // and a sealed key.
        c.str();
        sealed << c.str();
        const QByteArray secret = WifiIni::DeviceSecret();
        // The third key stands twice: once for its list entry and once for the current network.
        const QStringList keys{k1, k2, k3, k3};
        for (int i = 0; i < 4; ++i) {
            QVERIFY(WifiIni::IsSealed(sealed.at(i)));
            QCOMPARE(WifiIni::OpenKey(sealed.at(i), secret), keys.at(i));
        }
        QVERIFY(sealed.at(2) != sealed.at(3));   // a fresh nonce each time
        // Since the sealed texts come from the file itself, this comparison proves the rest: the
        // version, the count, the names, their order and the closing fields, with nothing before
        // or after.
        const QByteArray expected = text("1.0.20421") + be32(3) + text("Net-A") + text(sealed.at(0)) + text("Net-B")
                                    + text(sealed.at(1)) + text(QStringLiteral("网络C")) + text(sealed.at(2))
                                    + text(QStringLiteral("网络C")) + text(sealed.at(3)) + text("") + text("")
                                    + be32(0xFFFFFFFFu);
        QCOMPARE(bytes, expected);
        for (const QString &k : keys) {
            // Plain keys are looked for both as UTF-8 and as the file's UTF-16; mid(4) drops the
            // byte count, so a key inside a longer text would be found too.
            QVERIFY(!bytes.contains(k.toUtf8()));
            QVERIFY(!bytes.contains(text(k).mid(4)));
        }

        // A worker built afterwards reads the keys back.
        QWifiCtrl again;
        QCOMPARE(again.KnownNetworks().size(), 3);
        QCOMPARE(again.StoredKey(QStringLiteral("Net-A")), k1);
        QCOMPARE(again.StoredKey(QStringLiteral("Net-B")), k2);
        QCOMPARE(again.CurrentNetworkName(), QStringLiteral("网络C"));
    }

    void readerTable_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("firstKey");
        QTest::addColumn<bool>("kept");
        // This is what follows the entries: the current network's name and key, then the same
        // closing fields as in the layout test.
        const QByteArray tail = text("cur") + text("plain-cur") + text("") + text("") + be32(0xFFFFFFFFu);
        QTest::newRow("plain keys are taken as they are")
            << text("1.0.20421") + be32(1) + text("n1") + text("plain") + tail << QStringList{"n1"} << "plain" << true;
        // The count says 9 but the data ends after one entry; the reader keeps that entry and does
        // not fill up with empty ones.
        QTest::newRow("count beyond the entries")
            << text("1.0.20421") + be32(9) + text("n1") + text("k1") << QStringList{"n1"} << "k1" << true;
        // Read as a signed number 0xFFFFFFF0 is -16, which means no entries. The file has the
        // right version, so it stays.
        QTest::newRow("negative count") << text("1.0.20421") + be32(0xFFFFFFF0u) + tail << QStringList{} << "" << true;
        // The version differs in the last digit, 20420 against 20421; that is enough to drop the
        // entries and remove the file.
        QTest::newRow("other version: deleted")
            << text("1.0.20420") + be32(1) + text("n1") + text("k1") << QStringList{} << "" << false;
        QTest::newRow("bytes after the end are ignored")
            << text("1.0.20421") + be32(1) + text("n1") + text("k1") + tail + "junk" << QStringList{"n1"} << "k1" << true;
        // The network stays listed, but the sealed text itself must not be handed out as if it
        // were a plain key.
        QTest::newRow("a seal that does not open gives no key")
            << text("1.0.20421") + be32(1) + text("n1") + text("VOKSEAL1:AAAA") + tail << QStringList{"n1"} << "" << true;
    }
    void readerTable()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, names);
        QFETCH(QString, firstKey);
        QFETCH(bool, kept);
        {
            // The block closes the file, and so flushes it, before the worker below reads it in
            // its constructor.
            QFile f(WifiIni::Path());
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        QWifiCtrl w;
        QStringList got;
        for (const WifiInfo &i : w.KnownNetworks())
            got << i.name;
        QCOMPARE(got, names);
        // A row without names has no first network to ask for, so its key column is not looked at.
        if (!names.isEmpty())
            QCOMPARE(w.StoredKey(names.first()), firstKey);
        QCOMPARE(QFile::exists(WifiIni::Path()), kept);
    }

    void rewriteShorterReadsBackTheNewContent()
    {
        {
            QWifiCtrl w;
            for (int i = 0; i < 5; ++i)
                w.SetWifi(0, QStringLiteral("long-network-name-%1").arg(i), QStringLiteral("key-%1").arg(i));
        }
        const qint64 longSize = QFileInfo(WifiIni::Path()).size();
        // Without this the next worker would load the five long entries and add its own to them,
        // and the file would grow instead of shrink.
        QFile::remove(WifiIni::Path());
        QWifiCtrl w;
        w.SetWifi(0, QStringLiteral("a"), QStringLiteral("b"));
        QVERIFY(QFileInfo(WifiIni::Path()).size() < longSize);
        // A new worker sees just what is on disk, so one network here means that nothing of the
        // longer list came back.
        QWifiCtrl back;
        QCOMPARE(back.KnownNetworks().size(), 1);
        QCOMPARE(back.StoredKey("a"), QStringLiteral("b"));
    }

    void noSecretNoKeysWritten()
    {
        // A secret file that is damaged is neither replaced nor used: nothing is written.
        {
            // Truncating makes "short" the file's whole content, even if an earlier test left a
            // good secret there.
            QFile f(WifiIni::SecretPath());
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("short");
        }
        QWifiCtrl w;
        w.SetWifi(0, QStringLiteral("n"), QStringLiteral("never-written"));
        QVERIFY(!readAll(WifiIni::Path()).contains("never"));
        // init() removed the list, so if it exists now, SetWifi wrote it in spite of the damaged
        // secret.
        QVERIFY(!QFile::exists(WifiIni::Path()));
        // The directory is shared by the tests, and a damaged secret left behind would keep later
        // ones from storing keys.
        QFile::remove(WifiIni::SecretPath());
    }
};

QTEST_GUILESS_MAIN(TestWifiIni)
#include "tst_wifiini.moc"
