#pragma once
// The upload progress dialogs the main window feeds.
#include <QDialog>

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

class CDlgProgressDouble : public QDialog
{
    Q_OBJECT
public:
    explicit CDlgProgressDouble(QWidget *parent = nullptr);

public slots:
    void OnInitSub(int max, QString text);
    void OnValueMain(int value, QString a, QString b);
    void OnValueSub(int value, QString a, QString b);

private:
    QLabel *m_mainText, *m_subText;
    QProgressBar *m_main, *m_sub;
};
