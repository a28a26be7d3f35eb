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
    // The file system is full or read-only: trying again at once cannot help.
    bool hopeless = false;
    QString error;   // the file's own error text when not ok
};

// Flushes, checks, commits (or cancels). The file must be open for writing.
Result commit(QSaveFile &file);
// Opens, writes all bytes, and commits as above.
Result writeAll(const QString &path, const QByteArray &bytes);
// True when an error text of a file says the file system is full or read-only.
bool isHopelessError(const QString &error);

// Tests on machines where no small file system can be mounted: every commit from now fails as a
// full (or, with readOnly, a read-only) file system would. Off again with clearFaultForTests().
void injectFaultForTests(bool readOnly);
void clearFaultForTests();

} // namespace SafeSave
