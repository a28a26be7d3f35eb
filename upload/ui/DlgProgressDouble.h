#pragma once
// The two-bar progress of the cache upload: the main bar for all cached files, the sub bar for the
// packets of the file being sent, a label over each bar and a notice line below. The fixed-frame
// uploader feeds it through queued signals; the values are taken only after the first OnInitSub.
#include <QDialog>

class QGroupBox;
class QLabel;
class QProgressBar;
class QVBoxLayout;

// Bar values as integers, each quotient truncated on its own.
namespace ProgressDouble {
int SubPercent(int value, int totalSub);
int MainPercentWithSub(int subPercent, int total, int left);
int MainPercent(int left, int total);
} // namespace ProgressDouble

class CDlgProgressDouble : public QDialog
{
    Q_OBJECT
public:
    explicit CDlgProgressDouble(QWidget *parent = nullptr);
    ~CDlgProgressDouble() override;

    qint32 totalNum = 0;
    qint32 totalNumSub = 0;
    qint32 m_iLeftNum = 0;
    bool m_bSubInit = false;

    QLabel *lbMain, *lbSub, *lbShow;
    QProgressBar *pBarProgress, *pSubBarProgress;

public slots:
    void OnInitMain(int value, QString str = QString());
    void OnInitSub(int value, QString str = QString());
    void OnValueMain(int value, QString strMain = QString(), QString str = QString());
    void OnValueSub(int value, QString strSub = QString(), QString str = QString());
    void SetInit();
    void SetInit(QString pi, QString path);
    void SetValue(int value, QString str = QString());
    void OnTimer();
};
