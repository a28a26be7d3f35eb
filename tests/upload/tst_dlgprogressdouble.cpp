// The cache-upload progress: bar values from the packet and file counts, labels, values ignored
// before the first OnInitSub and after the main count reached 0, and the close at 0.
#include "ui_common/DialogRunner.h"
#include "upload/ui/DlgProgressDouble.h"

#include <QLabel>
#include <QProgressBar>
#include <QtTest>

// Feeds the two-bar upload progress dialog with counts and reads its bars and labels back. The sub
// bar follows the packets of one file; the main bar adds that share to the files already finished.
// OnInitMain runs the dialog and OnInitSub opens the way for values; when no files are left,
// OnValueMain closes the dialog and further values are ignored. The tests call these methods
// directly, without an upload behind them.
class TestDlgProgressDouble : public QObject
{
    Q_OBJECT
private slots:
    void percentages_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("totalSub");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("sub");
        QTest::addColumn<int>("main");
        // No file is finished yet, so the main bar shows a quarter of 50, which is 12.5 cut to 12.
        QTest::newRow("four files, four left, half of the first") << 4 << 4 << 10 << 5 << 50 << 12;
        // The expected 45 comes from whole-number steps: two files left take 2 * 100 / 3 = 66 from
        // 100, and a third of the sub bar's 33 adds 11.
        QTest::newRow("three files, two left, a third of the second") << 3 << 2 << 3 << 1 << 33 << 45;
        QTest::newRow("no packets: the sub bar is full") << 2 << 2 << 0 << 0 << 100 << 50;
        QTest::newRow("no files: the main bar is full") << 0 << 0 << 10 << 3 << 30 << 100;
    }
    void percentages()
    {
        QFETCH(int, total);
        QFETCH(int, left);
        QFETCH(int, totalSub);
        QFETCH(int, value);
        QFETCH(int, sub);
        QFETCH(int, main);
        CDlgProgressDouble dlg;
        // The total is set directly because OnInitMain would also run the dialog.
        dlg.totalNum = total;
        dlg.OnInitSub(totalSub, "P7");
        dlg.m_iLeftNum = left;
        dlg.OnValueSub(value);
        QCOMPARE(dlg.pSubBarProgress->value(), sub);
        QCOMPARE(dlg.pBarProgress->value(), main);
    }

    void labelsAndTheEnd()
    {
        CDlgProgressDouble dlg;
        QCOMPARE(dlg.lbSub->text(), QString("桩号“VOK“上传进度"));
        // Nothing before the first OnInitSub.
        dlg.OnValueSub(5, "P1", "x");
        dlg.OnValueMain(2);
        QCOMPARE(dlg.pSubBarProgress->value(), 0);
        QCOMPARE(dlg.lbMain->text(), QString("总进度"));

        int runs = 0;
        // Each run is counted and answered with 1 at once, so OnInitMain returns without anyone
        // closing the dialog.
        DialogRunner::ScopedScript script([&](QDialog *) { return ++runs, 1; });
        dlg.OnInitMain(3, QString());
        QCOMPARE(runs, 1);
        QCOMPARE(dlg.totalNum, 3);
        dlg.OnInitSub(10, QString());
        QCOMPARE(dlg.lbSub->text(), QString("桩号“VOK“上传进度"));   // an empty hole leaves the label
        dlg.OnInitSub(10, "P7");
        QCOMPARE(dlg.lbSub->text(), QString("桩号“P7”上传进度"));
        dlg.OnValueMain(3);
        // The label counts the file in progress: 3 - 3 + 1 = 1, while the bar stays at 0 because
        // nothing is finished.
        QCOMPARE(dlg.lbMain->text(), QString("总进度(1/3)"));
        QCOMPARE(dlg.pBarProgress->value(), 0);
        dlg.OnValueMain(1, QString(), "done soon");
        QCOMPARE(dlg.lbMain->text(), QString("总进度(3/3)"));
        QCOMPARE(dlg.lbShow->text(), QString("done soon"));
        // One file left takes 100 / 3 = 33 from 100.
        QCOMPARE(dlg.pBarProgress->value(), 67);
        dlg.OnValueSub(4, QString(), QString());
        QCOMPARE(dlg.lbSub->text(), QString("桩号“P7”上传进度"));
        QCOMPARE(dlg.pSubBarProgress->value(), 40);

        // 0 left closes the dialog, shown or not, and later values are ignored.
        dlg.OnValueMain(0);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(!dlg.m_bSubInit);
        dlg.OnValueSub(10);
        // Ten of ten packets would give 100; staying at 40 shows that the value was ignored.
        QCOMPARE(dlg.pSubBarProgress->value(), 40);
    }
};

QTEST_MAIN(TestDlgProgressDouble)
#include "tst_dlgprogressdouble.moc"
