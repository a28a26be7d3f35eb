// The device configuration file VOK_ZEPW_CONFIG.INI: XML, declared GB2312, written whole.
#include "acquisition/AcqLog.h"
#include "acquisition/AppModel.h"
#include "core/AppPaths.h"
#include "core/SafeSave.h"

#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QTextCodec>

namespace {
QDomElement firstDescendant(const QDomElement &parent, const QString &tag)
{
    // Searches all levels below parent, in document order. Without a match item(0) is a null node
    // and the result a null element, which callers test with isNull.
    return parent.elementsByTagName(tag).item(0).toElement();
}

void readBool(const QDomElement &cp, const char *tag, bool &field)
{
    const QDomElement e = firstDescendant(cp, QLatin1String(tag));
    // A missing or empty key keeps the field's present value. Otherwise only the exact text "true"
    // sets it; "True" and "1" both read as false.
    if (!e.isNull() && !e.text().isEmpty())
        field = e.text() == QLatin1String("true");
}

void readInt(const QDomElement &cp, const char *tag, qint32 &field)
{
    GetXmlElementText(cp, QLatin1String(tag), &field);
}

template <typename F>
void readReal(const QDomElement &cp, const char *tag, F &field)
{
    // A template because the record holds both double and float fields. A missing or empty key
    // leaves the field alone, but text that is no number makes it 0. Parsing uses the C locale, so
    // "0,5" with a comma also ends as 0.
    const QDomElement e = firstDescendant(cp, QLatin1String(tag));
    if (e.isNull() || e.text().isEmpty())
        return;
    bool ok = false;
    const double v = e.text().toDouble(&ok);
    field = F(ok ? v : 0.0);
}

void addText(QDomDocument &doc, QDomElement &parent, const char *tag, const QString &text)
{
    QDomElement e = doc.createElement(QLatin1String(tag));
    e.appendChild(doc.createTextNode(text));
    parent.appendChild(e);
}

// GBK contains all of GB2312, so it reads and writes what the declaration promises. The lookup
// returns null where Qt has no such codec, hence the Latin-1 fallback in both callers.
QTextCodec *gbk() { return QTextCodec::codecForName("GBK"); }
} // namespace

void GetXmlElementText(const QDomElement &parent, const QString &tag, qint32 *result)
{
    const QDomElement e = firstDescendant(parent, tag);
    if (e.isNull() || e.text().isEmpty() || !result)
        return;
    bool ok = false;
    // The whole text must be an integer that fits 32 bits: "12.5" and "3000000000" both fail and
    // give 0.
    const int v = e.text().toInt(&ok, 10);
    *result = ok ? v : 0;
}

void AddXmlIntElement(QDomDocument &doc, QDomElement &parent, const QString &tag, qint32 value)
{
    QDomElement e = doc.createElement(tag);
    e.appendChild(doc.createTextNode(QString::number(value)));
    parent.appendChild(e);
}

void ControlParam::ReadXml(const QDomElement &root)
{
    const QDomNodeList list = root.elementsByTagName(QStringLiteral("ControlParam"));
    // The record keeps its present values, and LoadINIFile still reports success.
    if (list.isEmpty()) {
        qCDebug(lcAcq) << "no tag ControlParam ";
        return;
    }
    const QDomElement cp = list.item(0).toElement();
    // Read into a local so that nVer stays this program's own number, the one WriteXml saves. A
    // file without the key leaves 0 here and so counts as a different version.
    qint32 fileVer = 0;
    GetXmlElementText(cp, QStringLiteral("nVer"), &fileVer);
    readBool(cp, "bDebug", bDebug);
    readBool(cp, "bDoubleWind", bDoubleWind);
    readInt(cp, "nWindSpeed1", nWindSpeed1);
    readInt(cp, "nWindSpeed2", nWindSpeed2);
    readInt(cp, "NeedAdjustEncoderMax", NeedAdjustEncoderMax);
    readInt(cp, "NeedAdjustEncoderMin", NeedAdjustEncoderMin);
    readInt(cp, "nAdjustEncoderSpeed", nAdjustEncoderSpeed);
    // The field is a SharedValue and cannot bind to a qint32 reference. The local starts from the
    // current value, so a missing key changes nothing, and other threads see one whole store.
    qint32 trig = nIsArrialToBotTrigValue;
    readInt(cp, "nIsArrialToBotTrigValue", trig);
    nIsArrialToBotTrigValue = trig;
    readInt(cp, "nIsArrialToBotTiltValue", nIsArrialToBotTiltValue);
    readReal(cp, "fAccTrigStopValue", fAccTrigStopValue);
    readReal(cp, "fAutoRunStartDepth", fAutoRunStartDepth);
    readReal(cp, "fAutoRunEndDepth", fAutoRunEndDepth);
    // Tuning of an older program is not trusted: back to the values built into this one.
    if (fileVer != nVer) {
        // Runs after the reads to override them. A file of another version with trigger value 8000
        // and winch speed 800 ends with 5000 and 800: speeds, switches, auto-run depths and
        // fAccTrigStopValue stay as read. These literals repeat the defaults in ControlParam, so
        // change both together.
        nIsArrialToBotTrigValue = 5000;
        nIsArrialToBotTiltValue = 60;
        nAdjustEncoderSpeed = 50;
        NeedAdjustEncoderMax = 360;
        NeedAdjustEncoderMin = 50;
    }
}

void ControlParam::WriteXml(QDomDocument &doc, QDomElement &root) const
{
    QDomElement cp = doc.createElement(QStringLiteral("ControlParam"));
    auto b = [](bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); };
    // Six significant digits hide the float's widening to double: 0.2f is about 0.200000003 but is
    // written as 0.2.
    auto g = [](double v) { return QString::number(v, 'g', 6); };
    // The order of these calls is the order of the keys in the file. A new setting needs a line
    // here and one in ReadXml; ConfigFileText picks it up unaided.
    AddXmlIntElement(doc, cp, QStringLiteral("nVer"), nVer);
    addText(doc, cp, "bDebug", b(bDebug));
    addText(doc, cp, "bDoubleWind", b(bDoubleWind));
    AddXmlIntElement(doc, cp, QStringLiteral("nWindSpeed1"), nWindSpeed1);
    AddXmlIntElement(doc, cp, QStringLiteral("nWindSpeed2"), nWindSpeed2);
    AddXmlIntElement(doc, cp, QStringLiteral("NeedAdjustEncoderMax"), NeedAdjustEncoderMax);
    AddXmlIntElement(doc, cp, QStringLiteral("NeedAdjustEncoderMin"), NeedAdjustEncoderMin);
    AddXmlIntElement(doc, cp, QStringLiteral("nAdjustEncoderSpeed"), nAdjustEncoderSpeed);
    AddXmlIntElement(doc, cp, QStringLiteral("nIsArrialToBotTrigValue"), nIsArrialToBotTrigValue);
    AddXmlIntElement(doc, cp, QStringLiteral("nIsArrialToBotTiltValue"), nIsArrialToBotTiltValue);
    addText(doc, cp, "fAccTrigStopValue", g(fAccTrigStopValue));
    addText(doc, cp, "fAutoRunStartDepth", g(double(fAutoRunStartDepth)));
    addText(doc, cp, "fAutoRunEndDepth", g(double(fAutoRunEndDepth)));
    root.appendChild(cp);
}

QString CAppModel::ConfigFilePath() { return AppPaths::inProgramDir(QStringLiteral("VOK_ZEPW_CONFIG.INI")); }

QByteArray CAppModel::ConfigFileText(const ControlParam &param)
{
    QDomDocument doc;
    // The document only serves to create the elements. The text is built by walking this root's
    // children, not by serialising the document.
    QDomElement root = doc.createElement(QStringLiteral("VOK_CONFIG"));
    param.WriteXml(doc, root);
    // Laid out by hand: the root at column 0, "ControlParam" at 3, its keys at 6. All content is
    // numbers and "true"/"false", so nothing needs escaping.
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"GB2312\" ?>\n<VOK_CONFIG>\n");
    for (QDomElement cp = root.firstChildElement(); !cp.isNull(); cp = cp.nextSiblingElement()) {
        text += QStringLiteral("   <%1>\n").arg(cp.tagName());
        // Both arguments go in one arg() call, so a percent sign in a value could not be taken for
        // a place mark.
        for (QDomElement k = cp.firstChildElement(); !k.isNull(); k = k.nextSiblingElement())
            text += QStringLiteral("      <%1>%2</%1>\n").arg(k.tagName(), k.text());
        text += QStringLiteral("   </%1>\n").arg(cp.tagName());
    }
    text += QStringLiteral("</VOK_CONFIG>\n");
    QTextCodec *codec = gbk();
    // The content is plain ASCII, so the file's bytes are the same with the codec or without it.
    return codec ? codec->fromUnicode(text) : text.toLatin1();
}

bool CAppModel::LoadINIFile()
{
    QDomDocument doc(QStringLiteral("mydocument"));
    QFile file(ConfigFilePath());
    // Each failure here returns before ReadXml, so the record keeps the values it had, at first
    // start the built-in defaults.
    if (!file.open(QIODevice::ReadOnly)) {
        qCDebug(lcAcq) << "open ini failed ";
        return false;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    // The declaration names GB2312, which the XML reader cannot decode itself: decode first.
    QTextCodec *codec = gbk();
    const QString text = codec ? codec->toUnicode(bytes) : QString::fromLatin1(bytes);
    if (!doc.setContent(text)) {
        qCDebug(lcAcq) << "set content failed ";
        return false;
    }
    const QDomElement root = doc.documentElement();
    if (root.tagName() != QLatin1String("VOK_CONFIG")) {
        qCDebug(lcAcq) << "no tag VOK_CONFIG ";
        return false;
    }
    // Overwrites the live record key by key, so keys absent from the file keep their values.
    m_ctrlParam.ReadXml(root);
    return true;
}

bool CAppModel::SaveINIFile()
{
    // The text is rebuilt from the record's 13 keys alone, so extra keys or remarks added to the
    // file by hand do not survive a save.
    const QString path = ConfigFilePath();
    // A failed write leaves the configuration the operator had.
    const SafeSave::Result saved = SafeSave::writeAll(path, ConfigFileText(m_ctrlParam));
    if (!saved.ok) {
        qCWarning(lcAcq).noquote() << "SaveINIFile failed:" << path << saved.error;
        return false;
    }
    qCDebug(lcAcq).noquote() << "SaveINIFile:" << QStringLiteral("\"%1\" ").arg(path);
    return true;
}
