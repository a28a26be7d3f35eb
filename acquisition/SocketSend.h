#pragma once
// Sending a short frame on a connected socket without the toolkit's write buffer. A buffered write
// arms the socket's write notifier and the flush disarms it again: two wake-ups of the thread's
// event loop and one more pass of it for every frame of a few bytes. Here the frame goes straight
// to the socket's descriptor; whatever the kernel did not take (a full send buffer) or refused (a
// broken connection) goes the toolkit's way, so the bytes on the wire, their order and the errors
// the socket reports stay what a buffered write and flush give.
#include <QtGlobal>

class QTcpSocket;

namespace SocketSend {
// The socket's thread only. Returns len when every byte went out or into the toolkit's buffer
// (which the flush then empties as far as the kernel takes it), less or -1 when the toolkit refused
// the rest. Never blocks.
qint64 SendNow(QTcpSocket *socket, const char *data, qint64 len);
} // namespace SocketSend
