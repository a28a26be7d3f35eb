#pragma once
// The upload address book "UploadAddressList.ini" in the program's folder: named upload server
// addresses. The file is the toolkit's data stream, version 7, big-endian:
//   version text "UploadAddressList_V 1.0.0.0"   (32-bit byte count, then UTF-16BE code units)
//   entry count n                                  (int32)
//   n entries: name (text as above), transfer protocol (int32), port (int32), four address bytes
// No widgets here: the book dialog and the address editor are in upload/ui.
#include <QList>
#include <QString>
#include <QStringList>

class CCtrlInfo;

struct TSAdressInfo {
    QString strName;
    qint32 iProtocol = 0;      // position of its transfer protocol in gPlatformRegions
    qint32 iPort = 0;
    quint8 ip[4] = {0, 0, 0, 0};
    bool operator==(const TSAdressInfo &o) const
    {
        return strName == o.strName && iProtocol == o.iProtocol && iPort == o.iPort && ip[0] == o.ip[0]
               && ip[1] == o.ip[1] && ip[2] == o.ip[2] && ip[3] == o.ip[3];
    }
};

namespace AddressBook {

const char kVersion[] = "UploadAddressList_V 1.0.0.0";
QString FilePath();
// "VOK", transfer protocol 0, port 5007 and the default server address of the record.
TSAdressInfo DefaultAddress();

// Entries of the book's bytes, appended to `book` unless a name is already there. Reading stops at a
// stream error or where the data end; a count larger than the bytes can hold is cut to what is left.
// 1 read (or nothing to read), -1 another version text.
int ReadEntries(const QByteArray &bytes, QList<TSAdressInfo> &book);
QByteArray WriteEntries(const QList<TSAdressInfo> &book);

// The book as the dialog opens it: the caller's entry first, then the file's entries, then the
// default entry where missing. A file with another version text is deleted.
// result (when given): 1 read or nothing to read, -1 the file had another version text.
QList<TSAdressInfo> Load(const QString &path, const TSAdressInfo &caller, int *result = nullptr);
// Writes the whole book anew (through QSaveFile). False when it could not be written.
bool Save(const QString &path, const QList<TSAdressInfo> &book);
// Adds the default entry and the caller's entry where missing.
void AddDefaultAddress(QList<TSAdressInfo> &book, const TSAdressInfo &caller);

// The row text of an entry: "协议:%1;服务器地址:%2.%3.%4.%5;端口号:%6"; "?" for a protocol that
// is not in the list.
QString ItemText(const TSAdressInfo &entry, const QStringList &protocols);

// The record's chosen upload address (m_uploadAddr: name, transfer protocol, port, four parts).
TSAdressInfo FromRecord(const CCtrlInfo &info);
void ToRecord(CCtrlInfo &info, const TSAdressInfo &entry);

} // namespace AddressBook
