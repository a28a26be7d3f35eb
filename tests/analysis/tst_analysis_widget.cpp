// The analysis window offscreen at the test's screen size: a file saved by the acquisition side's
// writer opened and painted, a corrupt file refused with the previous one kept, processing buttons,
// and the wall line re-traced by a press in a pane's picture.
#include "AnaTestUtil.h"
#include "datafiles/RunFixture.h"

#include "analysis/AnaParam.h"
#include "analysis/Widget.h"
#include "core/AppPaths.h"
#include "core/CtrlInfo.h"
#include "datafiles/PileFileWriter.h"
#include "ui_common/DialogRunner.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

namespace {
QString outPath(const QString &name)
{
    const QString dir = qEnvironmentVariable("PILE_TEST_OUTPUT", QDir::tempPath()) + QStringLiteral("/analysis");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name;
}
} // namespace

class TstAnalysisWidget : public QObject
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
        AppPaths::setProgramDir(m_dir.path());
        const QSize s = QGuiApplication::primaryScreen()->geometry().size();
        m_screen = QStringLiteral("%1x%2").arg(s.width()).arg(s.height());
        // A run of four sections saved by the acquisition side's own writer.
        CCtrlInfo info;
        info.m_iSampleDown = 0;
        info.m_strProject = QStringLiteral("桥梁");
        info.m_strHoleName = QStringLiteral("A7");
        info.m_fPipeDepth = 12.0f;
        info.m_iHoleDiameter = 1200;
        info.m_iStep = 100;
        info.m_fInterval = 2.0f;
        RunFixture::makeRun(info, {true, true, true, true}, 80, 512);
        QVERIFY(PileFile::Save(info, m_dir.filePath(QStringLiteral("A7")), true, nullptr, false, 0));
        RunFixture::clearLists();
        m_file = m_dir.filePath(QStringLiteral("A7.LMO"));
    }

    void openAndPaint()
    {
        Widget w;
        w.show();
        const QImage empty = w.grab().toImage();
        const CAnaParam &a = gAnaParam;
        QCOMPARE(empty.pixelColor(a.nPixLeft + 40, a.nPixTop + 40), QColor(148, 201, 226));
        QVERIFY(button(w, "bntDatProc") && !button(w, "bntDatProc")->isEnabled());

        QCOMPARE(w.OpenDataFile(m_file), 1);
        QCOMPARE(w.m_HoleFile.m_nPaneCount, 4);
        QVERIFY(button(w, "pushButtonOpenDataFile")->isHidden());
        QVERIFY(!button(w, "pushButtonSaveDataFile")->isHidden());
        QVERIFY(button(w, "bntDatProc")->isEnabled());
        const CChannelPane &x = w.m_HoleFile.m_pPanes[0];
        QCOMPARE(x.m_rcProf.left, a.nPixLeft + 1);
        QVERIFY(x.m_bShow && x.m_bShowWave && x.m_bShowProfile && x.m_bProfileImage);
        const QImage img = w.grab().toImage();
        img.save(outPath(QStringLiteral("window-%1.png").arg(m_screen)));
        // The gap band, and each pane's picture where its place says.
        QCOMPARE(img.pixelColor(a.nPixLeft + 5, a.nPixHeightScreen - a.nPixBottom - a.nPixHeightGap + 5), QColor(35, 146, 248));
        for (const CChannelPane &p : w.m_HoleFile.m_pPanes) {
            QVERIFY(p.m_pImage && !p.m_pImage->isNull());
            const int px = p.m_rcImage.left + p.m_rcImage.width / 2, py = p.m_rcImage.top + p.m_rcImage.height / 2;
            if (gAnaParam.m_bKBX_Line)
                continue;  // the wall line may cross the probe
            QCOMPARE(img.pixelColor(px, py), p.m_pImage->pixelColor(px - p.m_rcImage.left, py - p.m_rcImage.top));
        }
        QVERIFY(img != empty);
    }

    // A corrupt file: the reader's message, and the window keeps the file it had.
    void corruptFileKeepsThePrevious()
    {
        Widget w;
        QCOMPARE(w.OpenDataFile(m_file), 1);
        const QString bad = m_dir.filePath(QStringLiteral("BAD.LMO"));
        QVERIFY(writeFile(bad, readFile(m_file).left(2000)));
        QStringList texts;
        DialogRunner::ScopedScript script([&](QDialog *d) {
            for (QLabel *l : d->findChildren<QLabel *>())
                texts << l->text();
            return 1;
        });
        QCOMPARE(w.OpenDataFile(bad), 1);
        QVERIFY(texts.join(' ').contains(QStringLiteral("文件格式错误！")));
        QCOMPARE(w.m_HoleFile.m_strHoleNo, QStringLiteral("A7"));
        QCOMPARE(w.m_HoleFile.m_nTraceCount, 80);
        QVERIFY(button(w, "bntDatProc")->isEnabled());
        QVERIFY(button(w, "bntQuit")->isEnabled());
    }

    void processingButtons()
    {
        Widget w;
        QCOMPARE(w.OpenDataFile(m_file), 1);
        const std::vector<float> loaded = w.m_HoleFile.m_pPanes[1].m_pWave;
        button(w, "bntDatProc")->click();
        QVERIFY(w.m_HoleFile.m_pPanes[1].m_pWave != loaded);
        button(w, "bntOrgData")->click();
        QCOMPARE(w.m_HoleFile.m_pPanes[1].m_pWave, loaded);
        const float gain = w.m_HoleFile.m_pPanes[2].m_fGain;
        button(w, "bntAmpBig")->click();
        QCOMPARE(w.m_HoleFile.m_pPanes[2].m_fGain, gain * 1.2f);
    }

    // A press in a pane's picture with automatic or local tracing on re-traces that pane's wall
    // from the pressed trace and sample, as the pane's own operation does.
    void tracingByPress_data()
    {
        QTest::addColumn<bool>("local");
        QTest::newRow("automatic") << false;
        QTest::newRow("local") << true;
    }
    void tracingByPress()
    {
        QFETCH(bool, local);
        Widget w;
        w.show();
        QCOMPARE(w.OpenDataFile(m_file), 1);
        CHoleDataFile &f = w.m_HoleFile;
        CChannelPane &xp = f.m_pPanes[1];
        // The 30th trace and the column of 300 mm in X'.
        const int trace = 30;
        const int y = xp.m_rcProf.top + int((f.m_pPanes[0].m_pDepth[trace] - 0.0f) / f.m_fHoleDepth *
                                            float(xp.m_rcProf.bottom - xp.m_rcProf.top)) + 1;
        const int x = xp.m_rcProf.left + int(300.0f / float(f.m_nHoleDiameter) * float(xp.m_rcProf.width));
        const int sample = Widget::PickSample(xp, x, f.m_fMudVelocity, f.m_nHoleDiameter);
        QVERIFY(sample > xp.m_nMinIndex);
        // The expected line from a copy of the pane, traced directly.
        CChannelPane copy;
        copy.m_nDepth = xp.m_nDepth;
        copy.m_nSamples = xp.m_nSamples;
        copy.m_nValues = xp.m_nValues;
        copy.AllocArrays();
        copy.m_pWave = xp.m_pWave;
        copy.m_pWallIndex = xp.m_pWallIndex;
        copy.m_pTraceLine = xp.m_pWallIndex;
        copy.m_pDepth = xp.m_pDepth;
        copy.m_nMinIndex = xp.m_nMinIndex;
        copy.m_nSampleImage = xp.m_nSampleImage;
        copy.m_fInterval = xp.m_fInterval;
        QAbstractButton *mode = button(w, local ? "bntAILocalTracing" : "bntAITracing");
        mode->click();
        QCOMPARE(mode->text(), QStringLiteral("结束\n追踪"));
        QVERIFY(!button(w, "bntDatProc")->isEnabled());
        QTest::mousePress(&w, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
        QTest::mouseRelease(&w, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
        const int picked = f.m_nCurTrace;
        QVERIFY(std::abs(picked - trace) <= 1);
        if (local)
            copy.TraceWallLocal(picked, sample);
        else
            copy.SetWallPoint(picked, sample);
        QCOMPARE(xp.m_pWallIndex, copy.m_pWallIndex);
        QVERIFY(f.m_pPanes[0].m_pWallIndex != copy.m_pWallIndex || local);
        w.grab().toImage().save(outPath(QStringLiteral("window-traced-%1-%2.png").arg(local).arg(m_screen)));
        // A new opening ends the mode and gives the button its text back.
        QCOMPARE(w.OpenDataFile(m_file), 1);
        QCOMPARE(gAnaParam.m_nAutoTracing + gAnaParam.m_nLocalTracing, 0);
        QCOMPARE(mode->text(), local ? QStringLiteral("3局部\n追踪") : QStringLiteral("2自动\n追踪"));
    }
};

QTEST_MAIN(TstAnalysisWidget)
#include "tst_analysis_widget.moc"
