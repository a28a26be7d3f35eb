#include "acquisition/SocketSend.h"

#include <QTcpSocket>

#include <sys/socket.h>
#include <sys/types.h>

#include <cerrno>

qint64 SocketSend::SendNow(QTcpSocket *socket, const char *data, qint64 len)
{
    if (!socket || len <= 0)
        return 0;
    qint64 done = 0;
    // Only while nothing waits in the toolkit's buffer: a frame must never overtake earlier bytes.
    const qintptr fd = socket->socketDescriptor();
    if (fd >= 0 && socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() == 0) {
        for (;;) {
            const ssize_t n = ::send(int(fd), data + done, size_t(len - done), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n > 0) {
                done += n;
                if (done == len)
                    return len;
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            break;   // full buffer or an error: the toolkit takes the rest and reports what it finds
        }
    }
    const qint64 rest = socket->write(data + done, len - done);
    if (rest < 0)
        return done > 0 ? done : -1;
    socket->flush();
    return done + rest;
}
