#pragma once
// The upload progress dialogs the main window feeds.
#include <QDialog>

#include "upload/ui/DlgProgressDouble.h"

class QLabel;
class QProgressBar;
class QPushButton;

class CDlgPprogress : public QDialog
{
    Q_OBJECT
public:
    explicit CDlgPprogress(QWidget *parent = nullptr);
    void SetStr(const QString &text, bool enableBtnCancel);
    // Sets the range 0..value at curValue and runs the dialog until it closes.
    int OnInit(int value, int curValue);
    void OnValue(int value, const QString &text);
    bool bExec = false;

public slots:
    void SetValue(int value);
    void sFinished();

private:
    QLabel *m_text;
    QProgressBar *m_bar;
    QPushButton *m_cancel;
};
