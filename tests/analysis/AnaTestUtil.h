#pragma once
// Helpers of the analysis tests: files in a scratch folder, a prompter that records messages and
// answers questions as told.
#include "analysis/AnaSupport.h"
#include "analysis/HoleDataFile.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>

struct RecordingPrompter : AnaSupport::Prompter {
    QStringList titles, texts, questions;
    bool answer = false;
    RecordingPrompter() { old = AnaSupport::SetPrompter(this); }
    ~RecordingPrompter() override { AnaSupport::SetPrompter(old); }
    void Message(const QString &title, const QString &text) override
    {
        titles << title;
        texts << text;
    }
    bool Ask(const QString &text) override
    {
        questions << text;
        return answer;
    }
    AnaSupport::Prompter *old = nullptr;
};

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Reads a file by its suffix as the analysis window does; -1 for a suffix no reader takes.
inline int readBySuffix(CHoleDataFile &o, const QString &path)
{
    o.SetPath(path);
    const QString s = o.m_strSuffix;
    if (s == QLatin1String("lms") || s == QLatin1String("LMS")) {
        o.m_nFileType = 0;
        return o.ReadLMSFile();
    }
    if (s == QLatin1String("lmo") || s == QLatin1String("LMO")) {
        o.m_nFileType = 1;
        return o.ReadLMOFile();
    }
    if (s == QLatin1String("lmd") || s == QLatin1String("LMD")) {
        o.m_nFileType = 2;
        return o.ReadLMDFile();
    }
    return -1;
}
