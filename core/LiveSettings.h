#pragma once
// The words of the live record that the screens change while a test runs and the acquisition thread
// reads on every pass: gain, noise level, delay and shown flag of each section, the diameter
// correction, the medium and its sound speed, the wave options, the display mode and the fast-poll
// flag. A screen builds its change on a copy of the record and publishes the copy's words under the
// acquisition lock; the thread takes its copy of the words under the same lock and reads only that.
// Whole copies of the live record (the backup, the parameter file) are taken under the lock too,
// since the thread writes a few words of it (the run's start time, the estimated delays).
#include <QMutex>

#include <functional>

class CCtrlInfo;

struct LiveWords {
    int gain[5] = {};
    int noise[5] = {};
    float delay[5] = {};
    bool show[5] = {};
    int amendDir = 0;
    int amendDist = 0;
    bool inWater = true;
    float mudSpeed = 0.0f;
    bool waveEnhance = false;
    float mudComp = 0.0f;
    int wavePoints = 0;
    int displayMode = 0;
    bool dlgOpen = false;

    static LiveWords Of(const CCtrlInfo &record);
    void StoreInto(CCtrlInfo &record) const;
};

QMutex &AcquisitionLock();

// The live words of gCtrlInfo, copied under the lock (the acquisition thread).
LiveWords TakeLiveWords();

// gCtrlInfo's live words := those of `edited`, under the lock; returns a whole copy of the live
// record as published (for rebuilding the unit's parameters and saving). When copyToBak is set,
// gCtrlInfoBak becomes that copy too, under the same lock.
CCtrlInfo PublishLiveWords(const CCtrlInfo &edited, bool copyToBak);

// A whole copy of gCtrlInfo taken under the lock (a screen's starting point for an edit).
CCtrlInfo CopyLiveRecord();

// gCtrlInfoBak := gCtrlInfo, under the lock; returns the copy (for saving the parameter file).
CCtrlInfo CopyCtrlInfoToBak();

// A whole copy of gCtrlInfoBak taken under the lock.
CCtrlInfo CopyBakRecord();

// gCtrlInfo := record as a whole, under the lock (a shown file's record, the record read back).
// With copyToBak, gCtrlInfoBak becomes it too.
void StoreLiveRecord(const CCtrlInfo &record, bool copyToBak = false);

// gCtrlInfo := gCtrlInfoBak, under the lock (the operator's record back after a shown file).
void RestoreLiveFromBak();

// A dialog's store (or any edit that takes effect at once) applied to gCtrlInfo under the lock. The
// edit must not take the lock itself.
void EditLiveRecord(const std::function<void(CCtrlInfo &)> &edit);

// The delays of the five sections as they stand, under the lock: the delay estimate of the
// acquisition thread may be changing them.
void TakeLiveDelays(float delays[5]);

// One word of the live record written by the acquisition thread, under the lock.
template <typename Fn>
void WithAcquisitionLock(Fn &&fn)
{
    QMutexLocker l(&AcquisitionLock());
    fn();
}

// The fast-poll flag, set by the main window around its adjustment, display-mode and calibration
// dialogs.
void SetFastPoll(bool on);
