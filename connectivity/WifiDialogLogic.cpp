/*
 * Pure functions that turn a signal level into an icon path and split, edit and rejoin a dotted
 * address; they keep no state.
 */
#include "connectivity/WifiDialogLogic.h"

namespace WifiDialogLogic {

int SignalIconIndex(int level)
{
    if (level < 10)
        return 0;
    if (level < 30)
        return 1;
    if (level < 50)
        return 2;
    if (level < 70)
        return 3;
    if (level < 90)
        return 4;
    return 5;
}

QString SignalIconPath(int level)
{
    return QStringLiteral(":/image/WifiSignal_%1.png").arg(SignalIconIndex(level));
}

std::array<QString, 4> BoxTexts(const QString &address)
{
    std::array<QString, 4> texts;
    if (address.isEmpty())
        return texts;
    const QStringList parts = address.split(QLatin1Char('.'));
    // The numbers are not range-checked here: "10.x.300" shows as 10, 0, 300 and an empty fourth
    // box.
    for (int i = 0; i < 4 && i < parts.size(); ++i)
        texts[size_t(i)] = QString::number(parts.at(i).toInt());
    return texts;
}

std::array<int, 4> KeypadParts(const QString &address)
{
    std::array<int, 4> values{0, 0, 0, 0};
    const QStringList parts = address.split(QLatin1Char('.'));
    for (int i = 0; i < 4 && i < parts.size(); ++i) {
        bool ok = false;
        const int v = parts.at(i).toInt(&ok);
        // Stricter than BoxTexts, as these values go back into an address: "10.x.300" gives 10, 0,
        // 0, 0.
        values[size_t(i)] = (ok && v >= 0 && v <= 255) ? v : 0;
    }
    return values;
}

QString JoinAddress(const std::array<int, 4> &parts)
{
    return QStringLiteral("%1.%2.%3.%4").arg(parts[0]).arg(parts[1]).arg(parts[2]).arg(parts[3]);
}

QString AddressWithPart(const QString &mobile, const QString &local, int part, float value)
{
    std::array<int, 4> parts = KeypadParts(mobile.isEmpty() ? local : mobile);
    // The fraction is cut off, so 12.9 becomes 12; a part outside 0..3 changes nothing.
    if (part >= 0 && part < 4)
        parts[size_t(part)] = int(value);
    return JoinAddress(parts);
}

} // namespace WifiDialogLogic
