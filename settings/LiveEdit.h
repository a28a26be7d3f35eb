#pragma once
// How a settings dialog that runs during a test hands on an edit: the edited copy of the live
// record is published under the acquisition lock (core/LiveSettings.h), then, as the edit asks, the
// unit's parameter record is rebuilt from the published copy, the parameter file is written from it
// and gCtrlInfoBak becomes it.
class CCtrlInfo;

namespace LiveEdit {
void Commit(const CCtrlInfo &edited, bool rebuild, bool save, bool copyToBak);
} // namespace LiveEdit
