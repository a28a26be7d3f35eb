#pragma once
// The data-file writer with what it takes from the live device: the device model's bFileOpened and
// the heading at the start of the run. Used by the save prompt and the older analysis dialog.
#include "datafiles/PileFileWriter.h"

class CCtrlInfo;
class CDlgSaveMsg;

bool SavePileFile(CCtrlInfo &info, const QString &strPath, bool bNoSync, CDlgSaveMsg *pDlg, bool bOrg,
                  int nRetry, PileFile::SaveReport *report = nullptr);
