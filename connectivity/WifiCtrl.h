#pragma once
// The Wi-Fi and phone-link worker. Each control record has its own, built and started with it and
// never deleted. For now it keeps its loop and state word only; phone discovery comes with the
// connectivity screens.
#include "core/LoopThread.h"

#include <atomic>

// Port of the paired phone.
extern std::atomic<int> gMobilePort;

class QWifiCtrl : public CLoopThread
{
    Q_OBJECT
public:
    explicit QWifiCtrl(QObject *parent = nullptr);
    ~QWifiCtrl() override;

protected:
    void Step() override;
    void CheckLink() override;
};
