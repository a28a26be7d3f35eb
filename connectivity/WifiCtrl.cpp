#include "connectivity/WifiCtrl.h"

std::atomic<int> gMobilePort{5005};

// Sleeps in steps of 100 ms and checks the link every 3000 ms.
QWifiCtrl::QWifiCtrl(QObject *parent)
    : CLoopThread(100, 3000, parent)
{
    setObjectName(QStringLiteral("QWifiCtrl"));
    gMobilePort = 5005;
}

QWifiCtrl::~QWifiCtrl() { StopAndWait(2000); }

void QWifiCtrl::Step() {}

void QWifiCtrl::CheckLink() {}
