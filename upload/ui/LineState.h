#pragma once
// The command link to the field data terminal: the settings check, the GPS and photo requests, the
// upload address handed to the terminal and a free text. Each command opens the link (TCP through
// the transport's owner, TerminalLink.h; the serial port has no exchange here; the card copy needs
// no terminal), hands its one exchange to that owner, which runs it after any exchange of the
// fixed-frame uploader already under way, and reads the terminal's short answer. Runs in the GUI
// thread and blocks; faults are shown in message boxes over the caller. Holds no state: callers
// make one on their stack.
#include <QByteArray>
#include <QString>

class QWidget;

class CLineState
{
public:
    CLineState() = default;

    // Kind 0 everything, 1 the instrument and serial numbers, 2 the upload address; others true.
    bool CheckSetInfo(int kind, QWidget *parent);
    // -1 failure (shown), 1 accepted or no terminal needed, 2 the terminal answered another code.
    int SetTerminalAddr(QWidget *parent);
    // Request kind 1 GPS data, 2 a photo. True when it went through or needs no terminal.
    bool SendTestInfo(int requestKind, int second, QWidget *parent);
    bool SendTextInfo(const QString &text);

    // One exchange: -1 no answer, 0 a short answer with code 1, 2 a short answer with another code,
    // 1 any other answer. The answer's bytes go to reply.
    int Exchange(const QByteArray &frame, QByteArray &reply);

    // ---- builders: fill buf (at least 512 bytes) and return the frame length ----
    int PackBTInfo(char *buf, int command, int requestKind, int second);
    int PackAddrInfo(char *buf, int command);
    int PackTextInfo(char *buf, int command, const QString &text);
    int PackAck(char *buf, quint8 byte);
    static quint8 SumBytesFrom1(const char *bytes, int length);

    // The text of a short answer's code as the test-information request shows it ("" for 1).
    static QString AnswerText(int code);

private:
    enum LinkResult { LinkFailed, LinkReady, NoTerminal };
    LinkResult OpenLink(QWidget *messageParent);
    void Show(const QString &text, QWidget *parent);
};
