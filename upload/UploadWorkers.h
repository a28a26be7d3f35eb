#pragma once
// The upload side as far as the acquisition screen and the save prompt reach it: the fixed-frame
// uploader object, the JSON upload master with its upload item (UploadThreads.h), the
// storage-service object and the upload globals.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

#include "core/CtrlInfo.h"
#include "upload/UploadThreads.h"

class CPeltoDatFile;

// The fixed-frame uploader: created and wired by the main window, never started.
class UploadThread : public QObject
{
    Q_OBJECT
public:
    explicit UploadThread(QObject *parent = nullptr) : QObject(parent) {}
    int m_iProgress = 0;

signals:
    void SendMsgToDlgMain(QString str, int iSendTo, int iSource, bool bEnableCancel);
    void SetDoubleProgressInitSub(int max, QString text);
    void SetDoubleProgressValueMain(int value, QString a, QString b);
    void SetDoubleProgressValueSub(int value, QString a, QString b);
};

// The storage-service object: lives in the GUI thread and writes the text data file for the save
// prompt.
class CBackServiceThread : public QObject
{
    Q_OBJECT
public:
    explicit CBackServiceThread(QObject *parent = nullptr);
    ~CBackServiceThread() override;
    int m_iProgress = 0;

public slots:
    void OnSaveFileHead();
    void OnSaveData(int wparam, int lparam);
    void OnCloseFile();
    void OnLoadData(int wparam, int lparam);
    void OnOpenFile(const QString &pathName);
    void OnSaveLast();

signals:
    void curProg(int wparam, int lparam);
    void SendMsgToDlgMain(QString str, int iSendTo, int iSource, bool bEnableCancel);

private:
    std::unique_ptr<CPeltoDatFile> m_datFile;
};

// The upload cache pack: what the cache of the running test holds.
struct UploadCachePack {
    QString strFileInfo;
    QString strText1, strText2;
    QString strPileNo;
    int nCount1 = 0, nCount2 = 0;
    QVector<QByteArray> packets;
    void Clear()
    {
        *this = UploadCachePack();
    }
};

// Built by start-up right after the application object (threads and timers need it).
extern CUploadThreadCtrl *gUploadThreadCtrl;
extern CBackServiceThread *gBackService;
extern UploadCachePack gUploadCachePack;
// Copy of the upload's depth-step count (gUploadDepthCount, core/SampleDataList.h).
extern int gUploadNodeCountCopy;
// Upload-platform regions offered by the upload settings: the platform's own name, then six regions.
extern QStringList gPlatformRegions;
// While set, the main window's hand-off opens no progress dialog (the file manager's upload).
extern bool gNoUploadProgressDialog;

// Creates gUploadThreadCtrl when it does not exist yet.
CUploadThreadCtrl *EnsureUploadMaster();
