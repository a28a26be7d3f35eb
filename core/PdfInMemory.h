#pragma once
// A PDF writer that renders into memory. The toolkit's PDF engine writes straight to its device and
// drops the results of those writes: on a card filling up a report was cut short, the save file saw
// no error and committed it over the good one. Pages are drawn here instead, and the finished bytes
// go through the one checked save (core/SafeSave), every byte of it written and checked.
#include "core/SafeSave.h"

#include <QBuffer>
#include <QByteArray>
#include <QPdfWriter>
#include <QString>

class PdfInMemory
{
public:
    PdfInMemory();
    PdfInMemory(const PdfInMemory &) = delete;
    PdfInMemory &operator=(const PdfInMemory &) = delete;

    // The device to paint on; set it up as any PDF writer.
    QPdfWriter &writer() { return m_writer; }
    // What the pages made so far (complete once painting has ended).
    const QByteArray &bytes() const { return m_bytes; }
    // Replaces path with the bytes, or leaves an older file as it was.
    SafeSave::Result saveAs(const QString &path) const;

private:
    QByteArray m_bytes;
    QBuffer m_device;
    QPdfWriter m_writer;
};
