// The run-state rules of the main window as tables: captions, enables, the progress bar, gain steps.
#include "mainwindow/RunStatePresentation.h"

#include <QtTest>

using namespace RunStatePresentation;

// Checks four presentation rules as pure functions: a run-state word, a progress value or a gain
// goes in, and captions, enables, a bar or a stepped gain comes out. Each rule has a table
// function ending in _data and a test slot of the same name. Qt Test fills the table first, then
// runs the slot once per row, where QFETCH picks the columns up by name and type. No state passes
// between rows, so they can be reordered or extended freely.
Q_DECLARE_METATYPE(std::optional<Enables>)

class TestRunState : public QObject
{
    Q_OBJECT
private slots:
    // The word holds a family in its upper digits and a sub-state in its lowest one: 0xF7000004 is
    // the stepped family with 4, paused. The literals keep their u suffix because the column is
    // declared quint32 and the streamed type has to match it.
    void captions_data()
    {
        QTest::addColumn<quint32>("word");
        QTest::addColumn<QStringList>("want");   // new, sample, move, fix; "-" leaves it
        QTest::newRow("finished auto") << 0xABCD0000u << QStringList{"新存(&N)", "采样(&S)", "移点(&M)", "-"};
        QTest::newRow("finished fixed") << 0xABFF0003u << QStringList{"新存(&N)", "采样(&S)", "移点(&M)", "-"};
        QTest::newRow("ready") << 0xF0000000u << QStringList{"新存(&N)", "采样(&S)", "-", "-"};
        QTest::newRow("idle") << 0xF0000004u << QStringList{"新存(&N)", "采样(&S)", "-", "-"};
        QTest::newRow("free run") << 0xF6000000u << QStringList{"-", "暂停(&P)", "-", "-"};
        QTest::newRow("free run paused") << 0xF6000004u << QStringList{"-", "采样(&S)", "-", "-"};
        QTest::newRow("stepped") << 0xF7000000u << QStringList{"测试完成(&W)", "暂停(&P)", "移点(&M)", "-"};
        // Pausing changes two captions against the row above: the sample button offers sampling
        // again instead of pause, and the move button offers to resample.
        QTest::newRow("stepped paused") << 0xF7000004u << QStringList{"测试完成(&W)", "采样(&S)", "重采(&R)", "-"};
        QTest::newRow("auto") << 0xFA000000u << QStringList{"测试完成(&W)", "暂停(&P)", "移点(&M)", "自动(&Z)"};
        QTest::newRow("auto missed") << 0xFA000001u << QStringList{"测试完成(&W)", "暂停(&P)", "移点(&M)", "自动(&Z)"};
        QTest::newRow("auto paused") << 0xFA000004u << QStringList{"测试完成(&W)", "采样(&S)", "重采(&R)", "自动(&Z)"};
        QTest::newRow("fixed") << 0xFC000000u << QStringList{"测试完成(&W)", "暂停(&P)", "移点(&M)", "固定"};
        QTest::newRow("fixed paused") << 0xFC000004u << QStringList{"测试完成(&W)", "采样(&S)", "重采(&R)", "固定"};
        QTest::newRow("fixed other sub-state") << 0xFC000002u << QStringList{"-", "-", "-", "-"};
        // Sub-state 1 leaves the captions alone in the fixed family, while the auto family answers
        // it like 0. The enables table does have a row for this same word.
        QTest::newRow("fixed missed: no row") << 0xFC000001u << QStringList{"-", "-", "-", "-"};
        QTest::newRow("file shown") << 0xF4000000u << QStringList{"-", "-", "-", "-"};
        QTest::newRow("wheel correction") << 0xF5000000u << QStringList{"-", "-", "-", "-"};
    }
    void captions()
    {
        QFETCH(quint32, word);
        QFETCH(QStringList, want);
        const Captions c = CaptionsFor(word);
        // The order has to match the caption list in the table. An empty optional means the button
        // keeps its present text and is compared as "-".
        const std::optional<const char *> got[4] = {c.newText, c.sample, c.move, c.fix};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(got[i] ? QString::fromUtf8(*got[i]) : QStringLiteral("-"), want[i]);
    }
    void enables_data()
    {
        QTest::addColumn<quint32>("word");
        QTest::addColumn<QString>("row");   // Set Sample Save Modal Adjust FixAuto Pre Next Open Analysis File Move
        QTest::newRow("ready") << 0xF0000004u << "111110001010";
        QTest::newRow("file shown") << 0xF4000000u << "010100000110";
        QTest::newRow("free run") << 0xF6000000u << "011110000000";
        // Same pattern as ready: a paused free run enables the same controls.
        QTest::newRow("free run paused") << 0xF6000004u << "111110001010";
        QTest::newRow("stepped") << 0xF7000000u << "010001000001";
        QTest::newRow("stepped paused") << 0xF7000004u << "010100000011";
        QTest::newRow("auto") << 0xFA000000u << "011001000001";
        QTest::newRow("auto missed like auto") << 0xFA000001u << "011001000001";
        // Against running auto, pausing switches FixAuto off and Modal, Pre and Next on; Sample,
        // Save and Move stay enabled.
        QTest::newRow("auto paused") << 0xFA000004u << "011100110001";
        QTest::newRow("fixed") << 0xFC000000u << "011001000001";
        QTest::newRow("fixed missed") << 0xFC000001u << "011001000001";
        QTest::newRow("fixed paused") << 0xFC000004u << "011100110001";
        QTest::newRow("finished auto") << 0xABCD0000u << "111101111010";
        // Differs from finished auto in one place, the sixth character: FixAuto is off.
        QTest::newRow("finished fixed") << 0xABFF0000u << "111100111010";
        QTest::newRow("fixed sub-state 2: no row") << 0xFC000002u << "";
        QTest::newRow("wheel correction: no row") << 0xF5000000u << "";
        QTest::newRow("unknown family: no row") << 0x12340000u << "";
    }
    void enables()
    {
        QFETCH(quint32, word);
        QFETCH(QString, row);
        const std::optional<Enables> e = EnablesFor(word);
        // An empty pattern stands for a word without enables, so the result must be an empty
        // optional. The return keeps such rows away from the dereference below.
        if (row.isEmpty()) {
            QVERIFY(!e);
            return;
        }
        // QVERIFY leaves the function on failure, so an empty optional is not dereferenced when
        // the array is built.
        QVERIFY(e);
        // The array repeats the column order of the pattern string; a control added to one has to
        // be added at the same position in the other, and the count 12 changed with them.
        const bool got[12] = {e->set, e->sample, e->save, e->modal, e->adjust, e->fixAuto,
                              e->pre, e->next, e->open, e->analysis, e->file, e->move};
        for (int i = 0; i < 12; ++i)
            QCOMPARE(got[i] ? '1' : '0', row[i].toLatin1());
    }
    // The bar shows whole tens, so 59 gives 5. The rows pin the colour limits from both sides:
    // green up to 59, yellow from 60, red from 80. A negative value is red with an empty bar.
    void progress_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("bar");
        QTest::addColumn<QString>("colour");
        QTest::newRow("59 green") << 59 << 5 << "#00FF00";
        QTest::newRow("0 green") << 0 << 0 << "#00FF00";
        QTest::newRow("60 yellow") << 60 << 6 << "#FFFF00";
        QTest::newRow("70 yellow") << 70 << 7 << "#FFFF00";
        QTest::newRow("80 red") << 80 << 8 << "#FF0000";
        QTest::newRow("90 red") << 90 << 9 << "#FF0000";
        QTest::newRow("100 red") << 100 << 10 << "#FF0000";
        QTest::newRow("-5 red at 0") << -5 << 0 << "#FF0000";
    }
    void progress()
    {
        QFETCH(int, value);
        QFETCH(int, bar);
        QFETCH(QString, colour);
        const Progress p = ProgressFor(value);
        QCOMPARE(p.barValue, bar);
        // The whole style sheet is compared as text, so even a changed space in it fails the test.
        QCOMPARE(p.sheet, QStringLiteral("QProgressBar::chunk {background-color: %1;height:7px;margin:0.1px;}").arg(colour));
    }
    // Gains move along a fixed series, for example 20 to 40 or 2000 to 800. At either end the
    // value stays and the result is false. A value outside the series, such as 3, also stays, yet
    // the result is true.
    void gainSteps_data()
    {
        QTest::addColumn<int>("gain");
        QTest::addColumn<bool>("up");
        QTest::addColumn<int>("after");
        QTest::addColumn<bool>("saved");
        QTest::newRow("20 up") << 20 << true << 40 << true;
        QTest::newRow("2000 down") << 2000 << false << 800 << true;
        QTest::newRow("8000 up stays, nothing saved") << 8000 << true << 8000 << false;
        QTest::newRow("1 down stays, nothing saved") << 1 << false << 1 << false;
        QTest::newRow("3 up stays, saved") << 3 << true << 3 << true;
        QTest::newRow("3 down stays, saved") << 3 << false << 3 << true;
        QTest::newRow("1 up") << 1 << true << 2 << true;
        QTest::newRow("8000 down") << 8000 << false << 4000 << true;
    }
    void gainSteps()
    {
        QFETCH(int, gain);
        QFETCH(bool, up);
        QFETCH(int, after);
        QFETCH(bool, saved);
        // The call changes gain in place, so it must come before the comparison with the expected
        // value.
        QCOMPARE(StepGainValue(gain, up), saved);
        QCOMPARE(gain, after);
    }
};

QTEST_GUILESS_MAIN(TestRunState)
#include "tst_runstate.moc"
