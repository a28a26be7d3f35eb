// Step 6 of the analysis window offscreen: the calculation dialog opened on a file saved by the
// acquisition side's writer, its choices, 应用 / 确定 / 关闭 scripted, and the wall correction applied
// once per press (确定 does not apply it a second time).
#include "SavedRunFixture.h"

#include "analysis/AnaCalc.h"
#include "analysis/AnaParam.h"
#include "analysis/ui/CDlgAnaCal.h"
#include "analysis/ui/Widget.h"
#include "core/AppPaths.h"
#include "core/CtrlInfo.h"
#include "datafiles/PileFileWriter.h"
#include "ui_common/DialogRunner.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

namespace {
QString outPath(const QString &name)
{
    // Pictures go below PILE_TEST_OUTPUT when it is set, else below the temporary folder; the
    // subfolder is made on demand, because saving a picture does not create it.
    const QString dir = qEnvironmentVariable("PILE_TEST_OUTPUT", QDir::tempPath()) + QStringLiteral("/analysis");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name;
}

QString labelText(QDialog *d, const char *name) { return d->findChild<QLabel *>(QLatin1String(name))->text(); }

// Presses and clicks in the dialog by short names; returns the dialog's result.
int play(QDialog *d, const QStringList &steps)
{
    // Clicks are delivered synchronously, so each button's directly connected slot has run before
    // the next step starts. A word not in the table presses bntCancel, which is how "cancel"
    // works.
    for (const QString &s : steps) {
        const char *name = s == "big"      ? "rB_KBX_Big"
                           : s == "smooth" ? "rB_KBX_Smooth"
                           : s == "analy"  ? "rB_KBX_Analy"
                           : s == "xx"     ? "rB_XX1"
                           : s == "both"   ? "rB_XX1YY1"
                           : s == "vel+"   ? "pB_VelBig"
                           : s == "apply"  ? "bntOk_2"
                           : s == "ok"     ? "bntOk"
                                           : "bntCancel";
        auto *b = d->findChild<QAbstractButton *>(QLatin1String(name));
        // A missing button ends the script with -1, and the steps after it are not played.
        if (!b)
            return -1;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    return d->result();
}

// Buttons of the main window that must be disabled while the calculation dialog is open and
// enabled again once it has closed.
const char *const kLocked[] = {"bntClear",   "bntAITracing", "bntAILocalTracing", "bntManTracing", "bntCutMudNoise",
                               "bntDatProc", "bntOrgData",   "bntCurData",        "bntMapMode",    "bntAmpSmall",
                               "bntAmpBig",  "bntWaveUp",    "bntWaveDown",       "pushButtonSaveDataFile",
                               "bntQuit"};
} // namespace

// Each test opens the saved run in a new Widget, but the choices live in the global gAnaParam and
// outlast it. Qt Test runs the slots in the order declared, so firstUse meets the startup choices,
// and a test that changes them for good has to put them back.
class TstAnaCalcDlg : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_file;
    QString m_screen;

    QAbstractButton *button(Widget &w, const char *name) { return w.findChild<QAbstractButton *>(QLatin1String(name)); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The program folder is moved into the temporary one before a Widget exists;
        // pairOfTheFigures later puts its marker folder there.
        AppPaths::setProgramDir(m_dir.path());
        m_screen = SavedRun::screenName();
        // A run of four sections saved by the acquisition side's own writer.
        m_file = SavedRun::save(m_dir.path(), QStringLiteral("A7"));
        QVERIFY(!m_file.isEmpty());
    }

    // Before a file: no dialog. The first dialog of the run: unchanged lines, both pairs, the
    // file's texts and velocity, no results yet.
    void firstUse()
    {
        Widget w;
        int shown = 0;
        // The comma expression counts the dialog and then returns 0 as the script's result.
        DialogRunner::ScopedScript none([&](QDialog *) { return ++shown, 0; });
        // The slot is called by name on a button enabled by hand, so a disabled button cannot be
        // the reason that no dialog appears.
        button(w, "bntCalAnaly")->setEnabled(true);
        QMetaObject::invokeMethod(&w, "on_bntCalAnaly_clicked");
        QCOMPARE(shown, 0);

        QCOMPARE(w.OpenDataFile(m_file), 1);
        QStringList seen;
        // The findings are collected in a list and compared after the dialog: QCOMPARE returns
        // without a value on failure, which a lambda returning int does not allow.
        DialogRunner::ScopedScript look([&](QDialog *d) {
            seen << d->windowTitle() << labelText(d, "lb_ProName") << labelText(d, "lb_HoleID")
                 << labelText(d, "lb_DetectDavermm") << labelText(d, "labelMudVel");
            seen << QString::number(d->findChild<QRadioButton *>("rB_KBX_Analy")->isChecked())
                 << QString::number(d->findChild<QRadioButton *>("rB_XX1YY1")->isChecked());
            // A button is added only when it is still enabled, so a complete lock adds nothing and
            // a failure shows the name of the button left open.
            for (const char *name : kLocked)
                if (button(w, name)->isEnabled())
                    seen << QLatin1String(name);
            d->resize(890, 693);
            // The screen size is part of the name, so runs on different screens keep separate
            // pictures.
            d->grab().save(outPath(QStringLiteral("calc-dialog-%1.png").arg(m_screen)));
            return 0;
        });
        QTest::mouseClick(button(w, "bntCalAnaly"), Qt::LeftButton);
        const QStringList expected = {m_file + QStringLiteral(": 计算分析"), QStringLiteral("工程名称 : 桥梁"),
                                      QStringLiteral("孔号 : A7"), QStringLiteral("平均孔径(mm) = 未计算"),
                                      AnaCalc::VelocityText(w.m_HoleFile.m_fMudVelocity, false), QStringLiteral("1"),
                                      QStringLiteral("1")};
        // The expected velocity text above comes from VelocityText itself; comparing it with a
        // spelled-out text keeps that check from agreeing with its own error.
        QCOMPARE(expected[4], QStringLiteral("泥浆速度：%1 km/s").arg(double(w.m_HoleFile.m_fMudVelocity)));
        QCOMPARE(seen, expected);
        for (const char *name : kLocked)
            QVERIFY2(button(w, name)->isEnabled(), name);
        QCOMPARE(gAnaParam.m_bAnalysed, 0);
    }

    // Every press of 应用 or 确定 applies the method once; 关闭 keeps what 应用 did.
    void pressesApplyOnce_data()
    {
        QTest::addColumn<QStringList>("steps");
        // shift is the total number of samples by which every wall index must have moved once the
        // dialog is closed.
        QTest::addColumn<int>("shift");
        QTest::addColumn<bool>("analysed");
        QTest::newRow("out, 确定") << QStringList{"big", "ok"} << 1 << true;
        // Two presses of apply and one of ok move the line out by one sample each: 1 + 1 + 1 = 3.
        QTest::newRow("out, 应用 twice, 确定") << QStringList{"big", "apply", "apply", "ok"} << 3 << true;
        QTest::newRow("out, 应用, 关闭") << QStringList{"big", "apply", "cancel"} << 1 << true;
        QTest::newRow("unchanged, 确定") << QStringList{"analy", "ok"} << 0 << true;
        QTest::newRow("out, 关闭 only") << QStringList{"big", "cancel"} << 0 << false;
    }
    void pressesApplyOnce()
    {
        QFETCH(QStringList, steps);
        QFETCH(int, shift);
        QFETCH(bool, analysed);
        Widget w;
        QCOMPARE(w.OpenDataFile(m_file), 1);
        CHoleDataFile &f = w.m_HoleFile;
        // The lines are copied first because the calculation moves them in place.
        std::vector<std::vector<qint32>> before;
        for (const CChannelPane &p : f.m_pPanes)
            before.push_back(p.m_pWallIndex);
        QString shownMean;
        DialogRunner::ScopedScript script([&](QDialog *d) {
            const int r = play(d, steps);
            // The label is read inside the script, after the steps, while the dialog is sure to
            // exist.
            shownMean = labelText(d, "lb_DetectDavermm");
            return r;
        });
        QTest::mouseClick(button(w, "bntCalAnaly"), Qt::LeftButton);
        QCOMPARE(f.m_nAnalysed, analysed ? 1 : 0);
        // The global flag survives from the row before, so the row that only closes the dialog
        // also needs the opening of a file to have cleared it.
        QCOMPARE(gAnaParam.m_bAnalysed, analysed ? 1 : 0);
        for (size_t i = 0; i < f.m_pPanes.size(); ++i) {
            const CChannelPane &p = f.m_pPanes[i];
            for (int t = 0; t < f.m_nTraceCount; ++t) {
                // The line stops at the last image sample. With 512 image samples an index of 510
                // and a shift of 3 gives min(513, 511) = 511, the same as three single steps that
                // each stop there.
                const int want = std::min(before[i][size_t(t)] + shift, p.m_nSampleImage - 1);
                QCOMPARE(p.m_pWallIndex[size_t(t)], want);
                // The wall time has to follow the moved index, or the figures would belong to the
                // old line. It is the index times the sample interval, plus the delay, less the
                // zero time.
                if (analysed)
                    QCOMPARE(p.m_pWallTime[size_t(t)], float(want) * p.m_fInterval + p.m_fDelay - p.m_fZeroTime);
            }
        }
        if (analysed) {
            QCOMPARE(shownMean, QStringLiteral("平均孔径 = %1 (mm)").arg(double(f.m_fDiaMean), 0, 'f', 1));
            QCOMPARE(gAnaParam.m_fDiaMean, f.m_fDiaMean);
            // Rules out that the comparisons above passed on two zeros.
            QVERIFY(f.m_fDiaMean > 0.0f);
        }
        for (const char *name : kLocked)
            QVERIFY2(button(w, name)->isEnabled(), name);
    }

    // The choices stay for the next dialog; a stepped velocity counts only after 应用 or 确定.
    void choicesCarryOver()
    {
        Widget w;
        QCOMPARE(w.OpenDataFile(m_file), 1);
        const float v0 = w.m_HoleFile.m_fMudVelocity;
        // Starts from the unchanged method (3), so that a smooth choice (0) leaking out of the
        // cancelled dialog would show.
        gAnaParam.m_nKBXMethod = 3;
        {
            // The same steps are played twice, ending first with cancel and then with ok, so the
            // last press alone accounts for the different outcome.
            DialogRunner::ScopedScript script([&](QDialog *d) { return play(d, {"smooth", "xx", "vel+", "cancel"}); });
            QTest::mouseClick(button(w, "bntCalAnaly"), Qt::LeftButton);
        }
        QCOMPARE(gAnaParam.m_nKBXMethod, 3);
        QCOMPARE(w.m_HoleFile.m_fMudVelocity, v0);
        {
            DialogRunner::ScopedScript script([&](QDialog *d) { return play(d, {"smooth", "xx", "vel+", "ok"}); });
            QTest::mouseClick(button(w, "bntCalAnaly"), Qt::LeftButton);
        }
        QCOMPARE(gAnaParam.m_nKBXMethod, 0);
        QCOMPARE(gAnaParam.m_nChannelPair, 1);
        // One press is one step up: 1.5 becomes 1.51 km/s.
        QCOMPARE(w.m_HoleFile.m_fMudVelocity, AnaCalc::StepVelocity(v0, 1));
        // The velocity must reach the panes as well as the file; the last of the four stands for
        // them.
        QCOMPARE(w.m_HoleFile.m_pPanes[3].m_fVelocity, AnaCalc::StepVelocity(v0, 1));
        // The x-x' pair alone gives no offset across Y, so the centre stays at zero there.
        QCOMPARE(w.m_HoleFile.m_pCentreY[5], 0.0f);
        // Another file: the velocity is the file's again, the choices stay.
        QCOMPARE(w.OpenDataFile(m_file), 1);
        QStringList seen;
        DialogRunner::ScopedScript look([&](QDialog *d) {
            seen << QString::number(d->findChild<QRadioButton *>("rB_KBX_Smooth")->isChecked())
                 << QString::number(d->findChild<QRadioButton *>("rB_XX1")->isChecked()) << labelText(d, "labelMudVel");
            return 0;
        });
        QTest::mouseClick(button(w, "bntCalAnaly"), Qt::LeftButton);
        // The outer parentheses keep the macro from splitting the braced list at its commas.
        QCOMPARE(seen, (QStringList{"1", "1", AnaCalc::VelocityText(v0, false)}));
        // Puts the method and the pair back for the tests that follow.
        gAnaParam.m_nKBXMethod = 3;
        gAnaParam.m_nChannelPair = 0;
    }

    // A run with only Y and Y' in use, calculated with both pairs chosen: the dialog names the pair
    // the figures came from and the sections missing for the choice, and the choice stays as made.
    void pairOfTheFigures()
    {
        // With the first two sections out of use the file holds two panes, Y at index 0 and Y' at
        // index 1.
        const QString file = SavedRun::save(m_dir.filePath(QStringLiteral("y")), QStringLiteral("Y3"), 80, 512,
                                            {false, false, true, true});
        QVERIFY(!file.isEmpty());
        // On the small screen the instrument's marker folder gives the dialog its small form.
        const QString marker = m_dir.filePath(QStringLiteral("8.4"));
        const bool small = QGuiApplication::primaryScreen()->geometry().height() < 768;
        QVERIFY(!small || QDir().mkpath(marker));
        // A failed check returns from the test at once; the guard removes the marker on that way
        // out too, so no later dialog takes the small form from it.
        const auto unmark = qScopeGuard([&] { QDir(marker).removeRecursively(); });
        Widget w;
        QCOMPARE(w.OpenDataFile(file), 1);
        gAnaParam.m_nChannelPair = 0;
        QStringList seen;
        DialogRunner::ScopedScript script([&](QDialog *d) {
            auto *pair = d->findChild<QLabel *>(QStringLiteral("lb_CalPair"));
            // The dialog is not shown yet at this point, so isVisible() would be false for any
            // label; isVisibleTo() tells whether it would appear with the dialog.
            seen << QString::number(pair->isVisibleTo(d));
            const int r = play(d, {"both", "apply"});
            seen << QString::number(pair->isVisibleTo(d)) << pair->text() << labelText(d, "lb_DetectDavermm")
                 << QString::number(d->findChild<QRadioButton *>("rB_XX1YY1")->isChecked());
            // The extra line leaves the button row on the dialog on either screen.
            d->show();
            // The pair line has just appeared, so the layout is brought up to date before
            // positions are measured; otherwise the old geometry could be checked.
            d->layout()->activate();
            for (const char *name : {"bntOk", "pB_VelSmall", "lb_DetectKn"}) {
                const auto *b = d->findChild<QWidget *>(QLatin1String(name));
                // The widget's rectangle is taken in dialog coordinates. One that sticks out of
                // the dialog, or is squeezed below its minimum height, adds its name and so fails
                // the comparison of the list.
                const QRect at(b->mapTo(d, QPoint(0, 0)), b->size());
                if (!d->rect().contains(at) || b->height() < b->minimumSizeHint().height())
                    seen << QLatin1String(name);
            }
            d->grab().save(outPath(QStringLiteral("calc-dialog-pair-%1.png").arg(m_screen)));
            return r;
        });
        QTest::mouseClick(button(w, "bntCalAnaly"), Qt::LeftButton);
        const CHoleDataFile &f = w.m_HoleFile;
        QCOMPARE(f.m_nAnalysed, 1);
        // The figures are the width across Y and Y'.
        QCOMPARE(f.m_pDiameter[3], float(0.5f * f.m_pPanes[0].m_pWallTime[3]) * f.m_fMudVelocity
                                       + float(0.5f * f.m_pPanes[1].m_pWallTime[3]) * f.m_fMudVelocity);
        // The pair line is hidden before the calculation (0) and visible after it (1); the final 1
        // is the button for both pairs, still checked.
        QCOMPARE(seen, (QStringList{"0", "1", QStringLiteral("计算通道 = y-y'（缺少 X X'）"),
                                    QStringLiteral("平均孔径 = %1 (mm)").arg(double(f.m_fDiaMean), 0, 'f', 1), "1"}));
        QCOMPARE(gAnaParam.m_nChannelPair, 0);
    }
};

// The tests create real widgets, so they need the full application object and not the one without
// a GUI.
QTEST_MAIN(TstAnaCalcDlg)
#include "tst_anacalc_dlg.moc"
