#pragma once
// The save command of the analysis window without its widgets: the order of the writes (the
// processed .LMO, the .LMD with the results when the hole is analysed, then the four reports, only
// when those data files were written; one replace question for the whole set), the
// calculation run again over lines traced since, and the texts of the question and of the summary,
// which names only the files really written.
#include <QString>
#include <QStringList>

class CAnaReport;
class CHoleDataFile;

namespace AnaSave {

struct Outcome {
    QStringList written;   // file names, in the order written
    QStringList failed;    // file names that were not written
    bool recalculated = false;  // the figures were computed again before the .LMD
    bool declined = false;      // the operator kept the results of another source: nothing written
};

// Writes everything of one save into the opened file's folder.
Outcome SaveAll(CHoleDataFile &file, CAnaReport &report);

// The question before the save.
QString ConfirmText(bool analysed, const QString &fileName, const QString &baseName);
// The summary after it: the success text when nothing failed, else what was and was not written.
QString SummaryText(const Outcome &outcome, bool analysed, const QString &baseName, double seconds);
// The progress tick: one step, back to 0 at 100.
int NextSaveCount(int count);

} // namespace AnaSave
