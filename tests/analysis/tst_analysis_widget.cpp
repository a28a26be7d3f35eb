// The analysis window offscreen at the test's screen size: a file saved by the acquisition side's
// writer opened and painted, a corrupt file refused with the previous one kept, processing buttons,
// the wall line re-traced by a press in a pane's picture and by strokes, the clear button, the
// wave-view cursor, the information box, the cross cursor, side tabs and hole-centre lines, and the
// open button's file dialog with the corner-box gesture.
#include "AnaTestUtil.h"
#include "PaneFixture.h"
#include "SavedRunFixture.h"

#include "analysis/AnaMode.h"
#include "analysis/AnaParam.h"
#include "analysis/AnaPointer.h"
#include "analysis/ui/Widget.h"
#include "core/AppPaths.h"
#include "core/CtrlInfo.h"
#include "datafiles/PileFileWriter.h"
#include "ui_common/DialogRunner.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

namespace {
QString outPath(const QString &name)
{
    const QString dir = qEnvironmentVariable("PILE_TEST_OUTPUT", QDir::tempPath()) + QStringLiteral("/analysis");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name;
}

// A finger stroke: press at the first point, drag through the others, release at the last.
void stroke(QWidget &w, const QList<QPoint> &points)
{
    QTest::mousePress(&w, Qt::LeftButton, Qt::NoModifier, points.first());
    for (const QPoint &p : points.mid(1)) {
        QMouseEvent move(QEvent::MouseMove, p, w.mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&w, &move);
    }
    QTest::mouseRelease(&w, Qt::LeftButton, Qt::NoModifier, points.last());
}

// Row of trace t in a colour-image profile (the depth of the row just below it).
int rowOfTrace(const Widget &w, int t)
{
    const CHoleDataFile &f = w.m_HoleFile;
    const PaneRect &r = f.m_pPanes[0].m_rcProf;
    return r.top + int(std::ceil((f.m_pPanes[0].m_pDepth[size_t(t)] + 0.3f * f.m_fMoveStep / 1000.0f)
                                 / f.m_fHoleDepth * float(r.height)));
}

bool isRed(const QColor &c) { return c.red() > 200 && c.green() < 60 && c.blue() < 60; }

// The window painted onto black, from its kept pictures or (keep false) drawn whole.
QImage renderKeeping(Widget &w, bool keep)
{
    w.m_bKeepLayers = keep;
    QImage img(w.size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::black);
    w.render(&img);
    w.m_bKeepLayers = true;
    return img;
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
        m_screen = SavedRun::screenName();
        // A run of four sections saved by the acquisition side's own writer.
        m_file = SavedRun::save(m_dir.path(), QStringLiteral("A7"));
        QVERIFY(!m_file.isEmpty());
    }

    void openAndPaint()
    {
        Widget w;
        w.show();
        const QImage empty = w.grab().toImage();
        const CAnaParam &a = gAnaParam;
        QCOMPARE(empty.pixelColor(a.nPixLeft + 40, a.nPixTop + 40), QColor(148, 201, 226));
        QVERIFY(button(w, "bntDatProc") && !button(w, "bntDatProc")->isEnabled());

        QCOMPARE(w.size(), QGuiApplication::primaryScreen()->geometry().size());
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
        // The names a save writes under are still the loaded file's.
        QCOMPARE(w.m_HoleFile.m_strFileName, QStringLiteral("A7.LMO"));
        QCOMPARE(w.m_strBaseName, QStringLiteral("A7"));
    }

    void processingButtons()
    {
        Widget w;
        QCOMPARE(w.OpenDataFile(m_file), 1);
        const std::vector<float> loaded = PaneFixture::values(w.m_HoleFile.m_pPanes[1]);
        QVERIFY(!loaded.empty());
        button(w, "bntDatProc")->click();
        QVERIFY(PaneFixture::values(w.m_HoleFile.m_pPanes[1]) != loaded);
        button(w, "bntOrgData")->click();
        QCOMPARE(PaneFixture::values(w.m_HoleFile.m_pPanes[1]), loaded);
        const float gain = w.m_HoleFile.m_pPanes[2].m_fGain;
        button(w, "bntAmpBig")->click();
        QCOMPARE(w.m_HoleFile.m_pPanes[2].m_fGain, gain * 1.2f);
    }

    // "原始数据" after a step reads the traces as loaded again: with the file gone the operator is
    // told once, the panes keep what they show and the commands come back; with the file back it
    // brings the traces as loaded.
    void restoreWithTheFileGone()
    {
        const QString copy = m_dir.filePath(QStringLiteral("GONE.LMO"));
        const QByteArray bytes = readFile(m_file);
        QVERIFY(writeFile(copy, bytes));
        Widget w;
        QCOMPARE(w.OpenDataFile(copy), 1);
        const std::vector<float> loaded = PaneFixture::values(w.m_HoleFile.m_pPanes[0]);
        button(w, "bntDatProc")->click();
        const std::vector<float> processed = PaneFixture::values(w.m_HoleFile.m_pPanes[0]);
        QVERIFY(processed != loaded);
        QVERIFY(QFile::remove(copy));
        QStringList texts;
        DialogRunner::ScopedScript script([&](QDialog *d) {
            for (QLabel *l : d->findChildren<QLabel *>())
                texts << l->text();
            return 1;
        });
        button(w, "bntOrgData")->click();
        QCOMPARE(texts.filter(QStringLiteral("不能打开数据文件：GONE.LMO")).size(), 1);
        for (const CChannelPane &p : w.m_HoleFile.m_pPanes)
            QVERIFY(p.WaveMade());
        QCOMPARE(PaneFixture::values(w.m_HoleFile.m_pPanes[0]), processed);
        QVERIFY(button(w, "bntOrgData")->isEnabled());
        QVERIFY(button(w, "bntCurData")->isEnabled());
        QVERIFY(writeFile(copy, bytes));
        texts.clear();
        button(w, "bntOrgData")->click();
        QVERIFY(texts.isEmpty());
        QCOMPARE(PaneFixture::values(w.m_HoleFile.m_pPanes[0]), loaded);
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
        copy.m_pOrgWave = xp.m_pOrgWave;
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

    // Paging of the wiggle rows: a page is the rows that fit less five, the last page may end
    // short; nothing moves with the waves alone. Step 1 leaves the paging locked until another
    // command ends; a gain command unlocks it.
    void pagingAndLocks()
    {
        Widget w;
        w.show();
        QCOMPARE(w.OpenDataFile(m_file), 1);
        QCOMPARE(w.m_HoleFile.m_nTraceCount, 80);
        // Profile row 379 pixels at 1024x768 (25 rows: pages of 20), 286 at 800x600 (19: 14).
        const QList<int> down = m_screen == QLatin1String("800x600") ? QList<int>{14, 28, 42, 56, 66, 66}
                                                                      : QList<int>{20, 40, 60, 60};
        QList<int> seen;
        for (int i = 0; i < down.size(); ++i) {
            button(w, "bntWaveDown")->click();
            seen << w.m_nFirstTrace;
        }
        QCOMPARE(seen, down);
        button(w, "bntWaveUp")->click();
        QCOMPARE(w.m_nFirstTrace, down.last() - (down.at(1) - down.at(0)));
        for (int i = 0; i < 10; ++i)
            button(w, "bntWaveUp")->click();
        QCOMPARE(w.m_nFirstTrace, 0);
        gAnaParam.m_nShowMode = 1;
        button(w, "bntWaveDown")->click();
        QCOMPARE(w.m_nFirstTrace, 0);
        gAnaParam.m_nShowMode = 0;

        button(w, "bntDatProc")->click();
        QVERIFY(!button(w, "bntWaveUp")->isEnabled() && !button(w, "bntWaveDown")->isEnabled());
        for (const char *name : {"bntDatProc", "bntCutMudNoise", "bntAmpBig", "bntClear", "bntQuit", "pushButtonSaveDataFile"})
            QVERIFY2(button(w, name)->isEnabled(), name);
        button(w, "bntAmpBig")->click();
        QVERIFY(button(w, "bntWaveUp")->isEnabled() && button(w, "bntWaveDown")->isEnabled());
        // Without a file the commands change nothing.
        Widget empty;
        const float gain = empty.m_HoleFile.m_fDisplayGain;
        QMetaObject::invokeMethod(&empty, "on_bntAmpBig_clicked");
        QCOMPARE(empty.m_HoleFile.m_fDisplayGain, gain);
    }

    // With the English translation installed the strip, the status text and the side tab read in
    // English; the tracing modes' own texts have no English and stay.
    void englishTexts()
    {
        QTranslator english;
        QVERIFY(english.load(QStringLiteral(":/Language/English.qm")));
        QVERIFY(QCoreApplication::installTranslator(&english));
        {
            Widget w;
            w.show();
            QCOMPARE(w.windowTitle(), QStringLiteral("Analyze"));
            QCOMPARE(w.m_strInfo, QStringLiteral("Analyzing..."));
            const QList<QPair<const char *, const char *>> rows = {
                {"pushButtonOpenDataFile", "Open"}, {"bntClear", "Clc"}, {"bntDatProc", "1Back\nCut"},
                {"bntAITracing", "2AI\nTrace"}, {"bntAILocalTracing", "3Loc\nTrace"}, {"bntManTracing", "4Man\nTrace"},
                {"bntCutMudNoise", "5NS"}, {"bntCalAnaly", "6Cal\nAnaly"}, {"bntMapMode", "Mode"}, {"bntOrgData", "oDat"},
                {"bntCurData", "pDat"}, {"bntAmpBig", "Amp+"}, {"bntWaveUp", "Up"}, {"bntAmpSmall", "Amp-"},
                {"bntWaveDown", "Down"}, {"pushButtonSaveDataFile", "Save"}, {"bntQuit", "Quit"}};
            for (const auto &r : rows)
                QCOMPARE(button(w, r.first)->text(), QString::fromUtf8(r.second));
            // The longer captions do not widen the window beyond the screen.
            QCOMPARE(w.size(), QGuiApplication::primaryScreen()->geometry().size());
            QCOMPARE(w.OpenDataFile(m_file), 1);
            button(w, "bntAITracing")->click();
            QCOMPARE(button(w, "bntAITracing")->text(), QStringLiteral("End\nTrace"));
            button(w, "bntAITracing")->click();
            QCOMPARE(button(w, "bntAITracing")->text(), QStringLiteral("2AI\nTrace"));
            QCOMPARE(w.OpenDataFile(m_dir.filePath(QStringLiteral("A7.Lmo"))), 1);   // mixed case: refused, A7 kept
            w.grab().toImage().save(outPath(QStringLiteral("window-english-%1.png").arg(m_screen)));
        }
        {
            Widget empty;
            QCOMPARE(empty.OpenDataFile(m_dir.filePath(QStringLiteral("A7.Lmo"))), 0);
            QCOMPARE(empty.m_strInfo, QStringLiteral("File format error!A7.Lmo"));
        }
        QCoreApplication::removeTranslator(&english);
    }

    // Manual tracing: strokes drawn while the mode is on are painted, and ending the mode applies
    // them to the wall line (a segment sets the traces it spans, a single point its trace).
    void manualTracingByStrokes()
    {
        Widget w;
        w.show();
        QCOMPARE(w.OpenDataFile(m_file), 1);
        CHoleDataFile &f = w.m_HoleFile;
        QAbstractButton *man = button(w, "bntManTracing");
        // Strokes drawn before the mode are dropped when it starts.
        stroke(w, {{100, 400}, {110, 420}});
        QCOMPARE(w.m_nStrokes, 1);
        man->click();
        QCOMPARE(man->text(), QStringLiteral("结束\n追踪"));
        QCOMPARE(w.m_nStrokes, 0);
        QVERIFY(w.m_listPoints.isEmpty());
        QVERIFY(!button(w, "bntAITracing")->isEnabled() && !button(w, "bntAILocalTracing")->isEnabled());
        QVERIFY(!button(w, "bntDatProc")->isEnabled() && button(w, "bntClear")->isEnabled());

        CChannelPane &xp = f.m_pPanes[1];
        CChannelPane &y = f.m_pPanes[2];
        const std::vector<qint32> beforeX = f.m_pPanes[0].m_pWallIndex, beforeXp = xp.m_pWallIndex,
                                  beforeY = y.m_pWallIndex;
        const QImage unstroked = w.grab().toImage();
        // A vertical stroke in X' at 250 mm from trace 20 to trace 40, and a tap in Y at trace 60.
        const int xs = xp.m_rcProf.left + int(250.0f / float(f.m_nHoleDiameter) * float(xp.m_rcProf.width));
        QList<QPoint> line;
        for (int row = rowOfTrace(w, 20); row < rowOfTrace(w, 40); row += 3)
            line << QPoint(xs, row);
        line << QPoint(xs, rowOfTrace(w, 40));
        stroke(w, line);
        const int xt = y.m_rcProf.left + y.m_rcProf.width / 3;
        const QPoint tap(xt, rowOfTrace(w, 60));
        stroke(w, {tap});
        QCOMPARE(w.m_nStrokes, 2);
        QCOMPARE(w.m_listStrokeLen, QList<int>({int(line.size()), 1}));
        const QImage stroked = w.grab().toImage();
        stroked.save(outPath(QStringLiteral("window-strokes-%1.png").arg(m_screen)));
        QVERIFY(isRed(stroked.pixelColor(line[2])) && !isRed(unstroked.pixelColor(line[2])));
        QVERIFY(isRed(stroked.pixelColor(tap)));

        man->click();
        QCOMPARE(man->text(), QStringLiteral("4手动\n追踪"));
        QCOMPARE(gAnaParam.m_nManTracing, 0);
        QVERIFY(w.m_listPoints.isEmpty() && w.m_listStrokeLen.isEmpty() && w.m_nStrokes == 0);
        QVERIFY(button(w, "bntAITracing")->isEnabled() && button(w, "bntDatProc")->isEnabled());
        const int s = AnaPointer::ColumnSample(xp, xs, f.m_fMudVelocity, f.m_nHoleDiameter, true);
        QVERIFY(s > xp.m_nMinIndex);
        // The traces between the depths of the stroke's ends.
        const PaneRect &r = xp.m_rcProf;
        const float dFirst = float(line.first().y() - r.top) / float(r.height) * f.m_fHoleDepth;
        const float dLast = float(line.last().y() - r.top) / float(r.height) * f.m_fHoleDepth;
        int changed = 0;
        for (int t = 0; t < f.m_nTraceCount; ++t) {
            const float e = xp.m_pDepth[size_t(t)];
            const bool inside = e >= dFirst && e <= dLast;
            changed += inside;
            QCOMPARE(xp.m_pWallIndex[size_t(t)], inside ? s : beforeXp[size_t(t)]);
            QCOMPARE(xp.m_pWallTime[size_t(t)], float(xp.m_pWallIndex[size_t(t)]) * xp.m_fInterval + xp.m_fDelay - xp.m_fZeroTime);
        }
        QVERIFY2(changed >= 19 && changed <= 21, qPrintable(QString::number(changed)));
        std::vector<qint32> expectedY = beforeY;
        expectedY[60] = AnaPointer::ColumnSample(y, xt, f.m_fMudVelocity, f.m_nHoleDiameter, true);
        QCOMPARE(y.m_pWallIndex, expectedY);
        QCOMPARE(f.m_pPanes[0].m_pWallIndex, beforeX);
        const QImage traced = w.grab().toImage();
        traced.save(outPath(QStringLiteral("window-manual-%1.png").arg(m_screen)));
        QVERIFY(!isRed(traced.pixelColor(line[2])));
    }

    // Clear: a click removes the last stroke, a press held over half a second every stroke.
    void clearButton()
    {
        Widget w;
        w.show();
        QCOMPARE(w.OpenDataFile(m_file), 1);
        const CChannelPane &p = w.m_HoleFile.m_pPanes[2];
        const int x = p.m_rcProf.left + 20, y = p.m_rcProf.top + 20;
        stroke(w, {{x, y}, {x + 5, y + 5}});
        stroke(w, {{x, y + 40}});
        stroke(w, {{x, y + 80}, {x + 3, y + 83}, {x + 6, y + 86}});
        QCOMPARE(w.m_nStrokes, 3);
        QAbstractButton *clear = button(w, "bntClear");
        QTest::mouseClick(clear, Qt::LeftButton);
        QCOMPARE(w.m_nStrokes, 2);
        QCOMPARE(w.m_listStrokeLen, QList<int>({2, 1}));
        QCOMPARE(w.m_listPoints, QList<QPoint>({{x, y}, {x + 5, y + 5}, {x, y + 40}}));
        QTest::mousePress(clear, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(w.m_listPoints.isEmpty(), 30000);
        QTest::mouseRelease(clear, Qt::LeftButton);
        QCOMPARE(w.m_nStrokes, 0);
        QVERIFY(w.m_listStrokeLen.isEmpty());
        // With nothing left a click does nothing.
        QTest::mouseClick(clear, Qt::LeftButton);
        QCOMPARE(w.m_nStrokes, 0);
    }

    // The wave-view cursor: a press in a wave view shows that pane's read-out at the sample under
    // the finger, a drag follows it into other views and leaves it in X outside them, a release
    // ends it. The lowest 40 rows of a wave view start a stroke instead.
    void waveViewCursor()
    {
        Widget w;
        w.show();
        QCOMPARE(w.OpenDataFile(m_file), 1);
        const CHoleDataFile &f = w.m_HoleFile;
        const CChannelPane &xp = f.m_pPanes[1], &y = f.m_pPanes[2];
        const QImage plain = w.grab().toImage();
        const QPoint in(xp.m_rcWave.left + xp.m_rcWave.width / 4, xp.m_rcWave.top + 20);
        QTest::mousePress(&w, Qt::LeftButton, Qt::NoModifier, in);
        QCOMPARE(gAnaParam.m_nDragPane, 2);
        QCOMPARE(gAnaParam.m_nDragSample, AnaPointer::WaveSample(xp, in.x()));
        QCOMPARE(w.m_nStrokes, 0);
        QVERIFY(w.grab().toImage() != plain);
        const QPoint inY(y.m_rcWave.left + 10, y.m_rcWave.top + 30);
        QMouseEvent move(QEvent::MouseMove, inY, w.mapToGlobal(inY), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&w, &move);
        QCOMPARE(gAnaParam.m_nDragPane, 3);
        const int sampleY = AnaPointer::WaveSample(y, inY.x());
        QCOMPARE(gAnaParam.m_nDragSample, sampleY);
        const QPoint out(y.m_rcProf.left + 10, y.m_rcProf.top + 50);
        QMouseEvent away(QEvent::MouseMove, out, w.mapToGlobal(out), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&w, &away);
        QCOMPARE(gAnaParam.m_nDragPane, 1);
        QCOMPARE(gAnaParam.m_nDragSample, sampleY);
        QTest::mouseRelease(&w, Qt::LeftButton, Qt::NoModifier, out);
        QCOMPARE(gAnaParam.m_nDragPane, 0);
        QCOMPARE(w.m_nWavePane, 0);
        QCOMPARE(w.m_nStrokes, 0);
        // The lowest 40 rows.
        stroke(w, {QPoint(in.x(), xp.m_rcWave.top + xp.m_rcWave.height - 40)});
        QCOMPARE(gAnaParam.m_nDragPane, 0);
        QCOMPARE(w.m_nStrokes, 1);
    }

    // The information box: a press on the strip's last row shows it for five ticks; one row lower
    // starts a stroke.
    void informationBox()
    {
        Widget w;
        w.show();
        QCOMPARE(w.OpenDataFile(m_file), 1);
        const CAnaParam &a = gAnaParam;
        const QPoint inBox(a.nPixWidthScreen - a.nPixRight - a.nPixWidthProf + 3, a.nPixTop + 3);
        const QImage before = w.grab().toImage();
        QVERIFY(before.pixelColor(inBox) != QColor(236, 238, 242));
        stroke(w, {QPoint(a.nPixWidthScreen - 3, a.nPixTop + 229)});
        QCOMPARE(w.m_nStrokes, 1);
        QCOMPARE(a.m_nShowInfo, 0);
        stroke(w, {QPoint(a.nPixWidthScreen - 3, a.nPixTop + 228)});
        QCOMPARE(w.m_nStrokes, 1);
        QCOMPARE(a.m_nShowInfo, 1);
        const QImage shown = w.grab().toImage();
        shown.save(outPath(QStringLiteral("window-info-%1.png").arg(m_screen)));
        QCOMPARE(shown.pixelColor(inBox), QColor(236, 238, 242));
        for (int tick = 1; tick <= 4; ++tick) {
            QVERIFY(QMetaObject::invokeMethod(&w, "son_TimerShowJzInfo"));
            QCOMPARE(a.m_nShowInfo, 1);
        }
        QVERIFY(QMetaObject::invokeMethod(&w, "son_TimerShowJzInfo"));
        QCOMPARE(a.m_nShowInfo, 0);
        QCOMPARE(w.grab().toImage().pixelColor(inBox), before.pixelColor(inBox));

        // A window closed with the box up leaves no box on the next one.
        stroke(w, {QPoint(a.nPixWidthScreen - 3, a.nPixTop + 10)});
        QCOMPARE(a.m_nShowInfo, 1);
        QTest::mousePress(&w, Qt::LeftButton, Qt::NoModifier, QPoint(w.m_HoleFile.m_pPanes[0].m_rcWave.left + 5, a.nPixTop + 20));
        QVERIFY(a.m_nDragPane != 0);
        Widget next;
        QCOMPARE(a.m_nShowInfo, 0);
        QCOMPARE(a.m_nDragPane, 0);
    }

    // The cross cursor runs across the panes at the pressed row; after the calculation it carries
    // the depth and diameter there, and the hole-centre lines appear in the primed panes. The
    // side tabs stand in the margins.
    void crossCursorTabsAndCentreLines()
    {
        Widget w;
        w.show();
        QCOMPARE(w.OpenDataFile(m_file), 1);
        CHoleDataFile &f = w.m_HoleFile;
        const CAnaParam &a = gAnaParam;
        QCOMPARE(w.grab().toImage().pixelColor(2, a.nPixTop + 5), QColor(71, 163, 248));
        QCOMPARE(w.grab().toImage().pixelColor(a.nPixWidthScreen - 3, a.nPixTop + 5), QColor(71, 163, 248));
        const quint8 cross = gAnaParam.m_bCrossLine, centre = gAnaParam.m_bKBX_Line;
        gAnaParam.m_bCrossLine = 1;
        gAnaParam.m_bKBX_Line = 1;
        const CChannelPane &x = f.m_pPanes[0];
        const int row = rowOfTrace(w, 50);
        const int gapX = x.m_rcProf.right + 1;   // between X and X': no picture under the line
        const QImage before = w.grab().toImage();
        stroke(w, {QPoint(x.m_rcProf.left + 30, row)});
        ClearStrokesByButton(w);
        const QImage line = w.grab().toImage();
        QVERIFY(isRed(line.pixelColor(gapX, row)));
        QVERIFY(!isRed(before.pixelColor(gapX, row)));
        QVERIFY(!isRed(line.pixelColor(gapX, row + 3)));
        QCOMPARE(f.m_nCurTrace, 50);

        QCOMPARE(f.CalHoleGeometry(), 1);
        QCOMPARE(gAnaParam.m_bAnalysed, 1);
        w.repaint();
        const QImage analysed = w.grab().toImage();
        analysed.save(outPath(QStringLiteral("window-analysed-%1.png").arg(m_screen)));
        // The read-out box hangs below the row, centred over the pane area.
        const int mid = (a.nPixLeft + a.nPixWidthScreen - 1 - a.nPixRight) / 2;
        const QColor box = analysed.pixelColor(mid, row + 2);
        QVERIFY2(box.blue() > 150 && box.red() < 120, qPrintable(box.name()));
        // A hole-centre line in X' at a trace's depth.
        const CChannelPane &xp = f.m_pPanes[1];
        const int j = 30;
        const int cx = int(xp.m_rcProf.left + f.m_pCentreX[j] / float(f.m_nHoleDiameter) * float(xp.m_rcProf.width));
        const int cy = xp.m_rcProf.top + int(xp.m_pDepth[j] / f.m_fHoleDepth * float(xp.m_rcProf.height));
        QCOMPARE(analysed.pixelColor(cx, cy), QColor(128, 0, 128));
        QVERIFY(line.pixelColor(cx, cy) != QColor(128, 0, 128));
        gAnaParam.m_bCrossLine = cross;
        gAnaParam.m_bKBX_Line = centre;
    }

    // A paint copies the ground, the profile pictures and the wave views as last drawn while
    // nothing they show has changed. After every change the window's picture, the first paint
    // after it and the next, equals the picture drawn afresh without the kept pictures, onto an
    // image and onto a pixmap; each change shows in the picture (so a kept picture left stale
    // would be seen).
    void keptPicturesFollowEveryChange()
    {
        const DisplayChoice choice = DisplayChoice::Load(gAnaParam);
        const int dark = gAnaParam.m_nDarkTheme;
        const auto restore = qScopeGuard([&] {
            choice.Store(gAnaParam);
            gAnaParam.m_nDarkTheme = dark;
            gAnaParam.m_nDragPane = 0;
        });
        Widget w;
        w.show();
        QCOMPARE(w.OpenDataFile(m_file), 1);
        CHoleDataFile &f = w.m_HoleFile;
        const auto render = [&w](bool keep) { return renderKeeping(w, keep); };
        const auto remap = [&f](int map) {
            gAnaParam.m_nColorMap = f.m_nColorMap = map;
            for (CChannelPane &p : f.m_pPanes) {
                p.m_nColorMap = map;
                p.MakeImage();
            }
        };
        const auto layout = [&w](int mode, int form, int sel) {
            gAnaParam.m_nShowMode = mode;
            gAnaParam.m_nProfForm = form;
            gAnaParam.m_nChannelSel = sel;
            w.SetLayout();
        };
        struct Step {
            const char *name;
            std::function<void()> change;
            bool wavesKept;
        };
        const std::vector<Step> steps = {
            {"opened", [] {}, true},
            {"wall edited by hand",
             [&] {
                 for (int t = 10; t < 40; ++t)
                     f.m_pPanes[1].m_pWallIndex[size_t(t)] += 40;
             },
             true},
            {"depths of some traces", [&] {
                 for (int t = 10; t < 40; ++t)
                     f.m_pPanes[2].m_pDepth[size_t(t)] = f.m_pPanes[2].m_pDepth[40];
             },
             true},
            {"defect lines with a few traces narrow", [&] {
                 gAnaParam.m_bDefect_Line = 1;
                 for (int t = 10; t < 20; ++t)
                     f.m_pPanes[0].m_pHoleDiameter[size_t(t)] = 0.0f;
             },
             true},
            {"more traces narrow", [&] {
                 for (int t = 30; t < 40; ++t)
                     f.m_pPanes[0].m_pHoleDiameter[size_t(t)] = 0.0f;
             },
             true},
            {"processing step", [&] { button(w, "bntDatProc")->click(); }, true},
            {"cursor on another trace", [&] { for (CChannelPane &p : f.m_pPanes) p.m_nCurTrace = 12; }, true},
            {"wave views a column to the right, their axes with them",
             [&] {
                 for (CChannelPane &p : f.m_pPanes) {
                     ++p.m_rcWave.left;
                     ++p.m_rcWave.right;
                 }
             },
             true},
            {"shown trace's samples changed",
             [&] { f.m_pPanes[3].Trace(f.m_pPanes[3].m_nCurTrace)[300] += 5000.0f; }, true},
            {"finger in a wave view", [&] { gAnaParam.m_nDragPane = 2; gAnaParam.m_nDragSample = 300; }, true},
            {"finger into the next view", [&] { gAnaParam.m_nDragPane = 3; }, true},
            {"gain", [&] { button(w, "bntAmpBig")->click(); }, true},
            {"colour map", [&] { remap((f.m_nColorMap + 1) % 2); }, true},
            {"grid lines off", [&] { gAnaParam.m_bMainGridLine = !gAnaParam.m_bMainGridLine; }, true},
            {"dark theme", [&] { gAnaParam.m_nDarkTheme = 1; }, true},
            {"profiles as traces", [&] { layout(0, 1, 0); }, false},
            {"next page of traces", [&] { button(w, "bntWaveDown")->click(); }, false},
            {"profiles as pictures", [&] { layout(0, 0, 0); }, true},
            {"two panes", [&] { layout(0, 0, 1); }, true},
            {"profiles only", [&] { layout(2, 0, 0); }, true},
            {"waves only", [&] { layout(1, 0, 0); }, true},
            {"both again", [&] { layout(0, 0, 0); }, true},
        };
        QImage previous;
        for (const Step &step : steps) {
            step.change();
            // From the pictures kept by the last paint of the step before.
            const QImage first = render(true);
            QCOMPARE(w.WavesKept(), step.wavesKept);
            const QImage drawn = render(false);
            QVERIFY2(first == drawn, step.name);
            QVERIFY2(render(true) == drawn, step.name);
            // A pixmap's pictures are kept in its own pixel format, then the image's again.
            QVERIFY2(w.grab().toImage().convertToFormat(drawn.format()) == drawn, step.name);
            QVERIFY2(render(true) == drawn, step.name);
            QVERIFY2(drawn != previous, step.name);
            previous = drawn;
        }
        // A font of the widget's own, which the pane painters' fonts take their family from.
        w.setFont(QFont(QStringLiteral("DejaVu Serif")));
        QCOMPARE(render(true), render(false));
    }

    // A closed window leaves its two kept pictures for the next window's first paint, which paints
    // over whatever they hold: the pictures are filled with a colour no paint uses before the
    // next window takes them, in another theme than the one they were drawn in.
    void nextWindowTakesTheKeptPictures()
    {
        const int dark = gAnaParam.m_nDarkTheme;
        const auto restore = qScopeGuard([&] { gAnaParam.m_nDarkTheme = dark; });
        QSize size;
        {
            Widget a;
            a.show();
            QCOMPARE(a.OpenDataFile(m_file), 1);
            QImage img(a.size(), QImage::Format_ARGB32_Premultiplied);
            a.render(&img);
            size = a.size();
        }
        QImage spares[2];
        for (QImage &p : spares) {
            p = SpareLayers::take(size, QImage::Format_ARGB32_Premultiplied);
            QVERIFY(!p.isNull());
            p.fill(QColor(255, 0, 255));
        }
        QVERIFY(SpareLayers::take(size, QImage::Format_ARGB32_Premultiplied).isNull());
        for (QImage &p : spares)
            SpareLayers::keep(std::move(p));
        // Not a size or format asked for: left where it is.
        QVERIFY(SpareLayers::take(size, QImage::Format_RGB32).isNull());
        QVERIFY(SpareLayers::take(size / 2, QImage::Format_ARGB32_Premultiplied).isNull());

        gAnaParam.m_nDarkTheme = 1 - dark;
        Widget b;
        b.show();
        QCOMPARE(b.OpenDataFile(m_file), 1);
        const auto render = [&b](bool keep) { return renderKeeping(b, keep); };
        const QImage first = render(true);
        QVERIFY(b.WavesKept());
        QCOMPARE(first, render(false));
        // Both pictures were taken (the next window finds none).
        QVERIFY(SpareLayers::take(size, QImage::Format_ARGB32_Premultiplied).isNull());
    }

    // The open button's file dialog: the filter, a cancel, a refused file with nothing loaded and
    // an accepted one; with a file loaded, a stroke inside the corner box opens the dialog and one
    // that leaves it by a point does not.
    void openDialogAndCornerBox()
    {
        Widget w;
        w.show();
        const QString bad = m_dir.filePath(QStringLiteral("CUT.LMO"));
        QVERIFY(writeFile(bad, readFile(m_file).left(1000)));
        QString answer;
        int dialogs = 0;
        QStringList filters;
        DialogRunner::ScopedScript script([&](QDialog *d) {
            auto *fd = qobject_cast<QFileDialog *>(d);
            if (!fd)
                return 1;   // the reader's message
            ++dialogs;
            filters = fd->nameFilters();
            if (fd->fileMode() != QFileDialog::ExistingFile || fd->viewMode() != QFileDialog::Detail || answer.isEmpty())
                return int(QDialog::Rejected);
            fd->selectFile(answer);
            return int(QDialog::Accepted);
        });
        QAbstractButton *open = button(w, "pushButtonOpenDataFile");
        w.m_strInfo.clear();
        open->click();
        QCOMPARE(dialogs, 1);
        QCOMPARE(filters, QStringList({QStringLiteral("成孔检测文件(*.LMS *.LMO *.LMD)")}));
        QCOMPARE(w.m_strInfo, QStringLiteral("正在分析中，请稍等..."));
        QCOMPARE(w.m_HoleFile.m_nLoaded, 0);
        answer = bad;
        open->click();
        QCOMPARE(w.m_HoleFile.m_nLoaded, 0);
        QCOMPARE(w.m_strInfo, QStringLiteral("文件格式错误！CUT.LMO"));
        QVERIFY(!open->isHidden() && open->isEnabled());
        answer = m_file;
        open->click();
        QCOMPARE(w.m_HoleFile.m_nLoaded, 1);
        QCOMPARE(w.m_HoleFile.m_strFileName, QStringLiteral("A7.LMO"));
        QVERIFY(open->isHidden() && button(w, "bntDatProc")->isEnabled());

        const CAnaParam &a = gAnaParam;
        const int top = a.nPixHeightScreen - a.nPixBottom - a.nPixHeightGap + 1, bottom = a.nPixHeightScreen - a.nPixBottom - 1;
        answer.clear();
        stroke(w, {{2, top + 2}, {a.nPixLeft - 1, bottom}, {5, top}});
        QCOMPARE(dialogs, 4);
        QVERIFY(w.m_listPoints.isEmpty());
        stroke(w, {{2, top + 2}, {a.nPixLeft, bottom}, {5, top}});
        QCOMPARE(dialogs, 4);
        QCOMPARE(w.m_nStrokes, 1);
        QCOMPARE(w.m_HoleFile.m_nLoaded, 1);
    }

    // One corner-box gesture opens one file dialog: a second release of the same touch arriving
    // while the dialog is open, or after it closed, opens none; an older stroke left in the box is
    // not taken up by a release of another press.
    void cornerGestureOpensOneDialog()
    {
        Widget w;
        w.show();
        QCOMPARE(w.OpenDataFile(m_file), 1);
        const CAnaParam &a = gAnaParam;
        const int top = a.nPixHeightScreen - a.nPixBottom - a.nPixHeightGap + 1, bottom = a.nPixHeightScreen - a.nPixBottom - 1;
        const QPoint corner(3, (top + bottom) / 2);
        int open = 0, most = 0, dialogs = 0;
        DialogRunner::ScopedScript script([&](QDialog *d) {
            if (!qobject_cast<QFileDialog *>(d))
                return 1;
            ++dialogs;
            most = std::max(most, ++open);
            QTest::mouseRelease(&w, Qt::LeftButton, Qt::NoModifier, corner);
            --open;
            return int(QDialog::Rejected);
        });
        stroke(w, {corner, corner + QPoint(2, 1), corner + QPoint(4, 2)});
        QCOMPARE(dialogs, 1);
        QCOMPARE(most, 1);
        QTest::mouseRelease(&w, Qt::LeftButton, Qt::NoModifier, corner);
        QCOMPARE(dialogs, 1);
        QVERIFY(w.m_listStrokeLen.isEmpty());

        // The open button while its dialog runs does nothing either.
        DialogRunner::ScopedScript again([&](QDialog *d) {
            if (!qobject_cast<QFileDialog *>(d))
                return 1;
            ++dialogs;
            most = std::max(most, ++open);
            QMetaObject::invokeMethod(&w, "on_pushButtonOpenDataFile_clicked");
            --open;
            return int(QDialog::Rejected);
        });
        QMetaObject::invokeMethod(&w, "on_pushButtonOpenDataFile_clicked");
        QCOMPARE(dialogs, 2);
        QCOMPARE(most, 1);

        // A stroke stored in the box, then a press the window does not take (as while a save
        // writes): that press's release leaves the older stroke alone.
        QTest::mousePress(&w, Qt::LeftButton, Qt::NoModifier, corner);
        QCOMPARE(w.m_nStrokes, 1);
        w.m_bSaving = 1;
        QTest::mousePress(&w, Qt::LeftButton, Qt::NoModifier, corner + QPoint(1, 0));
        w.m_bSaving = 0;
        QTest::mouseRelease(&w, Qt::LeftButton, Qt::NoModifier, corner + QPoint(1, 0));
        QCOMPARE(dialogs, 2);
        QCOMPARE(w.m_nStrokes, 1);
    }

private:
    void ClearStrokesByButton(Widget &w)
    {
        while (w.m_nStrokes > 0)
            QTest::mouseClick(button(w, "bntClear"), Qt::LeftButton);
    }
};

QTEST_MAIN(TstAnalysisWidget)
#include "tst_analysis_widget.moc"
