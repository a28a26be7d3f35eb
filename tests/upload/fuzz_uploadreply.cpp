// Fuzz target: any bytes as the phone's answer to each kind of packet, on an upload under way, and
// as the stream a link splits into reply frames.
#include "core/SampleDataList.h"
#include "upload/UploadItem.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>

namespace {
CUploadItem *gItem = nullptr;
int gSlot = -1;
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    static CSampleDataList list;
    static quint16 wave[64] = {};
    list.SetSampleLen(64);
    for (int i = 0; i < 3; ++i)
        list.AddWaveNode(wave, 10.0f - 0.1f * i, 0.0f, 1.0f, 100.0f, 64);
    gSampleData[0] = &list;
    gUploadDepthCount = 3;
    gItem = new CUploadItem;
    gSlot = gItem->AddSender(QStringLiteral("SubT-1"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const int types[] = {10, 11, 12, 14, 15, 107, 108, 110};
    const char *bytes = reinterpret_cast<const char *>(data);
    const int n = int(size);
    for (int type : types) {
        UploadPacketInfo p;
        p.type = type;
        p.replyOnly = type == 10;
        gItem->CheckFrame(p, bytes, n);
        // The same bytes as JSON alone, and as a sender's answer.
        UploadPacketInfo q;
        q.type = type;
        q.depthIndex = n % 4;
        q.piece = 1 + n % 3;
        gItem->ParseJson(q, QString::fromUtf8(bytes, n));
        gItem->CheckSenderReply(gSlot, gItem->SenderPacket(gSlot), bytes, n);
        // The same bytes as a link's stream: every whole frame taken, each matched to the packet.
        QByteArray stream(bytes, n);
        QByteArray frame;
        while (UploadFrame::TakeFrame(stream, &frame))
            gItem->ReplyAnswers(q, frame);
    }
    QCoreApplication::processEvents();
    return 0;
}
