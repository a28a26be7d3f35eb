/*
 * Reads and extends JSON as plain text, by searching and inserting, without building a tree. The
 * Add functions all go through member(), which returns a new string with one more member, so an
 * object grows by passing each result to the next call, starting from an empty string. The number
 * getters share numberText(), which works on pieces between commas, while GetValueString scans for
 * the key itself. Nothing is kept between calls. Keys and values are inserted as given, so the
 * caller must pass text that is already valid inside JSON.
 */
#include "connectivity/JsonUtils.h"

namespace {
// The number text of the first piece (split at ',') that holds the quoted key: what follows the key's
// ':', without the closing brackets of a last member. False when there is none.
bool numberText(const QString &json, const QString &key, QString *out)
{
    // A cheap first test that also turns away a blank key; the quoted key is looked for below.
    if (!CJsonUtils::ContainsKey(json, key))
        return false;
    const QString quoted = QLatin1Char('"') + key + QLatin1Char('"');
    for (const QString &piece : json.split(QLatin1Char(','))) {
        if (!piece.contains(quoted))
            continue;
        // The value follows the key's own ':' (in a nested piece that is not the piece's first one).
        const qsizetype colon = piece.indexOf(QLatin1Char(':'), piece.indexOf(quoted) + quoted.size());
        if (colon < 0)
            return false;
        // The last member of an object or array carries the closing brackets: they are not part of
        // the number.
        QString t = piece.mid(colon + 1).trimmed();
        // For {"a":{"b":12}} the text after b's colon is 12}}, which is cut to 12.
        while (!t.isEmpty() && (t.endsWith(QLatin1Char('}')) || t.endsWith(QLatin1Char(']')) || t.back().isSpace()))
            t.chop(1);
        *out = t;
        // True means that a value was found, not that it is a number: the getters then convert the
        // text, and one that does not convert gives 0, not the default.
        return true;
    }
    return false;
}

// Six significant digits, with an exponent where that is shorter: 0.1 stays 0.1, 1234567 becomes
// 1.23457e+06.
QString number(double v) { return QString::number(v, 'g', 6); }

// Inserts before the last character, which must be the closing brace, so the text may not end in
// blanks: {"a":1} with b and 2 becomes {"a":1,"b":2}. A key that is already there is not replaced,
// and the getters go on finding the earlier one.
QString member(const QString &json, const QString &key, const QString &valueText)
{
    QString obj = json;
    CJsonUtils::NormalizeJson(obj);
    QString m;
    // An object without members, "{}" or "{ }", has at most 3 characters and takes no comma; one
    // with a member is longer.
    if (obj.trimmed().size() > 3)
        m += QLatin1Char(',');
    m += QLatin1Char('"') + key + QStringLiteral("\":") + valueText;
    obj.insert(obj.size() - 1, m);
    return obj;
}

// A null pointer or a count of 0 or less gives "[]".
template <typename T, typename F>
QString arrayText(const T *values, int count, F format)
{
    QStringList items;
    for (int i = 0; values && i < count; ++i)
        items << format(values[i]);
    return QLatin1Char('[') + items.join(QLatin1Char(',')) + QLatin1Char(']');
}
} // namespace

// Changes only a blank text, in place, and returns the same string.
QString &CJsonUtils::NormalizeJson(QString &json)
{
    if (json.trimmed().isEmpty())
        json = QStringLiteral("{}");
    return json;
}

// A plain text search: a longer key or a value that contains the key also counts, so a true result
// is only a hint.
bool CJsonUtils::ContainsKey(const QString &json, const QString &key)
{
    return !json.trimmed().isEmpty() && !key.trimmed().isEmpty() && json.contains(key);
}

QString CJsonUtils::GetValueString(const QString &json, const QString &key, const QString &def)
{
    if (!ContainsKey(json, key))
        return def;
    const QString quoted = QLatin1Char('"') + key + QLatin1Char('"');
    // The first occurrence that is a member name: the quoted key followed by ':' (a value that
    // happens to read like the key does not count, nor does the next member's string).
    qsizetype at = 0;
    for (;;) {
        const qsizetype k = json.indexOf(quoted, at);
        if (k < 0)
            return def;
        qsizetype i = k + quoted.size();
        while (i < json.size() && json.at(i).isSpace())
            ++i;
        if (i < json.size() && json.at(i) == QLatin1Char(':')) {
            ++i;
            while (i < json.size() && json.at(i).isSpace())
                ++i;
            if (i >= json.size() || json.at(i) != QLatin1Char('"'))
                return def;   // a number, object or literal: not a string
            ++i;
            QString value;
            for (; i < json.size(); ++i) {
                const QChar c = json.at(i);
                // A quote after a backslash belongs to the value, and the backslash is kept in the
                // result.
                if (c == QLatin1Char('"') && !(i > 0 && json.at(i - 1) == QLatin1Char('\\')))
                    break;
                value += c;
            }
            // A blank string counts as missing and gives the default.
            return value.trimmed().isEmpty() ? def : value;
        }
        // In {"x":"name","name":"B1"} the first "name" is followed by a comma, so the search goes
        // on and finds B1.
        at = k + 1;
    }
}

// Returns the outermost objects of an array, each as its own text. Text that does not begin with
// '[', even after a blank, comes back whole as the single item.
QStringList CJsonUtils::SplitArray(const QString &json)
{
    QStringList out;
    if (json.trimmed().isEmpty())
        return out;
    if (!json.startsWith(QLatin1Char('[')))
        return {json};
    int depth = 0;
    bool inObject = false;
    QString item;
    for (const QChar c : json) {
        if (!inObject) {
            // Whatever stands between objects is dropped, so an array of bare numbers gives an
            // empty list.
            if (c != QLatin1Char('{'))
                continue;
            inObject = true;
        }
        item += c;
        if (c == QLatin1Char('{')) {
            ++depth;
        } else if (c == QLatin1Char('}') && depth > 0) {
            // Only the brace that brings the depth back to 0 ends an item: [{"a":{"b":1}},{"c":2}]
            // gives two. An object still open at the end of the text is left out.
            if (--depth == 0) {
                out << item;
                item.clear();
                inObject = false;
            }
        }
    }
    return out;
}

// The text must be a whole number: 1.5 gives 0, not 1 and not the default.
int CJsonUtils::GetValueInt(const QString &json, const QString &key, int def)
{
    QString t;
    return numberText(json, key, &t) ? t.toInt(nullptr, 10) : def;
}

long CJsonUtils::GetValueLong(const QString &json, const QString &key, long def)
{
    QString t;
    return numberText(json, key, &t) ? t.toLong(nullptr, 10) : def;
}

float CJsonUtils::GetValueFloat(const QString &json, const QString &key, float def)
{
    QString t;
    return numberText(json, key, &t) ? t.toFloat() : def;
}

double CJsonUtils::GetValueDouble(const QString &json, const QString &key, double def)
{
    QString t;
    return numberText(json, key, &t) ? t.toDouble() : def;
}

QString CJsonUtils::AddInt(const QString &json, const QString &key, int value)
{
    return member(json, key, QString::number(value));
}

QString CJsonUtils::AddInt(const QString &json, const QString &key, long value)
{
    return member(json, key, QString::number(value));
}

QString CJsonUtils::AddFloat(const QString &json, const QString &key, float value)
{
    return member(json, key, number(double(value)));
}

QString CJsonUtils::AddDouble(const QString &json, const QString &key, double value)
{
    return member(json, key, number(value));
}

QString CJsonUtils::AddString(const QString &json, const QString &key, const QString &value)
{
    return member(json, key, QLatin1Char('"') + value + QLatin1Char('"'));
}

// Puts the text in without quotes, which suits a nested object or an array made by JoinArray.
QString CJsonUtils::AddValue(const QString &json, const QString &key, const QString &value)
{
    return member(json, key, value);
}

QString CJsonUtils::AddIntArray(const QString &json, const QString &key, const int *values, int count)
{
    return member(json, key, arrayText(values, count, [](int v) { return QString::number(v); }));
}

QString CJsonUtils::AddIntArray(const QString &json, const QString &key, const long *values, int count)
{
    return member(json, key, arrayText(values, count, [](long v) { return QString::number(v); }));
}

QString CJsonUtils::AddFloatArray(const QString &json, const QString &key, const float *values, int count)
{
    return member(json, key, arrayText(values, count, [](float v) { return number(double(v)); }));
}

QString CJsonUtils::AddDoubleArray(const QString &json, const QString &key, const double *values, int count)
{
    return member(json, key, arrayText(values, count, [](double v) { return number(v); }));
}

// The items must already be JSON text. An empty list gives "[]", and SplitArray takes a joined
// list of objects apart again.
QString CJsonUtils::JoinArray(const QStringList &list)
{
    return QLatin1Char('[') + list.join(QLatin1Char(',')) + QLatin1Char(']');
}
