/*
 * Converts the upload address book between its list, its bytes on disk and the fields of the test
 * record. Load starts with the caller's entry and lets ReadEntries append to it, while Save sends
 * the output of WriteEntries through QSaveFile. An entry is known by its name: the first one with
 * a name stays and later ones are skipped, so the order of adding decides which values survive.
 */
#include "upload/AddressBook.h"

#include "core/AppPaths.h"
#include "core/CtrlInfo.h"
#include "core/SafeSave.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace AddressBook {

QString FilePath() { return AppPaths::inProgramDir(QStringLiteral("UploadAddressList.ini")); }

TSAdressInfo DefaultAddress()
{
    // The record's default server address (its reset to defaults sets the same four parts).
    TSAdressInfo a;
    a.strName = QStringLiteral("VOK");
    a.iProtocol = 0;
    a.iPort = 5007;
    const quint8 parts[4] = {192, 168, 1, 100};
    for (int i = 0; i < 4; ++i)
        a.ip[i] = parts[i];
    return a;
}

// An exact, case-sensitive comparison, so names that differ only in case are separate entries.
static bool HasName(const QList<TSAdressInfo> &book, const QString &name)
{
    for (const TSAdressInfo &e : book)
        if (e.strName == name)
            return true;
    return false;
}

int ReadEntries(const QByteArray &bytes, QList<TSAdressInfo> &book)
{
    QDataStream in(bytes);
    // Fixed here and in WriteEntries, since a newer default stream version could lay out the data
    // differently.
    in.setVersion(QDataStream::Qt_4_0);   // stream version 7
    QString version;
    in >> version;
    // Empty or cut-off data count as nothing to read, not as a foreign version, so Load does not
    // delete the file for them.
    if (in.status() != QDataStream::Ok)
        return 1;
    if (version != QLatin1String(kVersion))
        return -1;
    qint32 n = 0;
    in >> n;
    if (in.status() != QDataStream::Ok || n < 1)
        return 1;
    // The smallest entry: an empty name (4 bytes), three int32 fields less one byte... 16 bytes.
    const qint64 left = bytes.size() - in.device()->pos();
    // An entry with an empty name takes 4 + 4 + 4 + 4 = 16 bytes. With 40 bytes left at most two
    // entries are tried, whatever count the file claims.
    const qint64 most = left / 16;
    const qint64 count = std::min<qint64>(n, most);
    for (qint64 i = 0; i < count; ++i) {
        TSAdressInfo e;
        in >> e.strName >> e.iProtocol >> e.iPort;
        for (quint8 &b : e.ip)
            in >> b;
        // An entry cut off halfway is dropped; those read before it are kept.
        if (in.status() != QDataStream::Ok)
            break;
        if (!HasName(book, e.strName))
            book.append(e);
    }
    return 1;
}

QByteArray WriteEntries(const QList<TSAdressInfo> &book)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_4_0);
    out << QString::fromLatin1(kVersion) << qint32(book.size());
    for (const TSAdressInfo &e : book) {
        // The field order must match ReadEntries, because the stream carries no field names.
        out << e.strName << e.iProtocol << e.iPort;
        for (quint8 b : e.ip)
            out << b;
    }
    return bytes;
}

void AddDefaultAddress(QList<TSAdressInfo> &book, const TSAdressInfo &caller)
{
    if (!HasName(book, QStringLiteral("VOK")))
        book.append(DefaultAddress());
    if (!HasName(book, caller.strName))
        book.append(caller);
}

QList<TSAdressInfo> Load(const QString &path, const TSAdressInfo &caller, int *result)
{
    if (result)
        *result = 1;
    // Since the caller's entry is already in the list, a stored entry of the same name is skipped
    // and the caller's values win.
    QList<TSAdressInfo> book{caller};
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        AddDefaultAddress(book, caller);
        return book;
    }
    const QByteArray bytes = f.readAll();
    f.close();
    const int before = int(book.size());
    if (ReadEntries(bytes, book) < 0) {
        if (result)
            *result = -1;
        QFile::remove(path);
        AddDefaultAddress(book, caller);
        return book;
    }
    // Reached when the file brought no new name; once it adds at least one, the default entry is
    // not put in.
    if (book.size() == before)
        AddDefaultAddress(book, caller);
    return book;
}

bool Save(const QString &path, const QList<TSAdressInfo> &book)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = WriteEntries(book);
    if (f.write(bytes) != bytes.size()) {
        // QSaveFile writes to a temporary file, so cancelling leaves the previous book as it was.
        f.cancelWriting();
        return false;
    }
    return SafeSave::commit(f).ok;
}

QString ItemText(const TSAdressInfo &e, const QStringList &protocols)
{
    // ReadEntries does not check the protocol number, so the range is tested before it is used as
    // an index.
    const QString protocol = e.iProtocol >= 0 && e.iProtocol < protocols.size() ? protocols.at(e.iProtocol)
                                                                                 : QStringLiteral("?");
    return QCoreApplication::translate("TSAdressSelDlg", "协议:%1;服务器地址:%2.%3.%4.%5;端口号:%6")
        .arg(protocol)
        .arg(e.ip[0])
        .arg(e.ip[1])
        .arg(e.ip[2])
        .arg(e.ip[3])
        .arg(e.iPort);
}

TSAdressInfo FromRecord(const CCtrlInfo &info)
{
    TSAdressInfo e;
    e.strName = info.m_strServerName;
    e.iProtocol = info.m_iServerIndex;
    e.iPort = info.m_iServerPort;
    for (int i = 0; i < 4; ++i)
        e.ip[i] = info.m_ucServerIP[i];
    return e;
}

// The counterpart of FromRecord: a field added to one has to be added to the other, or it is lost
// on the way back.
void ToRecord(CCtrlInfo &info, const TSAdressInfo &e)
{
    info.m_strServerName = e.strName;
    info.m_iServerIndex = e.iProtocol;
    info.m_iServerPort = e.iPort;
    for (int i = 0; i < 4; ++i)
        info.m_ucServerIP[i] = e.ip[i];
}

} // namespace AddressBook
