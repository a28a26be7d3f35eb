// The text-true copy of an installed CJK face: its radicals are gone from its character map, every
// other character keeps the installed face's glyph, and it registers as a family of its own.
#include "core/Fonts.h"
#include "core/TextTrueFont.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QRawFont>
#include <QtTest>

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
};

QTEST_MAIN(TstTextTrueFont)
#include "tst_texttruefont.moc"
