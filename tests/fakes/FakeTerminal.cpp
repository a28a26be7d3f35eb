/*
 * Picks the default reply by the shape of each frame and filters the frame log by the same test,
 * so isCommandFrame() alone decides what counts as a command.
 */
#include "fakes/FakeTerminal.h"

FakeTerminal::FakeTerminal()
{
    setAnswerCode(1);
}

void FakeTerminal::setAnswerCode(int code)
{
    setDefaultReply([code](const QByteArray &frame) {
        return isCommandFrame(frame) ? shortReply(quint8(code)) : codeReply("VOKsok");
    });
}

bool FakeTerminal::isCommandFrame(const QByteArray &frame)
{
    // The size is tested first because bytes 3 and 6 are read after it.
    return frame.size() >= 9 && frame.startsWith("VOK") && quint8(frame[3]) == 0x68 && quint8(frame[6]) == 0x68;
}

QList<QByteArray> FakeTerminal::commandFrames() const
{
    QList<QByteArray> out;
    for (const QByteArray &f : frames())
        if (isCommandFrame(f))
            out << f;
    return out;
}
