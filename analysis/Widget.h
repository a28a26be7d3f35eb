#pragma once
// The analysis window, in the short form the acquisition screen needs until the analysis screen
// exists: it opens a data file (refusing one that is missing or not a data file of this instrument)
// and shows what it opened. The main window makes it on the heap, deletes it on close and shows it.
#include <QWidget>

class QLabel;

class Widget : public QWidget
{
    Q_OBJECT
public:
    explicit Widget(QWidget *parent = nullptr);
    ~Widget() override;

    // Opens a data file by its suffix (.LMO, .LMD or .LMS); false when it cannot be opened.
    bool OpenDataFile(const QString &path);
    void CloseWin();

    QString m_strFile;

private:
    QLabel *m_pInfo = nullptr;
};
