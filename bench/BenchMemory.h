#pragma once
// Memory figures for the benchmarks.
#include <QByteArray>
#include <QFile>
#include <QString>

// The high-water mark of this process's own memory in kB, -1 when unknown (the rusage figure would
// carry the forking parent's over exec).
inline long peakRssKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}
