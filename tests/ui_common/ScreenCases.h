#pragma once
// The rows of a picture test that looks at dialogs as the operator sees them: every dialog in both
// themes and both languages, and a row's theme and language set for as long as the row runs (the
// English translation installed, the program's words for theme and language set, both put back),
// and the program as start-up leaves it for them.
//     void initTestCase() { QVERIFY(ScreenCases::setUpProgram(m_dir.path(), m_english)); }
//     void layout_data() { ScreenCases::addRows({"CDlgA", "CDlgB"}); }
//     void layout() { QFETCH(...); ScreenCases::Apply row(style, english, m_english); ... }
#include "core/AppPaths.h"
#include "core/Globals.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QTranslator>
#include <QtTest>

namespace ScreenCases {

// The program's widget style, dialogs over the whole screen, the small screen's marker folder in
// the program folder on a screen under 1024 px, and the English translation loaded; false when the
// folder or the translation cannot be had.
inline bool setUpProgram(const QString &programDir, QTranslator &english)
{
    QApplication::setStyle(QStringLiteral("windows"));
    gUseDesktopRect = 1;
    if (programDir.isEmpty() || !QDir(programDir).exists())
        return false;
    if (QGuiApplication::primaryScreen()->geometry().width() < 1024 && !QDir(programDir).mkpath(QStringLiteral("8.4")))
        return false;
    AppPaths::setProgramDir(programDir);
    return english.load(QStringLiteral(":/Language/English.qm"));
}

inline void tearDownProgram()
{
    gLanguage = 0;
    gStyle = 0;
    AppPaths::setProgramDir(QString());
}

// Columns "dialog" (QString), "style" (int, 0 white, 1 black) and "english" (bool); rows named
// "<dialog> <theme> <language>".
inline void addRows(const QStringList &dialogs)
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("english");
    for (const QString &dialog : dialogs)
        for (int style : {0, 1})
            for (bool english : {false, true})
                QTest::addRow("%s %s %s", qPrintable(dialog), style ? "black" : "white", english ? "English" : "Chinese")
                    << dialog << style << english;
}

// A picture's file name for a row: <dialog>-<theme>-<zh|en>.
inline QString pictureName(const QString &dialog, int style, bool english)
{
    return QStringLiteral("%1-%2-%3").arg(dialog, style ? "black" : "white", english ? "en" : "zh");
}

class Apply
{
public:
    Apply(int style, bool english, QTranslator &translation) : m_translation(translation), m_english(english)
    {
        gStyle = style;
        gLanguage = english ? 1 : 0;
        gKeyboardEnglish = english ? 1 : 0;   // as start-up sets both for the English screen
        if (english)
            QCoreApplication::installTranslator(&m_translation);
    }
    ~Apply()
    {
        if (m_english)
            QCoreApplication::removeTranslator(&m_translation);
        gStyle = 0;
        gLanguage = 0;
        gKeyboardEnglish = 0;
    }
    Apply(const Apply &) = delete;
    Apply &operator=(const Apply &) = delete;

private:
    QTranslator &m_translation;
    bool m_english;
};

} // namespace ScreenCases
