/*
 * Fills the writer's SaveEnv from the live device model and the run's start heading, then passes
 * everything on to PileFile::Save and returns its result unchanged.
 */
#include "datafiles/ui/SavePileFile.h"

#include "acquisition/AppModel.h"
#include "acquisition/engine/AcqControl.h"
#include "datafiles/ui/DlgSaveMsg.h"

bool SavePileFile(CCtrlInfo &info, const QString &strPath, bool bNoSync, CDlgSaveMsg *pDlg, bool bOrg,
                  int nRetry, PileFile::SaveReport *report)
{
    PileFile::SaveEnv env;
    env.fileOpened = CAppModel::Instance()->m_ctrlParam.bFileOpened;
    env.startAngle = CAcqControl::RunStartAngle();
    return PileFile::Save(info, strPath, bNoSync, pDlg, bOrg, nRetry, env, report);
}
