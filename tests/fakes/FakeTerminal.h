#pragma once
// The field data terminal on loopback, as the instrument's command link sees it: command frames
// ("VOK" 0x68 L L 0x68 command ... sum 0x16) are answered with the 9-byte short answer carrying the
// terminal's answer code; fixed-frame packets it relays to the platform get the platform's answers
// (a "VOKsok" record unless scripted). Faults and queued answers are those of FakePlatform.
#include "fakes/FakePlatform.h"

class FakeTerminal : public FakePlatform
{
    Q_OBJECT
public:
    FakeTerminal();

    // The answer code of the short answer to every command frame (1 ready) that is not queued.
    void setAnswerCode(int code);
    // The command frames seen, in order (the relayed packets left out).
    QList<QByteArray> commandFrames() const;

    static bool isCommandFrame(const QByteArray &frame);
};
