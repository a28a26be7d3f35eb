#pragma once
// What the analysis back end needs around it: its logging category, the text codec of the data files
// chosen by the display record's codec flag, and the seam through which it tells the operator about
// a failed read or write and asks before replacing a result file. The back end has no widgets: the
// analysis window installs the seam; without one, messages are only logged and questions say no.
#include <QLoggingCategory>
#include <QString>

class QTextCodec;

Q_DECLARE_LOGGING_CATEGORY(lcAnalysis)

namespace AnaSupport {

// Makes the codec that the flag names the locale codec: 0 "System", 1 "GBK"; with anyNonZero every
// non-zero flag selects "GBK" (the readers and writers), otherwise other values change nothing.
void SelectCodecs(int flag, bool anyNonZero);
// Codec of the texts in data files for the current flag: "GBK" when non-zero, else "System".
QTextCodec *FileCodec();

// True while the live record's debug switch is on.
bool Tracing();

struct Prompter {
    virtual ~Prompter() = default;
    // A modal message box (title, text).
    virtual void Message(const QString &title, const QString &text) = 0;
    // A question; true for OK.
    virtual bool Ask(const QString &text) = 0;
};
// Installs the prompter (null removes it); returns the previous one.
Prompter *SetPrompter(Prompter *p);
void Message(const QString &title, const QString &text);
bool Ask(const QString &text);

} // namespace AnaSupport

#define ANA_TRACE() \
    if (!AnaSupport::Tracing()) {} else qCDebug(lcAnalysis).noquote()
