/*
 * Translates between texts and the small numbers stored for them, using a text's position in its
 * table as its code. Reordering a table therefore changes the meaning of existing files, and the
 * loops' fixed bounds must follow its length.
 */
#include "datafiles/PileFileCodes.h"

#include <QCoreApplication>

namespace {
QString trQ(const char *text) { return QCoreApplication::translate("QObject", text); }

const char *const kLiftModes[] = {"自动提升", "手动提升", "手动(4s/m)", "手动(6s/m)", "模拟提升", "无线自动提升"};
const char *const kJudges[] = {"自动判读", "幅值判读", "方差判读"};
const char *const kSections[] = {"X", "X'", "Y", "Y'", "Z"};
} // namespace

// Matching uses the current translation, so a name set under another language finds no match and
// becomes 0.
int PileFileCodes::liftModeCode(const QString &liftMode)
{
    for (int i = 0; i < 6; ++i)
        if (liftMode == trQ(kLiftModes[i]))
            return i;
    return 0;
}

int PileFileCodes::judgeCode(const QString &judge)
{
    for (int i = 0; i < 3; ++i)
        if (judge == trQ(kJudges[i]))
            return i;
    return 0;
}

int PileFileCodes::sectionCode(const QString &name)
{
    // Tested first because the fallback below would turn an empty name into 0, the code of X.
    if (name.isEmpty())
        return 5;
    for (int i = 0; i < 5; ++i)
        if (name == QLatin1String(kSections[i]))
            return i;
    return 0;
}

QString PileFileCodes::liftModeFromCode(int code)
{
    // Only the timed manual mode survives a round trip; every other code reads as wireless lifting.
    return code == 2 ? trQ(kLiftModes[2]) : trQ(kLiftModes[5]);
}

QString PileFileCodes::judgeFromCode(int code)
{
    if (code >= 0 && code < 3)
        return trQ(kJudges[code]);
    return QString();
}

QString PileFileCodes::sectionNameFromCode(int code)
{
    if (code >= 0 && code < 5)
        return QLatin1String(kSections[code]);
    // An empty name does not survive: stored as 5, it reads as Z and is next stored as 4.
    if (code == 5)
        return QStringLiteral("Z");
    return QString();
}

QString PileFileCodes::sectionName(int index)
{
    return index >= 0 && index < 5 ? QString(QLatin1String(kSections[index])) : QString();
}
