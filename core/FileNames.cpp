#include "core/FileNames.h"

#include <QCoreApplication>

namespace {
// The PCs reading an exported disk open a device instead of a file of such a name, whatever follows
// its first dot and whatever the case. The superscript digits one to three count as digits there.
bool isReservedDeviceName(const QString &name)
{
    QString base = name.left(name.indexOf(QLatin1Char('.')) < 0 ? name.size() : name.indexOf(QLatin1Char('.')));
    while (!base.isEmpty() && base.back().isSpace())
        base.chop(1);
    base = base.toUpper();
    for (const char *device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$", "CLOCK$"})
        if (base == QLatin1String(device))
            return true;
    if (base.size() == 4 && (base.startsWith(QLatin1String("COM")) || base.startsWith(QLatin1String("LPT")))) {
        const QChar digit = base.at(3);
        return (digit >= QLatin1Char('0') && digit <= QLatin1Char('9')) || digit == QChar(0x00B9)
               || digit == QChar(0x00B2) || digit == QChar(0x00B3);
    }
    return false;
}

bool isMark(QChar::Category c)
{
    return c == QChar::Mark_NonSpacing || c == QChar::Mark_SpacingCombining || c == QChar::Mark_Enclosing;
}
} // namespace

NameFault CheckFileName(const QString &name)
{
    static const QString forbidden = QStringLiteral(":*?\"<>|");
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c.isHighSurrogate() && i + 1 < name.size() && name.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        // A lone surrogate half has no UTF-8 form; invisible format characters (byte-order mark,
        // direction overrides) make names that look like others.
        // The line and paragraph separators break a list row; a combining mark at the start has
        // nothing to sit on and alone makes an invisible name.
        if (c.isSurrogate() || c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Control
            || c.category() == QChar::Other_Format || c.category() == QChar::Separator_Line
            || c.category() == QChar::Separator_Paragraph || (i == 0 && isMark(c.category())))
            return NameFault::Control;
        if (c == QLatin1Char('/') || c == QLatin1Char('\\'))
            return NameFault::Separator;
        if (forbidden.contains(c))
            return NameFault::Forbidden;
    }
    // Only blanks left: a line separator or a tab alone is refused for what it is, above.
    if (name.trimmed().isEmpty())
        return NameFault::Empty;
    if (name.startsWith(QLatin1Char('.')))
        return NameFault::LeadingDot;
    const QChar last = name.back();
    if (last == QLatin1Char('.') || last.isSpace())
        return NameFault::TrailingDotOrBlank;
    if (name.toUtf8().size() > kMaxNameBytes)
        return NameFault::TooLong;
    if (isReservedDeviceName(name))
        return NameFault::Reserved;
    return NameFault::None;
}

QString FileNameFaultText(NameFault fault, const QString &what)
{
    const char *text = nullptr;
    switch (fault) {
    case NameFault::None:
        return QString();
    case NameFault::Empty:
        text = "%1不能为空，请重新输入！";
        break;
    case NameFault::Separator:
        text = "%1不能含有“/”或“\\”，请重新输入！";
        break;
    case NameFault::Control:
        text = "%1不能含有控制字符，请重新输入！";
        break;
    case NameFault::Forbidden:
        text = "%1不能含有 : * ? \" < > | ，请重新输入！";
        break;
    case NameFault::LeadingDot:
        text = "%1不能以“.”开头，请重新输入！";
        break;
    case NameFault::TrailingDotOrBlank:
        text = "%1不能以“.”或空格结尾，请重新输入！";
        break;
    case NameFault::TooLong:
        text = "%1太长（最多%2字节，一个汉字占3字节），请重新输入！";
        break;
    case NameFault::Reserved:
        text = "%1不能是设备名（CON、PRN、AUX、NUL、CONIN$、CONOUT$、CLOCK$、COM0～COM9、LPT0～LPT9、COM¹～COM³、LPT¹～LPT³），请重新输入！";
        break;
    }
    QString t = QCoreApplication::translate("FileNames", text).arg(what);
    if (fault == NameFault::TooLong)
        t = t.arg(kMaxNameBytes);
    return t;
}
