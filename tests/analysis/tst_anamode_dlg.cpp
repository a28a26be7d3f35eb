// The display-mode dialog on the analysis window offscreen at the test's screen size: a table of
// choices pressed in the dialog and applied to the panes (view, form, channels, colour map, flags),
// pictures built again only where the choice needs it, Cancel leaving everything; and the small
// message dialog of the analysis screen.
#include "SavedRunFixture.h"

#include "analysis/AnaParam.h"
#include "analysis/ui/CDlgMsg1.h"
#include "analysis/ui/CDlgSetMode.h"
#include "analysis/ui/Widget.h"
#include "core/AppPaths.h"
#include "core/CtrlInfo.h"
#include "datafiles/PileFileWriter.h"
#include "ui_common/DialogRunner.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Creates the folder on the way, so a caller can save at once; mkpath also succeeds when the
// folder already exists. Without PILE_TEST_OUTPUT the pictures go to "analysis" under the system's
// temporary folder.
QString outPath(const QString &name)
{
    const QString dir = qEnvironmentVariable("PILE_TEST_OUTPUT", QDir::tempPath()) + QStringLiteral("/analysis");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name;
}

struct PaneState {
    int show, wave, prof, image, colourMap;
};
} // namespace

// The tests share one saved run, written once in initTestCase, and the global gAnaParam, which the
// dialog reads and OK writes. Because that global outlives a test, each one has to find it at
// known values: init() sets the map and three flags, choicesApplied puts view, form and channels
// back itself.
class TstAnaModeDlg : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_file;
    // Goes into the picture names, so grabs made at different screen sizes can lie side by side.
    QString m_screen;
    CAnaParam m_defaults;

    // Finds the button by object name at any depth below w. Radio buttons, check boxes and push
    // buttons all match, being QAbstractButtons; an unknown name gives null.
    QAbstractButton *button(QWidget &w, const char *name) { return w.findChild<QAbstractButton *>(QLatin1String(name)); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        AppPaths::setProgramDir(m_dir.path());
        m_screen = SavedRun::screenName();
        // A run of four sections saved by the acquisition side's own writer.
        m_file = SavedRun::save(m_dir.path(), QStringLiteral("M2"));
        // A failure here makes Qt Test skip all the test functions, so they can take m_file as
        // usable.
        QVERIFY(!m_file.isEmpty());
    }
    // Qt Test calls this before every test function and again before every data row, so a map or
    // flag chosen in one row does not reach the next.
    void init()
    {
        gAnaParam.m_nColorMap = 0;
        gAnaParam.m_bMainGridLine = 1;
        gAnaParam.m_bKBX_Line = 1;
        gAnaParam.m_bImageShowFlag = 1;
    }

    void noFileNoDialog()
    {
        Widget w;
        int shown = 0;
        // The comma expression counts the dialog and hands back 1 as its result; with no file open
        // the count must stay 0.
        DialogRunner::ScopedScript none([&](QDialog *) { return ++shown, 1; });
        QMetaObject::invokeMethod(&w, "on_bntMapMode_clicked");
        QCOMPARE(shown, 0);
    }

    // Each row: what is pressed in the dialog, OK or Cancel, and what the panes X, X', Y, Y' show
    // afterwards (shown, wave view, profile, profile as picture), and whether the pictures were
    // built again (in the chosen map).
    void choicesApplied_data()
    {
        QTest::addColumn<QStringList>("presses");
        QTest::addColumn<bool>("ok");
        // For example 13 is 8+4+1, shown with waves but no profile, 11 is 8+2+1, profile without
        // waves, and 14 is 8+4+2, the profile not drawn as a picture. 0 stands for a hidden pane.
        QTest::addColumn<QVector<int>>("shown");   // per pane: show*8 + wave*4 + prof*2 + image
        QTest::addColumn<bool>("rebuilt");
        QTest::addColumn<int>("colourMap");
        const QVector<int> all = {15, 15, 15, 15};
        QTest::newRow("OK without a change") << QStringList{} << true << all << false << 0;
        // All the controls are pressed first, so this row shows that the presses stay in the
        // dialog until OK.
        QTest::newRow("Cancel after every control")
            << QStringList{"radioButton_ShowWaveOnly", "radioButton_ProfWave", "radioButton_ShowXX1", "rB_Color_5Hot",
                           "cB_MainGridLine", "cB_CrossLine", "cB_KBX_Line", "cB_Defect_Line", "cB_ImageShowFlag",
                           "cancel"}
            << false << all << false << 0;
        QTest::newRow("flags only") << QStringList{"cB_MainGridLine", "cB_KBX_Line"} << true << all << false << 0;
        QTest::newRow("waves only") << QStringList{"radioButton_ShowWaveOnly"} << true
                                    << QVector<int>{13, 13, 13, 13} << true << 0;
        QTest::newRow("profiles only") << QStringList{"radioButton_ShowProfOnly"} << true
                                       << QVector<int>{11, 11, 11, 11} << true << 0;
        QTest::newRow("X-X' only") << QStringList{"radioButton_ShowXX1"} << true << QVector<int>{15, 15, 0, 0}
                                   << true << 0;
        QTest::newRow("X' with Y-Y'") << QStringList{"radioButton_ShowX1YY1"} << true << QVector<int>{0, 15, 15, 15}
                                      << true << 0;
        QTest::newRow("black and white map") << QStringList{"rB_Color_7BlackWhite"} << true << all << true << 7;
        // With wiggle traces chosen first, the map press must not reach the panes: they keep map 0
        // and no picture is built.
        QTest::newRow("map while wiggle traces") << QStringList{"radioButton_ProfWave", "rB_Color_7BlackWhite"} << true
                                                 << QVector<int>{14, 14, 14, 14} << false << 0;
    }
    void choicesApplied()
    {
        QFETCH(QStringList, presses);
        QFETCH(bool, ok);
        QFETCH(QVector<int>, shown);
        QFETCH(bool, rebuilt);
        QFETCH(int, colourMap);
        Widget w;
        w.show();
        // The file has to be open before the mode button is pressed, since without one no dialog
        // comes up.
        QCOMPARE(w.OpenDataFile(m_file), 1);
        CHoleDataFile &f = w.m_HoleFile;
        const CAnaParam before = gAnaParam;
        // A copy, not a reference, because the pane itself is changed later. Pane 1 (X') is the
        // one measured as it stays shown in every row of the table.
        const PaneRect rectBefore = f.m_pPanes[1].m_rcProf;
        // Grabbed before the pictures are dropped below, so that it still holds the coloured ones.
        const QImage control = w.grab().toImage();
        // With the pictures gone, a non-null m_pImage after the dialog can only come from a new
        // build.
        for (CChannelPane &p : f.m_pPanes)
            p.m_pImage.reset();
        QStringList title;
        DialogRunner::ScopedScript script([&](QDialog *d) {
            title << d->windowTitle();
            for (const QString &name : presses) {
                // The "cancel" entry is no button name; the ok column decides which button closes
                // the dialog.
                if (name == QLatin1String("cancel"))
                    continue;
                QAbstractButton *b = button(*d, name.toLatin1().constData());
                if (!b)
                    return -1;
                QTest::mouseClick(b, Qt::LeftButton);
            }
            // Saved after the presses and before the dialog closes, so the picture shows the row's
            // choices.
            if (title.size() == 1)
                d->grab().save(outPath(QStringLiteral("mode-dialog-%1.png").arg(m_screen)));
            QTest::mouseClick(button(*d, ok ? "bntOk" : "bntCancel"), Qt::LeftButton);
            return d->result();
        });
        QTest::mouseClick(button(w, "bntMapMode"), Qt::LeftButton);
        // Comparing the whole list also proves that exactly one dialog came up.
        QCOMPARE(title, QStringList{m_file + QStringLiteral(": 模式")});
        for (int i = 0; i < 4; ++i) {
            const CChannelPane &p = f.m_pPanes[size_t(i)];
            const int state = (p.m_bShow ? 8 : 0) + (p.m_bShowWave ? 4 : 0) + (p.m_bShowProfile ? 2 : 0)
                              + (p.m_bProfileImage ? 1 : 0);
            // For a hidden pane only the shown bit is compared, as its other flags may keep any
            // value. In the "X-X' only" row pane Y passes with state 7, since 7 & 8 is 0.
            QCOMPARE(shown[i] == 0 ? state & 8 : state, shown[i]);
            // Every pane's picture is built again, also those the new choice hides.
            QCOMPARE(p.m_pImage != nullptr, rebuilt);
            QCOMPARE(p.m_nColorMap, colourMap);
        }
        if (!ok) {
            QCOMPARE(gAnaParam.m_nShowMode, before.m_nShowMode);
            QCOMPARE(gAnaParam.m_nProfForm, before.m_nProfForm);
            QCOMPARE(gAnaParam.m_nChannelSel, before.m_nChannelSel);
            QCOMPARE(gAnaParam.m_nColorMap, before.m_nColorMap);
            QCOMPARE(gAnaParam.m_bMainGridLine, before.m_bMainGridLine);
            QCOMPARE(gAnaParam.m_bImageShowFlag, before.m_bImageShowFlag);
        }
        // A click flips the check box: init() set the flag to 1, so 0 is expected after OK.
        if (presses.contains(QStringLiteral("cB_MainGridLine")) && ok)
            QCOMPARE(gAnaParam.m_bMainGridLine, quint8(!before.m_bMainGridLine));
        // A new view or channel choice moves the panes; the flags and Cancel do not.
        const bool moved = presses.contains(QStringLiteral("radioButton_ShowWaveOnly"))
                           || presses.contains(QStringLiteral("radioButton_ShowProfOnly"))
                           || presses.contains(QStringLiteral("radioButton_ShowX1YY1"))
                           || presses.contains(QStringLiteral("radioButton_ShowXX1"));
        const PaneRect &r = f.m_pPanes[1].m_rcProf;
        QCOMPARE(ok && moved, r.top != rectBefore.top || r.height != rectBefore.height || r.left != rectBefore.left
                                  || r.width != rectBefore.width);
        for (const char *name : {"bntClear", "bntCalAnaly", "bntQuit", "pushButtonSaveDataFile", "bntWaveUp"})
            QVERIFY2(button(w, name)->isEnabled(), name);
        if (colourMap == 7) {
            // The black-and-white map: a grey picture where the rainbow one was coloured.
            const CChannelPane &x = f.m_pPanes[0];
            const QImage now = w.grab().toImage();
            now.save(outPath(QStringLiteral("mode-bw-%1.png").arg(m_screen)));
            int colouredBefore = 0, greyNow = 0, area = 0;
            // The rectangle's bottom and right edges belong to it, hence <=. A pixel counts as
            // coloured when its strongest and weakest channels differ by more than 60: (200, 100,
            // 40) differs by 160 and counts. Grey needs three equal channels. Half the area is
            // enough, which leaves room for whatever else is drawn over the picture.
            for (int y = x.m_rcImage.top; y <= x.m_rcImage.bottom; ++y)
                for (int px = x.m_rcImage.left; px <= x.m_rcImage.right; ++px) {
                    const QColor was = control.pixelColor(px, y), is = now.pixelColor(px, y);
                    ++area;
                    colouredBefore += std::max({was.red(), was.green(), was.blue()})
                                          - std::min({was.red(), was.green(), was.blue()}) > 60;
                    greyNow += is.red() == is.green() && is.green() == is.blue();
                }
            QVERIFY(area > 100);
            QVERIFY2(colouredBefore > area / 2, qPrintable(QString::number(colouredBefore)));
            QVERIFY2(greyNow > area / 2, qPrintable(QString::number(greyNow)));
        }
        // init() leaves these three alone, so they go back to 0 here for the next row, whose
        // expected values start from the full view.
        gAnaParam.m_nShowMode = 0;
        gAnaParam.m_nProfForm = 0;
        gAnaParam.m_nChannelSel = 0;
    }

    // A press counts when the button goes down, even if it is released elsewhere.
    void pressTakenAtPress()
    {
        CDlgSetMode d;
        QCOMPARE(d.m_nShowMode, gAnaParam.m_nShowMode);
        // Only the press is sent, without a release, so a handler waiting for clicked() would not
        // run.
        QTest::mousePress(button(d, "rB_Color_2BlueSea"), Qt::LeftButton);
        QCOMPARE(d.m_nColorMap, 2);
        // The labels do not follow the object names: "BlueSea" reads white clouds and "BlueSheet"
        // blue sky.
        QCOMPARE(button(d, "rB_Color_2BlueSea")->text(), QStringLiteral("白云"));
        QCOMPARE(button(d, "rB_Color_3BlueSheet")->text(), QStringLiteral("蓝天"));
        // The press changed the dialog's own copy only; the global still has the value from
        // init().
        QCOMPARE(gAnaParam.m_nColorMap, 0);
    }

    void messageBox_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("press");
        QTest::addColumn<int>("result");
        QTest::newRow("OK alone") << false << "bntOk" << 1;
        // Escape must give 0, QDialog's rejected result, even where no Cancel button is visible.
        QTest::newRow("OK alone, Escape") << false << "escape" << 0;
        QTest::newRow("both, Cancel") << true << "bntCancel" << 0;
        QTest::newRow("both, OK") << true << "bntOk" << 1;
    }
    void messageBox()
    {
        QFETCH(bool, cancel);
        QFETCH(QString, press);
        QFETCH(int, result);
        const QString text = QStringLiteral("第一行很长很长很长很长很长很长很长很长很长很长很长很长很长很长很长很长很长很长\n第二行");
        CDlgMsg1 d(text, cancel);
        d.show();
        // Visibility and geometry are checked below, so the window has to be on screen and laid
        // out first.
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        auto *label = d.findChild<QLabel *>(QStringLiteral("labelMsg"));
        QCOMPARE(label->text(), text);
        // Without word wrap the text breaks only at its own newline, however long the first line
        // is.
        QVERIFY(!label->wordWrap());
        QCOMPARE(d.font(), gAnaParam.m_fontLarge);
        QAbstractButton *okB = button(d, "bntOk"), *cancelB = button(d, "bntCancel");
        QCOMPARE(cancelB->isVisible(), cancel);
        QWidget *holder = d.findChild<QWidget *>(QStringLiteral("verticalLayoutWidget"));
        QCOMPARE(holder->geometry(), QRect(30, 10, 651, 261));
        if (cancel) {
            // QRect::right() is left + width - 1, so the extra 1 gives the true gap: Cancel ending
            // at 139 and OK starting at 180 leave 40 pixels. This also fixes Cancel to the left of
            // OK.
            QVERIFY(okB->geometry().left() - cancelB->geometry().right() - 1 >= 40);
            QVERIFY(cancelB->geometry().left() >= 40);
        } else {
            // OK stands centred between the outer gaps.
            QVERIFY(qAbs(okB->geometry().center().x() - holder->width() / 2) <= 4);
            QVERIFY(okB->geometry().left() >= 40);
        }
        QVERIFY(okB->height() >= 62);
        d.grab().save(outPath(QStringLiteral("msg1-%1-%2.png").arg(cancel).arg(m_screen)));
        if (press == QLatin1String("escape"))
            QTest::keyClick(&d, Qt::Key_Escape);
        else
            QTest::mouseClick(button(d, press.toLatin1().constData()), Qt::LeftButton);
        QCOMPARE(d.result(), result);
        // An empty message must leave the label empty, with no placeholder text from the form.
        CDlgMsg1 empty(QString(), false);
        QVERIFY(empty.findChild<QLabel *>(QStringLiteral("labelMsg"))->text().isEmpty());
    }
};

// The test class is defined in this .cpp, so its moc output has to be included here, after the
// class.
QTEST_MAIN(TstAnaModeDlg)
#include "tst_anamode_dlg.moc"
