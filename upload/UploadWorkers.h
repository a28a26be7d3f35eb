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
#include "upload/FixedFrameUploader.h"
#include "upload/UploadCache.h"
#include "upload/UploadThreads.h"

#include <QFile>
#include <QFileInfoList>
#include <QMutex>

class CPeltoDatFile;

// The storage-service object: lives in the GUI thread and writes the text data file for the save
// prompt.
class CBackServiceThread : public QObject
{
    Q_OBJECT
public:
    explicit CBackServiceThread(QObject *parent = nullptr);
    ~CBackServiceThread() override;
    int m_iProgress = 0;

    // ---- upload cache (BackServiceCache.cpp) ----
    // Kind 0 stores one packet of the test being cached, kind 1 writes the pack's index into its
    // cache file, kind 2 reads a cache file into the pack (the three steps below).
    bool OperateCacheFile(const char *data, int length, UploadPack &pack, int kind);
    // One packet of the test being cached; the end packet writes the collected ones to its cache file.
    bool StoreCachePacket(const char *data, int length, UploadPack &pack);
    // The pack's index (its next packet to send) into its cache file, in place.
    bool WriteCacheIndex(UploadPack &pack);
    // The pack's cache file read into the pack; an unreadable file is removed.
    bool ReadCacheFile(UploadPack &pack);
    // Kind 1 the cache folder (made when missing); kinds 0 and 2 the two folders on the terminal's
    // card (mounted first); false and no folder otherwise.
    bool GetFilePath(QString &dir, int kind);
    // Copies the current test to the field data terminal's card as fixed-frame packets.
    bool SaveFileToWF();
    void EmitMsg(const QString &text, int iSendTo = 1, int iSource = 0, bool bEnableCancel = false);
    // Guards the packs the cache shares with the fixed-frame uploader (uploadPack, m_cacheData).
    QMutex &CacheMutex() { return m_cacheMutex; }

    // The terminal's card: its device and where it is mounted.
    QString m_strCardDevice = QStringLiteral("/dev/sda1");
    QString m_strCardMount = QStringLiteral("/mnt");
    // Nodes the text data file writes per batch; nothing sets it.
    int m_iBatchSize = 0;

public slots:
    // The plain files of a folder with a suffix (empty: the cache folder and "WF"), newest first.
    void OnGetFileList(QFileInfoList &list, const QString &dir = QString(), const QString &suffix = QString());
    void OnSaveFileHead();
    void OnSaveData(int wparam, int lparam);
    void OnCloseFile();
    void OnLoadData(int wparam, int lparam);
    void OnOpenFile(const QString &pathName);
    void OnSaveLast();

private:
    // The pack's cache file opened for reading and writing; null when it has none.
    std::unique_ptr<QFile> CacheFileOf(UploadPack &pack);

signals:
    void curProg(int wparam, int lparam);
    void SendMsgToDlgMain(QString str, int iSendTo, int iSource, bool bEnableCancel);

private:
    // Mounts the card afresh; the message of the failure goes to the operator.
    bool MountCard(const QString &missing, const QString &failed);

    std::unique_ptr<CPeltoDatFile> m_datFile;
    QMutex m_cacheMutex;   // taken before m_pathMutex
    QMutex m_pathMutex;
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
