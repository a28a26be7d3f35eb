// The analysis window's pointer handling: the information strip, the wave-view cursor, strokes with
// the pick of the current trace and sample, the three tracing modes, the clear button and the
// corner-box gesture that opens another file.
#include "analysis/AnaParam.h"
#include "analysis/AnaPointer.h"
#include "analysis/ui/Widget.h"
#include "core/Numeric.h"
#include "ui_common/DialogRunner.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QFileInfo>
#include <QMouseEvent>
#include <QProgressBar>
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>
#include <cmath>

// Turns a press into one of three things, tried in this order: showing the information strip,
// moving the wave cursor, or starting a stroke that may also pick a trace and sample. Moves extend
// whichever was started and the release ends it. Strokes lie end to end in m_listPoints with one
// length each in m_listStrokeLen, so both lists must change together. Automatic and local tracing
// act during the press itself, in PickInImage, while manual tracing applies the stored strokes
// when it is switched off.
int Widget::PickSample(const CChannelPane &pane, int x, float velocity, int span)
{
    return AnaPointer::ColumnSample(pane, x, velocity, span, false);
}

// Returns the channel code plus one, so that 0 can mean no hit. The loop does not stop at a match:
// if two views contain the point, the higher code wins. The sample is written only on a hit, so a
// caller's old value survives a miss.
int Widget::WaveViewAt(QPoint p, int &sample) const
{
    int hit = 0;
    for (int code = 0; code < 4; ++code) {
        const CChannelPane *pane = const_cast<CHoleDataFile &>(m_HoleFile).PaneOfChannel(code);
        if (!pane || !pane->m_bShow || !pane->m_bShowWave || !AnaPointer::InWavePressArea(*pane, p))
            continue;
        sample = AnaPointer::WaveSample(*pane, p.x());
        hit = code + 1;
    }
    return hit;
}

void Widget::mousePressEvent(QMouseEvent *event)
{
    // Cleared before the early returns below, so the release that follows a refused press finds no
    // stroke of its own.
    m_bStrokeStarted = false;
    // The empty-pane test also protects PickInImage and PickInWave, which call front() on the pane
    // list without checking it.
    if (m_HoleFile.m_nLoaded != 1 || m_bSaving || m_HoleFile.m_pPanes.empty()) {
        update();
        return;
    }
    const QPoint at = event->position().toPoint();
    m_nWavePane = 0;
    gAnaParam.m_nDragPane = 0;
    if (AnaPointer::InInfoStrip(gAnaParam, at)) {
        gAnaParam.m_nShowInfo = 1;
        gAnaParam.m_nShowInfoMs = 4000;
        // Created once and then reused, so the timeout is connected a single time; a further press
        // on the strip just restarts the countdown.
        if (!m_pTimerShowInfo) {
            m_pTimerShowInfo = new QTimer(this);
            connect(m_pTimerShowInfo, &QTimer::timeout, this, &Widget::son_TimerShowJzInfo);
        }
        m_pTimerShowInfo->start(1000);
        update();
        return;
    }
    // A hit on a wave view returns before any stroke is stored, so reading the wave never leaves
    // points behind for manual tracing.
    if (gAnaParam.m_nShowMode == 0 || gAnaParam.m_nShowMode == 1) {
        m_nWavePane = WaveViewAt(at, m_nWaveSample);
        if (m_nWavePane != 0) {
            gAnaParam.m_nDragPane = m_nWavePane;
            gAnaParam.m_nDragSample = m_nWaveSample;
            update();
            return;
        }
    }
    m_nPressX = at.x();
    m_nPressY = at.y();
    // The new stroke enters both lists at once with length 1, which makes a tap without movement a
    // complete stroke.
    m_listPoints.append(at);
    m_listStrokeLen.append(1);
    m_nStrokePoints = 1;
    m_nStrokes += 1;
    m_bStrokeStarted = true;
    // In this mode the stroke is stored, but the current trace and sample stay as they were.
    if (gAnaParam.m_nShowMode == 1)
        return;
    // The image form picks a trace and a sample from x and y; the other form has one row per
    // trace, so y alone decides and the sample is left alone.
    if (gAnaParam.m_nProfForm == 0)
        PickInImage(m_nPressX, m_nPressY);
    else
        PickInWave(m_nPressY);
}

void Widget::mouseMoveEvent(QMouseEvent *event)
{
    // A move event reports the buttons held down, so hovering with none pressed ends here.
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint at = event->position().toPoint();
    if (m_nWavePane != 0) {
        m_nMoveX = at.x();
        m_nMoveY = at.y();
        // Outside every wave view the read-out stays in X at the last sample it had.
        m_nWavePane = 1;
        int sample = m_nWaveSample;
        if (const int hit = WaveViewAt(at, sample)) {
            m_nWavePane = hit;
            m_nWaveSample = sample;
        }
        gAnaParam.m_nDragPane = m_nWavePane;
        gAnaParam.m_nDragSample = m_nWaveSample;
        update();
        return;
    }
    if (!m_bStrokeStarted || m_listStrokeLen.isEmpty())
        return;
    m_listPoints.append(at);
    m_nStrokePoints += 1;
    // The stored length follows every added point, so the lists agree even if the stroke is cut
    // short before its release.
    m_listStrokeLen.last() = m_nStrokePoints;
    update();
}

void Widget::mouseReleaseEvent(QMouseEvent *)
{
    // Only the release of a stroke this window saw begin ends a gesture: a release after a press
    // on a wave view, or a second release of one touch, must not act on an older stored stroke.
    const bool ownStroke = m_bStrokeStarted;
    m_bStrokeStarted = false;
    if (m_nWavePane != 0) {
        m_nWavePane = 0;
        gAnaParam.m_nDragPane = 0;
        update();
    }
    if (!ownStroke || m_listStrokeLen.isEmpty())
        return;
    // The last stroke is the tail of the point list: with lengths 3 and 5 there are 8 points, and
    // it starts at index 3. A length that does not fit the list is ignored.
    const int n = std::max(m_listStrokeLen.last(), 0);
    if (n == 0 || n > m_listPoints.size())
        return;
    // One point outside the corner box is enough to make this an ordinary stroke, which stays
    // stored. A single tap inside the box passes as the gesture.
    for (qsizetype k = m_listPoints.size() - n; k < m_listPoints.size(); ++k)
        if (!AnaPointer::InCornerBox(gAnaParam, m_listPoints.at(k)))
            return;
    // The gesture is used up before its dialog runs: events delivered while the dialog is open find
    // no stroke to act on.
    ClearStrokes();
    on_pushButtonOpenDataFile_clicked();
    update();
}

// Finds the row under y, each row being 15 pixels high. With first trace 10 and y 32 pixels below
// the top, the offsets are 32, 17 and 2, so trace 12 is picked. The 2 pixels allowed above the top
// pass the first test but match no row.
void Widget::PickInWave(int y)
{
    CHoleDataFile &f = m_HoleFile;
    const PaneRect &r = f.m_pPanes.front().m_rcProf;
    if (y < r.top - 2 || y > r.bottom + 2 || f.m_nTraceCount < 1)
        return;
    // The trace count was checked to be at least 1 above; with none, the upper bound would fall
    // below the lower one, which std::clamp does not allow.
    m_nFirstTrace = std::clamp(m_nFirstTrace, 0, f.m_nTraceCount - 1);
    const int last = AnaPointer::LastWiggleRow(m_nFirstTrace, f.m_nTraceCount, gAnaParam.m_nShowMode);
    for (int t = m_nFirstTrace; t <= last; ++t) {
        const int off = y - r.top - 15 * (t - m_nFirstTrace);
        if (off < 0 || off > 14)
            continue;
        f.m_nCurTrace = t;
        // Each pane keeps its own copy of the current trace, so all are set together with the
        // file's.
        for (CChannelPane &p : f.m_pPanes)
            p.m_nCurTrace = t;
        update();
        return;
    }
}

// Works in two steps: y gives the trace, using the first pane's rectangle and depths, then x gives
// the sample in the pane that was hit. The trace found first is what the tracing calls below work
// on.
void Widget::PickInImage(int x, int y)
{
    CHoleDataFile &f = m_HoleFile;
    const CChannelPane &first = f.m_pPanes.front();
    const PaneRect &r0 = first.m_rcProf;
    int trace = 0;
    if (y >= r0.top - 2 && y <= r0.bottom + 2 && r0.bottom > r0.top) {
        // Linear scale from pixels to depth: with top 100, bottom 500 and a hole depth of 40, y
        // 300 gives 20. The test above keeps the divisor above zero.
        const float d = float(y - r0.top) * f.m_fHoleDepth / float(r0.bottom - r0.top);
        if (d >= f.m_fLastDepth) {
            trace = f.m_nTraceCount - 1;
        } else if (d > f.m_fFirstDepth) {
            // Limited by both the trace count and the stored depths, so the index stays inside the
            // depth array if the two differ.
            const int n = std::min<int>(f.m_nTraceCount, int(first.m_pDepth.size()));
            for (int k = 0; k < n; ++k)
                if (std::fabs(first.m_pDepth[size_t(k)] - d) < f.m_fMoveStep / 1000.0f) {
                    trace = k;
                    break;
                }
        }
        f.m_nCurTrace = trace;
        for (CChannelPane &p : f.m_pPanes)
            p.m_nCurTrace = trace;
    }
    // Only the panes on screen take a pick: a hidden pane's rectangle may lie under the margin.
    for (CChannelPane &p : f.m_pPanes) {
        if (!p.m_bShow || !p.m_bShowProfile || !AnaPointer::InProfPressArea(p, QPoint(x, y)))
            continue;
        const int s = PickSample(p, x, f.m_fMudVelocity, f.m_nHoleDiameter);
        f.m_nCurSample = s;
        // The sample is worked out from the pane that was hit, but is shared by all panes, hidden
        // ones included.
        for (CChannelPane &q : f.m_pPanes)
            q.m_nCurSample = s;
        // Tracing changes just the pane that was hit: automatic mode passes this one point to
        // SetWallPoint, local mode starts TraceWallLocal from it.
        if (gAnaParam.m_nAutoTracing == 1)
            p.SetWallPoint(trace, s);
        if (gAnaParam.m_nLocalTracing == 1)
            p.TraceWallLocal(trace, s);
        // The first pane that accepts the point ends the search, so one press corrects at most one
        // wall.
        break;
    }
    update();
}

// One step of a tracing mode's word (0 -> 1 -> 0): while it is on, the other two modes and the
// working buttons are disabled; both steps drop the strokes drawn so far.
void Widget::ToggleTracing(int &word, const char *self, const QString &offText, const char *other1, const char *other2)
{
    const bool on = word == 0;
    word = on ? 1 : 0;
    button(self)->setText(on ? tr("结束\n追踪") : offText);
    button(self)->setEnabled(true);
    button(other1)->setEnabled(!on);
    button(other2)->setEnabled(!on);
    SetWorkingButtons(!on);
    ClearStrokes();
    // ClearStrokes returns without a repaint when nothing is stored, so the window asks for one
    // here in any case.
    update();
}

void Widget::on_bntAITracing_clicked()
{
    if (m_HoleFile.m_nLoaded == 1)
        ToggleTracing(gAnaParam.m_nAutoTracing, "bntAITracing", tr("2自动\n追踪"), "bntManTracing", "bntAILocalTracing");
}

void Widget::on_bntAILocalTracing_clicked()
{
    if (m_HoleFile.m_nLoaded == 1)
        ToggleTracing(gAnaParam.m_nLocalTracing, "bntAILocalTracing", tr("3局部\n追踪"), "bntManTracing", "bntAITracing");
}

void Widget::on_bntManTracing_clicked()
{
    if (m_HoleFile.m_nLoaded != 1 || gAnaParam.m_nShowMode == 1)
        return;
    // Ending manual tracing applies the strokes first.
    if (gAnaParam.m_nManTracing != 0)
        ApplyStrokes();
    ToggleTracing(gAnaParam.m_nManTracing, "bntManTracing", tr("4手动\n追踪"), "bntAITracing", "bntAILocalTracing");
}

void Widget::ApplyStrokes()
{
    m_pProgress->setRange(0, m_nStrokes + 1);
    m_pProgress->setValue(0);
    m_pProgress->show();
    // The strokes are applied inside this call, so an update() would wait until it had finished;
    // repaint() draws at once.
    repaint();
    const auto progress = [this](int k) { m_pProgress->setValue(k); };
    // The wave form also needs the first visible trace and the show mode, since a row's place on
    // screen depends on both.
    if (gAnaParam.m_nProfForm == 0)
        AnaPointer::ApplyStrokesImage(m_HoleFile, m_listPoints, m_listStrokeLen, progress);
    else
        AnaPointer::ApplyStrokesWave(m_HoleFile, m_listPoints, m_listStrokeLen, m_nFirstTrace, gAnaParam.m_nShowMode,
                                     progress);
    ClearStrokes();
    m_pProgress->hide();
    repaint();
}

void Widget::ClearStrokes()
{
    // With nothing stored there is nothing to redraw. The stroke count is tested too, so that a
    // leftover count is still reset.
    if (m_listPoints.isEmpty() && m_listStrokeLen.isEmpty() && m_nStrokes == 0)
        return;
    m_listPoints.clear();
    m_listStrokeLen.clear();
    m_nStrokePoints = 0;
    m_nStrokes = 0;
    // If the pointer is still down, its further moves are ignored and do not extend a stroke that
    // is gone.
    m_bStrokeStarted = false;
    update();
}

// Starts the long-press timer. Held for 500 ms, the button clears all strokes; let go sooner, the
// timer is stopped and the click removes just the last stroke.
void Widget::on_bntClear_pressed()
{
    if (!m_pTimerClear) {
        m_pTimerClear = new QTimer(this);
        connect(m_pTimerClear, &QTimer::timeout, this, &Widget::son_Timer2ClearPts);
    }
    m_pTimerClear->start(500);
}

void Widget::on_bntClear_released()
{
    if (m_pTimerClear && m_pTimerClear->isActive())
        m_pTimerClear->stop();
}

void Widget::son_Timer2ClearPts()
{
    if (m_pTimerClear && m_pTimerClear->isActive() && !m_listStrokeLen.isEmpty())
        ClearStrokes();
    // Stopping here makes the repeating timer fire once per press.
    if (m_pTimerClear)
        m_pTimerClear->stop();
}

// Undoes the last stroke. After a long press has cleared everything the list is empty, so the
// click that follows does nothing.
void Widget::on_bntClear_clicked()
{
    if (m_listStrokeLen.isEmpty())
        return;
    // The length is taken off its list and as many points are cut from the tail: lengths 3 and 5
    // become 3, and 8 points become 3. The clamp keeps the new size from going negative.
    const int n = std::clamp(m_listStrokeLen.takeLast(), 0, int(m_listPoints.size()));
    m_listPoints.resize(m_listPoints.size() - n);
    m_nStrokePoints = 0;
    m_nStrokes = int(m_listStrokeLen.size());
    m_bStrokeStarted = false;
    update();
}

// Runs once a second. Starting from 4000, four ticks count down to 0 and the fifth hides the
// strip, so it stays for about five seconds.
void Widget::son_TimerShowJzInfo()
{
    if (gAnaParam.m_nShowInfoMs != 0) {
        gAnaParam.m_nShowInfo = 1;
        gAnaParam.m_nShowInfoMs -= 1000;
    } else {
        gAnaParam.m_nShowInfo = 0;
        if (m_pTimerShowInfo)
            m_pTimerShowInfo->stop();
    }
    update();
}

void Widget::on_pushButtonOpenDataFile_clicked()
{
    // One file dialog at a time: the button and the gesture both come here.
    if (m_bFileDialogOpen)
        return;
    m_bFileDialogOpen = true;
    // Resets the flag on leaving the function by whatever path, so the dialog can be opened again.
    const auto closed = qScopeGuard([this] { m_bFileDialogOpen = false; });
    m_strInfo = tr("正在分析中，请稍等...");
    QFileDialog dialog(this, QString(), QString(), QString());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.setNameFilter(tr("成孔检测文件(*.LMS *.LMO *.LMD)"));
    if (DialogRunner::exec(&dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        const QString path = dialog.selectedFiles().constFirst();
        // The error text appears only if the read failed and no file is loaded afterwards.
        if (ReadBySuffix(path) != 1 && m_HoleFile.m_nLoaded != 1)
            m_strInfo = tr("文件格式错误！") + QFileInfo(path).fileName();
        SetButtonsByLoaded();
    }
    // Runs after a cancel as well; stored points are screen positions and would not fit another
    // file's picture.
    ClearStrokes();
    update();
}
