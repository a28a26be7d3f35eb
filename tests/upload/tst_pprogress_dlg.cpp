// The upload progress dialog in its modal run (real exec, offscreen): what closes it and how, what
// its label shows, the Cancel question, and the busy mode.
#include "ui_common/DialogRunner.h"
#include "upload/ui/DlgPprogress.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace {
const QString kWaiting = QStringLiteral("请等待数据上传的完成......\n上传进度信息:") + QString(13, QLatin1Char(' '));

// Runs the dialog as the owners do, doing `steps` from inside its run; returns exec()'s result.
int runWith(CDlgPprogress &dlg, const std::function<void()> &steps)
{
    QTimer::singleShot(0, &dlg, steps);
    // Nothing may hang the test.
    QTimer::singleShot(20000, &dlg, [&dlg] { dlg.done(-1); });
    dlg.SetStr(kWaiting, true);
    return dlg.OnInit(100, 0);
}
} // namespace

class TstPprogressDlg : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Dialogs through the seam run for real unless a test answers them.
        DialogRunner::setScript([](QDialog *d) { return d->exec(); });
    }
    void cleanup() { DialogRunner::setScript(DialogRunner::Script()); }

    // What ends a run: the end report (accepted), a value at or above the maximum (accepted, showing
    // the maximum), a confirmed Cancel (rejected). A refused Cancel keeps it running.
    void endsOfARun_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("bar");
        QTest::newRow("end report") << "finished" << 1 << 100;
        QTest::newRow("maximum") << "value100" << 1 << 100;
        QTest::newRow("above the maximum") << "value250" << 1 << 100;
        QTest::newRow("cancel confirmed") << "cancel" << 0 << 37;
        QTest::newRow("phone stopped taking packets") << "stalled" << 0 << 37;
    }
    void endsOfARun()
    {
        QFETCH(QString, how);
        QFETCH(int, result);
        QFETCH(int, bar);
        CDlgPprogress dlg;
        int finishSignals = 0;
        connect(&dlg, &CDlgPprogress::FinishOpenFileUpload, &dlg, [&finishSignals] { ++finishSignals; });
        QString shownAt37;
        const int r = runWith(dlg, [&] {
            QVERIFY(dlg.bExec);
            QVERIFY(dlg.pushButton->isVisible());
            dlg.SetValue(37);
            shownAt37 = dlg.lbShow->text();
            if (how == "finished") {
                dlg.sFinished();
            } else if (how.startsWith("value")) {
                dlg.SetValue(how.mid(5).toInt());
            } else if (how == "stalled") {
                dlg.sStalled();
            } else {
                // The question refused first: the run goes on; then confirmed.
                DialogRunner::setScript([](QDialog *) { return 0; });
                dlg.pushButton->click();
                QVERIFY(dlg.isVisible());
                DialogRunner::setScript([](QDialog *) { return 1; });
                dlg.pushButton->click();
            }
        });
        QCOMPARE(r, result);
        QCOMPARE(dlg.pBarProgress->value(), bar);
        QVERIFY(!dlg.bExec);
        QCOMPARE(shownAt37, kWaiting + QStringLiteral("37%"));
        QCOMPARE(finishSignals, how == "cancel" ? 1 : 0);
        QCOMPARE(dlg.m_bStalled, how == "stalled");
        if (how == "cancel")
            QVERIFY(dlg.pushButton->isHidden());
    }

    // The value at the maximum closes the run before the end report; the report that follows sets
    // the bar and closes nothing.
    void endReportAfterTheMaximum()
    {
        CDlgPprogress dlg;
        const int r = runWith(dlg, [&] { dlg.SetValue(100); });
        QCOMPARE(r, 1);
        dlg.sFinished();
        QCOMPARE(dlg.pBarProgress->value(), 100);
        QVERIFY(!dlg.bExec);
        QVERIFY(!dlg.isVisible());
    }

    // Texts: a message through OnValue replaces the label until the next SetValue; an empty text
    // leaves it; a progress report while idle still updates label and bar.
    void labelTexts()
    {
        CDlgPprogress dlg;
        dlg.SetValue(12);
        QCOMPARE(dlg.lbShow->text(), QStringLiteral("12%"));
        QCOMPARE(dlg.pBarProgress->value(), 12);
        const int r = runWith(dlg, [&] {
            dlg.OnValue(40, QStringLiteral("message"));
            QCOMPARE(dlg.lbShow->text(), QStringLiteral("message"));
            QCOMPARE(dlg.pBarProgress->value(), 40);
            dlg.OnValue(41, QString());
            QCOMPARE(dlg.lbShow->text(), QStringLiteral("message"));
            dlg.SetStr(QString(), true);
            QCOMPARE(dlg.lbShow->text(), QStringLiteral("message"));
            dlg.SetValue(42);
            QCOMPARE(dlg.lbShow->text(), QStringLiteral("42%"));   // SetStr with nothing cleared the heading
            dlg.sFinished();
        });
        QCOMPARE(r, 1);
    }

    // Busy mode: the bar climbs by five every 100 ms and wraps after 100; texts never reach the label.
    void busyMode()
    {
        CDlgPprogress dlg;
        dlg.lbShow->setText(QStringLiteral("before"));
        QList<int> seen;
        QTimer::singleShot(0, &dlg, [&] {
            dlg.OnValue(5, QStringLiteral("ignored"));
            QCOMPARE(dlg.lbShow->text(), QStringLiteral("before"));
            for (int i = 0; i < 25; ++i) {
                dlg.OnTimer();
                seen << dlg.pBarProgress->value();
            }
            dlg.SetTimerStop();
        });
        QTimer::singleShot(20000, &dlg, [&dlg] { dlg.done(-1); });
        dlg.SetInit();
        QVERIFY(!dlg.m_pTimer->isActive());
        QVERIFY(!dlg.bExec);
        QCOMPARE(seen.mid(0, 2), (QList<int>{10, 15}));   // from the value OnValue left
        QVERIFY(seen.contains(0));
        QVERIFY(*std::max_element(seen.begin(), seen.end()) <= 100);
    }

    // Painted opaque: no translucency, a fully opaque window colour filled behind the children,
    // so that nothing of what lies beneath (black on a bare X server) shows through.
    void paintedOpaque()
    {
        CDlgPprogress dlg;
        dlg.SetStr(kWaiting, true);
        QVERIFY(!dlg.testAttribute(Qt::WA_TranslucentBackground));
        QVERIFY(dlg.autoFillBackground());
        const QImage img = dlg.grab().toImage();
        QCOMPARE(img.pixelColor(2, 2), dlg.palette().color(QPalette::Window));
        QCOMPARE(img.pixelColor(2, 2).alpha(), 255);
    }

    // Its size follows the screen: width - 40, three tenths of the height, less with the button.
    void size()
    {
        CDlgPprogress dlg;
        const QSize s = QGuiApplication::primaryScreen()->geometry().size();
        QCOMPARE(dlg.width(), s.width() - 40);
        QCOMPARE(dlg.height(), s.height() * 3 / 10);
        dlg.SetStr(kWaiting, true);
        QCOMPARE(dlg.height(), s.height() * 3 / 10 - 40);
        dlg.SetStr(kWaiting, false);
        QCOMPARE(dlg.height(), s.height() * 3 / 10 - 70);
    }
};

QTEST_MAIN(TstPprogressDlg)
#include "tst_pprogress_dlg.moc"
