// The three message boxes: what exec() returns for each button and for Escape, the typed box deleting
// itself exactly once, plain-text messages, the compact question's geometry, the English captions.
#include "DialogTestUtil.h"

#include "ui_common/CDlgMsgBox.h"
#include "ui_common/CDlgMsgQuestion.h"
#include "ui_common/DialogRunner.h"
#include "ui_common/frmMessageBox.h"

#include <QLabel>
#include <QLayout>
#include <QPointer>

using namespace DialogTest;

namespace {
// Builds each of three message boxes, operates it with real clicks or an Escape key press, and
// checks the result, captions, geometry and lifetime. Table rows carry a box kind and an action as
// plain ints; makeBox turns the first into a dialog and act performs the second. The same rows run
// twice, once in a real exec() loop and once through a script installed in DialogRunner. A typed
// box that has been executed deletes itself, so those tests watch it through a QPointer and delete
// only the other kinds. The caption tests create a GlobalsGuard before they change gLanguage.
enum Kind { MsgBox, Question, Typed };
enum Action { PressOK, PressCancel, PressEscape };

// Returns a new box without a parent, which the caller deletes unless it is a typed box that gets
// executed. Question ignores withCancel and shows Cancel anyway, so its rows in execResult_data
// must say true, or the isHidden() check in execResult fails.
QDialog *makeBox(int kind, bool withCancel, const QString &text = QStringLiteral("电缆计数清零?"))
{
    switch (kind) {
    case MsgBox:
        return new CDlgMsgBox(text, withCancel);
    case Question:
        return new CDlgMsgQuestion(text, false);
    default: {
        auto *b = new frmMessageBox;
        b->SetMessage(text, withCancel ? frmMessageBox::Question : frmMessageBox::Notice);
        return b;
    }
    }
}

// Any value other than PressOK or PressCancel means Escape. The clicks run their slots before act
// returns, so the caller can read the dialog's result straight afterwards.
void act(QDialog *dlg, int action)
{
    switch (action) {
    case PressOK:
        button(dlg, "BtnOK")->click();
        break;
    case PressCancel:
        button(dlg, "BtnCancel")->click();
        break;
    default:
        QTest::keyClick(dlg, Qt::Key_Escape);
        break;
    }
}

// The boxes name their message label differently, so both names are tried. Returns null when
// neither exists, which plainText checks before using the label.
QLabel *messageLabel(QDialog *dlg)
{
    if (auto *l = dlg->findChild<QLabel *>(QStringLiteral("labelMsg")))
        return l;
    return dlg->findChild<QLabel *>(QStringLiteral("LBShow"));
}
} // namespace

class TestMessageBoxes : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls this once before the first test, so the flag is set before any box is built.
    void initTestCase() { gUseDesktopRect = 1; }

    void execResult_data()
    {
        // The enums are cast to int in the rows because QtTest requires a streamed value to have
        // exactly its column's type.
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("withCancel");
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("expected");
        QTest::newRow("box OK alone") << int(MsgBox) << false << int(PressOK) << 1;
        QTest::newRow("box OK with cancel") << int(MsgBox) << true << int(PressOK) << 1;
        QTest::newRow("box cancel") << int(MsgBox) << true << int(PressCancel) << 0;
        QTest::newRow("box escape") << int(MsgBox) << false << int(PressEscape) << 0;
        QTest::newRow("question OK") << int(Question) << true << int(PressOK) << 1;
        QTest::newRow("question cancel") << int(Question) << true << int(PressCancel) << 0;
        QTest::newRow("question escape") << int(Question) << true << int(PressEscape) << 0;
        QTest::newRow("typed notice OK") << int(Typed) << false << int(PressOK) << 1;
        QTest::newRow("typed notice escape") << int(Typed) << false << int(PressEscape) << 0;
        QTest::newRow("typed question OK") << int(Typed) << true << int(PressOK) << 1;
        QTest::newRow("typed question cancel") << int(Typed) << true << int(PressCancel) << 0;
        QTest::newRow("typed question escape") << int(Typed) << true << int(PressEscape) << 0;
    }
    // Real exec(): the nested loop runs, the button (or Escape) ends it.
    void execResult()
    {
        QFETCH(int, kind);
        QFETCH(bool, withCancel);
        QFETCH(int, action);
        QFETCH(int, expected);
        QPointer<QDialog> dlg = makeBox(kind, withCancel);
        const bool selfDeleting = kind == Typed;
        // isHidden() is used because the box is not shown yet: isVisible() would be false for
        // every child, with or without Cancel.
        QCOMPARE(button(dlg, "BtnCancel")->isHidden(), !withCancel);
        // Has to be arranged before exec(), which blocks until the box is closed.
        whenRunning(dlg, [action](QDialog *d) { act(d, action); });
        QCOMPARE(dlg->exec(), expected);
        if (selfDeleting)
            QVERIFY(dlg.isNull()); // the box went with its exec()
        else
            delete dlg.data();
    }

    // The same answers through the dialog seam, as the screens' tests will drive them.
    void scriptedResult_data() { execResult_data(); }
    void scriptedResult()
    {
        QFETCH(int, kind);
        QFETCH(bool, withCancel);
        QFETCH(int, action);
        QFETCH(int, expected);
        int seen = 0;
        // The lambda captures by reference, so seen and action must outlive the script; both are
        // locals declared before it.
        DialogRunner::ScopedScript script([&](QDialog *d) {
            ++seen;
            d->show();
            act(d, action);
            // Reads the box after the action, so a typed box must still be alive here and may go
            // only once the script has returned.
            return d->result();
        });
        QPointer<QDialog> dlg = makeBox(kind, withCancel);
        QCOMPARE(DialogRunner::exec(dlg), expected);
        // Shows that the answer came from the script, and that it was asked exactly once.
        QCOMPARE(seen, 1);
        if (kind == Typed)
            QVERIFY(dlg.isNull());
        else
            delete dlg.data();
    }

    // Deleted exactly once, even when Cancel closes it (close() twice: the by-name slot and the
    // constructor's connection) and when it is closed again from inside the script. ASan reports a
    // second delete.
    void typedBoxDeletedOnce()
    {
        // 0, 1 and 2 are the types with a defined title; 7 stands for values outside them, which
        // leave the form as it was built.
        for (int type : {0, 1, 2, 7}) {
            QPointer<frmMessageBox> box = new frmMessageBox;
            box->SetMessage(QStringLiteral("x"), type);
            int destroyed = 0;
            // The counter is a local of this iteration captured by reference, so the box has to be
            // destroyed before the iteration ends.
            connect(box, &QObject::destroyed, this, [&destroyed]() { ++destroyed; });
            DialogRunner::ScopedScript script([](QDialog *d) {
                // Types that hide Cancel skip the click and get only the close() below; the others
                // are closed by Cancel first and then once more.
                if (auto *c = button(d, "BtnCancel"); c && !c->isHidden())
                    c->click();
                d->close();
                return d->result();
            });
            DialogRunner::exec(box);
            // No event loop runs here to carry out a deleteLater(), so pending deletes are
            // delivered by hand before counting. A count of 0 would mean that the box leaked.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCOMPARE(destroyed, 1);
            QVERIFY(box.isNull());
        }
    }

    void typedTitles_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("cancelShown");
        QTest::newRow("notice") << 0 << 0 << "提示" << false;
        QTest::newRow("question") << 0 << 1 << "询问" << true;
        QTest::newRow("error") << 0 << 2 << "错误" << false;
        // A type outside 0 to 2 keeps the form's own title and its Cancel button. The title then
        // stays Chinese even with language 1, as the last row shows, while the button captions
        // still follow the language.
        QTest::newRow("other keeps form") << 0 << 5 << "提示" << true;
        QTest::newRow("en notice") << 1 << 0 << "Notice" << false;
        QTest::newRow("en question") << 1 << 1 << "Notice" << true;
        QTest::newRow("en error") << 1 << 2 << "Notice" << false;
        QTest::newRow("en other keeps form") << 1 << -1 << "提示" << true;
    }
    void typedTitles()
    {
        QFETCH(int, language);
        QFETCH(int, type);
        QFETCH(QString, title);
        QFETCH(bool, cancelShown);
        GlobalsGuard guard;
        // Set before the box is built, so that both the constructor and SetMessage see the
        // language under test.
        gLanguage = language;
        frmMessageBox *box = new frmMessageBox;
        box->SetMessage(QStringLiteral("msg"), type);
        QCOMPARE(box->findChild<QLabel *>("DlgTitleBarTitle")->text(), title);
        QCOMPARE(!button(box, "BtnCancel")->isHidden(), cancelShown);
        QCOMPARE(button(box, "BtnOK")->text(), language == 1 ? QString("OK") : QString("确定"));
        // This box writes CANCEL in capitals, unlike the "Cancel" that englishCaptions expects of
        // the other two.
        QCOMPARE(button(box, "BtnCancel")->text(), language == 1 ? QString("CANCEL") : QString("取消"));
        // The box was never executed, so it has not deleted itself.
        delete box;
    }

    void englishCaptions_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("ok");
        QTest::addColumn<QString>("cancel");
        QTest::newRow("box zh") << int(MsgBox) << 0 << "提示" << "确定" << "取消";
        QTest::newRow("box en") << int(MsgBox) << 1 << "Notice" << "OK" << "Cancel";
        QTest::newRow("question zh") << int(Question) << 0 << "消息" << "确定" << "取消";
        QTest::newRow("question en") << int(Question) << 1 << "Notice" << "OK" << "Cancel";
        // Only 1 selects English; another value such as 2 falls back to the Chinese captions.
        QTest::newRow("other language value") << int(MsgBox) << 2 << "提示" << "确定" << "取消";
    }
    void englishCaptions()
    {
        QFETCH(int, kind);
        QFETCH(int, language);
        QFETCH(QString, title);
        QFETCH(QString, ok);
        QFETCH(QString, cancel);
        GlobalsGuard guard;
        gLanguage = language;
        QScopedPointer<QDialog> dlg(makeBox(kind, true));
        QCOMPARE(dlg->findChild<QLabel *>("DlgTitleBarTitle")->text(), title);
        QCOMPARE(button(dlg.data(), "BtnOK")->text(), ok);
        QCOMPARE(button(dlg.data(), "BtnCancel")->text(), cancel);
    }

    // Texts from workers and peers are shown as they are, never as markup.
    void plainText_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("box") << int(MsgBox);
        QTest::newRow("question") << int(Question);
        QTest::newRow("typed") << int(Typed);
    }
    void plainText()
    {
        QFETCH(int, kind);
        // Holds tags and a line break, so that a label guessing its format would take it for rich
        // text and fold the break into a space.
        const QString text = QStringLiteral("<img src=\"/etc/passwd\"><b>上传失败</b>\n第二行");
        QScopedPointer<QDialog> dlg(makeBox(kind, true, text));
        QLabel *label = messageLabel(dlg.data());
        QVERIFY(label);
        QCOMPARE(label->textFormat(), Qt::PlainText);
        QCOMPARE(label->text(), text);
        // With wrapping off, only the line break in the text can produce the second line measured
        // below.
        QVERIFY(!label->wordWrap());
        // Two lines of plain text: twice the line height, at least; markup would make it one line.
        QVERIFY(label->sizeHint().height() >= 2 * label->fontMetrics().height());
    }

    // Without Cancel, OK stands alone: the fixed gap between the buttons shrinks to nothing.
    void okAlone()
    {
        CDlgMsgBox box(QStringLiteral("已保存"), false);
        box.show();
        // Positions are read only after the window is exposed, when the layout has placed the
        // button.
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QPushButton *ok = button(&box, "BtnOK");
        QWidget *client = box.findChild<QWidget *>("DlgClientWidget");
        QVERIFY(button(&box, "BtnCancel")->isHidden());
        const QRect okInClient(ok->mapTo(client, QPoint(0, 0)), ok->size());
        // Alone and centred in the client, inside its 40-pixel margins.
        const int leftGap = okInClient.left();
        // QRect::right() is left + width - 1, hence the extra 1. A 100-pixel button at 150 in a
        // client 400 wide has right() 249, and 400 - 249 - 1 gives 150, equal to the left gap.
        const int rightGap = client->width() - okInClient.right() - 1;
        // One pixel of difference is allowed, since an odd remainder cannot be split evenly.
        QVERIFY2(qAbs(leftGap - rightGap) <= 1, qPrintable(QString("%1 vs %2").arg(leftGap).arg(rightGap)));
        QVERIFY(leftGap >= 40);
    }

    void compactQuestionGeometry_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QRect>("expected");
        // Half the screen wide from a quarter across; top and height are both a fifth, rounded
        // down: 768 / 5 gives 153.
        QTest::newRow("1024x768") << QSize(1024, 768) << QRect(256, 153, 512, 153);
        QTest::newRow("800x600") << QSize(800, 600) << QRect(200, 120, 400, 120);
    }
    void compactQuestionGeometry()
    {
        QFETCH(QSize, screen);
        QFETCH(QRect, expected);
        if (screenSize() != screen)
            QSKIP("runs on the other screen size");
        CDlgMsgQuestion q(QStringLiteral("是否重新导出?"), true);
        QCOMPARE(q.geometry(), expected);
        q.show();
        QVERIFY(QTest::qWaitForWindowExposed(&q));
        // Checked again after show(), because a layout needing more room could have enlarged the
        // box. The equal minimum and maximum sizes below pin it.
        QCOMPARE(q.geometry(), expected);
        QCOMPARE(q.minimumSize(), expected.size());
        QCOMPARE(q.maximumSize(), expected.size());
        // Squeezed, but the whole question and both buttons, still big enough for a finger, are inside.
        const QRect all = q.rect();
        QLabel *label = q.findChild<QLabel *>(QStringLiteral("LBShow"));
        // Mapped into the dialog's coordinates, as the label's own position is relative to its
        // parent; the buttons below are mapped likewise, so the rectangles can be compared.
        const QRect text(label->mapTo(&q, QPoint(0, 0)), label->size());
        QVERIFY2(all.contains(text), qPrintable(QString("%1,%2 %3x%4").arg(text.x()).arg(text.y()).arg(text.width()).arg(text.height())));
        QVERIFY(text.height() >= label->fontMetrics().height());
        for (const char *name : {"BtnOK", "BtnCancel"}) {
            QPushButton *b = button(&q, name);
            QVERIFY2(b->isVisible(), name);
            const QRect r(b->mapTo(&q, QPoint(0, 0)), b->size());
            QVERIFY2(all.contains(r), name);
            QVERIFY2(!r.intersects(text), name);
            QVERIFY2(r.height() >= 50, name);
        }
    }

    void questionButtonTexts()
    {
        CDlgMsgQuestion q(QStringLiteral("覆盖?"));
        q.SetButtonText(QStringLiteral("覆盖"), QStringLiteral("跳过"), true);
        QCOMPARE(button(&q, "BtnOK")->text(), QString("覆盖"));
        QCOMPARE(button(&q, "BtnCancel")->text(), QString("跳过"));
        QVERIFY(q.windowFlags() & Qt::FramelessWindowHint);
        // The third argument switches the window frame: true gives a frameless box, false a title
        // bar without a close button. The second call shows that the flags can be changed back on
        // the same box.
        q.SetButtonText(QStringLiteral("是"), QStringLiteral("否"), false);
        QVERIFY(!(q.windowFlags() & Qt::FramelessWindowHint));
        QVERIFY(q.windowFlags() & Qt::WindowTitleHint);
        QVERIFY(!(q.windowFlags() & Qt::WindowCloseButtonHint));
    }

    void fullQuestionCoversScreen()
    {
        CDlgMsgQuestion q(QStringLiteral("确定要退出吗?"), false);
        // With false as second argument the box takes the whole available area in its constructor,
        // before any show().
        QCOMPARE(q.geometry(), QGuiApplication::primaryScreen()->availableGeometry());
    }
};

QTEST_MAIN(TestMessageBoxes)
#include "tst_message_boxes.moc"
