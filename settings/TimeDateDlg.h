#pragma once
// Date and time on the touch screen: a date-time editor ("yyyy-MM-dd hh:mm:ss") where a tap selects
// the whole section under the finger, ten digit keys that type into it, Left and Right between the
// sections, OK and Cancel. It sets no clock; the caller reads GetDateTime() after OK.
#include <QDateTime>
#include <QDateTimeEdit>
#include <QDialog>
#include <QLineEdit>

class QLabel;
class QPushButton;

// The editor's line edit: tells the editor when a tap was released.
class TDLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

signals:
    void mousechick();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};

// A date-time editor whose line edit is a TDLineEdit.
class MyTDEdit : public QDateTimeEdit
{
    Q_OBJECT
public:
    explicit MyTDEdit(QWidget *parent = nullptr);
    TDLineEdit *tdLineEdit() const { return m_line; }

public slots:
    // Selects the whole section at the text cursor.
    void on_Chicked();

private:
    TDLineEdit *m_line;
};

class TimeDateDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TimeDateDlg(QWidget *parent = nullptr);
    ~TimeDateDlg() override;

    QDateTime GetDateTime() const { return m_dateTime; }
    void SetDateTime(const QDateTime &dateTime);

    QPushButton *m_pBtnNum[10] = {};
    QPushButton *m_pBtnLeft = nullptr;
    QPushButton *m_pBtnRight = nullptr;
    QPushButton *m_pBtnOK = nullptr;
    QPushButton *m_pBtnCancel = nullptr;
    QPushButton *m_pBtnCurTime = nullptr;
    MyTDEdit *m_pDateTimeEdit = nullptr;
    QLabel *m_pLabelTitle = nullptr;

public slots:
    void OnInsertData();
    void OnCurTime();
    void OnLeft();
    void OnRight();
    void OnOK();

private:
    QDateTime m_dateTime;
};
