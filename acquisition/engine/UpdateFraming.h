#pragma once
// The framing of the program-file transfer as a byte stream: "VOKS", the file's bytes, "VOKE".
// Markers are found across read boundaries. The file's bytes may hold the marker texts themselves
// (this program does), so inside a transfer a bare "VOKS" or "VOKE" counts only when it is the last
// thing before a pause: the sender always waits for an answer after a marker. A signed file ends in
// its tag, so "VOKSIGN1" followed by "VOKE" ends the transfer at once, whatever follows.
#include <QByteArray>
#include <QList>

class UpdateFraming
{
public:
    // Data of a transfer are passed on as they come, so the file grows with the stream; End means
    // that the last kMarkerBytes passed on were the end marker, not the file.
    enum class Event { Start, Data, End };
    struct Item {
        Event event;
        QByteArray data;   // for Data
    };
    static constexpr int kMarkerBytes = 4;

    // One read of the connection: what it completes.
    QList<Item> feed(const QByteArray &bytes);
    // The peer paused: a marker at the very end of what came counts now.
    QList<Item> pause();
    // True when a marker waits at the end and only a pause decides it.
    bool waitsForPause() const;
    bool receiving() const { return m_receiving; }
    // Back to waiting for a start marker, nothing held (a new connection).
    void reset();

private:
    bool m_receiving = false;
    // Outside a transfer: bytes that may begin a start marker. Inside: the last bytes passed on,
    // in which a marker may have begun.
    QByteArray m_tail;
};
