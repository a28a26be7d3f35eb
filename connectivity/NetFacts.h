#pragma once
// What the Wi-Fi worker needs to know about a network interface: whether it is there and up, and its
// first IPv4 address with the prefix length. One seam, so that tests point it at loopback.
#include <QString>

#include <functional>

struct InterfaceFacts {
    bool present = false;
    bool up = false;
    QString address;   // dotted IPv4, empty when none
    int prefix = -1;   // prefix length of that address's subnet
};

namespace NetFacts {
InterfaceFacts Query(const QString &name);
// Tests: answers in place of the system's interfaces (an empty function restores them).
void SetQuery(std::function<InterfaceFacts(const QString &)> query);
} // namespace NetFacts
