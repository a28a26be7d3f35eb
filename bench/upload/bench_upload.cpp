// Uploads a 2 000-step, 4-section test of 2048 samples per wave (and two pictures) to the fake phone
// on loopback and prints the time in s, beside the time to send the same bytes over one plain socket
// to a reader that answers nothing. The upload's pace is mostly its fixed waits per packet.
// Run it only inside a loopback-only namespace:
//   unshare -n sh -c 'ip link set lo up; ZEPW_PHONE_HOST=127.0.0.1 bench_upload [steps]'
#include "tests/datafiles/RunFixture.h"
#include "tests/fakes/FakePhone.h"

#include "core/CtrlInfo.h"
#include "core/SampleDataList.h"
#include "upload/UploadThreads.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QImage>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <cstdio>

namespace {
// Reads and drops everything on one connection in a thread of its own; counts the bytes.
class Sink : public QThread
{
public:
    explicit Sink(qint64 expected) : m_expected(expected) {}
    quint16 port = 0;
    QAtomicInteger<qint64> got = 0;
    QAtomicInt ready = 0;

protected:
    void run() override
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost);
        port = server.serverPort();
        ready = 1;
        if (!server.waitForNewConnection(10000))
            return;
        QTcpSocket *s = server.nextPendingConnection();
        while (got < m_expected && s->waitForReadyRead(5000))
            got += s->readAll().size();
    }

private:
    qint64 m_expected;
};
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int steps = argc > 1 ? QByteArray(argv[1]).toInt() : 2000;
    QTemporaryDir dir;
    QStringList pics;
    for (const char *suffix : {".PNG", "+BM.PNG"}) {
        QImage img(1024, 700, QImage::Format_RGB32);
        img.fill(Qt::white);
        for (int y = 0; y < img.height(); y += 7)
            for (int x = 0; x < img.width(); ++x)
                img.setPixel(x, y, qRgb(x % 256, y % 256, 128));
        const QString path = dir.filePath(QStringLiteral("B1.LMO") + QLatin1String(suffix));
        img.save(path, "PNG");
        pics << path;
    }
    gCtrlInfo.m_strUpHoleName = QStringLiteral("B1");
    RunFixture::makeRun(gCtrlInfo, {true, true, true, true, false}, steps, 2048);
    gUploadDepthCount = steps;

    FakePhone phone;
    if (!phone.listen()) {
        std::fprintf(stderr, "no loopback listener\n");
        return 1;
    }
    CUploadThreadCtrl master;
    QEventLoop loop;
    QObject::connect(&master, &CUploadThreadCtrl::eFinished, &loop, &QEventLoop::quit);
    QElapsedTimer t;
    t.start();
    master.SetServer(QStringLiteral("127.0.0.1"), phone.port());
    master.Start();
    master.m_uploadItem.SetCtrlInfo(gCtrlInfo);
    for (const QString &p : pics)
        master.m_uploadItem.AddPic(p);
    master.m_uploadItem.m_iTotalDepth = steps;
    QTimer::singleShot(3600 * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    const double upload = t.nsecsElapsed() / 1e9;

    // The same bytes, framed as the phone received them, over one plain socket.
    QByteArray bytes;
    for (const PhoneFrame &f : phone.frames())
        bytes += FakePhone::frame(f.type, f.json);
    Sink sink(bytes.size());
    sink.start();
    while (!sink.ready)
        QThread::msleep(1);
    QTcpSocket s;
    t.restart();
    s.connectToHost(QHostAddress::LocalHost, sink.port);
    s.waitForConnected(5000);
    s.write(bytes);
    while (s.bytesToWrite() > 0 && s.waitForBytesWritten(5000)) {
    }
    sink.wait(60000);
    const double plain = t.nsecsElapsed() / 1e9;
    std::printf("upload of %d steps x 4 sections + 2 pictures: %d frames, %.1f MB\n", steps,
                int(phone.frames().size()), bytes.size() / 1e6);
    std::printf("  ours: JSON upload to the fake phone, 7 connections, every packet answered: %8.2f s\n", upload);
    std::printf("  reference: the same bytes written to one plain loopback socket, read and dropped, no answers: "
                "%8.3f s\n", plain);
    RunFixture::clearLists();
    return 0;
}
