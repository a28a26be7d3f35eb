#include "acquisition/engine/UpdateFraming.h"

#include "core/UpdateSignature.h"

namespace {
const QByteArray kStart("VOKS");
const QByteArray kEnd("VOKE");
// The signed file's tag directly followed by the end marker.
const QByteArray kSignedEnd = QByteArray(UpdateSignature::kTag, UpdateSignature::kTagBytes) + kEnd;
} // namespace

void UpdateFraming::reset()
{
    m_receiving = false;
    m_tail.clear();
}

QList<UpdateFraming::Item> UpdateFraming::feed(const QByteArray &bytes)
{
    QList<Item> out;
    QByteArray buf = m_tail + bytes;
    qsizetype passed = m_receiving ? m_tail.size() : 0;   // bytes of buf already passed on
    m_tail.clear();
    for (;;) {
        if (!m_receiving) {
            const qsizetype at = buf.indexOf(kStart);
            if (at < 0) {
                // Bytes before a start marker mean nothing; the last three may begin one.
                m_tail = buf.right(kStart.size() - 1);
                return out;
            }
            out.append({Event::Start, {}});
            m_receiving = true;
            buf.remove(0, at + kStart.size());
            passed = 0;
            continue;
        }
        const qsizetype at = buf.indexOf(kSignedEnd);
        if (at >= 0) {
            const qsizetype end = at + kSignedEnd.size();
            if (end > passed)
                out.append({Event::Data, buf.mid(passed, end - passed)});
            out.append({Event::End, {}});
            m_receiving = false;
            buf.remove(0, end);
            passed = 0;
            continue;
        }
        if (buf.size() > passed)
            out.append({Event::Data, buf.mid(passed)});
        m_tail = buf.right(kSignedEnd.size() - 1);
        return out;
    }
}

bool UpdateFraming::waitsForPause() const
{
    return m_receiving && (m_tail.endsWith(kStart) || m_tail.endsWith(kEnd));
}

QList<UpdateFraming::Item> UpdateFraming::pause()
{
    QList<Item> out;
    if (!waitsForPause())
        return out;
    if (m_tail.endsWith(kEnd)) {
        out.append({Event::End, {}});
        m_receiving = false;
    } else {
        // A start marker again: what came so far is dropped and the transfer begins anew.
        out.append({Event::Start, {}});
    }
    m_tail.clear();
    return out;
}
