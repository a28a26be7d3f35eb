#include "core/PdfInMemory.h"

PdfInMemory::PdfInMemory() : m_device(&m_bytes), m_writer(&m_device)
{
    m_device.open(QIODevice::WriteOnly);
}

SafeSave::Result PdfInMemory::saveAs(const QString &path) const
{
    // Nothing painted: no file is better than an empty one in place of a report.
    if (m_bytes.isEmpty()) {
        SafeSave::Result r;
        r.error = QStringLiteral("nothing rendered");
        return r;
    }
    return SafeSave::writeAll(path, m_bytes);
}
