#pragma once
// How a settings dialog that runs during a test hands on an edit: the edited copy of the live
// record is published under the acquisition lock (core/LiveSettings.h), then, as the edit asks, the
// unit's parameter record is rebuilt from the published copy, the parameter file is written from it
// and gCtrlInfoBak becomes it. While a saved file is shown, gCtrlInfo holds that file's record and
// gCtrlInfoBak the operator's: an edit then changes the shown view only, and nothing is passed on.
#include <QtGlobal>

class CCtrlInfo;

namespace LiveEdit {
// False while a saved file is shown (the run state of a shown file): the edit stays in the view.
bool PassesOn(quint32 runState);
void Commit(const CCtrlInfo &edited, bool rebuild, bool save, bool copyToBak);
// The unit's parameter record rebuilt from the live record, unless a saved file is shown.
void Rebuild();
} // namespace LiveEdit
