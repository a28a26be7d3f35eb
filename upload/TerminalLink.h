#pragma once
// The one owner of the TCP transport to the field data terminal (gMySock). The transport lives in a
// thread of its own; the fixed-frame uploader and the terminal link's commands hand it their
// requests (link, exchange, ...) queued to that thread, and each waits for its own answer. Requests
// run one at a time in the order they came, so one caller's frame and answer never mix with
// another's on the connection, and nobody has to pause anybody around an exchange.
//
// The thread starts with the first request. The worker registry stops it at quit: a waiting
// exchange ends within half a second with no answer (a connect under way is waited out), the
// transport is closed in its thread, and requests still queued end with no answer. A later request
// starts it again once it has ended.
#include <QByteArray>
#include <QString>

namespace TerminalLink {

// Exchange's result when there is no transport (never linked, or dropped after a failed link).
constexpr int kNoTransport = -2;

// Points the transport (made when missing) at host:port, resets its link and connects afresh. False
// when it is not connected then: the transport is deleted.
bool Link(const QString &host, int port);
// The same on an existing transport, which stays whatever the connect gives (the re-link before a
// resend); nothing without one.
void Relink(const QString &host, int port);
// One exchange: CMySock::SendAndRecv's result (1 an answer, at most capacity bytes of it in reply;
// 0 none; -1 not connected), or kNoTransport.
int Exchange(const QByteArray &frame, QByteArray &reply, int capacity, int timeoutMs);
bool HasTransport();
// CMySock::State of the transport; 0 without one.
int State();
// Deletes the transport.
void Drop();

// Socket calls made anywhere but the link's thread since the start (none, unless a fault).
int ForeignSocketCalls();

} // namespace TerminalLink
