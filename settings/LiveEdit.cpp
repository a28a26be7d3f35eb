#include "settings/LiveEdit.h"

#include "acquisition/SampleProtocol.h"
#include "core/CtrlInfo.h"
#include "core/LiveSettings.h"
#include "ui_common/SettingsSave.h"

void LiveEdit::Commit(const CCtrlInfo &edited, bool rebuild, bool save, bool copyToBak)
{
    CCtrlInfo published = PublishLiveWords(edited, copyToBak);
    if (rebuild)
        BuildSampleParam(published);
    if (save)
        ReportSettingsSave(published.SaveParaFile());
}
