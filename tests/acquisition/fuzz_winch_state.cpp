// Reads of the winch link and probe status words on arbitrary bytes, through the device model's
// decisions.
#include "acquisition/AppModel.h"

#include <QByteArray>

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    CAppModel *m = CAppModel::Instance();
    QByteArray read(reinterpret_cast<const char *>(data), int(size));
    // The first bytes choose the record; the rest is the read, forced into frame shape now and then
    // so that the decoding past the frame check is reached.
    ControlParam &c = m->m_ctrlParam;
    c = ControlParam();
    if (size > 0) {
        c.nWindDir = data[0] % 4;
        c.nWindSel = (data[0] >> 2) % 4;
        c.bDoubleWind = data[0] & 0x10;
        c.bEnabledTouchTop1 = data[0] & 0x20;
        c.bEmergencyUp = data[0] & 0x40;
        m->m_bWinchSimulator = data[0] & 0x80;
    }
    if (read.size() >= 39 && (read.size() % 2) == 0) {
        read[0] = 'G';
        read[1] = 39;
        read[2] = read[3] = read[4] = 0;
        read[38] = 'E';
    }
    m->m_winchCtrl.TakeRead(read);
    m->UpdateWinchState();
    m->UpdateWinchCmd();
    m->IsProbeAtTop();
    m->IsProbeAtBottom();
    if (size >= 13) {
        qint16 w[6];
        std::memcpy(w, data + 1, sizeof(w));
        m->UpdateProbeState(w[0], w[1], w[2], w[3], w[4], w[5]);
    }
    return 0;
}
