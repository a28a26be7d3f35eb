// The file-name dialog: its check, and the keyboard it opens on the name field.
#include "core/CtrlInfo.h"
#include "datafiles/ui/DlgSaveFile.h"
#include "ui_common/DialogRunner.h"
#include "ui_common/keyboard/keyboard.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

// Tests the dialog at three levels: the static name check called directly, the OK button with its
// refusal messages, and the focus event that opens the keyboard. Dialogs opened on the way are
// answered by a DialogRunner::ScopedScript, whose return value becomes their result, so nothing
// waits for a person. initTestCase() creates the files and sets the global data root once, and the
// later tests rely on both.
class TstDlgSaveFile : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Opening for writing is enough to create the file; only its existence counts. This .CHT
        // file makes its name taken, while other.LMO below does not, because the extension
        // differs.
        QFile f(m_dir.filePath(QStringLiteral("旧文件.CHT")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QFile g(m_dir.filePath("other.LMO"));
        QVERIFY(g.open(QIODevice::WriteOnly));
        // okRefusesThenAccepts() hands the dialog no folder, so its "exists" refusal depends on
        // this global.
        gCtrlInfo.m_strDataRoot = m_dir.path();
    }

    void check_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "  abc  " << int(CDlgSaveFile::NameOk) << "abc";
        QTest::newRow("chinese") << QStringLiteral("新文件") << int(CDlgSaveFile::NameOk) << QStringLiteral("新文件");
        QTest::newRow("empty") << "" << int(CDlgSaveFile::NameEmpty) << "";
        // The name comes back trimmed even when it is refused: three blanks give an empty string.
        QTest::newRow("blanks") << "   " << int(CDlgSaveFile::NameEmpty) << "";
        QTest::newRow("exists") << QStringLiteral("旧文件") << int(CDlgSaveFile::NameExists) << QStringLiteral("旧文件");
        QTest::newRow("exists with another extension") << "other" << int(CDlgSaveFile::NameOk) << "other";
        QTest::newRow("slash") << "../x" << int(CDlgSaveFile::NameInvalid) << "../x";
        QTest::newRow("backslash") << "a\\b" << int(CDlgSaveFile::NameInvalid) << "a\\b";
    }
    void check()
    {
        QFETCH(QString, text);
        QFETCH(int, result);
        QFETCH(QString, name);
        QString got;
        QCOMPARE(int(CDlgSaveFile::CheckName(m_dir.path(), text, &got)), result);
        QCOMPARE(got, name);
    }

    void okRefusesThenAccepts()
    {
        CDlgSaveFile dlg;
        dlg.show();
        QStringList messages;
        DialogRunner::ScopedScript script([&](QDialog *d) {
            for (QLabel *l : d->findChildren<QLabel *>())
                if (!l->text().isEmpty())
                    messages << l->text();
            // 1 equals QDialog::Accepted, so each message is closed as if by OK.
            return 1;
        });
        auto *edit = dlg.findChild<QLineEdit *>("EFileName");
        auto *ok = dlg.findChild<QPushButton *>("BtnOK");
        edit->setText("   ");
        QTest::mouseClick(ok, Qt::LeftButton);
        edit->setText(QStringLiteral("旧文件"));
        QTest::mouseClick(ok, Qt::LeftButton);
        edit->setText("a/b");
        QTest::mouseClick(ok, Qt::LeftButton);
        // Three refusals in a row must leave the dialog open and m_strFileName empty; the name is
        // stored only on acceptance.
        QVERIFY(dlg.isVisible());
        QVERIFY(dlg.m_strFileName.isEmpty());
        QVERIFY(messages.contains(QStringLiteral("输入为空，请重新输入！")));
        QVERIFY(messages.contains(QStringLiteral("文件已存在，请重新输入！")));
        QVERIFY(messages.contains(QStringLiteral("文件名无效，请重新输入！")));
        edit->setText(QStringLiteral(" 新文件 "));
        QTest::mouseClick(ok, Qt::LeftButton);
        QCOMPARE(dlg.m_strFileName, QStringLiteral("新文件"));
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }

    void keyboardOnFocus_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("expected");
        QTest::newRow("confirmed") << 1 << "typed";
        // The script types the same text in both rows and only the returned code differs, so this
        // row shows that a cancelled edit is dropped.
        QTest::newRow("cancelled") << 0 << "start";
    }
    void keyboardOnFocus()
    {
        QFETCH(int, answer);
        QFETCH(QString, expected);
        CDlgSaveFile dlg;
        auto *edit = dlg.findChild<QLineEdit *>("EFileName");
        edit->setText("start");
        QString initial;
        int runs = 0;
        DialogRunner::ScopedScript script([&](QDialog *d) {
            ++runs;
            auto *kb = qobject_cast<keyboard *>(d);
            // For a dialog of another kind, initial stays empty and the comparison with "start"
            // below fails.
            if (!kb)
                return 0;
            initial = kb->GetText();
            if (auto *value = kb->findChild<QLineEdit *>())
                value->setText("typed");
            return answer;
        });
        // The event is sent by hand because the dialog is never shown and so gets no real focus.
        // sendEvent() is synchronous: the keyboard has opened and closed by the time it returns.
        QFocusEvent in(QEvent::FocusIn);
        QCoreApplication::sendEvent(edit, &in);
        QCOMPARE(runs, 1);
        QCOMPARE(initial, QStringLiteral("start"));
        QCOMPARE(edit->text(), expected);
    }
};

QTEST_MAIN(TstDlgSaveFile)
#include "tst_dlgsavefile.moc"
