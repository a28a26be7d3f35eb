#pragma once
// Memory figures for the benchmarks.
#include <QByteArray>
#include <QFile>
#include <QString>

// The high-water mark of this process's own memory in kB, -1 when unknown (the rusage figure would
// carry the forking parent's over exec).
inline long statusFieldKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    const QByteArray key(field);
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}
inline long peakRssKb() { return statusFieldKb("VmHWM:"); }
// This process's memory now, in kB, -1 when unknown.
inline long currentRssKb() { return statusFieldKb("VmRSS:"); }
// Starts the high-water mark afresh from the memory now; false when the system does not let it.
inline bool resetPeakRss()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}
