#pragma once
// Temporaries that a save (QSaveFile) writes beside its target, "<target>.XXXXXX", stay behind when
// the program is killed during the save. They are ours only when the target is one of our files,
// so the clean-up takes only names of that form whose target matches the caller's patterns, and only
// files older than this process (a save of this process may be writing one).
#include <QDateTime>
#include <QString>
#include <QStringList>

// The time this process started (first asked early at start-up; later calls give the same).
QDateTime ProcessStartTime();

// True when fileName is "<target>.XXXXXX" (six letters or digits) and target matches one of the
// wildcard patterns (case-insensitive), e.g. "*.LMO" or "ZEPW_MUR.ini".
bool IsSaveTemporaryOf(const QString &fileName, const QStringList &targetPatterns);

// Removes, in the folder only (not below it), the save temporaries of the patterns' targets that
// were last changed before the time. Returns how many went.
int RemoveStaleSaveTemporaries(const QString &folder, const QStringList &targetPatterns, const QDateTime &before);

// Our files: beside the parameter file, and in a project folder.
QStringList ProgramFileTargets();
QStringList ProjectFileTargets();
