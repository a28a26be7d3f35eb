/*
 * Moves settings between gCtrlInfo, its backup gCtrlInfoBak and private copies, holding one mutex
 * for every access to the two globals. LiveWords::Of and StoreInto take no lock themselves, so a
 * caller that applies them to a global must already hold it. Records are handed back by value, so
 * callers go on working after the lock is released.
 */
#include "core/LiveSettings.h"

#include "core/CtrlInfo.h"

LiveWords LiveWords::Of(const CCtrlInfo &r)
{
    LiveWords w;
    for (int k = 0; k < 5; ++k) {
        w.gain[k] = r.ctrlProInfo[k].gain;
        w.noise[k] = r.ctrlProInfo[k].noise;
        w.delay[k] = r.ctrlProInfo[k].delay;
        w.show[k] = r.ctrlProInfo[k].bShow;
    }
    w.amendDir = r.m_iAmendDir;
    w.amendDist = r.m_iAmendDist;
    w.inWater = r.m_bInWater;
    w.mudSpeed = r.m_fMudSpeed;
    w.waveEnhance = r.m_bWaveOption;
    w.mudComp = r.m_fWaveOption;
    w.wavePoints = r.m_iWavePoints;
    w.displayMode = r.m_iDisplayMode;
    w.dlgOpen = r.m_bDlgOpen;
    return w;
}

// Mirrors Of field by field: a word present here but not there would publish its default over the
// live value.
void LiveWords::StoreInto(CCtrlInfo &r) const
{
    for (int k = 0; k < 5; ++k) {
        r.ctrlProInfo[k].gain = gain[k];
        r.ctrlProInfo[k].noise = noise[k];
        r.ctrlProInfo[k].delay = delay[k];
        r.ctrlProInfo[k].bShow = show[k];
    }
    r.m_iAmendDir = amendDir;
    r.m_iAmendDist = amendDist;
    r.m_bInWater = inWater;
    r.m_fMudSpeed = mudSpeed;
    r.m_bWaveOption = waveEnhance;
    r.m_fWaveOption = mudComp;
    r.m_iWavePoints = wavePoints;
    r.m_iDisplayMode = displayMode;
    r.m_bDlgOpen = dlgOpen;
}

// Built on first use. The mutex is not recursive, so a holder that calls another locking function
// here deadlocks.
QMutex &AcquisitionLock()
{
    static QMutex lock;
    return lock;
}

LiveWords TakeLiveWords()
{
    QMutexLocker l(&AcquisitionLock());
    return LiveWords::Of(gCtrlInfo);
}

CCtrlInfo PublishLiveWords(const CCtrlInfo &edited, bool copyToBak)
{
    const LiveWords w = LiveWords::Of(edited);
    QMutexLocker l(&AcquisitionLock());
    // Only the live words are replaced; other fields written to gCtrlInfo since `edited` was
    // copied survive.
    w.StoreInto(gCtrlInfo);
    if (copyToBak)
        gCtrlInfoBak = gCtrlInfo;
    // The copy is made before the locker is destroyed, so it matches what was just published.
    return gCtrlInfo;
}

CCtrlInfo CopyLiveRecord()
{
    QMutexLocker l(&AcquisitionLock());
    return gCtrlInfo;
}

CCtrlInfo CopyCtrlInfoToBak()
{
    QMutexLocker l(&AcquisitionLock());
    gCtrlInfoBak = gCtrlInfo;
    return gCtrlInfo;
}

CCtrlInfo CopyBakRecord()
{
    QMutexLocker l(&AcquisitionLock());
    return gCtrlInfoBak;
}

void StoreLiveRecord(const CCtrlInfo &record, bool copyToBak)
{
    QMutexLocker l(&AcquisitionLock());
    gCtrlInfo = record;
    if (copyToBak)
        gCtrlInfoBak = record;
}

void RestoreLiveFromBak()
{
    QMutexLocker l(&AcquisitionLock());
    gCtrlInfo = gCtrlInfoBak;
}

void EditLiveRecord(const std::function<void(CCtrlInfo &)> &edit)
{
    QMutexLocker l(&AcquisitionLock());
    edit(gCtrlInfo);
}

void TakeLiveDelays(float delays[5])
{
    QMutexLocker l(&AcquisitionLock());
    for (int k = 0; k < 5; ++k)
        delays[k] = gCtrlInfo.ctrlProInfo[k].delay;
}

void SetFastPoll(bool on)
{
    QMutexLocker l(&AcquisitionLock());
    gCtrlInfo.m_bDlgOpen = on;
}
