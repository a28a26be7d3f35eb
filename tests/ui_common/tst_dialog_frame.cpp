// The frame the overlay dialogs share: window kind, the screen rectangle they cover, the skeleton of
// object names, the box centred and whole on the screen, and the sheet composition (form sheet first,
// the theme's CommomStyles.qss appended and winning).
#include "DialogTestUtil.h"

#include "core/AppPaths.h"
#include "ui_common/CDlgMsgBox.h"
#include "ui_common/CDlgMsgQuestion.h"
#include "ui_common/CDlgNumKey.h"
#include "ui_common/CDlgSelKey.h"
#include "ui_common/QDlgKeyNum.h"
#include "ui_common/frmMessageBox.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLayout>
#include <QTemporaryDir>
#include <QTranslator>

using namespace DialogTest;

namespace {
// Builds a sample of each overlay dialog from a kind number and checks the window, layout and
// style sheet they have in common. The data tables pass the kind to make, and boxRect and
// sharedSheet work out the box and the theme sheet to compare with. The dialogs read the theme,
// language, program folder and translator while they are being built, so a test sets these before
// it creates one. GlobalsGuard scopes the changes to globals, and cleanup resets the program
// folder after each row.
enum Kind { MsgBox, Question, Typed, SelKeyPad, NumKeyPad, KeyNumPad };

// The dialog has no parent, so the caller owns it and must delete it. Any number not named in a
// case builds the small keypad.
QDialog *make(int kind)
{
    switch (kind) {
    case MsgBox:
        return new CDlgMsgBox(QStringLiteral("文件已保存"), true);
    case Question:
        return new CDlgMsgQuestion(QStringLiteral("确定要退出吗?"), false);
    case Typed: {
        auto *b = new frmMessageBox;
        b->SetMessage(QStringLiteral("是否清零?"), frmMessageBox::Question);
        return b;
    }
    case SelKeyPad: {
        auto *p = new CDlgSelKey;
        p->m_strTitle = QStringLiteral("放线速度");
        p->m_strItem[1] = QStringLiteral("500");
        // The title and item were written straight into members; they reach the caption and the
        // buttons through this call.
        p->UpdateBtnText();
        return p;
    }
    case NumKeyPad:
        return new CDlgNumKey(QStringLiteral("采样间隔"), QStringLiteral("2"), 0.1f, 8.0f);
    default:
        return new QDlgKeyNum(QStringLiteral("IP:"), 192, 0, 255, 0);
    }
}

// A style other than 1 reads the white sheet, so style 2 counts as white. If the resource cannot
// be opened the result is empty, which callers must rule out before they compare.
QString sharedSheet(int style)
{
    QFile f(QStringLiteral(":/styles/styles/%1/CommomStyles.qss").arg(style == 1 ? "black" : "white"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

// Gives the visible box in the dialog's coordinates. The title bar's parent tells the two
// constructions apart: pads have one DlgWidget around everything, message boxes do not.
QRect boxRect(QDialog *dlg)
{
    QWidget *title = dlg->findChild<QWidget *>("DlgTitleBar");
    QWidget *box = title->parentWidget();
    if (box->objectName() == QLatin1String("DlgWidget"))
        return QRect(box->mapTo(dlg, QPoint(0, 0)), box->size());
    // Message boxes: the box is the title bar and the client widget stacked.
    QWidget *client = dlg->findChild<QWidget *>("DlgClientWidget");
    // Joins the two stacked parts: a 400x54 title at (312, 280) and a 400x146 client at (312, 334)
    // give a 400x200 box at (312, 280).
    return QRect(title->mapTo(dlg, QPoint(0, 0)), title->size())
        .united(QRect(client->mapTo(dlg, QPoint(0, 0)), client->size()));
}
} // namespace

class TestDialogFrame : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { gUseDesktopRect = 1; }
    // Runs after each row, also a failed one, so the temporary folder of screenRectWithoutDesktop
    // does not stay in force for later tests.
    void cleanup() { AppPaths::setProgramDir(QString()); }

    void skeleton_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("client");
        QTest::addColumn<bool>("modal");
        // The table checks the streamed type against the column, so the enum value is cast to the
        // column's int.
        QTest::newRow("CDlgMsgBox") << int(MsgBox) << "DlgClientWidget" << true;
        QTest::newRow("CDlgMsgQuestion") << int(Question) << "DlgClientWidget" << true;
        QTest::newRow("frmMessageBox") << int(Typed) << "DlgClientWidget" << false;
        QTest::newRow("CDlgSelKey") << int(SelKeyPad) << "DlgWidget" << true;
        QTest::newRow("CDlgNumKey") << int(NumKeyPad) << "DlgNumKeyClientWidget" << true;
        QTest::newRow("QDlgKeyNum") << int(KeyNumPad) << "DlgNumKeyClientWidget" << false;
    }
    void skeleton()
    {
        QFETCH(int, kind);
        QFETCH(QString, client);
        QFETCH(bool, modal);
        QScopedPointer<QDialog> dlg(make(kind));
        QVERIFY(dlg->windowFlags() & Qt::FramelessWindowHint);
        QVERIFY(dlg->testAttribute(Qt::WA_TranslucentBackground));
        QCOMPARE(dlg->isModal(), modal);
        // The size is already right before show(), so it comes from the constructor and not from
        // the window system.
        QCOMPARE(dlg->geometry(), QGuiApplication::primaryScreen()->availableGeometry());

        // The root layout holds DlgBackground alone, without margins or spacing.
        QLayout *root = dlg->layout();
        QVERIFY(root);
        QCOMPARE(root->count(), 1);
        QCOMPARE(root->spacing(), 0);
        // A default QMargins is zero on all four sides, so DlgBackground reaches the edges of the
        // window.
        QCOMPARE(root->contentsMargins(), QMargins());
        QWidget *background = root->itemAt(0)->widget();
        QVERIFY(background);
        QCOMPARE(background->objectName(), QString("DlgBackground"));

        QWidget *title = dlg->findChild<QWidget *>("DlgTitleBar");
        QVERIFY(title);
        // Equal minimum and maximum heights pin the bar at 54 px whatever the layout has to share
        // out. Pixel tests that sample below the bar count on this number.
        QCOMPARE(title->minimumHeight(), 54);
        QCOMPARE(title->maximumHeight(), 54);
        QCOMPARE(title->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
        auto *caption = dlg->findChild<QLabel *>("DlgTitleBarTitle");
        QVERIFY(caption);
        QCOMPARE(caption->parentWidget(), title);
        QCOMPARE(caption->alignment(), Qt::AlignCenter);
        QVERIFY(dlg->findChild<QWidget *>(client));
        QVERIFY(!dlg->findChild<QWidget *>("DlgTitleBarCloseBtn"));
        // With NoFocus a press on a button does not take the keyboard focus from the widget that
        // has it.
        for (QPushButton *b : dlg->findChildren<QPushButton *>())
            QCOMPARE(b->focusPolicy(), Qt::NoFocus);
    }

    // On both screens the box sits in the middle at its own size, and all of it is on the screen.
    void boxCentredAndWhole_data() { skeleton_data(); }
    // Reuses the skeleton table and fetches just the kind; the other columns are ignored.
    void boxCentredAndWhole()
    {
        QFETCH(int, kind);
        QDialog *dlg = make(kind);
        dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(dlg));
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        QCOMPARE(dlg->geometry(), screen); // not pushed larger by the box's minimum sizes
        const QRect box = boxRect(dlg);
        QVERIFY2(dlg->rect().contains(box), qPrintable(QString("%1,%2 %3x%4").arg(box.x()).arg(box.y())
                                                          .arg(box.width()).arg(box.height())));
        // One pixel is allowed for integer halving: a 401 px box on a 1024 px screen may start at
        // 311 or 312, which puts its centre at 511 or 512 against the screen's 511.
        QVERIFY(qAbs(box.center().x() - dlg->rect().center().x()) <= 1);
        QVERIFY(qAbs(box.center().y() - dlg->rect().center().y()) <= 1);
        QVERIFY(box.width() < screen.width());
        QVERIFY(box.height() < screen.height());
        delete dlg;
    }

    void screenRectWithoutDesktop_data()
    {
        QTest::addColumn<bool>("marker");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("1024x768") << false << QRect(100, 100, 1024, 768);
        QTest::newRow("8.4 folder") << true << QRect(100, 100, 800, 600);
    }
    void screenRectWithoutDesktop()
    {
        QFETCH(bool, marker);
        QFETCH(QRect, expected);
        GlobalsGuard guard;
        // With the flag at 0 the desktop is not asked; the size follows from the program folder,
        // as the two rows show.
        gUseDesktopRect = 0;
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // The folder's mere presence selects 800x600; it stays empty. It must exist before the
        // dialogs below are built.
        if (marker)
            QVERIFY(QDir(dir.path()).mkdir("8.4"));
        AppPaths::setProgramDir(dir.path());
        CDlgMsgBox box(QStringLiteral("x"));
        QCOMPARE(box.geometry(), expected);
        // A keypad is checked beside the message box, so both families are held to the same
        // rectangle.
        CDlgNumKey pad(QStringLiteral("x"), QString(), 0, 0);
        QCOMPARE(pad.geometry(), expected);
    }

    void sheetComposition_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("formStart"); // empty: the form sets no sheet
        QTest::newRow("box black") << int(MsgBox) << 1 << "QWidget#CDlgMsgBox";
        QTest::newRow("box white") << int(MsgBox) << 0 << "QWidget#CDlgMsgBox";
        QTest::newRow("question black") << int(Question) << 1 << "QWidget#CDlgMsgQuestion";
        QTest::newRow("typed black") << int(Typed) << 1 << "";
        // Style 2 stands for any value other than 1 and must give the white sheet.
        QTest::newRow("typed white") << int(Typed) << 2 << "";
        QTest::newRow("choice pad white") << int(SelKeyPad) << 0 << "QWidget#CDlgSelKey";
        QTest::newRow("numeric keypad black") << int(NumKeyPad) << 1 << "QWidget {";
        QTest::newRow("small keypad white") << int(KeyNumPad) << 0 << "";
    }
    void sheetComposition()
    {
        QFETCH(int, kind);
        QFETCH(int, style);
        QFETCH(QString, formStart);
        GlobalsGuard guard;
        gStyle = style;
        const QString shared = sharedSheet(style);
        // Every string ends with an empty one, so without this check a missing resource would let
        // the endsWith test below pass.
        QVERIFY(!shared.isEmpty());
        // If the two themes' sheets were equal, a dialog that loaded the wrong one would go
        // unnoticed.
        QVERIFY(shared != sharedSheet(style == 1 ? 0 : 1));
        QScopedPointer<QDialog> dlg(make(kind));
        const QString sheet = dlg->styleSheet();
        QVERIFY(sheet.endsWith(shared));
        // An empty formStart needs its own branch, because startsWith("") is true for any sheet;
        // here the whole sheet must be the shared one.
        if (formStart.isEmpty())
            QCOMPARE(sheet, shared);
        else
            QVERIFY(sheet.startsWith(formStart));
    }

    // The shared QLabel rule comes later and decides the size over the message boxes' own 20px.
    void laterRuleWins()
    {
        for (int style : {0, 1}) {
            GlobalsGuard guard;
            gStyle = style;
            CDlgMsgBox box(QStringLiteral("x"));
            box.show();
            QVERIFY(QTest::qWaitForWindowExposed(&box));
            // Read after the window is shown, when the style sheet has been applied to the label's
            // font. BtnOK is a push button, which a QLabel rule does not match, so it keeps its 20
            // px.
            QCOMPARE(box.findChild<QLabel *>("labelMsg")->font().pixelSize(), 16);
            QCOMPARE(box.findChild<QPushButton *>("BtnOK")->font().pixelSize(), 20);
        }
    }

    // English flag without the translation: the fixed captions show, texts through tr() stay Chinese.
    void englishWithoutTranslation()
    {
        GlobalsGuard guard;
        // Set before the question is built, since the title bar's caption is picked then. The
        // window title goes through tr(), which returns the source text when no translator is
        // installed.
        gLanguage = 1;
        CDlgMsgQuestion q(QStringLiteral("确定要退出吗?"));
        QCOMPARE(q.findChild<QLabel *>("DlgTitleBarTitle")->text(), QString("Notice"));
        QCOMPARE(q.windowTitle(), QString("消息"));
        QCOMPARE(q.findChild<QLabel *>("LBShow")->text(), QString("确定要退出吗?"));
    }

    // The translation compiled into the program: form captions by their form's context, with
    // entries missing where the dialogs expect them to be missing.
    void translationInstalled_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("text");
        QTest::newRow("box title") << int(MsgBox) << "DlgTitleBarTitle" << "Information";
        QTest::newRow("box OK") << int(MsgBox) << "BtnOK" << "OK";
        QTest::newRow("box cancel") << int(MsgBox) << "BtnCancel" << "Cancel";
        QTest::newRow("question title") << int(Question) << "DlgTitleBarTitle" << "Message";
        // The typed box's title and OK have no entry and stay Chinese, while its Cancel is
        // translated; adding entries for them would change these expectations.
        QTest::newRow("typed question title") << int(Typed) << "DlgTitleBarTitle" << "询问";
        QTest::newRow("typed OK") << int(Typed) << "BtnOK" << "确定";
        QTest::newRow("typed cancel") << int(Typed) << "BtnCancel" << "Cancel";
        QTest::newRow("choice cancel") << int(SelKeyPad) << "Btn16" << "Cancel";
        QTest::newRow("keypad clear") << int(NumKeyPad) << "BtnClear" << "Clear";
        QTest::newRow("keypad back") << int(NumKeyPad) << "BtnBack" << "Back";
        QTest::newRow("keypad OK") << int(NumKeyPad) << "BtnNumKeyOK" << "OK";
        // The sentence is translated, but the quantity's name is the caller's text and is put in
        // unchanged.
        QTest::newRow("keypad prompt") << int(NumKeyPad) << "label" << "The 采样间隔 input value is：";
        QTest::newRow("small keypad cancel") << int(KeyNumPad) << "BtnNumKeyCancel" << "Cancel";
        QTest::newRow("small keypad back") << int(KeyNumPad) << "BtnBack" << "Back";
    }
    void translationInstalled()
    {
        QFETCH(int, kind);
        QFETCH(QString, object);
        QFETCH(QString, text);
        QTranslator translator;
        // A build without the compiled-in translation skips the row instead of failing it.
        if (!translator.load(QStringLiteral(":/Language/English.qm")))
            QSKIP("no compiled-in translation in this build");
        // The translator is needed just while the dialog is built, when the captions are set. It
        // is taken out again before the first check, so a failing row cannot leave it installed.
        QCoreApplication::installTranslator(&translator);
        QScopedPointer<QDialog> dlg(make(kind));
        QCoreApplication::removeTranslator(&translator);
        QWidget *w = dlg->findChild<QWidget *>(object);
        QVERIFY(w);
        // The named object is either a button or a label; the cast gives null for a label, and the
        // text is then read through QLabel.
        if (auto *b = qobject_cast<QPushButton *>(w))
            QCOMPARE(b->text(), text);
        else
            QCOMPARE(qobject_cast<QLabel *>(w)->text(), text);
    }
};

QTEST_MAIN(TestDialogFrame)
#include "tst_dialog_frame.moc"
