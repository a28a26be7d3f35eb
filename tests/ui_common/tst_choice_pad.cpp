// The choice pad: its grid (item N at row (N-1)%4, column (N-1)/4), which buttons an update leaves
// enabled, the sixteenth button's Cancel rule, and results through the dialog seam.
#include "DialogTestUtil.h"

#include "ui_common/CDlgSelKey.h"
#include "ui_common/DialogRunner.h"
#include "ui_common/SelKeyLogic.h"

#include <QGridLayout>
#include <QLabel>

using namespace DialogTest;

namespace {
// Fills the choice pad through its public members and checks what its sixteen buttons, title and
// m_strResult show afterwards. The usual path is to write m_strItem (numbered from 1), call
// UpdateBtnText, then read the buttons back; the helper here lists the enabled ones in ascending
// order, so one comparison covers both the buttons that are on and those that are off. Presses go
// through a DialogRunner script that clicks a button and hands back the dialog's result. Tests
// that change the theme or language hold a GlobalsGuard and set the global before they build the
// pad.
QList<int> enabledButtons(const CDlgSelKey &pad)
{
    QList<int> on;
    for (int n = 1; n <= 16; ++n)
        if (pad.button(n)->isEnabled())
            on << n;
    return on;
}
} // namespace

class TestChoicePad : public QObject
{
    Q_OBJECT
private slots:
    // With this flag at 1 the pad covers the primary screen's available geometry, which
    // layoutOnScreen compares against.
    void initTestCase() { gUseDesktopRect = 1; }

    void gridPlaces_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        // Items run down a column before moving right: item 6 is at row 5 % 4 = 1, column 5 / 4 =
        // 1, and item 16 at row 3, column 3.
        for (int n = 1; n <= 16; ++n)
            QTest::addRow("Btn%d", n) << n << (n - 1) % 4 << (n - 1) / 4;
    }
    void gridPlaces()
    {
        QFETCH(int, item);
        QFETCH(int, row);
        QFETCH(int, column);
        // The cell is a QPoint, so x is the column and y the row: item 5 is QPoint(1, 0).
        QCOMPARE(SelKey::cell(item), QPoint(column, row));
        CDlgSelKey pad;
        auto *grid = pad.findChild<QGridLayout *>("gridLayout");
        QVERIFY(grid);
        QPushButton *b = pad.button(item);
        QCOMPARE(b->objectName(), QString("Btn%1").arg(item));
        // The -1 start values match no row or column, so a button that is not in the grid fails
        // the comparisons below.
        int r = -1, c = -1, rs = 0, cs = 0;
        grid->getItemPosition(grid->indexOf(b), &r, &c, &rs, &cs);
        QCOMPARE(r, row);
        QCOMPARE(c, column);
        QCOMPARE(b->focusPolicy(), Qt::NoFocus);
    }

    // The lifting-mode pad: three live keys, and the twelve without an item show the box's own
    // ground (no face that looks live) in both themes; the live keys keep theirs.
    void emptyKeysShowNoFace_data()
    {
        QTest::addColumn<int>("style");
        QTest::newRow("white") << 0;
        QTest::newRow("black") << 1;
    }
    void emptyKeysShowNoFace()
    {
        QFETCH(int, style);
        GlobalsGuard guard;
        gStyle = style;
        CDlgSelKey pad(QStringLiteral("采集提升方式"), QString(),
                       {QStringLiteral("无线自动提升"), QStringLiteral("手动(4s/m)"), QStringLiteral("模拟提升")});
        pad.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pad));
        const QImage img = pad.grab().toImage();
        QWidget *box = pad.findChild<QWidget *>(QStringLiteral("DlgWidget"));
        // The ground sample lies 4 px inside the box's left edge and 4 px below the 54 px title
        // bar. It is mapped to the pad because the grabbed image uses the pad's coordinates.
        const QColor ground = img.pixelColor(box->mapTo(&pad, QPoint(4, 54 + 4)));
        // Halfway across the button but just 6 px below its top edge, so the sample takes the face
        // and not a stroke of the caption.
        auto centre = [&](int n) {
            QPushButton *b = pad.button(n);
            return img.pixelColor(b->mapTo(&pad, QPoint(b->width() / 2, 6)));
        };
        for (int n = 1; n <= 15; ++n) {
            const bool empty = n > 3;
            QCOMPARE(pad.button(n)->isEnabled(), !empty);
            // Comparing with the flag tests both directions: an empty key that differs from the
            // ground fails, and so does a live key that blends into it. Button 16 is left out
            // because it carries Cancel.
            QVERIFY2((centre(n) == ground) == empty,
                     qPrintable(QStringLiteral("Btn%1 %2, ground %3").arg(n).arg(centre(n).name(), ground.name())));
        }
    }

    // On the screen: columns left to right, rows top to bottom, large targets, all on the screen.
    void layoutOnScreen()
    {
        CDlgSelKey pad;
        pad.m_strTitle = QStringLiteral("打印机型号");
        pad.UpdateBtnText();
        pad.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pad));
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(pad.geometry(), screen);
        for (int n = 1; n <= 16; ++n) {
            QPushButton *b = pad.button(n);
            // A button's own geometry is relative to its parent, so its corner is mapped to the
            // pad before it is compared with the pad's rectangle.
            const QRect g(b->mapTo(&pad, QPoint(0, 0)), b->size());
            QVERIFY2(pad.rect().contains(g), qPrintable(QString("Btn%1").arg(n)));
            QVERIFY(b->width() >= 160);
            // Btn16: the sheets' 50-pixel minimum height decides over the form's 60.
            QVERIFY2(b->height() >= (n == 16 ? 50 : 80), qPrintable(QString("Btn%1 %2").arg(n).arg(b->height())));
            // Items 4, 8, 12 and 16 end their columns; item 5, for instance, starts the next
            // column at the top. QRect::bottom() is the last row inside the button, so a strictly
            // greater y means no overlap.
            if (n % 4 != 0) // the next item is below this one
                QVERIFY(pad.button(n + 1)->mapTo(&pad, QPoint(0, 0)).y() > g.bottom());
            if (n <= 12) // item n + 4 is to the right
                QVERIFY(pad.button(n + 4)->mapTo(&pad, QPoint(0, 0)).x() > g.right());
        }
    }

    void enableTable_data()
    {
        QTest::addColumn<QStringList>("items");    // items 1..15, "" for empty
        QTest::addColumn<QList<int>>("switchedOff"); // m_bItemEnabled false
        QTest::addColumn<QList<int>>("enabled");
        QTest::newRow("three choices") << QStringList{"500", "1000", "1500"} << QList<int>{} << QList<int>{1, 2, 3, 16};
        // Eight empty strings put the text at item 9, which shows that gaps before an item neither
        // shift it nor disable it.
        QTest::newRow("ninth place") << QStringList{"", "", "", "", "", "", "", "", "X'"} << QList<int>{}
                                     << QList<int>{9, 16};
        QTest::newRow("switched off") << QStringList{"a", "b", "c"} << QList<int>{2} << QList<int>{1, 3, 16};
        // A single space is not an empty string, so the button stays enabled; emptiness is decided
        // without trimming.
        QTest::newRow("blank is a choice") << QStringList{" "} << QList<int>{} << QList<int>{1, 16};
        QTest::newRow("none") << QStringList{} << QList<int>{} << QList<int>{16};
        QStringList all;
        QList<int> allOn;
        for (int n = 1; n <= 15; ++n) {
            all << QString::number(n * 100);
            allOn << n;
        }
        allOn << 16;
        QTest::newRow("fifteen") << all << QList<int>{} << allOn;
    }
    void enableTable()
    {
        QFETCH(QStringList, items);
        QFETCH(QList<int>, switchedOff);
        QFETCH(QList<int>, enabled);
        CDlgSelKey pad;
        // The list counts from 0 and m_strItem from 1. Places past the end of the list keep the
        // pad's initial text.
        for (int n = 1; n <= items.size(); ++n)
            pad.m_strItem[n] = items[n - 1];
        // The flags have to be in place before UpdateBtnText, which carries them over to the
        // buttons.
        for (int n : switchedOff)
            pad.m_bItemEnabled[n] = false;
        pad.UpdateBtnText();
        QCOMPARE(enabledButtons(pad), enabled);
        // A switched-off item still shows its text: in the "switched off" row button 2 is disabled
        // but reads "b".
        for (int n = 1; n <= 15; ++n)
            QCOMPARE(pad.button(n)->text(), n <= items.size() ? items[n - 1] : QString());
        QCOMPARE(pad.button(16)->text(), QString("取消"));
    }

    // An update never enables a button again.
    void secondUpdateKeepsDisabled()
    {
        CDlgSelKey pad;
        pad.m_strItem[1] = QStringLiteral("1024");
        // Item 2 is still empty here, so this update disables its button. The later text appears
        // on it, but it stays disabled, so a caller must fill the items before the first update.
        pad.UpdateBtnText();
        pad.m_strItem[2] = QStringLiteral("2048");
        pad.UpdateBtnText();
        QCOMPARE(pad.button(2)->text(), QString("2048"));
        QCOMPARE(enabledButtons(pad), (QList<int>{1, 16}));
    }

    void titleShown()
    {
        CDlgSelKey pad;
        QCOMPARE(pad.m_strResult, QString());
        pad.m_strTitle = QStringLiteral("采样长度");
        pad.UpdateBtnText();
        QCOMPARE(pad.windowTitle(), QString("采样长度"));
        QCOMPARE(pad.findChild<QLabel *>("DlgTitleBarTitle")->text(), QString("采样长度"));
    }

    void choose_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("item16");  // empty: keep the pad's own
        QTest::addColumn<int>("press");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("first") << 0 << "" << 1 << 1 << "HP-P1008";
        QTest::newRow("third") << 0 << "" << 3 << 1 << "HP-1020";
        QTest::newRow("cancel") << 0 << "" << 16 << 0 << "";
        QTest::newRow("cancel en") << 1 << "" << 16 << 0 << "";
        // Any text other than the two cancel words makes the sixteenth button an ordinary choice
        // that accepts and returns its text.
        QTest::newRow("own sixteenth") << 0 << "全部" << 16 << 1 << "全部";
        // Both cancel words count in either language, so the rule looks at the text and not at
        // gLanguage.
        QTest::newRow("Cancel text in Chinese") << 0 << "Cancel" << 16 << 0 << "";
        QTest::newRow("Chinese cancel in English") << 1 << "取消" << 16 << 0 << "";
        // The match is case-sensitive: "cancel" is accepted as a choice.
        QTest::newRow("cancel lookalike") << 0 << "cancel" << 16 << 1 << "cancel";
    }
    void choose()
    {
        QFETCH(int, language);
        QFETCH(QString, item16);
        QFETCH(int, press);
        QFETCH(int, result);
        QFETCH(QString, chosen);
        GlobalsGuard guard;
        gLanguage = language;
        CDlgSelKey pad;
        // The default caption is chosen in the constructor, so gLanguage must be set before the
        // pad exists.
        QCOMPARE(pad.m_strItem[16], language == 1 ? QString("Cancel") : QString("取消"));
        // The cancel rows expect an empty result, so this old value proves that cancelling clears
        // m_strResult.
        pad.m_strResult = QStringLiteral("stale");
        pad.m_strItem[1] = QStringLiteral("HP-P1008");
        pad.m_strItem[2] = QStringLiteral("HP-P1108");
        pad.m_strItem[3] = QStringLiteral("HP-1020");
        if (!item16.isEmpty())
            pad.m_strItem[16] = item16;
        pad.UpdateBtnText();
        // click() runs the button's handler before it returns, so the dialog's result is already
        // set when the script reads it: 1 for accepted, 0 for rejected.
        DialogRunner::ScopedScript script([press](QDialog *d) {
            static_cast<CDlgSelKey *>(d)->button(press)->click();
            return d->result();
        });
        QCOMPARE(DialogRunner::exec(&pad), result);
        QCOMPARE(pad.m_strResult, chosen);
    }

    void listConstructor()
    {
        // Seventeen entries are two more than the fifteen choice places, so c16 would land on the
        // Cancel button if the list were not cut.
        QStringList items;
        for (int i = 1; i <= 17; ++i)
            items << QString("c%1").arg(i);
        CDlgSelKey full(QStringLiteral("传输规范"), QStringLiteral("c2"), items);
        QCOMPARE(full.windowTitle(), QString("传输规范"));
        QCOMPARE(full.m_strResult, QString("c2"));
        QCOMPARE(full.button(15)->text(), QString("c15"));
        QCOMPARE(full.button(16)->text(), QString("取消")); // entries past the fifteenth are ignored
        CDlgSelKey few(QStringLiteral("t"), QString(), QStringList{"a", "b"});
        QCOMPARE(enabledButtons(few), (QList<int>{1, 2, 16}));
    }
};

QTEST_MAIN(TestChoicePad)
#include "tst_choice_pad.moc"
