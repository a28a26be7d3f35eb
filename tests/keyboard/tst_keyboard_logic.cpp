// Key table, captions, candidate pages and table lookup of the on-screen keyboards, without a window.
#include "ui_common/keyboard/KeyboardKeys.h"
#include "ui_common/keyboard/PinyinTable.h"

#include <QTextCodec>
#include <QtTest>

using KeyboardKeys::Action;
// The test data columns store their values in QVariant, which needs these types declared as
// metatypes.
Q_DECLARE_METATYPE(Action::Kind)
Q_DECLARE_METATYPE(QList<CandidatePage>)

namespace {
// Distinct words of n characters each, built from consecutive CJK characters.
QStringList words(int count, int chars)
{
    QStringList list;
    // The counter runs on from word to word, so words(2, 2) gives U+4E00 U+4E01 and U+4E02 U+4E03.
    // Each call starts again at U+4E00, so joined lists repeat characters; the page rules depend
    // on widths, not on the text.
    char16_t c = 0x4E00;
    for (int i = 0; i < count; ++i) {
        QString w;
        for (int k = 0; k < chars; ++k)
            w += QChar(c++);
        list << w;
    }
    return list;
}

// Puts a key in front of the words, as search() returns them, so the first word has index 1.
// build() fills the caller's array, which must hold MaxPages entries, and returns how many it
// used.
QList<CandidatePage> pagesOf(const QStringList &words)
{
    CandidatePage pages[PinyinPages::MaxPages];
    const int n = PinyinPages::build(QStringList{QStringLiteral("key")} + words, pages);
    return QList<CandidatePage>(pages, pages + n);
}

// Expected pages when all words are equally wide: first and last index, both counted from 1 and
// inclusive. 15 words at 7 a page give {1, 7}, {8, 14} and {15, 15}.
QList<CandidatePage> evenPages(int words, int perPage)
{
    QList<CandidatePage> list;
    for (int first = 1; first <= words; first += perPage)
        list.append({first, qMin(first + perPage - 1, words)});
    return list;
}
} // namespace

// Each data function lists inputs with expected results, and the test of the same name feeds them
// to one function. The lookup tests share the table root set in initTestCase() but create their
// own PinyinTableFile, so no open table carries over between rows.
class TestKeyboardLogic : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { PinyinTableFile::setRoot(QStringLiteral(":/testtables/")); }

    // A row is a key id with the caps, shift and mode state, then the expected action and
    // character. An empty character means that it is not compared.
    void keyTable_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("caps");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<int>("mode");
        QTest::addColumn<Action::Kind>("kind");
        QTest::addColumn<QString>("ch");
        // Indexed by the digit itself, so the character for shifted 0 comes first.
        const QString shifted = QString::fromLatin1(KeyboardKeys::ShiftedDigits);
        for (int d = 0; d <= 9; ++d) {
            QTest::addRow("digit %d", d) << '0' + d << false << false << 0 << Action::Insert << QString::number(d);
            QTest::addRow("shift digit %d", d) << '0' + d << false << true << 0 << Action::Insert << shifted.mid(d, 1);
        }
        // In mode 3 the digits 0 to 5 search and 6 inserts, so 5 and 6 test both sides of the
        // border. Shift turns even a searching digit into an insert.
        QTest::newRow("digit mode 0 searches") << int('0') << false << false << 3 << Action::Search << "0";
        QTest::newRow("digit mode 5 searches") << int('5') << false << false << 3 << Action::Search << "5";
        QTest::newRow("digit mode 6 inserts") << int('6') << false << false << 3 << Action::Insert << "6";
        QTest::newRow("digit mode shifted 3") << int('3') << false << true << 3 << Action::Insert << "#";
        QTest::newRow("pinyin digit inserts") << int('7') << false << false << 1 << Action::Insert << "7";
        // caps x shift x mode on one letter
        for (int mode = 0; mode <= 3; ++mode) {
            // Letters search only in modes 1 and 2, and only with both caps and shift off.
            const bool search = mode == 1 || mode == 2;
            QTest::addRow("q mode %d", mode) << int('Q') << false << false << mode
                                             << (search ? Action::Search : Action::Insert) << "q";
            QTest::addRow("Q shift mode %d", mode) << int('Q') << false << true << mode << Action::Insert << "Q";
            QTest::addRow("Q caps mode %d", mode) << int('Q') << true << false << mode << Action::Insert << "Q";
            // Caps and shift cancel out to a lower-case letter, but it is inserted, not searched,
            // even in modes 1 and 2. The case of the character therefore does not tell which
            // action applies.
            QTest::addRow("q caps shift mode %d", mode) << int('Q') << true << true << mode << Action::Insert << "q";
        }
        // Z is the exception in mode 2: it is inserted there but searches in mode 1.
        QTest::newRow("wubi z inserts") << int('Z') << false << false << 2 << Action::Insert << "z";
        QTest::newRow("pinyin z searches") << int('Z') << false << false << 1 << Action::Search << "z";
        QTest::newRow("pinyin a") << int('A') << false << false << 1 << Action::Search << "a";
        // The id is not always the code of the inserted character: 58 is the code of ':' while the
        // key gives ";", and 123 is the code of '{' while the key gives "[".
        const struct { int id; const char *plain; const char *shift; } symbols[] = {
            {44, ",", "+"}, {45, "-", "_"}, {58, ";", "="}, {34, "'", "\""}, {46, ".", ">"}, {47, "/", "?"},
            {61, "=", "+"}, {123, "[", "{"}, {125, "]", "}"}, {180, "`", "~"}, {0x01001124, "\\", "|"},
        };
        for (const auto &s : symbols) {
            QTest::addRow("symbol %d", s.id) << s.id << false << false << 0 << Action::Insert << s.plain;
            // The shifted rows use mode 1, which shows that symbols are inserted while letters
            // search.
            QTest::addRow("symbol %d shift", s.id) << s.id << false << true << 1 << Action::Insert << s.shift;
        }
        QTest::newRow("space") << 32 << false << true << 0 << Action::Space << "";
        QTest::newRow("backspace") << 0x01000003 << false << false << 1 << Action::Delete << "";
        // Caps and shift are both on here to show that they do not change what Enter does.
        QTest::newRow("enter") << 0x01000005 << true << true << 0 << Action::Accept << "";
        QTest::newRow("shift") << 0x01000020 << false << true << 0 << Action::ToggleShift << "";
        QTest::newRow("caps") << 0x01000024 << false << false << 0 << Action::ToggleCaps << "";
        QTest::newRow("language") << 0x01000021 << false << false << 1 << Action::SwitchMode << "";
        QTest::newRow("close") << 0x010000CE << false << false << 0 << Action::Reject << "";
        // These ids must do nothing. 97 and 122 are the codes of 'a' and 'z', since letter keys
        // are known only by upper-case codes, and 64 and 91 lie just outside 'A' to 'Z'.
        // 0x01000004 is Qt::Key_Return, which is not the Enter id 0x01000005.
        for (int id : {0, 33, 64, 91, 92, 96, 97, 122, 200, -1, 0x01000000, 0x01000004, 0x01000013})
            QTest::addRow("unknown %d", id) << id << false << false << 0 << Action::None << "";
    }
    void keyTable()
    {
        QFETCH(int, id);
        QFETCH(bool, caps);
        QFETCH(bool, shift);
        QFETCH(int, mode);
        QFETCH(Action::Kind, kind);
        QFETCH(QString, ch);
        const Action a = KeyboardKeys::resolve(id, caps, shift, mode);
        QCOMPARE(a.kind, kind);
        if (!ch.isEmpty())
            QCOMPARE(QString(QLatin1Char(a.ch)), ch);
    }

    // Caps affects letters but not digits or symbols, while shift affects all three. A null
    // caption stands for a key whose text is to stay as it is.
    void captions_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<bool>("caps");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<QString>("caption");
        QTest::newRow("1") << int('1') << false << false << "1";
        QTest::newRow("0 shift") << int('0') << true << true << ")";
        QTest::newRow("4 shift") << int('4') << false << true << "~";
        QTest::newRow("7 shift") << int('7') << false << true << "-";
        QTest::newRow("9 caps") << int('9') << true << false << "9";
        QTest::newRow("a") << int('A') << false << false << "a";
        QTest::newRow("A caps") << int('A') << true << false << "A";
        QTest::newRow("A shift") << int('A') << false << true << "A";
        QTest::newRow("a caps shift") << int('A') << true << true << "a";
        QTest::newRow("comma") << 44 << false << false << ",";
        QTest::newRow("comma shift") << 44 << false << true << "+";
        QTest::newRow("colon") << 58 << false << false << ";";
        QTest::newRow("colon shift") << 58 << false << true << "=";
        QTest::newRow("minus shift") << 45 << true << true << "_";
        QTest::newRow("shift key keeps") << 0x01000020 << false << true << QString();
        QTest::newRow("caps key keeps") << 0x01000024 << true << false << QString();
        QTest::newRow("space keeps") << 32 << false << false << QString();
    }
    void captions()
    {
        QFETCH(int, id);
        QFETCH(bool, caps);
        QFETCH(bool, shift);
        QFETCH(QString, caption);
        const QString got = KeyboardKeys::caption(id, caps, shift);
        QCOMPARE(got, caption);
        // QCOMPARE treats a null and an empty string as equal, so the difference between "keep the
        // text" and "blank text" needs its own check.
        QCOMPARE(got.isNull(), caption.isNull());
    }

    // Every Chinese character adds 16 to a base of 9: one gives 25, eight give 9 + 8 * 16 = 137. A
    // single ASCII letter adds nothing and gives the same 9 as an empty word.
    void wordWidth_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("width");
        QTest::newRow("one") << "中" << 25;
        QTest::newRow("two") << "中国" << 41;
        QTest::newRow("four") << "中华人民" << 73;
        QTest::newRow("eight") << "中华人民共和国人" << 137;
        QTest::newRow("empty") << "" << 9;
        QTest::newRow("ascii byte") << "a" << 9;
    }
    void wordWidth()
    {
        QFETCH(QString, word);
        QFETCH(int, width);
        QCOMPARE(PinyinPages::wordWidth(word), width);
    }

    // The widths from wordWidth() are added up until a page reaches 250. Ten single characters
    // make exactly 250 and close the page; six two-character words make only 246, so a seventh
    // still joins and closes it at 287.
    void pages_data()
    {
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<QList<CandidatePage>>("pages");
        QTest::newRow("10 singles, 1 page") << words(10, 1) << evenPages(10, 10);
        QTest::newRow("11 singles, 2 pages") << words(11, 1) << QList<CandidatePage>{{1, 10}, {11, 11}};
        QTest::newRow("two-character, 7 a page") << words(15, 2) << evenPages(15, 7);
        QTest::newRow("three-character, 5 a page") << words(11, 3) << evenPages(11, 5);
        QTest::newRow("four-character, 4 a page") << words(9, 4) << evenPages(9, 4);
        QTest::newRow("110 singles, 11 pages") << words(110, 1) << evenPages(110, 10);
        QTest::newRow("one word") << words(1, 1) << QList<CandidatePage>{{1, 1}};
        // With only the key in the list there is still one page, and it names index 1, one past
        // the end of the list.
        QTest::newRow("key only, one empty slot") << QStringList() << QList<CandidatePage>{{1, 1}};
        // The word that crosses the limit ends its page, and is on it.
        QTest::newRow("wide word closes page")
            << (words(5, 1) + words(1, 8) + words(3, 1)) << QList<CandidatePage>{{1, 6}, {7, 9}};
        // Twenty characters are 9 + 320 = 329 wide, so this word fills a page alone, and the next
        // page starts normally.
        QTest::newRow("too wide alone") << (words(1, 20) + words(2, 1)) << QList<CandidatePage>{{1, 1}, {2, 3}};
        QStringList mixed = words(3, 2) + words(1, 4) + words(4, 1); // 41*3=123, +73=196, +25=221, +25=246, +25 > 250
        QTest::newRow("mixed widths") << mixed << QList<CandidatePage>{{1, 7}, {8, 8}};
        // Empty words are not skipped: each takes 9 of the width and keeps its index.
        QTest::newRow("empty words count") << QStringList{QString(), QString()} << QList<CandidatePage>{{1, 2}};
        // 200 single characters would need 20 pages. The result stops at 15, so words 151 to 200
        // are on no page.
        QTest::newRow("cut to 15 pages") << words(200, 1) << evenPages(150, 10);
    }
    void pages()
    {
        QFETCH(QStringList, list);
        QFETCH(QList<CandidatePage>, pages);
        QCOMPARE(pagesOf(list), pages);
    }

    // Each row opens its letters one after another on the same table object, because the result
    // depends on the letter opened before.
    void openRules_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("letters");
        QTest::addColumn<QList<int>>("results");
        using T = PinyinTableFile;
        QTest::newRow("i u v refused") << 1 << "iuv" << QList<int>{T::Refused, T::Refused, T::Refused};
        QTest::newRow("open then reuse") << 1 << "aab" << QList<int>{T::Opened, T::AlreadyOpen, T::Opened};
        // A failed letter is remembered like an opened one: the second "c" is not tried again and
        // reports AlreadyOpen. A caller therefore sees Failed once per run of the same letter.
        QTest::newRow("failed stays taken") << 1 << "cca" << QList<int>{T::Failed, T::AlreadyOpen, T::Opened};
        // The refused letters depend on the mode: "i" is refused in mode 1 but tried in mode 2,
        // where it fails for want of a file.
        QTest::newRow("wubi z refused, i tried") << 2 << "zi" << QList<int>{T::Refused, T::Failed};
        QTest::newRow("wubi has no tables") << 2 << "a" << QList<int>{T::Failed};
    }
    void openRules()
    {
        QFETCH(int, mode);
        QFETCH(QString, letters);
        QFETCH(QList<int>, results);
        PinyinTableFile table;
        for (int i = 0; i < letters.size(); ++i)
            QCOMPARE(int(table.open(letters.at(i).toLatin1(), mode)), results.at(i));
    }

    // The name is the root, "py" for mode 1 or "wb" for modes 0 and 2, then the letter. The root
    // is put in front as it stands, so it needs its closing slash.
    void tableName()
    {
        QCOMPARE(PinyinTableFile::tableName(1, 'z'), QStringLiteral(":/testtables/pyz"));
        QCOMPARE(PinyinTableFile::tableName(2, 'a'), QStringLiteral(":/testtables/wba"));
        QCOMPARE(PinyinTableFile::tableName(0, 'a'), QStringLiteral(":/testtables/wba"));
    }

    // A line matches when its key begins with the syllable, so "ahz" finds "ahzz" and the returned
    // key is longer than what was typed. The word count leaves out the key but includes empty
    // words.
    void search_data()
    {
        QTest::addColumn<QByteArray>("syllable");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("words");
        QTest::newRow("letter line") << QByteArray("a") << true << "a" << 10;
        QTest::newRow("whole key") << QByteArray("ae") << true << "ae" << 110;
        QTest::newRow("prefix of a longer key") << QByteArray("ahz") << true << "ahzz" << 1;
        QTest::newRow("longer than every key") << QByteArray("ahzzz") << false << "" << 0;
        QTest::newRow("no such key") << QByteArray("ax") << false << "" << 0;
        QTest::newRow("key only") << QByteArray("af") << true << "af" << 0;
        QTest::newRow("two blanks give an empty word") << QByteArray("ag") << true << "ag" << 3;
        QTest::newRow("case-sensitive") << QByteArray("aB") << false << "" << 0;
    }
    void search()
    {
        QFETCH(QByteArray, syllable);
        QFETCH(bool, found);
        QFETCH(QString, key);
        QFETCH(int, words);
        PinyinTableFile table;
        QCOMPARE(table.open('a', 1), PinyinTableFile::Opened);
        QStringList list;
        // On success the list holds the key first and then the words, the same form that
        // PinyinPages::build() takes.
        QCOMPARE(table.search(syllable, &list), found);
        if (found) {
            QCOMPARE(list.first(), key);
            QCOMPARE(list.size() - 1, words);
        }
        // Rewound: the same lookup gives the same line again.
        QStringList again;
        // Without the rewind a second search would start behind the line found first and miss it.
        // For a row that finds nothing, both lists stay equal as well.
        QCOMPARE(table.search(syllable, &again), found);
        QCOMPARE(again, list);
    }

    void searchDetails()
    {
        PinyinTableFile table;
        QStringList list;
        table.open('a', 1);
        QVERIFY(table.search("ag", &list));
        QCOMPARE(list.at(2), QString());
        QVERIFY(table.search("ahzz", &list));
        // The list still held the longer "ag" result, so a size of 2, key and one word, shows that
        // search() replaces the contents and does not append.
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.at(1), QStringLiteral("椿")); // the first of two equal keys
        QVERIFY(table.search("a", &list));
        QCOMPARE(list.at(1), QStringLiteral("啊"));
        // An empty line ends the search like the end of the table.
        table.open('d', 1);
        // The same object has moved on from "a" to "d", so opening another letter must replace the
        // table being searched.
        QVERIFY(table.search("d", &list));
        QVERIFY(!table.search("da", &list));
        // A table that failed to open finds nothing.
        QCOMPARE(table.open('c', 1), PinyinTableFile::Failed);
        QVERIFY(!table.search("c", &list));
    }

    // Single blanks separate the words, so the two blanks produce an empty word between them. GBK
    // second bytes start at 0x40, so a blank (0x20) is never half of a character.
    void splitLineDecodesGbk()
    {
        QTextCodec *gbk = QTextCodec::codecForName("GBK");
        // codecForName() returns null when Qt has no such codec; stopping here avoids using the
        // null pointer below.
        QVERIFY(gbk);
        const QByteArray line = gbk->fromUnicode(QStringLiteral("zhong 中 钟  终"));
        QCOMPARE(PinyinTableFile::splitLine(line),
                 (QStringList{"zhong", QStringLiteral("中"), QStringLiteral("钟"), QString(), QStringLiteral("终")}));
    }
};

// No window is created, so a plain QCoreApplication is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TestKeyboardLogic)
#include "tst_keyboard_logic.moc"
