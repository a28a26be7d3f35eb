// The analysis window's calculation: the calculation dialog and the re-analysis it runs.
#include "analysis/AnaCalc.h"
#include "analysis/AnaParam.h"
#include "analysis/ui/CDlgAnaCal.h"
#include "analysis/ui/Widget.h"
#include "ui_common/DialogRunner.h"

#include <QAbstractButton>
#include <QCoreApplication>

namespace {
const char *const kCalcLocked[] = {"bntClear",   "bntAITracing", "bntAILocalTracing", "bntManTracing", "bntCutMudNoise",
                                   "bntDatProc", "bntOrgData",   "bntCurData",        "bntMapMode",    "bntAmpSmall",
                                   "bntAmpBig",  "bntWaveUp",    "bntWaveDown",       "pushButtonSaveDataFile",
                                   "bntQuit"};
QString trQ(const char *s) { return QCoreApplication::translate("QObject", s); }
} // namespace

void Widget::ReCalAnaly()
{
    if (AnaCalc::ReAnalyse(m_HoleFile) == AnaCalc::Outcome::NotLoaded)
        return;
    repaint();
}

void Widget::on_bntCalAnaly_clicked()
{
    if (m_HoleFile.m_nLoaded != 1)
        return;
    for (const char *name : kCalcLocked)
        button(name)->setEnabled(false);
    {
        CDlgAnaCal dlg(this);
        dlg.SetFileInfo(trQ("工程名称") + QStringLiteral(" : ") + m_HoleFile.m_strProjectName,
                        trQ("文件名") + QStringLiteral(" : ") + m_HoleFile.m_strFileName,
                        trQ("孔号") + QStringLiteral(" : ") + m_HoleFile.m_strHoleNo);
        dlg.setWindowTitle(m_HoleFile.m_strFilePath + trQ(": 计算分析"));
        // 确定 has run the re-analysis with the dialog's choices already; running it again here
        // would apply a smoothing or a shift a second time.
        if (DialogRunner::exec(&dlg) == QDialog::Accepted) {
            gAnaParam.m_nKBXMethod = dlg.m_nKBXMethod;
            gAnaParam.m_nChannelPair = dlg.m_nChannelPair;
        }
    }
    for (const char *name : kCalcLocked)
        button(name)->setEnabled(true);
}
