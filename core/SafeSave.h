#pragma once
// The one way a file is replaced: written beside the old one through QSaveFile, then swapped in.
// QSaveFile::commit() alone reports success when its own last flush fails (a full card gives an
// empty file in the old one's place), so the write buffer is flushed and the error state checked
// before the commit; any error cancels the write and the old file stays as it was.
#include <QByteArray>
#include <QString>

class QSaveFile;

namespace SafeSave {

struct Result {
    bool ok = false;
    // The file system is full or read-only, or the folder may not be written: trying again at
    // once cannot help.
    bool hopeless = false;
    QString error;   // the file's own error text when not ok
};

// Flushes, checks, commits (or cancels). The file must be open for writing.
Result commit(QSaveFile &file);
// Opens, writes all bytes, and commits as above.
Result writeAll(const QString &path, const QByteArray &bytes);
// True when an error text of a file says the file system is full or read-only.
bool isHopelessError(const QString &error);
// Why no save beside path can work now, however often it is tried: the file system is read-only,
// the folder may not be written into, or fewer than needBytes are free there. The system's own
// text of that cause; empty when none holds. A failed write's own text often hides these ("Unknown
// error" for a write cut short, "not writable" for a read-only card).
QString hopelessCause(const QString &path, qint64 needBytes = 0);
// True when a failed save of path (error: the file's own text) cannot succeed by trying again; the
// cause is then put in front of the error text when the text does not say it already.
bool isHopeless(const QString &path, qint64 needBytes, QString &error);

// Tests on machines where no small file system can be mounted: every commit from now fails as a
// full (or, with readOnly, a read-only) file system would. Off again with clearFaultForTests().
void injectFaultForTests(bool readOnly);
// The same with any error number (EACCES: a folder that may not be written, which the administrator
// the tests run as can always write; EIO: a fault that another attempt may get past).
void injectErrorForTests(int errnoCode);
// A child process of a test ends (with 0) at its next commit, written and flushed but not yet in
// place: what a kill at the worst moment leaves.
void exitBeforeCommitForTests();
void clearFaultForTests();

} // namespace SafeSave
