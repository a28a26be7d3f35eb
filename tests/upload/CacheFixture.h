#pragma once
// What the cache and uploader tests share: a record for a test "P7" cached with send type 2, a temp
// program folder with an empty cache folder, and packets whose bodies hold CR LF pairs.
#include "core/AppPaths.h"
#include "core/CtrlInfo.h"
#include "upload/HandFrame.h"
#include "upload/UploadCache.h"

#include <QDir>

namespace CacheFixture {

inline void reset(const QString &programDir)
{
    AppPaths::setProgramDir(programDir);
    QDir(UploadCache::CacheDir()).removeRecursively();
    gCtrlInfo = CCtrlInfo();
    gCtrlInfo.isUploadSampleFileMsg = true;
    gCtrlInfo.m_iSendType = 2;
    gCtrlInfo.m_lastName = "P7";
    gCtrlInfo.m_strHoleName = "P7";
    gCtrlInfo.m_strInstID = "ZEP";
    gCtrlInfo.m_strSerial = "160001";
    m_cacheData.Clear();
    uploadPack.Clear();
}

// A packet of `total` bytes with the frame head, CR LF pairs inside its body, type `type`.
inline QByteArray packetWithCrLf(int type, int total, int seed)
{
    QByteArray body;
    for (int i = 0; body.size() < total - 79 - 2 - 40; ++i)
        body.append(i % 3 == 0 ? "\r\n" : QByteArray(1, char(seed + i)));
    body.truncate(total - 79 - 2 - 40);
    const QString profiles = QString(40, QChar('*'));
    return HandFrame::frame(type, "ZEP", "160001", "P7", &profiles, body);
}

} // namespace CacheFixture
