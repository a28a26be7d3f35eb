#pragma once
// The cut-range dialog of the older analysis views: sets the upper or the lower end of the analysed
// range of the selected sections' lists as a height in metres, checked against the pile length and
// the reference list's nodes (node 0 the deepest), and stores it as a node index. Its check is the
// plain function Check, which tests call on tables.
#include <QDialog>
#include <QString>
#include <QVector>

class QLabel;
class QLineEdit;
class QPushButton;
class CSampleDataList;

class CDlgKTopAndBottom : public QDialog
{
    Q_OBJECT
public:
    CDlgKTopAndBottom(QWidget *parent, bool bTop);
    ~CDlgKTopAndBottom() override;

    struct Verdict {
        int index = -1;      // the node index of the end, when accepted
        QString message;     // empty: accepted
    };
    // The verdict of OK for height v: depths are the reference list's node depths from node 0;
    // first and last its analysed range.
    static Verdict Check(bool top, float v, float pileLength, const QVector<float> &depths, int first, int last);
    // The list of the first selected section, section 1's without one.
    static CSampleDataList *ReferenceList();

    bool InitDlg();

    int m_iTopIndex = 0;
    bool m_bTop = true;
    float m_fTopHeight = 0.0f;
    float m_fTopHeightInit = 0.0f;
    float m_fBottomHeight = 0.0f;
    float m_fBottomHeightInit = 0.0f;
    int m_iBottomIndex = 0;
    int m_iTop = 0;

    QLabel *lbShow = nullptr;
    QLineEdit *edValue = nullptr;
    QPushButton *btnOK = nullptr, *btnReset = nullptr, *btnCancel = nullptr;

private slots:
    bool eventFilter(QObject *obj, QEvent *event) override;
    void on_btnCancel_clicked();
    void on_btnReset_clicked();
    void on_btnOK_clicked();

private:
    float &Height() { return m_bTop ? m_fTopHeight : m_fBottomHeight; }
    void ShowHeight();
};
