#pragma once
// The off-line analysis window: it opens a data file, lays the four channel panes out for the
// screen, paints them, runs the processing steps and lets the operator re-trace the hole-wall line
// with a press in a pane's picture or with strokes of a finger. The main window makes it on the
// heap, deletes it on close, shows it and calls OpenDataFile. Pointer handling and tracing live in
// WidgetPointer.cpp, painting in WidgetPaint.cpp.
#include "analysis/AnaReport.h"
#include "analysis/HoleDataFile.h"

#include <QBrush>
#include <QElapsedTimer>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPen>
#include <QRegion>
#include <QPoint>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QProgressBar;
class QProgressDialog;
class QAbstractButton;
class QTimer;

// Full-size pictures a closed window left for the next one's kept pictures (GUI thread only): a
// picture of the size and format asked for, or a null one; keep hands one over.
namespace SpareLayers {
QImage take(const QSize &size, QImage::Format format);
void keep(QImage &&picture);
} // namespace SpareLayers

class Widget : public QWidget
{
    Q_OBJECT
public:
    explicit Widget(QWidget *parent = nullptr);
    ~Widget() override;

    // Opens a data file by its suffix (LMO, LMD, LMS written all upper or all lower case); 1 while a
    // file is loaded afterwards.
    int OpenDataFile(const QString &path);
    void CloseWin();
    // Lays the panes out for the display record's mode and channel choice.
    void SetLayout();
    // The pick sample of a window column in a pane's profile.
    static int PickSample(const CChannelPane &pane, int x, float velocity, int span);
    // Brings a changed velocity into the panes, applies the chosen wall-line correction once,
    // computes the hole geometry and repaints at once.
    void ReCalAnaly();

    QString m_strInfo;
    QString m_strFilePath, m_strFileName, m_strFolder, m_strSuffix, m_strBaseName;
    int m_nFirstTrace = 0;
    int m_nPressX = 0, m_nPressY = 0;
    int m_bSaving = 0;
    bool m_bFileDialogOpen = false;   // the open command's file dialog is running
    // Manual tracing strokes: every point in drawing order and the point count of each stroke.
    QList<QPoint> m_listPoints;
    QList<int> m_listStrokeLen;
    int m_nStrokePoints = 0, m_nStrokes = 0;
    // Wave-view cursor: 1-based pane (0 none), the sample under the finger, the last drag position.
    int m_nWavePane = 0, m_nWaveSample = 0, m_nMoveX = 0, m_nMoveY = 0;
    CHoleDataFile m_HoleFile;
    CAnaReport m_AnaReport;
    // The save command's progress dialog (only while it writes) and its clock.
    QProgressDialog *m_pSaveDlg = nullptr;
    QElapsedTimer m_SaveTime;
    // A paint copies the ground, the profile pictures and the wave views as last drawn while
    // nothing they are drawn from has changed; off, every paint draws them (the window looks the
    // same either way).
    bool m_bKeepLayers = true;
    // Whether a kept picture of the wave views holds (the last kept paint drew them into it).
    bool WavesKept() const { return m_groundAndWaves.valid; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private slots:
    void on_bntDatProc_clicked();
    void on_bntCutMudNoise_clicked();
    void on_bntOrgData_clicked();
    void on_bntCurData_clicked();
    void on_bntAmpBig_clicked();
    void on_bntAmpSmall_clicked();
    void on_bntWaveUp_clicked();
    void on_bntWaveDown_clicked();
    void on_bntAITracing_clicked();
    void on_bntAILocalTracing_clicked();
    void on_bntQuit_clicked();
    void on_bntCalAnaly_clicked();
    void on_bntMapMode_clicked();
    void on_pushButtonSaveDataFile_clicked();
    void son_Timer3SaveFileInfo();
    void on_bntManTracing_clicked();
    void on_bntClear_clicked();
    void on_bntClear_pressed();
    void on_bntClear_released();
    void on_pushButtonOpenDataFile_clicked();
    void son_Timer2ClearPts();
    void son_TimerShowJzInfo();

private:
    QAbstractButton *button(const char *name) const;
    void SetButtonsByLoaded();
    // Ends all three tracing modes and gives their buttons back their texts.
    void EndTracingModes();
    void SetWorkingButtons(bool enabled);
    // A processing command's frame: its buttons locked (all but self), the work per pane with the
    // bar counting, every picture rebuilt, the buttons back (the paging ones only when asked).
    void RunOnPanes(const std::function<void(CChannelPane &)> &step, const char *self, bool announce,
                    bool pagingStaysLocked = false);
    void LockCommands(const char *except, bool enabled, bool pagingToo);
    void Page(int direction);
    void RebuildImages();
    void PickInImage(int x, int y);
    void PickInWave(int y);
    int RowsThatFit() const;
    // Reads a file by its suffix and completes the reading; a refused file leaves the loaded one,
    // path included. 1 when the file was read.
    int ReadBySuffix(const QString &path);
    // Empties the stroke store (and repaints when it held any).
    void ClearStrokes();
    void ToggleTracing(int &word, const char *self, const QString &offText, const char *other1, const char *other2);
    void ApplyStrokes();
    // Which wave views a point lies in: the last pane hit (1-based) and its sample, 0 for none.
    int WaveViewAt(QPoint p, int &sample) const;

    // The ground, the profile pictures and, when no profile is drawn as traces, the wave views:
    // copied from the kept pictures while they still hold, else drawn (and kept when the painter's
    // target takes a copy as the same pixels). True when the wave views were drawn with them.
    bool DrawKeptLayers(QPainter &p);
    void DrawGround(QPainter &p);
    void DrawWaves(QPainter &p, bool withAxes = true);
    bool GroundUnchanged(QImage::Format format);
    bool WavesUnchanged();
    void DrawBackground(QPainter &p);
    void DrawStrokes(QPainter &p);
    void DrawCrossCursor(QPainter &p);
    void DrawSideTabs(QPainter &p);
    void DrawInfoBox(QPainter &p);
    void DrawCentreLines(QPainter &p);

    // The kept pictures: the ground with the profile pictures, and the same with the wave views
    // over it; what each was drawn from, and the painter's pen, brush and font each drawing left.
    struct KeptLayer {
        QImage picture;
        bool valid = false;
        QPen pen;
        QBrush brush;
        QFont font;
    };
    // Draws a layer into its kept picture over the picture below it (if any), with the painter in
    // the state the drawing onto the target would find; false when no picture could be made.
    // With `area` given and the layer still drawn over the same picture below, only `area` and
    // `before` (where its last drawing lay) are drawn again, the drawing clipped to `area`; the
    // picture below is not copied where the drawing paints every pixel over (`filled`).
    static bool DrawLayer(QPainter &target, const QSize &size, QImage::Format format, const KeptLayer *below,
                          KeptLayer &layer, const std::function<void(QPainter &)> &draw,
                          const QRegion *area = nullptr, const QRegion &before = QRegion(),
                          const QRegion &filled = QRegion());
    // Where the wave views draw: the rows of each shown view with its time axis above it, the
    // axes' rows alone or the views' alone.
    enum class WaveRows { Both, Axes, Views };
    QRegion WavesArea(WaveRows rows) const;
    // What the wave views' time axes are drawn from, with the painter's hints and the layout.
    QByteArray WaveAxesValues(const QPainter &p) const;
    // Where the wave views paint every pixel over whatever lay there (inside their frames).
    QRegion WavesFilled() const;
    // Copies a kept picture onto the target and leaves the painter as its drawing did.
    static void CopyLayer(QPainter &p, const KeptLayer &layer);
    KeptLayer m_ground, m_groundAndWaves;
    QRegion m_wavesArea;   // of the wave views kept in m_groundAndWaves
    QByteArray m_wavesAxes;   // what their axes were drawn from (empty: not known)
    QByteArray m_groundValues;
    std::vector<CChannelPane::PaintInputs> m_groundPanes, m_wavePanes;

    bool m_bStrokeStarted = false;   // the press of the current drag started a stroke
    bool m_bGiveHeapBackAfterPaint = false;   // an opening's freed memory waits for its first frame
    QTimer *m_pTimerShowInfo = nullptr;
    QTimer *m_pTimerClear = nullptr;

    QProgressBar *m_pProgress = nullptr;
    std::unique_ptr<class AnaWindowPrompter> m_prompter;
};
