// The Mode button of the analysis window: the display-mode dialog, and the pictures built again
// only where the new choice needs it.
#include "analysis/AnaMode.h"
#include "analysis/AnaParam.h"
#include "analysis/AnaSupport.h"
#include "analysis/ui/CDlgSetMode.h"
#include "analysis/ui/Widget.h"
#include "ui_common/DialogRunner.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QProgressBar>

namespace {
// Locks the window's other commands, runs the mode dialog and, if it is accepted, stores the
// choice in gAnaParam before laying the window out again. The choice held before the dialog is
// compared with the new one to decide whether a repaint is enough or each pane must make its image
// again. The buttons named here are unlocked at the end, after a cancel too.
const char *const kModeLocked[] = {"bntClear",   "bntAITracing", "bntAILocalTracing", "bntManTracing", "bntCutMudNoise",
                                   "bntDatProc", "bntCalAnaly",  "bntOrgData",        "bntCurData",    "bntAmpSmall",
                                   "bntAmpBig",  "bntWaveDown",  "bntWaveUp",         "bntQuit",
                                   "pushButtonSaveDataFile"};
} // namespace

void Widget::on_bntMapMode_clicked()
{
    if (m_HoleFile.m_nLoaded != 1)
        return;
    for (const char *name : kModeLocked)
        button(name)->setEnabled(false);
    {
        CDlgSetMode dlg(this);
        dlg.setWindowTitle(m_HoleFile.m_strFilePath + QCoreApplication::translate("QObject", ": 模式"));
        // Taken before Store overwrites gAnaParam; read later, it would equal the new choice and
        // no change could be found.
        const DisplayChoice before = DisplayChoice::Load(gAnaParam);
        if (DialogRunner::exec(&dlg) == 1) {
            // The dialog is itself a DisplayChoice, so this reference is valid only while dlg
            // exists.
            const DisplayChoice &after = dlg;
            after.Store(gAnaParam);
            repaint();
            SetLayout();
            if (!DisplayChoice::NeedsImageRebuild(before, after)) {
                repaint();
            } else {
                const int n = int(m_HoleFile.m_pPanes.size());
                m_pProgress->show();
                // One more than the pane count: with 4 panes the range is 0 to 5 and the loop sets
                // 1 to 4, so the bar is not yet full while the last image is being made.
                m_pProgress->setRange(0, n + 1);
                m_pProgress->setValue(0);
                repaint();
                SetLayout();
                int i = 0;
                for (CChannelPane &p : m_HoleFile.m_pPanes) {
                    m_pProgress->setValue(++i);
                    m_HoleFile.m_nColorMap = gAnaParam.m_nColorMap;
                    // The pane gets the new colour map before MakeImage, so that the image is not
                    // built with the old one.
                    p.m_nColorMap = gAnaParam.m_nColorMap;
                    p.MakeImage();
                }
                m_pProgress->hide();
                repaint();
            }
        }
    }
    for (const char *name : kModeLocked)
        button(name)->setEnabled(true);
    qCInfo(lcAnalysis) << "nPixHeightWave:" << gAnaParam.nPixHeightWave;
    qCInfo(lcAnalysis) << "nPixHeightProf:" << gAnaParam.nPixHeightProf;
}
