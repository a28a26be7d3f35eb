#pragma once
// A new program from outside (received by the update receiver or downloaded by the software
// update) on its way in: the one check both make before it replaces ours, and the move. It must
// carry a valid signature under the instrument's key, and pass its test start: started as
// "<file> -qws -V <stamp>" in a process group of its own, it ends by itself, with exit code 0,
// within the bound, and has left the marker "<stamp>.VOK" in the program's folder. Whatever of the
// trial still runs afterwards is killed with its group. A refused program is deleted, so no
// executable from outside stays behind, and no marker either.
#include <QByteArray>
#include <QString>

namespace NewProgram {

// The bound of the test start (30 s; tests shorten it).
inline int s_trialMs = 30000;

enum class Verdict {
    Passed,       // signed, made executable, and its test start passed (the marker is removed)
    Refused,      // no valid signature, or it cannot be made executable: deleted, never run
    TrialFailed,  // it ran, but did not pass its test start: deleted
};

// Verifies the file under the key, cuts the signature trailer off, makes it executable (0755) and
// lets it prove that it starts.
Verdict Prove(const QString &file, const QByteArray &publicKey);

// Moves a proven program to target; the old program there stays until the new one is in place,
// and is put back when the move fails. False (the new file deleted) when it cannot be moved.
bool PutInPlace(const QString &file, const QString &target);

} // namespace NewProgram
