/*
 * Takes the wall lines of a loaded file through to published hole figures, and words those figures
 * for display. ReAnalyse and RefreshIfWallChanged both run WallToTime on each pane and then
 * calculate, which sets the file's analysed state and copies the figures into the shared
 * gAnaParam. The first also brings in the velocity and the chosen correction; the second takes the
 * lines as they stand and keeps the earlier pair. WallToTime has to come before calculate, because
 * the geometry works on the wall times.
 */
#include "analysis/AnaCalc.h"

#include "analysis/AnaParam.h"
#include "analysis/HoleDataFile.h"

#include <QCoreApplication>

#include <algorithm>

namespace {
QString trQ(const char *s) { return QCoreApplication::translate("QObject", s); }

void publish(const CHoleDataFile &f, CAnaParam &a)
{
    a.m_fDesignDiameter = float(f.m_nHoleDiameter);
    a.m_fDiaMean = f.m_fDiaMean;
    a.m_fDiaMin = f.m_fDiaMin;
    a.m_fDiaMax = f.m_fDiaMax;
    a.m_fEccentricity = f.m_fEccentricity;
    a.m_fSediment = f.m_fSediment;
    a.m_fVerticality = f.m_fVerticality;
}

// The geometry over the current wall times; without a complete pair the figures are not valid.
AnaCalc::Outcome calculate(CHoleDataFile &f, CAnaParam &a)
{
    // Both flags are cleared so that ResultTexts prints its "未计算" lines and RefreshIfWallChanged
    // returns early, whatever numbers the fields still hold.
    if (!f.CalHoleGeometry()) {
        f.m_nAnalysed = 0;
        a.m_bAnalysed = 0;
        return AnaCalc::Outcome::NoFigures;
    }
    f.m_nAnalysed = 1;
    publish(f, a);
    return AnaCalc::Outcome::Analysed;
}
} // namespace

AnaCalc::Outcome AnaCalc::ReAnalyse(CHoleDataFile &f)
{
    if (f.m_nLoaded != 1)
        return Outcome::NotLoaded;
    CAnaParam &a = gAnaParam;
    // The velocity goes in first, so the correction and WallToTime below find panes that already
    // hold the new value.
    if (a.m_fMudVel != f.m_fMudVelocity) {
        f.m_fMudVelocity = a.m_fMudVel;
        for (CChannelPane &p : f.m_pPanes) {
            p.m_fVelocity = a.m_fMudVel;
            // Bounded by both the trace count and the array: a negative count becomes 0, and 500
            // traces with 480 entries fill only 480.
            const size_t n = std::min(p.m_pVelocity.size(), size_t(std::max(f.m_nTraceCount, 0)));
            std::fill_n(p.m_pVelocity.begin(), n, a.m_fMudVel);
            p.MakeImage();
        }
    }
    switch (a.m_nKBXMethod) {
    case 0:
        for (CChannelPane &p : f.m_pPanes)
            p.SmoothWall(a.m_nSmoothWin);
        break;
    case 1:
        for (CChannelPane &p : f.m_pPanes)
            p.ShiftWallOut();
        break;
    case 2:
        for (CChannelPane &p : f.m_pPanes)
            p.ShiftWallIn();
        break;
    // Leaves the wall lines as they are but still goes on to the calculation.
    case 3:
        break;
    default:
        // Returns ahead of WallToTime and calculate, so the earlier figures and analysed flags
        // stay.
        return Outcome::NoMethod;
    }
    for (CChannelPane &p : f.m_pPanes)
        p.WallToTime();
    return calculate(f, a);
}

QStringList AnaCalc::ResultTexts(const CAnaParam &a)
{
    QStringList t;
    t << trQ("设计井深 = ") + QString::number(double(a.m_fDesignDepth), 'g', 7) + trQ(" (m)");
    t << trQ("设计孔径 = ") + QString::number(double(a.m_fDesignDiameter), 'g', 7) + trQ(" (mm)");
    if (a.m_bAnalysed == 1) {
        t << trQ("平均孔径 = ") + QString::number(double(a.m_fDiaMean), 'f', 1) + trQ(" (mm)");
        t << trQ("最小孔径 = ") + QString::number(double(a.m_fDiaMin), 'f', 1) + trQ(" (mm)");
        t << trQ("最大孔径 = ") + QString::number(double(a.m_fDiaMax), 'f', 1) + trQ(" (mm)");
        t << trQ("偏 心 距  = ") + QString::number(double(a.m_fEccentricity), 'f', 1) + trQ(" (mm)");
        t << trQ("沉渣厚度 = ") + QString::number(double(a.m_fSediment), 'f', 3) + trQ(" (m)");
        t << trQ("垂 直 度  = ") + QString::number(double(a.m_fVerticality), 'f', 2) + trQ("%");
    } else {
        t << trQ("平均孔径(mm) = 未计算") << trQ("最小孔径(mm) = 未计算") << trQ("最大孔径(mm) = 未计算")
          << trQ("偏心距(mm) = 未计算") << trQ("沉渣厚度(m) = 未计算") << trQ("垂直度(%)   = 未计算");
    }
    return t;
}

QString AnaCalc::PairText(const CHoleDataFile &f)
{
    static const char *const kPairs[3] = {"x-x' y-y'", "x-x'", "y-y'"};
    // The range check keeps the index inside kPairs, where 0 names both pairs, 1 x-x' and 2 y-y'.
    const bool figures = f.m_nAnalysed == 1 && f.m_nFiguresPair >= 0 && f.m_nFiguresPair < 3;
    if (f.m_nLoaded != 1 || (!figures && f.m_strMissingSections.isEmpty()))
        return QString();
    QString t = trQ("计算通道 = ") + (figures ? QLatin1String(kPairs[f.m_nFiguresPair]) : trQ("未计算"));
    if (!f.m_strMissingSections.isEmpty())
        t += trQ("（缺少 %1）").arg(f.m_strMissingSections.join(QLatin1Char(' ')));
    return t;
}

QString AnaCalc::VelocityText(float v, bool brackets)
{
    return QCoreApplication::translate("CDlgAnaCal", "泥浆速度：") + QString::number(double(v), 'g', 6)
           + (brackets ? QCoreApplication::translate("CDlgAnaCal", " (km/s)")
                       : QCoreApplication::translate("CDlgAnaCal", " km/s"));
}

float AnaCalc::StepVelocity(float v, int direction)
{
    // Direction 0 counts as up. At the ends the value holds: 0.1 stepped down gives 0.09 and
    // returns 0.1, 6.0 stepped up gives 6.01 and returns 6.0.
    const float r = float(double(v) + (direction < 0 ? -0.01 : 0.01));
    if (r < 0.1f)
        return 0.1f;
    if (r > 6.0f)
        return 6.0f;
    return r;
}

bool AnaCalc::WallChangedSinceCalculation(const CHoleDataFile &f)
{
    if (!f.m_nAnalysed)
        return false;
    // Must precede the loop, which indexes m_calcWalls by pane number.
    if (f.m_calcWalls.size() != f.m_pPanes.size())
        return true;
    for (size_t i = 0; i < f.m_pPanes.size(); ++i)
        if (f.m_pPanes[i].m_pWallIndex != f.m_calcWalls[i])
            return true;
    return false;
}

bool AnaCalc::RefreshIfWallChanged(CHoleDataFile &f)
{
    if (f.m_nLoaded != 1 || !f.m_nAnalysed)
        return false;
    // The figures are known to exist here, so unchanged lines mean they still hold.
    if (!WallChangedSinceCalculation(f))
        return true;
    CAnaParam &a = gAnaParam;
    const int pair = a.m_nChannelPair;
    // The geometry takes its pair from gAnaParam, so the last calculated pair is put there for the
    // call and the user's choice is restored afterwards, whatever the outcome.
    a.m_nChannelPair = f.m_nCalcPair;
    for (CChannelPane &p : f.m_pPanes)
        p.WallToTime();
    const Outcome r = calculate(f, a);
    a.m_nChannelPair = pair;
    return r == Outcome::Analysed;
}
