// Saving from the analysis window offscreen: a file saved by the acquisition side's writer opened in
// a scratch folder, calculated with the X-X' pair, saved through the scripted question; the six
// files beside it, the reports checked with poppler, the .LMD read back with the figures the dialog
// showed; a folder that cannot be written gives the error box naming the files, not the success
// summary; pointer input during the save is ignored; quitting asks first.
#include "SavedRunFixture.h"
#include "PdfTools.h"

#include "analysis/AnaCalc.h"
#include "analysis/AnaParam.h"
#include "analysis/ui/Widget.h"
#include "core/AppPaths.h"
#include "core/CtrlInfo.h"
#include "core/SafeSave.h"
#include "datafiles/PileFileWriter.h"
#include "ui_common/DialogRunner.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QStyleHints>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Joins the text of every QLabel at any depth below the dialog, so a test can search for a phrase
// without knowing which label carries it.
QString labelsOf(QDialog *d)
{
    QStringList t;
    for (QLabel *l : d->findChildren<QLabel *>())
        t << l->text();
    return t.join(QLatin1Char('\n'));
}
// The name must belong to a QLabel below d, because the found pointer is used directly.
QString labelText(QDialog *d, const char *name) { return d->findChild<QLabel *>(QLatin1String(name))->text(); }
// The order counts: the texts read through these six names are compared as a list with
// AnaCalc::ResultTexts from its third entry on.
const char *const kResultLabels[] = {"lb_DetectDavermm", "lb_DetectDminmm", "lb_DetectDmaxmm",
                                     "lb_DetectPianxinDistmm", "lb_DetectChenzhaThickm", "lb_DetectKn"};
} // namespace

class TstAnaSaveDlg : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Goes into the names of the rendered pages, so that pictures made for different screens do
    // not overwrite each other.
    QString m_screen;

    QAbstractButton *button(Widget &w, const char *name) { return w.findChild<QAbstractButton *>(QLatin1String(name)); }

    // A run saved as P1.LMO in its own folder.
    QString makeRun(const QString &folder) { return SavedRun::save(folder, QStringLiteral("P1"), 60); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        AppPaths::setProgramDir(m_dir.path());
        m_screen = SavedRun::screenName();
    }
    // gAnaParam is global and outlives each Widget, so the method and channel pair are put back
    // after every test; otherwise one test's choice would carry over into the next.
    void cleanup()
    {
        gAnaParam.m_nKBXMethod = 3;
        gAnaParam.m_nChannelPair = 0;
    }

    void calculateAndSave()
    {
        const QString folder = m_dir.filePath(QStringLiteral("ok"));
        const QString file = makeRun(folder);
        QVERIFY(!file.isEmpty());
        Widget w;
        w.show();
        QCOMPARE(w.OpenDataFile(file), 1);
        QStringList shown;
        {
            // The script plays the user in the calculation dialog and its return value stands for
            // the dialog's result. The enclosing braces end it before the script for the save is
            // installed.
            DialogRunner::ScopedScript calc([&](QDialog *d) {
                QTest::mouseClick(d->findChild<QAbstractButton *>("rB_XX1"), Qt::LeftButton);
                QTest::mouseClick(d->findChild<QAbstractButton *>("bntOk_2"), Qt::LeftButton);
                // Read between the two clicks: bntOk_2 has calculated by now, and bntOk has not
                // yet ended the dialog.
                for (const char *name : kResultLabels)
                    shown << labelText(d, name);
                QTest::mouseClick(d->findChild<QAbstractButton *>("bntOk"), Qt::LeftButton);
                return d->result();
            });
            // The dialog runs inside this click, so shown is already filled when the call returns.
            QTest::mouseClick(button(w, "bntCalAnaly"), Qt::LeftButton);
        }
        QCOMPARE(w.m_HoleFile.m_nAnalysed, 1);
        QVERIFY(!shown.first().contains(QStringLiteral("未计算")));

        QStringList boxes;
        // Starts true and is and-ed at each box, so one unlocked box is enough to make it false.
        // With no box at all it would stay true, which is why the count of two is checked first.
        bool lockedDuringSave = true;
        DialogRunner::ScopedScript save([&](QDialog *d) {
            boxes << labelsOf(d);
            lockedDuringSave = lockedDuringSave && w.m_bSaving == 1 && !button(w, "bntCalAnaly")->isEnabled()
                               && !button(w, "bntQuit")->isEnabled();
            return 1;
        });
        QTest::mouseClick(button(w, "pushButtonSaveDataFile"), Qt::LeftButton);
        QCOMPARE(boxes.size(), 2);
        QVERIFY(lockedDuringSave);
        QVERIFY(boxes[0].contains(QStringLiteral("另存为结果文件名: SP1.LMD")));
        QVERIFY2(boxes[1].contains(QStringLiteral("您成功另存了当前处理数据和图像！")), qPrintable(boxes[1]));
        QVERIFY(boxes[1].contains(QStringLiteral("另存的结果文件名: SP1.LMD")));
        QCOMPARE(w.m_bSaving, 0);
        QVERIFY(button(w, "bntCalAnaly")->isEnabled());
        QVERIFY(!w.m_pSaveDlg);
        // The progress tick goes from 99 back to 0, so 100 is not a value reached by ticking.
        QCOMPARE(gAnaParam.m_nSaveCount, 100);

        for (const char *name : {"SP1.LMO", "SP1.LMD", "SP1.PDF", "SP1+2.PDF", "SP1BW.PDF", "SP1BW+2.PDF"})
            QVERIFY2(QFileInfo::exists(folder + QLatin1Char('/') + QLatin1String(name)), name);
        for (const char *name : {"SP1.PDF", "SP1BW+2.PDF"}) {
            const QString pdf = folder + QLatin1Char('/') + QLatin1String(name);
            QVERIFY(PdfTools::info(pdf).contains(QStringLiteral("(A4)")));
            // Text extracted from a PDF can hold compatibility forms of Chinese characters; form
            // KC folds them into the ordinary ones the literals below use.
            const QString text = PdfTools::text(pdf).normalized(QString::NormalizationForm_KC);
            QVERIFY(text.contains(QStringLiteral("项目编号")));
            // The spacing between caption and value may vary, and the word boundary keeps a number
            // such as P12 from passing as P1.
            QVERIFY(text.contains(QRegularExpression(QStringLiteral("检测孔\\(槽\\)号\\s+P1\\b"))));
            PdfTools::render(pdf, PdfTools::outDir() + QStringLiteral("/saved-%1-%2").arg(QLatin1String(name), m_screen), 60);
        }
        // The .LMD read back: the figures the dialog showed.
        CHoleDataFile back;
        back.SetPath(folder + QStringLiteral("/SP1.LMD"));
        QCOMPARE(back.ReadLMDFile(), 1);
        // mid(2) drops the two leading texts, which have no label in kResultLabels. Comparing
        // whole lists also checks the count and the order.
        QCOMPARE(AnaCalc::ResultTexts(gAnaParam).mid(2), shown);
    }

    // Nothing can be committed (as on a read-only card): the writers' messages, then the error box
    // naming every file, never the success summary.
    void unwritableFolder()
    {
        const QString folder = m_dir.filePath(QStringLiteral("ro"));
        const QString file = makeRun(folder);
        QVERIFY(!file.isEmpty());
        Widget w;
        QCOMPARE(w.OpenDataFile(file), 1);
        QStringList boxes;
        DialogRunner::ScopedScript save([&](QDialog *d) {
            boxes << d->windowTitle() + QLatin1Char('|') + labelsOf(d);
            return 1;
        });
        // Switched on only now, because makeRun has to write its file first. It is cleared right
        // after the click, before a failing check can return from the function and leave the fault
        // on for later tests.
        SafeSave::injectFaultForTests(true);
        QTest::mouseClick(button(w, "pushButtonSaveDataFile"), Qt::LeftButton);
        SafeSave::clearFaultForTests();
        // The question and the final box are certain; the number of writers' messages between them
        // is left open, so only the last box is examined.
        QVERIFY(boxes.size() >= 2);
        const QString last = boxes.last();
        QVERIFY2(!last.contains(QStringLiteral("您成功")), qPrintable(last));
        QVERIFY2(last.contains(QStringLiteral("以下文件没有保存成功")), qPrintable(last));
        QVERIFY(last.contains(QStringLiteral("错误")));
        // No SP1.LMD here: this run was never calculated, so the save has no results file to
        // attempt.
        for (const char *name : {"SP1.LMO", "SP1.PDF", "SP1+2.PDF", "SP1BW.PDF", "SP1BW+2.PDF"}) {
            QVERIFY2(last.contains(QLatin1String(name)), name);
            QVERIFY(!QFileInfo::exists(folder + QLatin1Char('/') + QLatin1String(name)));
        }
        QCOMPARE(w.m_bSaving, 0);
    }

    // A stroke begun in the corner box before the save and released while it writes must not open
    // another file into the object being written.
    void pointerIgnoredWhileSaving()
    {
        const QString folder = m_dir.filePath(QStringLiteral("ptr"));
        const QString file = makeRun(folder);
        Widget w;
        w.show();
        QCOMPARE(w.OpenDataFile(file), 1);
        // The middle of the corner box: half the left margin across, and half the gap height above
        // the bottom margin. With a height of 600, a bottom margin of 40 and a gap of 20, y is 600
        // - 40 - 10 = 550.
        const QPoint corner(gAnaParam.nPixLeft / 2,
                            gAnaParam.nPixHeightScreen - gAnaParam.nPixBottom - gAnaParam.nPixHeightGap / 2);
        QTest::mousePress(&w, Qt::LeftButton, Qt::NoModifier, corner);
        QStringList kinds;
        DialogRunner::ScopedScript save([&](QDialog *d) {
            kinds << QLatin1String(qobject_cast<QFileDialog *>(d) ? "file dialog" : "box");
            // Only at the first box, the question: the save has begun and the button pressed
            // before it is still down.
            if (kinds.size() == 1) {
                QTest::mouseMove(&w, corner + QPoint(1, 0));
                QTest::mouseRelease(&w, Qt::LeftButton, Qt::NoModifier, corner);
            }
            // A file dialog is cancelled, so the gesture loads nothing; the save's own boxes are
            // accepted.
            return qobject_cast<QFileDialog *>(d) ? 0 : 1;
        });
        // Called by name instead of clicked, so that no other press or release mixes with the
        // stroke still held.
        QMetaObject::invokeMethod(&w, "on_pushButtonSaveDataFile_clicked");
        QCOMPARE(kinds, (QStringList{"box", "box"}));
        // After the save the window takes the gesture again (pressed later than a double click).
        kinds.clear();
        // The delay exceeds the double click interval, for example 500 ms for an interval of 400,
        // so this press is not paired with the earlier one.
        QTest::mousePress(&w, Qt::LeftButton, Qt::NoModifier, corner,
                          QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100);
        QTest::mouseRelease(&w, Qt::LeftButton, Qt::NoModifier, corner);
        QVERIFY(!kinds.isEmpty());
        QVERIFY(!kinds.contains(QStringLiteral("box")));
    }

    void quitAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("cancel keeps the window") << 0;
        QTest::newRow("ok closes it") << 1;
    }
    void quitAsks()
    {
        QFETCH(int, answer);
        const QString file = makeRun(m_dir.filePath(QStringLiteral("quit")));
        // On the heap because WA_DeleteOnClose deletes the window itself; the QPointer turns null
        // when that happens.
        auto *w = new Widget;
        QPointer<Widget> alive(w);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        QCOMPARE(w->OpenDataFile(file), 1);
        QString asked;
        DialogRunner::ScopedScript quit([&](QDialog *d) {
            asked = labelsOf(d);
            return answer;
        });
        QTest::mouseClick(button(*w, "bntQuit"), Qt::LeftButton);
        QVERIFY(asked.contains(QStringLiteral("您确定要退出吗?")));
        // Closing only posts the deletion, and no event loop runs here to carry it out, so it is
        // delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(alive.isNull(), answer == 1);
        // After a cancel this frees the window; after ok the pointer is null and the delete does
        // nothing.
        delete alive.data();
    }
};

QTEST_MAIN(TstAnaSaveDlg)
#include "tst_anasave_dlg.moc"
