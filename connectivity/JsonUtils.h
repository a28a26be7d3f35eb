#pragma once
// Text-level JSON helpers: values are found by searching and splitting the text, not by parsing it,
// and no escape sequence is decoded. The web-service client reads its answer with SplitArray,
// GetValueString and GetValueInt.
#include <QString>
#include <QStringList>

class CJsonUtils
{
public:
    CJsonUtils() = default;
    ~CJsonUtils() = default;

    // A blank text becomes "{}"; the text is returned.
    static QString &NormalizeJson(QString &json);
    // Neither blank, and key occurs in json as a plain substring.
    static bool ContainsKey(const QString &json, const QString &key);

    // The string value of the first member "key": (a blank value gives def).
    static QString GetValueString(const QString &json, const QString &key, const QString &def);
    // The top-level object texts of an array text, braces included.
    static QStringList SplitArray(const QString &json);
    static int GetValueInt(const QString &json, const QString &key, int def);
    static long GetValueLong(const QString &json, const QString &key, long def);
    static float GetValueFloat(const QString &json, const QString &key, float def);
    static double GetValueDouble(const QString &json, const QString &key, double def);

    // Builders: the member appended before the object's closing brace.
    static QString AddInt(const QString &json, const QString &key, int value);
    static QString AddInt(const QString &json, const QString &key, long value);
    static QString AddFloat(const QString &json, const QString &key, float value);
    static QString AddDouble(const QString &json, const QString &key, double value);
    static QString AddString(const QString &json, const QString &key, const QString &value);
    static QString AddValue(const QString &json, const QString &key, const QString &value);
    static QString AddIntArray(const QString &json, const QString &key, const int *values, int count);
    static QString AddIntArray(const QString &json, const QString &key, const long *values, int count);
    static QString AddFloatArray(const QString &json, const QString &key, const float *values, int count);
    static QString AddDoubleArray(const QString &json, const QString &key, const double *values, int count);
    static QString JoinArray(const QStringList &list);
};
