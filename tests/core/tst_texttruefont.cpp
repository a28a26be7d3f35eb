// The text-true copy of an installed CJK face: its radicals are gone from its character map, every
// other character keeps the installed face's glyph, and it registers as a family of its own.
#include "core/Fonts.h"
#include "core/TextTrueFont.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QRawFont>
#include <QtTest>

#include <sys/resource.h>

namespace {
// A face of `size` bytes whose directory lists the tables (offset, length) in this order.
QByteArray face(int size, const QList<QPair<quint32, quint32>> &tables)
{
    QByteArray b(size, '\x5a');
    const auto put = [&b](int at, quint32 v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            b[at + i] = char(v >> (8 * (bytes - 1 - i)));
    };
    put(0, 0x00010000, 4);
    put(4, quint32(tables.size()), 2);
    for (int i = 0; i < tables.size(); ++i) {
        const int rec = 12 + 16 * i;
        put(rec, 0x74000000u | quint32(i), 4);   // tags t..., one per entry
        put(rec + 8, tables[i].first, 4);
        put(rec + 12, tables[i].second, 4);
    }
    return b;
}

// A table over the whole file listed `entries` times: a copy of each would take entries x size.
QByteArray repeated(int size, int entries)
{
    return face(size, QList<QPair<quint32, quint32>>(entries, {0u, quint32(size)}));
}

long peakKb()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}
} // namespace

class TstTextTrueFont : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { InstallFontSubstitutions(); }

    void radicalsLeftOut()
    {
        QFont requested(QStringLiteral("Microsoft YaHei"), 12);
        const QString installed = QFontInfo(requested).family();
        const QFont copy = TextTrueFont::Of(requested);
        QVERIFY2(copy.family() != requested.family(), qPrintable(installed));
        QVERIFY(QFontInfo(copy).family() != installed);
        QCOMPARE(QFontInfo(copy).family(), copy.family());
        const QRawFont original = QRawFont::fromFont(requested);
        const QRawFont text = QRawFont::fromFont(copy);
        QVERIFY(original.isValid() && text.isValid());

        const QString ideographs = QStringLiteral("工程名称项目编号人高目");
        QCOMPARE(text.glyphIndexesForString(ideographs), original.glyphIndexesForString(ideographs));
        for (QChar c : ideographs)
            QVERIFY(text.supportsCharacter(c));
        // 工 目 人 高 and their radicals: the installed face shares their glyphs, the copy has no radical.
        QCOMPARE(original.glyphIndexesForString(QString(QChar(0x2F2F))), original.glyphIndexesForString(QStringLiteral("工")));
        for (char32_t radical : {U'\u2F2F', U'\u2F6C', U'\u2F08', U'\u2FBC', U'\u2E80', U'\u2FD5'})
            QVERIFY2(!text.supportsCharacter(uint(radical)), qPrintable(QString::number(uint(radical), 16)));
        // Latin text and digits are the face's own.
        const QString latin = QStringLiteral("P12 2000 mm X'(mm)");
        QCOMPARE(text.glyphIndexesForString(latin), original.glyphIndexesForString(latin));

        // Made once per face.
        QCOMPARE(TextTrueFont::Of(requested).family(), copy.family());
    }

    void unusableBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("index");
        QTest::newRow("empty") << QByteArray() << 0;
        QTest::newRow("short directory") << QByteArray::fromHex("00010000000a") << 0;
        QTest::newRow("tables outside") << QByteArray::fromHex("000100000001000000000000636d6170000000007fffffff00001000") << 0;
        QTest::newRow("collection face beyond") << QByteArray::fromHex("74746366000100000000000100000010") << 3;
        QTest::newRow("collection offset outside") << QByteArray::fromHex("7474636600010000000000017ffffff0") << 0;
    }
    void unusableBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, index);
        QVERIFY(TextTrueFont::SingleFace(bytes, index).isEmpty());
        QVERIFY(TextTrueFont::WithoutRadicals(bytes).isEmpty());
    }

    // The face copy takes each table once: a directory whose tables share bytes (listed again, or
    // one inside another) is refused before anything is copied, so a small file cannot ask for
    // more memory than it holds. Tables that lie apart, empty ones included, are copied.
    void tableDirectory_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("copied");
        QTest::newRow("tables apart") << face(256, {{44, 100}, {144, 112}}) << true;
        QTest::newRow("tables apart, listed out of order") << face(256, {{144, 112}, {44, 100}}) << true;
        QTest::newRow("an empty table inside another") << face(256, {{44, 100}, {60, 0}}) << true;
        QTest::newRow("one table inside another") << face(256, {{44, 200}, {60, 10}}) << false;
        QTest::newRow("overlapping by one byte") << face(256, {{44, 100}, {143, 100}}) << false;
        QTest::newRow("one table listed twice") << face(256, {{44, 100}, {44, 100}}) << false;
        QTest::newRow("tables adding up to more than the file") << face(256, {{28, 200}, {60, 196}}) << false;
        QTest::newRow("a table past the end") << face(256, {{44, 213}}) << false;
        QTest::newRow("64 KiB font, 4000 entries on its bytes") << repeated(64 << 10, 4000) << false;
        QTest::newRow("256 KiB font, 16383 entries on its bytes") << repeated(256 << 10, 16383) << false;
    }
    void tableDirectory()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, copied);
        const long before = peakKb();
        const QByteArray copy = TextTrueFont::SingleFace(bytes, 0);
        QCOMPARE(!copy.isEmpty(), copied);
        // At most the directory, the tables and their padding: never more than twice the file.
        QVERIFY(copy.size() <= 2 * bytes.size());
        QVERIFY2(peakKb() - before < 64 * 1024, qPrintable(QString::number(peakKb() - before)));
    }
};

QTEST_MAIN(TstTextTrueFont)
#include "tst_texttruefont.moc"
