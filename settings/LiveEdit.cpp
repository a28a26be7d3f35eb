/*
 * Publishes an edited settings record and triggers its follow-up steps, which are dropped while a
 * saved file is shown.
 */
#include "settings/LiveEdit.h"

#include "acquisition/RunState.h"
#include "acquisition/SampleProtocol.h"
#include "core/CtrlInfo.h"
#include "core/LiveSettings.h"
#include "ui_common/SettingsSave.h"

bool LiveEdit::PassesOn(quint32 runState) { return runState != RUN_FILE_OPEN; }

void LiveEdit::Commit(const CCtrlInfo &edited, bool rebuild, bool save, bool copyToBak)
{
    if (!PassesOn(GetRunState()))
        rebuild = save = copyToBak = false;
    // Publishing comes first because the rebuild and the save both use the returned record, not
    // the edited one.
    CCtrlInfo published = PublishLiveWords(edited, copyToBak);
    if (rebuild)
        BuildSampleParam(published);
    if (save)
        ReportSettingsSave(published.SaveParaFile());
}

void LiveEdit::Rebuild()
{
    if (PassesOn(GetRunState()))
        BuildSampleParam(CopyLiveRecord());
}
