// Pictures of every dialog in both themes: the title bar, backdrop and client colours in a grab, and
// PNGs under $PILE_TEST_OUTPUT/ui_common/<screen>/ for a person to look at (drawn over a striped
// stand-in for the window below, so the translucent backdrop shows).
#include "DialogTestUtil.h"

#include "ui_common/CDlgMsgBox.h"
#include "ui_common/CDlgMsgQuestion.h"
#include "ui_common/CDlgNumKey.h"
#include "ui_common/CDlgSelKey.h"
#include "ui_common/QDlgKeyNum.h"
#include "ui_common/TipView.h"
#include "ui_common/WaitView.h"
#include "ui_common/GeometryChecks.h"
#include "ui_common/frmMessageBox.h"
#include "core/AppPaths.h"
#include "core/CommomUtils.h"

#include <QDir>
#include <QTemporaryDir>
#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QAbstractItemView>
#include <QPainter>

using namespace DialogTest;

namespace {
// Shows the dialogs in both themes, compares a few pixels of each grab with fixed colours and
// saves pictures. A test sets gStyle, builds a dialog with make, shows it, waits until it is
// exposed and grabs it; pixelAt and near then judge the colours, and savePicture blends the grab
// over a striped background. The theme has to be set before make, because a dialog takes its sheet
// while it is built. initTestCase prepares the widget style and program folder that the whole run
// shares.
enum Kind { MsgBox, Question, CompactQuestion, Typed, SelKeyPad, NumKeyPad, KeyNumPad };

// The caller owns the returned dialog. A number without a case of its own builds the small keypad.
QDialog *make(int kind)
{
    switch (kind) {
    case MsgBox:
        return new CDlgMsgBox(QStringLiteral("数据文件已保存。\n/data/工程1/ZK-01.LMO"), true);
    case Question:
        return new CDlgMsgQuestion(QStringLiteral("确定要退出吗?"), false);
    case CompactQuestion:
        // The second argument chooses the compact form, the one difference in kind from the
        // question above.
        return new CDlgMsgQuestion(QStringLiteral("文件已存在，是否重新导出?"), true);
    case Typed: {
        auto *b = new frmMessageBox;
        b->SetMessage(QStringLiteral("确定要将电缆计数清零吗?"), frmMessageBox::Question);
        return b;
    }
    case SelKeyPad: {
        auto *p = new CDlgSelKey;
        p->m_strTitle = QStringLiteral("放线速度");
        p->m_strItem[1] = QStringLiteral("500");
        p->m_strItem[2] = QStringLiteral("1000");
        p->m_strItem[3] = QStringLiteral("1500");
        p->UpdateBtnText();
        return p;
    }
    case NumKeyPad: {
        auto *p = new CDlgNumKey(QStringLiteral("采样间隔"), QStringLiteral("2.0"), 0.1f, 8.0f);
        p->SetDotSignEnabled(true, false);
        return p;
    }
    default:
        return new QDlgKeyNum(QStringLiteral("IP:"), 192, 0, 255, 0);
    }
}

// The names stand in the order of Kind and are indexed without a range check, so a new kind needs
// its name at the same position. They also become row names and picture file names.
const char *kindName(int kind)
{
    static const char *names[] = {"CDlgMsgBox", "CDlgMsgQuestion", "CDlgMsgQuestion-compact", "frmMessageBox",
                                  "CDlgSelKey", "CDlgNumKey", "QDlgKeyNum"};
    return names[kind];
}

// The picture as the operator sees it: the translucent window over whatever lies below.
void savePicture(const QImage &grab, const QRect &where, const QString &name)
{
    // The canvas has the size of the whole screen and the grab is placed where its window sits, so
    // small views appear in their real position.
    QImage screen(screenSize(), QImage::Format_ARGB32);
    screen.fill(QColor(0x2B, 0x30, 0x3F));
    QPainter p(&screen);
    p.setPen(QPen(QColor(0x56, 0x8C, 0xC8), 12));
    // Each line rises to the right by the full height, so the first must start that far left of
    // the canvas: at 768 px high it runs from (-768, 768) to (0, 0). Starting at 0 would leave the
    // upper left without stripes.
    for (int x = -screen.height(); x < screen.width(); x += 48)
        p.drawLine(x, screen.height(), x + screen.height(), 0);
    // The painter's default mode blends by alpha, which lets the stripes show through the
    // translucent backdrop.
    p.drawImage(where.topLeft(), grab);
    // The painter has to let go of the image before it is saved.
    p.end();
    const QString folder = GeometryChecks::pictureFolder(QStringLiteral("ui_common"));
    // A failed check returns from this helper alone; the failure is recorded and the calling test
    // carries on.
    QVERIFY2(screen.save(folder + QLatin1Char('/') + name + QStringLiteral(".png")), qPrintable(name));
}

// Compares each channel, alpha included. The tolerance absorbs rounding of translucent colours:
// 200 at alpha 120 is stored multiplied as 94, which turns back into about 199.75.
bool near(const QColor &a, const QColor &b, int tol = 2)
{
    return qAbs(a.red() - b.red()) <= tol && qAbs(a.green() - b.green()) <= tol && qAbs(a.blue() - b.blue()) <= tol
        && qAbs(a.alpha() - b.alpha()) <= tol;
}

QString describe(const QColor &c)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

// Reads a point measured from the child's own top left corner. A missing child gives an invalid
// colour, which reads as black and so matches none of the colours expected here.
QColor pixelAt(const QImage &img, QDialog *dlg, const char *child, QPoint offset = QPoint(3, 3))
{
    QWidget *w = dlg->findChild<QWidget *>(QString::fromLatin1(child));
    if (!w)
        return QColor();
    return img.pixelColor(w->mapTo(dlg, offset));
}
// Pixels of the combo's text field (left of the arrow) that stand out from its own background.
int textPixels(const QImage &img, const QRect &field)
{
    // The background is taken 3 px inside the corner, so it follows the theme and the focus state
    // of the field being measured.
    const QColor bg = img.pixelColor(field.left() + 3, field.top() + 3);
    int n = 0;
    for (int y = field.top() + 4; y < field.bottom() - 3; ++y)
        for (int x = field.left() + 4; x < field.right() - 24; ++x) {
            // The summed channel differences must exceed 150: a pixel 50 off in each channel makes
            // exactly 150 and is not counted, one 51 off makes 153 and is. Faint edge smoothing
            // therefore does not pass for text.
            const QColor c = img.pixelColor(x, y);
            if (qAbs(c.red() - bg.red()) + qAbs(c.green() - bg.green()) + qAbs(c.blue() - bg.blue()) > 150)
                ++n;
        }
    return n;
}
} // namespace

// The temporary folder is a member because AppPaths points to it until cleanupTestCase; it must
// outlive the individual tests.
class TestDialogPictures : public QObject
{
    Q_OBJECT
    QTemporaryDir m_programDir;

private slots:
    void initTestCase()
    {
        // The program's own widget style: the focus look of the combo boxes depends on it.
        QApplication::setStyle(QStringLiteral("windows"));
        gUseDesktopRect = 1;
        // As on the instrument: the small screen comes with the "8.4" folder beside the program.
        QVERIFY(m_programDir.isValid());
        // An 800 px wide screen gets the marker folder, a 1024 px one does not, so the dialogs'
        // choice of size fits the real screen.
        if (screenSize().width() < 1024)
            QVERIFY(QDir(m_programDir.path()).mkdir(QStringLiteral("8.4")));
        AppPaths::setProgramDir(m_programDir.path());
    }
    void cleanupTestCase() { AppPaths::setProgramDir(QString()); }

    void overlayColours_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("client");
        QTest::addColumn<QColor>("clientColour");
        const QColor blackMsgClient(0x49, 0x51, 0x69), whiteMsgClient(0xFF, 0xFF, 0xFF);
        const QColor blackPadClient(0x6D, 0x72, 0x81), whitePadClient(0xD5, 0xD7, 0xDD);
        // Seven kinds in two themes make fourteen rows. The message boxes share one client colour
        // per theme and the three pads another.
        for (int style : {1, 0}) {
            const bool black = style == 1;
            const char *theme = black ? "black" : "white";
            for (int kind : {MsgBox, Question, CompactQuestion, Typed})
                QTest::addRow("%s %s", kindName(kind), theme)
                    << kind << style << "DlgClientWidget" << (black ? blackMsgClient : whiteMsgClient);
            QTest::addRow("CDlgSelKey %s", theme) << int(SelKeyPad) << style << "DlgWidget"
                                                  << (black ? blackPadClient : whitePadClient);
            for (int kind : {NumKeyPad, KeyNumPad})
                QTest::addRow("%s %s", kindName(kind), theme)
                    << kind << style << "DlgNumKeyClientWidget" << (black ? blackPadClient : whitePadClient);
        }
    }
    // Black: light grey backdrop at alpha 120 under a dark title bar; white: dark grey backdrop under a
    // light one. The two themes' pictures differ at both places.
    void overlayColours()
    {
        QFETCH(int, kind);
        QFETCH(int, style);
        QFETCH(QString, client);
        QFETCH(QColor, clientColour);
        GlobalsGuard guard;
        QImage pictures[2];
        for (int pass = 0; pass < 2; ++pass) {
            // The first pass shows the theme under test, the second the opposite one, which serves
            // just as the control at the end.
            gStyle = pass == 0 ? style : (style == 1 ? 0 : 1);
            QScopedPointer<QDialog> dlg(make(kind));
            dlg->show();
            QVERIFY(QTest::qWaitForWindowExposed(dlg.data()));
            pictures[pass] = dlg->grab().toImage();
            // The expected colours belong to the row's theme, so the second pass stops once it has
            // its picture.
            if (pass == 1)
                break;
            const QImage &img = pictures[0];
            const bool black = style == 1;
            // The compact question is squeezed: its box leaves no backdrop to see.
            if (kind != CompactQuestion) {
                // The window's own corner, outside the centred box, where nothing but the backdrop
                // is drawn.
                const QColor backdrop = img.pixelColor(2, 2);
                const QColor wantBackdrop = black ? QColor(200, 200, 200, 120) : QColor(60, 60, 60, 120);
                QVERIFY2(near(backdrop, wantBackdrop), qPrintable(describe(backdrop)));
            }
            // The compact question leaves its title bar out where the screen is too low for it.
            if (dlg->findChild<QWidget *>(QStringLiteral("DlgTitleBar"))->isVisible()) {
                const QColor title = pixelAt(img, dlg.data(), "DlgTitleBar");
                const QColor wantTitle = black ? QColor(0x3A, 0x40, 0x54) : QColor(0xF7, 0xF7, 0xF7);
                QVERIFY2(near(title, wantTitle), qPrintable(describe(title)));
            } else {
                // A hidden title bar is accepted for the compact question alone, and then just in
                // a window less than 150 px high.
                QCOMPARE(kind, int(CompactQuestion));
                QVERIFY(dlg->height() < 150);
            }
            // Below the title bar, in the client's margin.
            const QColor body = pixelAt(img, dlg.data(), qPrintable(client),
                                        QPoint(3, client == QLatin1String("DlgWidget") ? 54 + 3 : 3));
            QVERIFY2(near(body, clientColour), qPrintable(describe(body)));
            savePicture(img, dlg->geometry(), QStringLiteral("%1-%2").arg(kindName(kind), black ? "black" : "white"));
        }
        // Control: the other theme's picture differs where the colours were checked.
        QCOMPARE(pictures[0].size(), pictures[1].size());
        QVERIFY(pictures[0].pixelColor(2, 2) != pictures[1].pixelColor(2, 2));
        QVERIFY(pictures[0] != pictures[1]);
    }

    // A combo box with the focus keeps its chosen text readable in both themes (the lifting mode
    // right after choosing it), and the items of its list are finger-sized.
    void comboWithFocusKeepsItsText_data()
    {
        QTest::addColumn<int>("style");
        QTest::newRow("black") << 1;
        QTest::newRow("white") << 0;
    }
    void comboWithFocusKeepsItsText()
    {
        QFETCH(int, style);
        GlobalsGuard guard;
        gStyle = style;
        QDialog dlg;
        // The sheets select by object name, so this plain dialog and its client take the names
        // that such rules can match.
        dlg.setObjectName(QStringLiteral("CDlgSet"));
        dlg.setStyleSheet(QString());
        auto *client = new QWidget(&dlg);
        client->setObjectName(QStringLiteral("DlgClientWidget"));
        auto *layout = new QVBoxLayout(&dlg);
        layout->addWidget(client);
        auto *inner = new QVBoxLayout(client);
        auto *chosen = new QComboBox(client);
        chosen->addItems({QStringLiteral("自动提升"), QStringLiteral("无线自动提升"), QStringLiteral("手动提升")});
        chosen->setCurrentIndex(1);
        // A second combo without text shows how many pixels the frame and arrow add to the count
        // by themselves.
        auto *empty = new QComboBox(client);
        empty->addItem(QString());
        for (QComboBox *c : {chosen, empty}) {
            c->setMinimumSize(260, 44);
            inner->addWidget(c);
        }
        // The sheet is applied through the shared helper, so the combos are drawn with the theme
        // chosen by gStyle above.
        QVERIFY(QVOKCommomUtils::SetDialogStyleSheet(&dlg));
        dlg.resize(320, 140);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        chosen->setFocus();
        // Focus can arrive after setFocus returns, so the test waits for it; a grab taken too
        // early would show the unfocused look.
        QTRY_VERIFY(chosen->hasFocus());
        const QImage focused = dlg.grab().toImage();
        chosen->clearFocus();
        QTRY_VERIFY(!chosen->hasFocus());
        const QImage unfocused = dlg.grab().toImage();
        const QRect field(chosen->mapTo(&dlg, QPoint(0, 0)), chosen->size());
        const QRect emptyField(empty->mapTo(&dlg, QPoint(0, 0)), empty->size());
        const int withFocus = textPixels(focused, field);
        const int withoutFocus = textPixels(unfocused, field);
        savePicture(focused, dlg.geometry(), QStringLiteral("combo-focus-%1").arg(style == 1 ? "black" : "white"));
        // Control: a combo without text has no text pixels.
        QVERIFY2(textPixels(focused, emptyField) < 5, qPrintable(QString::number(textPixels(focused, emptyField))));
        // Shows first that there is text to measure; half of a count near zero would prove nothing
        // in the next check.
        QVERIFY2(withoutFocus > 40, qPrintable(QString::number(withoutFocus)));
        // The highlight may change the contrast, so half the count is enough: with 300 pixels
        // unfocused, at least 151 must remain with the focus.
        QVERIFY2(withFocus > withoutFocus / 2, qPrintable(QStringLiteral("%1 / %2").arg(withFocus).arg(withoutFocus)));

        // The open list: every row at least 40 px high.
        chosen->showPopup();
        QAbstractItemView *view = chosen->view();
        // The list opens in a window of its own, and its rows are measured once that is visible.
        QTRY_VERIFY(view->isVisible());
        for (int row = 0; row < chosen->count(); ++row) {
            const int h = view->visualRect(chosen->model()->index(row, 0)).height();
            QVERIFY2(h >= 40, qPrintable(QStringLiteral("row %1: %2 px").arg(row).arg(h)));
        }
        chosen->hidePopup();
    }

    // The blue action keys keep their colour in both themes.
    void actionKeys_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("key");
        // The theme has no column of its own: it is carried by the row's name, and actionKeys
        // reads it from there.
        for (int style : {1, 0}) {
            const char *theme = style == 1 ? "black" : "white";
            QTest::addRow("box OK %s", theme) << int(MsgBox) << "BtnOK";
            QTest::addRow("keypad OK %s", theme) << int(NumKeyPad) << "BtnNumKeyOK";
            QTest::addRow("small keypad OK %s", theme) << int(KeyNumPad) << "BtnNumKeyOK";
            QTest::addRow("choice Cancel %s", theme) << int(SelKeyPad) << "Btn16";
        }
    }
    void actionKeys()
    {
        QFETCH(int, kind);
        QFETCH(QString, key);
        GlobalsGuard guard;
        // The row name must end in "black" for the dark theme; any other ending gives white, so
        // renaming a row can change what it tests.
        gStyle = QString(QTest::currentDataTag()).endsWith("black") ? 1 : 0;
        QScopedPointer<QDialog> dlg(make(kind));
        dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(dlg.data()));
        const QImage img = dlg->grab().toImage();
        QPushButton *b = dlg->findChild<QPushButton *>(key);
        // Near the top edge of the key, above its caption, so the sample is the key's face and not
        // its text.
        const QColor c = img.pixelColor(b->mapTo(dlg.data(), QPoint(b->width() / 2, 6)));
        // The same blue is expected in both themes, so a theme sheet that recolours these keys
        // fails here.
        QVERIFY2(near(c, QColor(0x47, 0xA3, 0xF8)), qPrintable(describe(c)));
    }

    void selfPaintedViews()
    {
        for (int style : {1, 0}) {
            GlobalsGuard guard;
            gStyle = style;
            const QString theme = style == 1 ? QStringLiteral("black") : QStringLiteral("white");
            TipView tip(60000);
            tip.m_strTip = QStringLiteral("电机堵转，绞车已停止");
            tip.show();
            QVERIFY(QTest::qWaitForWindowExposed(&tip));
            savePicture(tip.grab().toImage(), tip.geometry(), QStringLiteral("TipView-") + theme);

            QWidget window;
            window.resize(screenSize());
            window.show();
            // Declared after its parent, the view is destroyed first and removes itself from the
            // window, which then does not delete it a second time.
            WaitView wait(&window);
            wait.SetWaitText(QStringLiteral("正在读取数据..."));
            // The method is found by name at run time, so it must remain a slot or invokable
            // called DoAnimate.
            QMetaObject::invokeMethod(&wait, "DoAnimate");
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            // The view's geometry is relative to its parent, which has the size of the screen, so
            // it can be used directly as the place on the canvas.
            savePicture(wait.grab().toImage(), wait.geometry(), QStringLiteral("WaitView-") + theme);
        }
    }

    // The English captions, once per screen, for a person to check that they fit.
    void englishPictures()
    {
        GlobalsGuard guard;
        // Set once before the loops, since the captions are chosen while each dialog is built.
        gLanguage = 1;
        for (int style : {1, 0}) {
            gStyle = style;
            // The two question kinds are not pictured in English.
            for (int kind : {MsgBox, Typed, SelKeyPad, NumKeyPad, KeyNumPad}) {
                QScopedPointer<QDialog> dlg(make(kind));
                dlg->show();
                QVERIFY(QTest::qWaitForWindowExposed(dlg.data()));
                // No colours are checked here. The "-en" ending keeps these pictures from
                // overwriting those of overlayColours, which use the same kind and theme names.
                savePicture(dlg->grab().toImage(), dlg->geometry(),
                            QStringLiteral("%1-%2-en").arg(kindName(kind), style == 1 ? "black" : "white"));
            }
        }
    }
};

QTEST_MAIN(TestDialogPictures)
#include "tst_dialog_pictures.moc"
