/*
 * Reads an interface's state from the system, or asks the function set in its place; one mutex
 * keeps that function from being changed during a query.
 */
#include "connectivity/NetFacts.h"

#include <QMutex>
#include <QMutexLocker>
#include <QNetworkInterface>

namespace {
QMutex gQueryLock;
std::function<InterfaceFacts(const QString &)> gQuery;
} // namespace

void NetFacts::SetQuery(std::function<InterfaceFacts(const QString &)> query)
{
    QMutexLocker lock(&gQueryLock);
    gQuery = std::move(query);
}

InterfaceFacts NetFacts::Query(const QString &name)
{
    {
        QMutexLocker lock(&gQueryLock);
        // Runs with the lock held, so the function must not call Query or SetQuery itself: the
        // mutex is not recursive.
        if (gQuery)
            return gQuery(name);
    }
    InterfaceFacts facts;
    for (const QNetworkInterface &nif : QNetworkInterface::allInterfaces()) {
        if (nif.humanReadableName() != name && nif.name() != name)
            continue;
        facts.present = true;
        facts.up = nif.flags().testFlag(QNetworkInterface::IsUp);
        // Without an IPv4 entry the search goes on, and the result can be present with an empty
        // address and prefix -1.
        for (const QNetworkAddressEntry &e : nif.addressEntries()) {
            if (e.ip().protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            facts.address = e.ip().toString();
            facts.prefix = e.prefixLength();
            return facts;
        }
    }
    return facts;
}
