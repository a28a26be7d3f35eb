#pragma once
// The USB export dialog: a bar and a line of text while UsbExport copies saved tests to the disk.
// Prepared by one of the two SetInit calls (all projects or all piles of the open project; one
// project or one pile), it starts the export 100 ms after it shows and closes when it is done.
#include "filemanager/UsbExport.h"

#include <QDialog>
#include <QString>
#include <QVector>

class CDlgExportFile;
class QLabel;
class QProgressBar;
class QTimer;

struct ProFileCount {
    QString strProName;
    int nFileCount = 0;
};

class CDlgProgress : public QDialog
{
    Q_OBJECT
public:
    explicit CDlgProgress(QWidget *parent = nullptr);
    ~CDlgProgress() override;

    int m_iTotal = 0;
    QString m_strPath;
    QString m_strName;
    CDlgExportFile *m_pDlgExportFile = nullptr;
    QTimer *m_pTimer = nullptr;
    int m_iExportMode = 0;
    bool m_bFileLevel = false;
    QVector<ProFileCount> m_proFileCounts;

    QProgressBar *pBarProgress = nullptr;
    QLabel *lbShow = nullptr;

    int CountProFiles();
    int CountAllFiles();
    // What the last export did (its message for the operator and the files it could not export).
    const UsbExport::Result &Outcome() const { return m_result; }

public slots:
    void OnInit(int value);
    void OnValue(int value, QString str);
    void SetInit();
    void SetInit(QString pi, QString path);
    void SetValue(int value, QString str = QString());
    void ExportAllFile();
    void ExportAFile();
    void ExportAllPro();
    void ExportAPro();
    void OnTimer();

private:
    UsbExport MakeExport();
    void Done(const UsbExport::Result &result);
    QString DataFolder() const;

    UsbExport::Result m_result;
};
