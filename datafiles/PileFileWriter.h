#pragma once
// Writer of the pile data file: the main file (.LMO, from gSampleData) and the copy of the waves as
// first received (the LMOT kind, from gOrgSampleData). Layout in PileFileLayout.h.
//
// The file is written to a temporary name and replaces the final name only once complete (its
// brand reads "BAD" until the last step), every write is checked, and the result is compared
// with the exact size the run must give. A failed save never leaves a short file under the final
// name, and an earlier file of that name survives a crash mid-save.
#include <QString>

class CCtrlInfo;
class CPileFileProgress;

namespace PileFile {

// What the writer takes from outside the control record.
struct SaveEnv {
    bool fileOpened = false;  // the device model shows a stored file: steps keep list order
    float startAngle = 0.0f;  // probe heading taken at the start of the run, degrees
};

// What one call did, for the caller that has to undo it.
struct SaveReport {
    QString path;             // final file name worked out from the path
    bool written = false;     // a file of this run now stands under that name
    qint64 records = 0;       // step records in the file
    qint64 expectedSize = 0;  // bytes the file must have
    QString error;            // why the last attempt failed
    bool hopeless = false;    // the file system is full or read-only
    int attempts = 0;         // files begun by this call
};

// File names of the two kinds (extension comparisons ignore case; an added one is upper case).
QString MainFileName(const QString &path);
QString CopyFileName(const QString &path);

// Writes one file; true when it was written and has exactly the expected size. Sets the record's
// m_strTestDate, m_strTestTime and m_iSectionNum. bNoSync skips the file-system flushes; pDlg
// (may be null) receives the progress (50..75 for the copy, 75..100 for the main file); a failed
// write or size check is tried again with one retry fewer until a try with none left (below 0)
// has failed (nRetry + 2 in all: five for nRetry 3); none follows a file that cannot be opened, a
// full or read-only file system or a folder that may not be written (the report then names the
// cause).
// Refused without touching any file when a section in use lacks a counted node for one of the
// run's steps (the file would declare more steps than it holds).
bool Save(CCtrlInfo &info, const QString &strPath, bool bNoSync, CPileFileProgress *pDlg, bool bOrg,
          int nRetry, const SaveEnv &env = SaveEnv(), SaveReport *report = nullptr);

// Tests: every file written from now is one byte short on disk after its commit, as a card that
// loses the tail of a file leaves it, so that its size check fails.
void shortOnDiskForTests(bool on);

} // namespace PileFile
