#pragma once
// The action chooser of the file manager: three lines about the pressed entry and one button per
// action. The caller fills the three lines and the pile flag, calls SetFileInfo, runs it and reads
// m_iOpt (-1 none, 0 open, 1 export, 2 delete, 3 print, 4 upload).
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

class CDlgFileOpt : public QDialog
{
    Q_OBJECT
public:
    explicit CDlgFileOpt(QWidget *parent = nullptr);
    ~CDlgFileOpt() override;

    void SetFileInfo();

    int m_iOpt = -1;
    QString m_strName;
    QString m_strSize;
    QString m_strTime;
    bool m_bIsPile = false;

    QLabel *lbFileName = nullptr;
    QLabel *lbFileSize = nullptr;
    QLabel *lbFileTime = nullptr;
    QPushButton *BtnOpen = nullptr;
    QPushButton *BtnExport = nullptr;
    QPushButton *BtnPrint = nullptr;
    QPushButton *BtnUpload = nullptr;
    QPushButton *BtnDel = nullptr;
    QPushButton *BtnReturn = nullptr;
    QPushButton *DlgTitleBarCloseBtn = nullptr;

private slots:
    void on_BtnOpen_clicked();
    void on_BtnExport_clicked();
    void on_BtnDel_clicked();
    void on_BtnPrint_clicked();
    void on_BtnUpload_clicked();
    void on_BtnReturn_clicked();
    void on_DlgTitleBarCloseBtn_clicked();

private:
    void choose(int opt);
};
