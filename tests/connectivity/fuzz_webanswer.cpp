// What the software update reads from the web service, on arbitrary bytes: the SOAP answer (XML),
// the JSON text helpers over its return value and the entry of one product. Nothing may crash, a
// read entry has the name asked for, and its version is one the installer would take or is refused.
#include "connectivity/JsonUtils.h"
#include "connectivity/SysUtils.h"
#include "connectivity/WbsService.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // The whole input as a SOAP answer.
    QString value;
    Soap::ReadResponse(bytes, &value);

    // The whole input as the return value (the JSON the answer carries), the first line as the key.
    const QString text = QString::fromUtf8(bytes);
    const qsizetype nl = text.indexOf(QLatin1Char('\n'));
    const QString key = nl > 0 ? text.left(qMin<qsizetype>(nl, 32)) : QStringLiteral("name");
    const QString json = nl >= 0 ? text.mid(nl + 1) : text;
    CJsonUtils::SplitArray(json);
    CJsonUtils::GetValueString(json, key, QString());
    CJsonUtils::GetValueInt(json, key, 7);
    CJsonUtils::GetValueLong(json, key, 7);
    CJsonUtils::GetValueFloat(json, key, 7.0f);
    CJsonUtils::GetValueDouble(json, key, 7.0);
    CJsonUtils::ContainsKey(json, key);

    const UploadAddrReply r = CWBSService::ReadUploadAddr(json, key);
    if (!r.strName.isEmpty() && r.strName != key)
        __builtin_trap();
    if (r.strName.isEmpty() && (!r.strVer.isEmpty() || !r.strUrl.isEmpty() || r.strJson != QStringLiteral(" ")))
        __builtin_trap();   // no entry: the starting record, whole
    if (CSysUtils::IsAcceptableVersion(r.strVer)) {
        for (const QChar c : r.strVer) {
            if (c != QLatin1Char('.') && (c < QLatin1Char('0') || c > QLatin1Char('9')))
                __builtin_trap();
        }
    }
    CSysUtils::CompareVersions(r.strVer, json.left(40));
    return 0;
}
