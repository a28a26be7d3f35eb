#pragma once
// A line of text in a dark band across the middle of the screen that ends itself after a time. The
// time runs from construction:
//     TipView tip(800);
//     tip.m_strTip = tr("电机堵转");
//     DialogRunner::exec(&tip);
#include <QDialog>
#include <QString>

class QTimer;

class TipView : public QDialog
{
    Q_OBJECT
public:
    explicit TipView(int iTimeMs, QWidget *parent = nullptr);

    QString m_strTip; // "TipView" until the caller sets it

public slots:
    void TimeOut(); // accepts: exec() returns 1

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer *m_pTimer = nullptr;
    int m_iTimeMs = 0;
};
