/*
 * Turns the first-arrival times of the four lists into wall distances, then works out a diameter
 * and a centre shift for each step. The shift is measured from the centre of step 0, so the first
 * step is the reference for eccentricity and verticality. Extremes and mean cover all steps,
 * whereas eccentricity comes from the last step alone. List 0 sets the step count and supplies the
 * depths.
 */
#include "datafiles/HoleSummary.h"

#include "core/CtrlInfo.h"
#include "core/SampleDataList.h"
#include "datafiles/DataFilesLog.h"
#include "datafiles/ListWalk.h"

#include <cmath>
#include <vector>

namespace {
// First-arrival time of each step of one list, 0 where the step has no node.
std::vector<double> nodeTimes(const CCtrlInfo &info, const CSampleDataList *list, int n)
{
    std::vector<double> t(size_t(n), 0.0);
    const std::vector<SampleNode *> nodes = ListWalk::nodesByIndex(list, n);
    for (size_t m = 0; m < nodes.size(); ++m)
        if (const SampleNode *node = nodes[m])
            t[m] = CCtrlInfo::IndexToTime(node->ArrivalIndex, 0, info.m_fInterval, node->ZeroTime);
    return t;
}
} // namespace

bool LogAnalysisResult(CCtrlInfo &info)
{
    // Held to the end because the node pointers belong to the shared lists.
    SampleListsLocker lock;
    const CSampleDataList *list0 = gSampleData[0];
    if (!list0)
        return false;
    const int n = list0->SampleTotal;
    DF_TRACE() << "sCalAnaKBX-total:" << n;
    if (n <= 0)
        return false;

    const float v = info.m_fMudSpeed;
    info.m_fAnaSpeed = v;

    // A pair counts only when both its sides are in use: X, X' and Y without Y' give PairX, which
    // is also the choice when no pair is complete.
    const bool useX = info.ctrlProInfo[0].bUse && info.ctrlProInfo[1].bUse;
    const bool useY = info.ctrlProInfo[2].bUse && info.ctrlProInfo[3].bUse;
    enum { Full, PairY, PairX } mode = (useX && useY) ? Full : (useY ? PairY : PairX);

    // Wall distances (us x km/s / 2 = mm)
    std::vector<double> d[4];
    for (int s = 0; s < 4; ++s) {
        // A list that does not exist yields zero distances. An echo at 400 us with 1.5 km/s lies
        // at 400 x 0.5 x 1.5 = 300 mm.
        d[s] = nodeTimes(info, gSampleData[s], n);
        for (double &x : d[s])
            x = x * 0.5 * v;
    }

    std::vector<double> dia(static_cast<size_t>(n)), ecc(static_cast<size_t>(n));
    double cx0 = 0.0, cy0 = 0.0;
    for (int m = 0; m < n; ++m) {
        const double x = d[0][m], x2 = d[1][m], y = d[2][m], y2 = d[3][m];
        double cx, cy;
        switch (mode) {
        case Full:
            // Each axis is a chord of the hole; its length and the centre's offset from it give a
            // diameter, and the two are averaged. Distances 800, 200, 400, 400 give sqrt(1000² +
            // 0²) and sqrt(600² + 800²), both 1000 mm.
            dia[m] = 0.5 * std::sqrt((x + x2) * (x + x2) + (y - y2) * (y - y2))
                     + 0.5 * std::sqrt((x - x2) * (x - x2) + (y + y2) * (y + y2));
            cx = (x - x2) * 0.5;
            cy = (y - y2) * 0.5;
            if (m == 0) {
                cx0 = cx;
                cy0 = cy;
            }
            ecc[m] = std::sqrt((cx - cx0) * (cx - cx0) + (cy - cy0) * (cy - cy0));
            break;
        case PairY:
            dia[m] = y + y2;
            cy = (y - y2) * 0.5;
            if (m == 0)
                cy0 = cy;
            ecc[m] = std::fabs(cy - cy0);
            break;
        case PairX:
            dia[m] = x + x2;
            cx = (x - x2) * 0.5;
            if (m == 0)
                cx0 = cx;
            ecc[m] = std::fabs(cx - cx0);
            break;
        }
    }

    double minD = dia[0], maxD = dia[0], sum = 0.0;
    for (double D : dia) {
        minD = qMin(minD, D);
        maxD = qMax(maxD, D);
        sum += D;
    }

    const std::vector<SampleNode *> nodes0 = ListWalk::nodesByIndex(list0, n);
    // Shift in mm over depth in mm, as a percentage: 50 mm at 20 m is 0.25. Depths below 0.01 m
    // give 0 instead of a division by almost nothing.
    auto vert = [&](int m) {
        const double depth = nodes0[size_t(m)] ? nodes0[size_t(m)]->Depth : 0.0;
        return depth < 0.01 ? 0.0 : ecc[size_t(m)] / (depth * 1000.0) * 100.0;
    };

    info.m_fMinD = float(minD);
    info.m_fMaxD = float(maxD);
    info.m_fMeanD = float(sum / n);
    info.m_fEccentricity = float(ecc[size_t(n - 1)]);
    // The second-to-last step; a run of one step has only the first.
    info.m_fVerticality = float(vert(n >= 2 ? n - 2 : 0));
    info.m_fSediment = 0.0f;
    info.m_iSummaryDone = 1;

    if (mode == Full) {
        DF_TRACE() << "平均孔径(mm) = " << info.m_fMeanD;
        DF_TRACE() << "最小孔径(mm) = " << info.m_fMinD;
        DF_TRACE() << "最大孔径(mm) = " << info.m_fMaxD;
        DF_TRACE() << "垂直度(%) = " << info.m_fVerticality;
        DF_TRACE() << "偏心距(mm) = " << info.m_fEccentricity << ",m_fDetectKn:" << vert(0);
    }
    DF_TRACE() << "sCalAnalKBX:End";
    return true;
}
