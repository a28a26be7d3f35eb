#pragma once
// The off-line analysis window: it opens a data file, lays the four channel panes out for the
// screen, paints them, runs the processing steps and lets the operator re-trace the hole-wall line
// with a press in a pane's picture. The main window makes it on the heap, deletes it on close, shows
// it and calls OpenDataFile.
#include "analysis/AnaReport.h"
#include "analysis/HoleDataFile.h"

#include <QWidget>
#include <memory>

class QProgressBar;
class QAbstractButton;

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
    CHoleDataFile m_HoleFile;
    CAnaReport m_AnaReport;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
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

private:
    QAbstractButton *button(const char *name) const;
    void SetButtonsByLoaded();
    // Ends all three tracing modes and gives their buttons back their texts.
    void EndTracingModes();
    void SetWorkingButtons(bool enabled);
    void RunOnPanes(const std::function<void(CChannelPane &)> &step);
    void RebuildImages();
    void PickInImage(int x, int y);
    void PickInWave(int y);
    int RowsThatFit() const;

    QProgressBar *m_pProgress = nullptr;
    std::unique_ptr<class AnaWindowPrompter> m_prompter;
};
