#pragma once
// The older analysis dialog: the waves of the current depth step (wave view), the section profile
// (section view) and the span curves against depth (height view), with one row of eleven buttons. It
// keeps the state the three views share; the views reach it as their window. No screen opens it.
#include <QDialog>

#include <functional>

class CAnalysisWaveShow;
class CAnalysisSegShow;
class CAnaVAHeightShow;
class QPushButton;

class CDlgAnalysis : public QDialog
{
    Q_OBJECT
public:
    explicit CDlgAnalysis(QWidget *parent = nullptr);
    ~CDlgAnalysis() override;

    void SetCurNode(int iNode);
    void RefreshViews(bool bWave, bool bSeg, bool bHeight);
    void EnableButtons(bool enable);

    // Where "重读" finds the pile file on screen (the main window's open file); empty: nothing written.
    static void SetOpenFileSource(std::function<QString()> source);
    // btnK's caption for a view mode: the name of the mode its next press selects.
    static QString NextModeCaption(int mode);

    int m_iEnlargeStep = 0;
    float m_fLaneRange = 2250.0f;

    CAnalysisWaveShow *ShowWave = nullptr;
    CAnalysisSegShow *SegShow = nullptr;
    CAnaVAHeightShow *VAHShow = nullptr;
    QPushButton *btnSection = nullptr, *btnK = nullptr, *btnEnlarge = nullptr, *btnMovePre = nullptr,
                *btnMoveNext = nullptr, *btnWavePre = nullptr, *btnWaveNext = nullptr, *btnMoveLeft = nullptr,
                *btnMoveRight = nullptr, *btnReread = nullptr, *btnExit = nullptr;

protected:
    void resizeEvent(QResizeEvent *e) override;

private slots:
    void on_btnK_clicked();
    void on_btnReread_clicked();
    void on_btnMoveRight_clicked();
    void on_btnMoveLeft_clicked();
    void on_btnEnlarge_clicked();
    void on_btnWaveNext_clicked();
    void on_btnWavePre_clicked();
    void on_btnMoveNext_clicked();
    void on_btnMovePre_clicked();
    void on_btnSection_clicked();
    void on_btnExit_clicked();

private:
    void BuildForm();
    void StepWaves(bool towardTail);
    void MoveCursor(int delta);
    void UpdatePageButtons();
};
