#pragma once
// A small progress window for reading a file: Begin shows it once, SetProgress moves the bar and
// closes the window when the value reaches the maximum; SetRange only moves the bar.
#include <QDialog>

class QLabel;
class QProgressBar;

class CDlgProgressOpenFile : public QDialog
{
    Q_OBJECT
public:
    explicit CDlgProgressOpenFile(QWidget *parent = nullptr);
    ~CDlgProgressOpenFile() override;

    void Begin();
    void SetProgress(int value, int maximum);
    void SetRange(int value, int maximum);
    void Finish();
    bool IsShowing() const { return m_bShowing; }

    QProgressBar *pBarProgress = nullptr;
    QLabel *lbShow = nullptr;

private:
    bool m_bShowing = false;
};
