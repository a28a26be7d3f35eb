// Geometry and pictures of both keyboards on the screen size this test runs at (1024x768 or 800x600;
// the small screen comes with the "8.4" folder beside the program, as on the instrument).
#include "KeyboardTestSupport.h"
#include "core/AppPaths.h"
#include "core/Globals.h"
#include "ui_common/keyboard/KeyboardGeometry.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The search goes through all nested children. A widget is visible only when its parents are shown
// too, so this list is empty before show() and leaves out the keys of a block that is currently
// hidden.
QList<QPushButton *> visibleButtons(QWidget *w)
{
    QList<QPushButton *> list;
    for (QPushButton *b : w->findChildren<QPushButton *>())
        if (b->isVisible())
            list << b;
    return list;
}

// Keys sit in nested widgets, so their own positions cannot be compared directly; mapping the
// top-left corner to the dialog puts all rectangles in one coordinate system. The right() and
// bottom() of the result are the last pixel inside, not one past it.
QRect inDialog(QWidget *dialog, QWidget *w) { return QRect(w->mapTo(dialog, QPoint(0, 0)), w->size()); }

QString outputDir()
{
    // The environment variable replaces only the base folder; the "keyboard" subfolder is appended
    // in both cases. mkpath() also succeeds for a folder that exists, and a folder that cannot be
    // made shows up as a failed save in pictures().
    const QString dir = qEnvironmentVariable("PILE_TEST_OUTPUT", QDir::tempPath()) + QStringLiteral("/keyboard");
    QDir().mkpath(dir);
    return dir;
}

// Counts the colours on a grid of every seventh pixel, which is enough to tell a drawn keyboard
// from a blank one. A 1024x768 image gives 147 x 110 samples; a plain filled image gives 1 and a
// null image 0.
int distinctColours(const QImage &image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 7)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}
} // namespace

// The tests share process-wide settings: the program folder, the desktop switch and the style.
// initTestCase() sets the first two for the whole run, and a test that changes the marker folder
// or gStyle puts it back at its end, because later tests build their keyboards from the same
// settings.
class TestKeyboardLayout : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Full size of the primary screen, read once in initTestCase(); it also goes into the picture
    // names.
    QSize m_screen;
    // True for a screen narrower than 1024 pixels; the height is not looked at. It is set before
    // the data functions run, so geometry_data() can use it.
    bool m_small = false;

    // Can be called in either state: creating a folder that exists and removing one that is
    // missing both succeed.
    void setMarker(bool on)
    {
        const QString path = m_dir.path() + QStringLiteral("/8.4");
        if (on)
            QDir().mkpath(path);
        else
            QDir(path).removeRecursively();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The temporary folder stands in for the program's folder, so the marker can be created
        // and removed without touching the place where the test program lies.
        AppPaths::setProgramDir(m_dir.path());
        // With the switch on, keyboard is centred on the real screen, which geometry() relies on.
        gUseDesktopRect = 1;
        m_screen = QGuiApplication::primaryScreen()->geometry().size();
        m_small = m_screen.width() < 1024;
        setMarker(m_small);
        PinyinTableFile::setRoot(QString());
    }
    // The temporary folder is deleted with the test object, so the process-wide path is taken off
    // it first.
    void cleanupTestCase() { AppPaths::setProgramDir(QString()); }

    void geometry_data()
    {
        // On a 1024x768 screen the rows expect 1024x768 without the marker and then 800x600 with
        // it. On a small screen both rows expect 800x600, because the screen width alone already
        // selects the small layout.
        QTest::addColumn<bool>("marker");
        QTest::newRow("screen's own size") << m_small;
        QTest::newRow("other size") << !m_small;
    }
    void geometry()
    {
        QFETCH(bool, marker);
        // This has to come before the keyboards are constructed: their geometry is checked without
        // ever showing them, so the size is settled by then.
        setMarker(marker);
        // The small layout for the marker folder or a screen under 1024 x 768.
        const QSize design = marker || m_small ? QSize(800, 600) : QSize(1024, 768);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        bigKeyboard big;
        // bigKeyboard stays at the origin even when the screen is larger than the design; only
        // keyboard is centred.
        QCOMPARE(big.geometry(), QRect(QPoint(0, 0), design));
        QVERIFY(big.windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(big.testAttribute(Qt::WA_TranslucentBackground));
        keyboard kb;
        QCOMPARE(kb.geometry().size(), design);
        // Centres are whole pixels. An 800x600 keyboard at (112, 84) and a full 1024x768 area both
        // have the centre (511, 383).
        QCOMPARE(kb.geometry().center(), screen.center());
        // 0x803 is Qt::Dialog (0x3) together with Qt::FramelessWindowHint (0x800). The mask drops
        // other window hints, so these may differ without failing the test.
        QCOMPARE(int(kb.windowFlags() & (Qt::WindowType_Mask | Qt::FramelessWindowHint)), 0x803);
        QVERIFY(!kb.testAttribute(Qt::WA_TranslucentBackground));
        // A design of exactly the screen's size has to cover it from the origin, with no offset
        // left over from the centring.
        if (design == m_screen)
            QCOMPARE(kb.geometry(), QRect(QPoint(0, 0), m_screen));
        // The following tests expect the layout that belongs to the real screen.
        setMarker(m_small);
    }

    // The first argument selects the small layout. A QRect made from two corner points includes
    // both, so (100, 100) to (1123, 867) is 1024 wide and 768 high, and the large layout fills it
    // exactly.
    void keyboardRectWithoutDesktop()
    {
        // Centred on the fixed rectangle from (100, 100) when the desktop switch is off.
        QCOMPARE(KeyboardGeometry::keyboardRect(false, QRect(QPoint(100, 100), QPoint(1123, 867))),
                 QRect(100, 100, 1024, 768));
        // The small layout leaves half of the spare space on each side: (1024 - 800) / 2 = 112 and
        // (768 - 600) / 2 = 84.
        QCOMPARE(KeyboardGeometry::keyboardRect(true, QRect(0, 0, 1024, 768)), QRect(112, 84, 800, 600));
    }

    void bigKeyboardLayout()
    {
        bigKeyboard kb(QStringLiteral("B-1"));
        kb.show();
        // The layouts must have been applied before positions are read, and isVisible() is false
        // for the children until the dialog is shown.
        QVERIFY(QTest::qWaitForWindowExposed(&kb));
        const QRect all = kb.rect();
        QWidget *value = kb.findChild<QLineEdit *>(QStringLiteral("valueEdit"));
        QWidget *numbers = kb.findChild<QWidget *>(QStringLiteral("numberWidget"));
        QWidget *pinyin = kb.findChild<QWidget *>(QStringLiteral("pinyinWidget"));
        QVERIFY(numbers->isVisible() && !pinyin->isVisible());
        const QRect a = inDialog(&kb, button(&kb, QStringLiteral("key_A")));
        const QRect e = inDialog(&kb, button(&kb, QStringLiteral("key_E")));
        const QRect y = inDialog(&kb, button(&kb, QStringLiteral("key_Y")));
        const QRect z = inDialog(&kb, button(&kb, QStringLiteral("key_Z")));
        const QRect lang = inDialog(&kb, button(&kb, QStringLiteral("key_LangueChange")));
        // Object names are matched exactly, and this key is spelled with a capital K, unlike the
        // others.
        const QRect close = inDialog(&kb, button(&kb, QStringLiteral("Key_Close")));
        const QRect enter = inDialog(&kb, button(&kb, QStringLiteral("key_Enter")));
        const QRect pad = inDialog(&kb, numbers);
        // Value line on top, letters on the left, the column on the right (5 : 3).
        QVERIFY(inDialog(&kb, value).bottom() < a.top());
        // A and E are in the same top row and serve as the left and right ends of the letter
        // block; Y and Z are in two different rows further down.
        QVERIFY(a.left() < e.left() && a.top() == e.top() && a.top() < y.top() && y.top() < z.top());
        QVERIFY(e.right() < lang.left());
        // The block widths are taken from the outer edges: A to E for the letters, the close key
        // to Enter for the column. The ratio may lie between about 1.42 and 1.92, which leaves
        // room for spacing and rounding; 600 to 360 pixels would give 1.67.
        const double letters = e.right() - a.left();
        const double column = enter.right() - close.left();
        QVERIFY2(qAbs(letters / column - 5.0 / 3.0) < 0.25, qPrintable(QString::number(letters / column)));
        QVERIFY(lang.bottom() < pad.top() && pad.bottom() < close.top());
        // Every visible key lies inside the dialog, none overlaps another, each is big enough to hit.
        const QList<QPushButton *> keys = visibleButtons(&kb);
        // Keys may touch: one that ends at pixel 99 and one that starts at pixel 100 do not
        // intersect. The name of the failing key, or of both overlapping keys, goes into the
        // message.
        for (QPushButton *k : keys) {
            const QRect r = inDialog(&kb, k);
            QVERIFY2(all.contains(r), qPrintable(k->objectName()));
            QVERIFY2(r.height() >= 40 && r.width() >= 40, qPrintable(k->objectName()));
            for (QPushButton *other : keys)
                if (other != k)
                    QVERIFY2(!r.intersects(inDialog(&kb, other)), qPrintable(k->objectName() + other->objectName()));
        }
        // Pinyin: the candidate block takes the numeric pad's place.
        kb.keyPressed(KeyboardKeys::LanguageChange);
        // Hiding one block and showing the other only posts a layout request; the positions below
        // are right once it has been handled.
        QApplication::processEvents();
        QVERIFY(!numbers->isVisible() && pinyin->isVisible());
        const QRect block = inDialog(&kb, pinyin);
        // The block must keep to the column, right of the letters and between the language key and
        // the close key, so both of these stay reachable in pinyin mode.
        QVERIFY(block.left() > e.right() && block.top() > lang.bottom() && block.bottom() < close.top());
        QVERIFY(kb.findChild<QLineEdit *>(QStringLiteral("lineEdit"))->isVisible());
    }

    void keyboardLayout()
    {
        keyboard kb(QStringLiteral("K-1"), QStringLiteral("桩号"));
        kb.show();
        QVERIFY(QTest::qWaitForWindowExposed(&kb));
        const QRect all = kb.rect();
        QWidget *upper = kb.findChild<QWidget *>(QStringLiteral("DlgKeyboardValueWidget"));
        QWidget *lower = kb.findChild<QWidget *>(QStringLiteral("DlgClientWidget"));
        // The two halves share the height equally; an odd total leaves a difference of one pixel.
        QVERIFY(qAbs(upper->height() - lower->height()) <= 1);
        QVERIFY(kb.findChild<QLineEdit *>(QStringLiteral("valueEdit"))->width() >= 450);
        QVERIFY(button(&kb, QStringLiteral("BtnOK"))->width() >= 120 && button(&kb, QStringLiteral("BtnOK"))->height() >= 60);
        // One key from each row, from top to bottom.
        const char *rowHeads[] = {"key_1", "key_Q", "key_A", "key_LangueChange", "key_Cap_Lock"};
        // Starting at -1 allows a first row at y = 0. After that a row has to begin below the last
        // pixel of the row before it.
        int last = -1;
        for (const char *name : rowHeads) {
            const QRect r = inDialog(&kb, button(&kb, QLatin1String(name)));
            QVERIFY2(r.top() > last, name);
            last = r.bottom();
        }
        // The letter row is indented against the digit row, as on a real keyboard.
        QVERIFY(inDialog(&kb, button(&kb, QStringLiteral("key_Q"))).left() > inDialog(&kb, button(&kb, QStringLiteral("key_1"))).left());
        QVERIFY(inDialog(&kb, button(&kb, QStringLiteral("key_Space"))).width()
                > 2 * inDialog(&kb, button(&kb, QStringLiteral("key_Shift"))).width());
        const QList<QPushButton *> keys = visibleButtons(&kb);
        for (QPushButton *k : keys) {
            const QRect r = inDialog(&kb, k);
            QVERIFY2(all.contains(r), qPrintable(k->objectName()));
            // The limit is 30 pixels here, against 40 for bigKeyboard.
            QVERIFY2(r.height() >= 30 && r.width() >= 30, qPrintable(k->objectName()));
            for (QPushButton *other : keys)
                if (other != k)
                    QVERIFY2(!r.intersects(inDialog(&kb, other)), qPrintable(k->objectName() + other->objectName()));
        }
    }

    // The longest syllables stay readable whole in the keyboard's narrow syllable display.
    void syllableFits_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("keyboard") << QStringLiteral("keyboard");
        QTest::newRow("bigKeyboard") << QStringLiteral("bigKeyboard");
    }
    void syllableFits()
    {
        QFETCH(QString, kind);
        auto kb = makeKeyboard(kind);
        // The switch has to come first, otherwise the letters would go into the value instead of
        // the syllable display.
        kb->keyPressed(KeyboardKeys::LanguageChange);
        // Letter keys are identified by their upper-case codes, so "z" is sent as 'Z'; the display
        // still shows lower case.
        for (QChar c : QStringLiteral("zhuang"))
            kb->keyPressed(c.toUpper().unicode());
        kb->show();
        QVERIFY(QTest::qWaitForWindowExposed(kb.get()));
        QLineEdit *display = kb->findChild<QLineEdit *>(QStringLiteral("lineEdit"));
        QCOMPARE(display->text(), QStringLiteral("zhuang"));
        QVERIFY(display->isVisible());
        // Frame and the edit's own 2-pixel text margins on each side.
        const int room = display->contentsRect().width() - 2 * 2 - 2;
        // The text width is measured in the font the display really uses after styling. With a
        // contents width of 60 pixels, 54 are left for the text.
        const int need = display->fontMetrics().horizontalAdvance(display->text());
        // QFontInfo reports the font that was actually matched, which helps when a machine lacks
        // the requested one.
        QVERIFY2(need <= room, qPrintable(QStringLiteral("%1 > %2, font %3px").arg(need).arg(room)
                                              .arg(QFontInfo(display->font()).pixelSize())));
    }

    // Saves eight pictures, two styles by two keyboards by two modes, and keeps them in a map
    // under their file names for the comparisons at the end.
    void pictures()
    {
        const QString size = QStringLiteral("%1x%2").arg(m_screen.width()).arg(m_screen.height());
        QMap<QString, QImage> images;
        for (int style : {1, 0}) {
            // Set before the keyboard is built, so construction and display see the same style.
            gStyle = style;
            const QString theme = style == 1 ? QStringLiteral("black") : QStringLiteral("white");
            for (const QString kind : {QStringLiteral("keyboard"), QStringLiteral("bigKeyboard")}) {
                for (bool pinyin : {false, true}) {
                    // A new keyboard for each picture, so that no mode or typed syllable carries
                    // over from the one before.
                    auto kb = makeKeyboard(kind, QStringLiteral("ZK-03"));
                    if (pinyin) {
                        kb->keyPressed(KeyboardKeys::LanguageChange);
                        for (QChar c : QStringLiteral("zhong"))
                            kb->keyPressed(c.toUpper().unicode());
                    }
                    kb->show();
                    QVERIFY(QTest::qWaitForWindowExposed(kb.get()));
                    // grab() renders the widget itself, so other windows on the screen cannot get
                    // into the picture.
                    const QImage image = kb->grab().toImage();
                    // Gives for example "keyboard-black-1024x768-pinyin"; without pinyin the last
                    // part is empty.
                    const QString name = QStringLiteral("%1-%2-%3%4").arg(kind, theme, size, pinyin ? "-pinyin" : "");
                    QVERIFY(image.save(outputDir() + QLatin1Char('/') + name + QStringLiteral(".png")));
                    QVERIFY2(distinctColours(image) > 4, qPrintable(name));
                    images.insert(name, image);
                }
            }
        }
        gStyle = 0;
        // Control cases: the dark sheet changes keyboard, not bigKeyboard; pinyin changes both.
        auto key = [&](const char *kind, const char *theme, const char *mode) {
            return images.value(QStringLiteral("%1-%2-%3%4").arg(QLatin1String(kind), QLatin1String(theme), size,
                                                                 QLatin1String(mode)));
        };
        QVERIFY(key("keyboard", "black", "") != key("keyboard", "white", ""));
        QVERIFY(key("bigKeyboard", "black", "") == key("bigKeyboard", "white", ""));
        QVERIFY(key("keyboard", "white", "") != key("keyboard", "white", "-pinyin"));
        QVERIFY(key("bigKeyboard", "white", "") != key("bigKeyboard", "white", "-pinyin"));
    }
};

QTEST_MAIN(TestKeyboardLayout)
#include "tst_keyboard_layout.moc"
