#pragma once
// The Wi-Fi dialog's plain rules: signal icons, the four address boxes and the address typed part by
// part.
#include <QString>
#include <QStringList>

#include <array>

namespace WifiDialogLogic {
// Icon number 0..5 of a signal level (below 10, 30, 50, 70, 90, from 90 up).
int SignalIconIndex(int level);
// ":/image/WifiSignal_<n>.png".
QString SignalIconPath(int level);
// What the four boxes show for an address: its first four parts, each as a decimal number (0 when not
// a number); boxes without a part stay empty.
std::array<QString, 4> BoxTexts(const QString &address);
// The parts the keypad starts from: not a number, negative or above 255 is 0, missing parts are 0.
std::array<int, 4> KeypadParts(const QString &address);
// "%1.%2.%3.%4".
QString JoinAddress(const std::array<int, 4> &parts);
// The address whose one part the operator typed: the phone's address, or the instrument's own when
// no phone address is set yet.
QString AddressWithPart(const QString &mobile, const QString &local, int part, float value);
} // namespace WifiDialogLogic
