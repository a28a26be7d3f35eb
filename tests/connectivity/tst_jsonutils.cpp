// The text-level JSON helpers: the readers' table (last members, nested texts, missing keys, numbers
// against strings) and the builders' texts.
#include "connectivity/JsonUtils.h"

#include <QtTest>

// Runs the CJsonUtils readers over small JSON texts and compares the results exactly, then does
// the same for the texts the builders make. Qt Test calls each slot ending in _data first, then
// runs the slot of the same name once per row. The slots share no state, so each can run alone.
// The table readers get defaults that no row holds as a real value, so a fallback can't pass for a
// value that was read.
class TstJsonUtils : public QObject
{
    Q_OBJECT

private slots:
    void strings_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << "{\"name\":\"ab\",\"x\":1}" << "name" << "ab";
        QTest::newRow("blanks around the colon") << "{\"name\" : \"ab\"}" << "name" << "ab";
        QTest::newRow("last member") << "{\"x\":1,\"name\":\"ab\"}" << "name" << "ab";
        // The search for a quoted text must stop at the end of this member, or size would return
        // "hi".
        QTest::newRow("number value is not the next member's string")
            << "{\"size\":12,\"msg\":\"hi\"}" << "size" << "DEF";
        // The first "name" is followed by a comma, not a colon, so the search has to go on to the
        // second.
        QTest::newRow("key first seen as a value") << "{\"a\":\"name\",\"name\":\"b\"}" << "name" << "b";
        // The value comes back raw with its backslashes; a caller that needs plain text must
        // unescape it.
        QTest::newRow("escaped quote kept") << "{\"t\":\"say \\\"hi\\\" now\"}" << "t" << "say \\\"hi\\\" now";
        QTest::newRow("blank value") << "{\"t\":\"   \"}" << "t" << "DEF";
        QTest::newRow("missing key") << "{\"a\":\"b\"}" << "zz" << "DEF";
        QTest::newRow("blank json") << "  " << "a" << "DEF";
        QTest::newRow("nested object text") << "{\"param\":\"{\\\"ver\\\":3}\"}" << "param" << "{\\\"ver\\\":3}";
        // Without a closing quote the rest of the text is the value, not the default.
        QTest::newRow("unterminated value") << "{\"a\":\"open" << "a" << "open";
        QTest::newRow("key at the very end") << "{\"a\"" << "a" << "DEF";
    }
    void strings()
    {
        QFETCH(QString, json);
        QFETCH(QString, key);
        QTEST(CJsonUtils::GetValueString(json, key, "DEF"), "value");
    }

    // Two different fallbacks: a missing key or colon gives the default -99, while a value that is
    // present but not a plain number gives 0.
    void numbers_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("value");
        QTest::newRow("first member") << "{\"ver\":3,\"size\":10}" << "ver" << 3;
        QTest::newRow("last member of an object") << "{\"ver\":3,\"size\":10}" << "size" << 10;
        QTest::newRow("last member of an array item") << "[{\"n\":7}]" << "n" << 7;
        QTest::newRow("last member with blanks") << "{\"n\": 8 \n}" << "n" << 8;
        QTest::newRow("negative") << "{\"n\":-4,\"m\":1}" << "n" << -4;
        QTest::newRow("missing key") << "{\"a\":1}" << "zz" << -99;
        QTest::newRow("quoted number") << "{\"n\":\"5\"}" << "n" << 0;
        QTest::newRow("true") << "{\"flag\":true}" << "flag" << 0;
        QTest::newRow("no colon") << "{\"n\"}" << "n" << -99;
        // Keys are found at any depth, and the number must end before the first of the two closing
        // braces.
        QTest::newRow("nested last member") << "{\"a\":{\"n\":12}}" << "n" << 12;
    }
    void numbers()
    {
        QFETCH(QString, json);
        QFETCH(QString, key);
        QFETCH(int, value);
        QCOMPARE(CJsonUtils::GetValueInt(json, key, -99), value);
        QCOMPARE(CJsonUtils::GetValueLong(json, key, -99), long(value));
        QCOMPARE(CJsonUtils::GetValueDouble(json, key, -99.0), double(value));
    }

    void fractions()
    {
        QCOMPARE(CJsonUtils::GetValueDouble("{\"x\":0.25}", "x", 0.0), 0.25);
        QCOMPARE(CJsonUtils::GetValueFloat("{\"x\":1.5,\"y\":2}", "x", 0.f), 1.5f);
    }

    void arrays_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QStringList>("items");
        // Only outermost objects become items, so {"c":2} stays inside the second one.
        QTest::newRow("two objects, one nested") << "[{\"a\":1},{\"b\":{\"c\":2}}]"
                                                 << QStringList{"{\"a\":1}", "{\"b\":{\"c\":2}}"};
        // Only a text whose very first character is the bracket is split; otherwise it comes back
        // unchanged as one item.
        QTest::newRow("leading blank: the whole text") << " [{\"a\":1}]" << QStringList{" [{\"a\":1}]"};
        QTest::newRow("not an array") << "{\"a\":1}" << QStringList{"{\"a\":1}"};
        QTest::newRow("numbers only") << "[1,2,3]" << QStringList{};
        // The finished object is kept and the open one dropped.
        QTest::newRow("object left open") << "[{\"a\":1},{\"b\":" << QStringList{"{\"a\":1}"};
        QTest::newRow("empty") << "" << QStringList{};
    }
    void arrays()
    {
        QFETCH(QString, json);
        QTEST(CJsonUtils::SplitArray(json), "items");
    }

    void builders()
    {
        // An empty text counts as an empty object, so a chain of builders can start from
        // QString().
        const QString a = CJsonUtils::AddInt(QString(), "a", 5);
        QCOMPARE(a, QStringLiteral("{\"a\":5}"));
        QCOMPARE(CJsonUtils::AddString(a, "b", "x"), QStringLiteral("{\"a\":5,\"b\":\"x\"}"));
        const double d[] = {0.5, 2.0};
        QCOMPARE(CJsonUtils::AddDoubleArray("{}", "k", d, 2), QStringLiteral("{\"k\":[0.5,2]}"));
        // Six significant digits are written, so 1234567 would read back as 1234570.
        QCOMPARE(CJsonUtils::AddDouble("{}", "g", 1234567.0), QStringLiteral("{\"g\":1.23457e+06}"));
        QCOMPARE(CJsonUtils::AddFloat("{}", "f", 1.5f), QStringLiteral("{\"f\":1.5}"));
        QCOMPARE(CJsonUtils::AddIntArray("{}", "n", static_cast<const int *>(nullptr), 0), QStringLiteral("{\"n\":[]}"));
        // The value goes in unquoted, unlike AddString, so it must already be valid JSON.
        QCOMPARE(CJsonUtils::AddValue("{}", "o", "{\"x\":1}"), QStringLiteral("{\"o\":{\"x\":1}}"));
        QCOMPARE(CJsonUtils::JoinArray({}), QStringLiteral("[]"));
        QCOMPARE(CJsonUtils::JoinArray({"{}", "{}"}), QStringLiteral("[{},{}]"));
        // A builder's output reads back.
        const QString built = CJsonUtils::AddInt(CJsonUtils::AddString("{}", "name", "P1"), "size", 42);
        QCOMPARE(CJsonUtils::GetValueString(built, "name", ""), QStringLiteral("P1"));
        QCOMPARE(CJsonUtils::GetValueInt(built, "size", 0), 42);
    }
};

QTEST_GUILESS_MAIN(TstJsonUtils)
#include "tst_jsonutils.moc"
