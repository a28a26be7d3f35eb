/*
 * Connects the analysis code to its surroundings: codec choice, trace switch, and messages to the
 * operator. Message and Ask log first and then go through one shared prompter pointer, which
 * SetPrompter swaps.
 */
#include "analysis/AnaSupport.h"

#include "analysis/AnaParam.h"
#include "core/CtrlInfo.h"

#include <QTextCodec>

Q_LOGGING_CATEGORY(lcAnalysis, "zepw.analysis")

namespace {
// Not owned: whoever installs a prompter must remove it before destroying it.
AnaSupport::Prompter *gPrompter = nullptr;

QTextCodec *codecOf(bool gbk)
{
    QTextCodec *c = QTextCodec::codecForName(gbk ? "GBK" : "System");
    // Falls back to UTF-8 when Qt does not offer the named codec.
    return c ? c : QTextCodec::codecForName("UTF-8");
}
} // namespace

void AnaSupport::SelectCodecs(int flag, bool anyNonZero)
{
    // With anyNonZero false, a flag of 2 matches neither branch and the locale codec stays.
    if (flag == 0)
        QTextCodec::setCodecForLocale(codecOf(false));
    else if (flag == 1 || anyNonZero)
        QTextCodec::setCodecForLocale(codecOf(true));
}

QTextCodec *AnaSupport::FileCodec() { return codecOf(gAnaParam.m_nCodecFlag != 0); }

bool AnaSupport::Tracing() { return gCtrlInfo.m_bDebug; }

AnaSupport::Prompter *AnaSupport::SetPrompter(Prompter *p)
{
    Prompter *old = gPrompter;
    gPrompter = p;
    return old;
}

void AnaSupport::Message(const QString &title, const QString &text)
{
    qCWarning(lcAnalysis).noquote() << title << text;
    if (gPrompter)
        gPrompter->Message(title, text);
}

bool AnaSupport::Ask(const QString &text)
{
    qCInfo(lcAnalysis).noquote() << text;
    return gPrompter ? gPrompter->Ask(text) : false;
}
