// The English translation file of the keyboards: the close key and the table warning in both contexts;
// the mode captions and the length prefix have no translation.
#include "KeyboardTestSupport.h"
#include "core/Globals.h"

#include <QTranslator>
#include <QtTest>

// The translator is a member because Qt only keeps a pointer to an installed one. It goes in
// before any keyboard is built, so captions set during construction are translated.
class TestKeyboardTranslation : public QObject
{
    Q_OBJECT
    QTranslator m_translator;

private slots:
    void initTestCase()
    {
        QVERIFY(m_translator.load(QStringLiteral(":/i18n/en_keyboard.qm")));
        QVERIFY(QCoreApplication::installTranslator(&m_translator));
        // A root without tables makes the first letter typed in pinyin mode fail to load, which
        // brings up the warning.
        PinyinTableFile::setRoot(QStringLiteral(":/no-tables/"));
        gKeyboardEnglish = 0;
    }

    void texts_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("keyboard") << "keyboard";
        QTest::newRow("bigKeyboard") << "bigKeyboard";
    }
    void texts()
    {
        QFETCH(QString, kind);
        // Must exist before the first key press, so that it catches both message boxes.
        BoxRecorder boxes;
        auto kb = makeKeyboard(kind);
        QCOMPARE(button(kb.get(), QStringLiteral("Key_Close"))->text(), QStringLiteral("Close"));
        kb->keyPressed(KeyboardKeys::LanguageChange);
        QCOMPARE(button(kb.get(), QStringLiteral("key_LangueChange"))->text(), QStringLiteral("拼音"));
        // The letter opens table "pya" under the root above, and its full name appears in the
        // message.
        kb->keyPressed('A');
        QCOMPARE(boxes.boxes.size(), 1);
        QCOMPARE(boxes.boxes.first().title, QStringLiteral("Load error"));
        QCOMPARE(boxes.boxes.first().text,
                 QStringLiteral("Unable to load a character encoding\nlibrary file :/no-tables/pya, please check the file is valid!"));
        // The value does not have the 3 to 8 characters required, so Enter brings up a second box,
        // whose text stays Chinese.
        kb->SetInputLength(3, 8);
        kb->keyPressed(KeyboardKeys::Enter);
        QCOMPARE(boxes.boxes.size(), 2);
        QCOMPARE(boxes.boxes.last().text, QStringLiteral("请输入字符串长度：3-8"));
    }
};

QTEST_MAIN(TestKeyboardTranslation)
#include "tst_keyboard_translation.moc"
