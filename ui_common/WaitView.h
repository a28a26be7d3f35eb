#pragma once
// Animated wait indicator: a dark translucent cover over its parent with a ring turning once a
// second and an optional text below it. Without a parent it stays hidden and inert.
//     WaitView *wait = new WaitView(window);   // shows itself
//     wait->SetWaitText(tr("正在读取..."));
//     ...
//     wait->ShowWait(false);
#include <QDialog>
#include <QRect>
#include <QString>

class QTimer;

class WaitView : public QDialog
{
    Q_OBJECT
public:
    explicit WaitView(QWidget *parent = nullptr);

    // Shows and animates (phase from 0), or stops and hides.
    void ShowWait(bool bShow);
    // Stores the text; repaints when showing.
    void SetWaitText(const QString &text);

    int phase() const { return m_iPhase; }
    bool isShowing() const { return m_bShowing; }
    QString waitText() const { return m_strText; }
    QRect boxRect() const { return m_boxRect; }
    QRect spinRect() const { return m_spinRect; }

    static constexpr int kIntervalMs = 40;

protected:
    void paintEvent(QPaintEvent *event) override;

private slots:
    void DoAnimate();

private:
    int m_iPhase = 0;       // milliseconds within one turn, 0..999
    bool m_bShowing = false;
    QString m_strText;
    QTimer *m_pTimer = nullptr;
    QRect m_boxRect;        // places the ring and the text; not painted
    QRect m_spinRect;
};
