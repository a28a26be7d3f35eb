/*
 * Splits a data file's path into the parts that name its results, finds panes by channel, and
 * computes diameter, centre, eccentricity and verticality from the wall times. CalHoleGeometry
 * settles which channel pairs are usable, turns echo times into distances, and passes over the
 * traces once for diameter and centre and again for the drift, which needs the shallowest trace
 * first. It requires a loaded file and leaves its figures both in the object and in the shared
 * gAnaParam.
 */
#include "analysis/HoleDataFile.h"

#include "analysis/AnaParam.h"
#include "analysis/AnaSupport.h"
#include "analysis/TraceAlign.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

CHoleDataFile::CHoleDataFile() { AnaSupport::SelectCodecs(gAnaParam.m_nCodecFlag, false); }

CHoleDataFile::~CHoleDataFile() = default;

void CHoleDataFile::SetPath(const QString &path)
{
    const QFileInfo fi(path);
    m_strFilePath = path;
    m_strFileDir = fi.absolutePath();
    m_strFileName = fi.fileName();
    // The base name ends at the first dot, the suffix starts after the last: P1.a.LMO gives P1 and
    // LMO.
    const int dot = m_strFileName.indexOf(QLatin1Char('.'));
    m_strBaseName = dot < 0 ? m_strFileName : m_strFileName.left(dot);
    const int last = m_strFileName.lastIndexOf(QLatin1Char('.'));
    m_strSuffix = last < 0 ? QString() : m_strFileName.mid(last + 1);
}

QString CHoleDataFile::ResultPath(const char *suffix) const
{
    // With /data/P1.LMO set by SetPath, the suffix LMD gives /data/SP1.LMD.
    return m_strFileDir + QStringLiteral("/S") + m_strBaseName + QLatin1Char('.') + QLatin1String(suffix);
}

CChannelPane *CHoleDataFile::PaneOfChannel(int code)
{
    // The result points into m_pPanes, so it must not be kept once that vector is resized or
    // replaced.
    for (CChannelPane &p : m_pPanes)
        if (p.m_cChannel == code)
            return &p;
    return nullptr;
}

float *CHoleDataFile::ShiftTrace(float *row, int n, float a, float b) const
{
    TraceAlign::Shift(row, n, TraceAlign::ShiftSamples(a, b, m_fdtus));
    return row;
}

float *CHoleDataFile::ResampleTrace(float *row, int n, float a, float b) const
{
    TraceAlign::Resample(row, n, a, b);
    return row;
}

int CHoleDataFile::CalHoleGeometry()
{
    if (!m_nLoaded || m_nTraceCount < 1)
        return 0;
    static const char *const kNames[] = {"X", "X'", "Y", "Y'"};
    const CChannelPane *pane[4];
    for (int c = 0; c < 4; ++c) {
        pane[c] = PaneOfChannel(c);
        // A pane with too few wall times counts as missing, which keeps the indexing in dist
        // within range.
        if (pane[c] && int(pane[c]->m_pWallTime.size()) < m_nTraceCount)
            pane[c] = nullptr;
    }
    int choice = gAnaParam.m_nChannelPair;
    if (choice == 0 || choice == 1 || choice == 2) {
        m_strMissingSections.clear();
        const int from = choice == 2 ? 2 : 0, to = choice == 1 ? 2 : 4;
        for (int c = from; c < to; ++c)
            if (!pane[c])
                m_strMissingSections << QString::fromUtf8(kNames[c]);
        const bool xPair = pane[0] && pane[1], yPair = pane[2] && pane[3];
        // Only the pairs the file has: a run without one direction still gives the other's figures.
        if (choice == 0 && !(xPair && yPair))
            choice = xPair ? 1 : yPair ? 2 : -1;
        // An explicit choice of one pair has no fallback; only choice 0 may drop to a single pair.
        if ((choice == 1 && !xPair) || (choice == 2 && !yPair))
            choice = -1;
        if (choice < 0) {
            qCWarning(lcAnalysis).noquote() << "hole geometry: missing" << m_strMissingSections.join(QLatin1Char(' '));
            m_nFiguresPair = -1;
            return 0;
        }
        const float v = m_fMudVelocity;
        const int T = m_nTraceCount;
        m_pDiameter.assign(size_t(T), 0.0f);
        m_pVerticality.assign(size_t(T), 0.0f);
        m_pCentreX.assign(size_t(T), 0.0f);
        m_pCentreY.assign(size_t(T), 0.0f);
        const CChannelPane *depthPane = choice == 2 ? pane[2] : pane[0];
        // The echo travels out and back, hence the half: a time of 400 at velocity 1.5 gives 300.
        auto dist = [&](int c, int j) { return pane[c] ? float(0.5f * pane[c]->m_pWallTime[size_t(j)]) * v : 0.0f; };
        double sum = 0.0;
        for (int j = 0; j < T; ++j) {
            const float X = dist(0, j), Xp = dist(1, j), Y = dist(2, j), Yp = dist(3, j);
            float D;
            if (choice == 0) {
                // For a round hole a and b each equal the radius, even with the probe off centre.
                // With X = 200, X' = 800 and Y = Y' = 400, a = 0.5 * 1000 and b = 0.5 * sqrt(600²
                // + 800²), both 500, so D is 1000, although Y + Y' is only 800.
                const float a = 0.5f * std::sqrt((X + Xp) * (X + Xp) + (Y - Yp) * (Y - Yp));
                const float b = 0.5f * std::sqrt((X - Xp) * (X - Xp) + (Y + Yp) * (Y + Yp));
                D = a + b;
            } else {
                D = choice == 1 ? X + Xp : Y + Yp;
            }
            m_pDiameter[size_t(j)] = D;
            // The first trace reseeds the minimum and maximum, so an earlier computation's values
            // cannot survive.
            if (j == 0 || D < m_fDiaMin)
                m_fDiaMin = D;
            if (j == 0 || D > m_fDiaMax)
                m_fDiaMax = D;
            sum += D;
            // Offset of the hole's centre from the probe, positive toward X'; a direction that was
            // not measured stays 0.
            m_pCentreX[size_t(j)] = choice == 2 ? 0.0f : 0.5f * (Xp - X);
            m_pCentreY[size_t(j)] = choice == 1 ? 0.0f : 0.5f * (Yp - Y);
        }
        m_fDiaMean = float(sum / T);
        // In depth order, whichever way the probe travelled: the centre is measured against the
        // shallowest trace, and the hole's eccentricity and verticality are those of the deepest (a
        // run whose traces stand bottom first would otherwise end on its trace at depth 0, where the
        // verticality is 0 whatever the hole).
        const std::vector<float> &depths = depthPane->m_pDepth;
        int top = 0, bottom = T - 1;
        for (int j = 0; j < T; ++j) {
            if (depths[size_t(j)] < depths[size_t(top)])
                top = j;
            if (depths[size_t(j)] > depths[size_t(bottom)])
                bottom = j;
        }
        for (int j = 0; j < T; ++j) {
            const float dx = m_pCentreX[size_t(j)] - m_pCentreX[size_t(top)];
            const float dy = m_pCentreY[size_t(j)] - m_pCentreY[size_t(top)];
            const float e = choice == 0 ? std::sqrt(dx * dx + dy * dy) : std::fabs(choice == 1 ? dx : dy);
            const float depth = depths[size_t(j)];
            // Drift as a percentage of depth, with depth brought from metres to millimetres: 50 at
            // depth 20 gives 50 / 20000 * 100 = 0.25. Depth 0 would divide by zero.
            m_pVerticality[size_t(j)] = depth == 0.0f ? 0.0f : e / (depth * 1000.0f) * 100.0f;
            if (j == bottom)
                m_fEccentricity = e;
        }
        m_fVerticality = m_pVerticality[size_t(bottom)];
        m_nFiguresPair = choice;
        for (CChannelPane &p : m_pPanes)
            if (p.m_pHoleDiameter.size() == m_pDiameter.size())
                p.m_pHoleDiameter = m_pDiameter;
    }
    m_fSediment = 0.0f;
    m_nAnalysed = 1;
    // This keeps the setting as chosen, while m_nFiguresPair holds the pair really used after a
    // fallback.
    m_nCalcPair = gAnaParam.m_nChannelPair;
    m_calcWalls.clear();
    for (const CChannelPane &p : m_pPanes)
        m_calcWalls.push_back(p.m_pWallIndex);
    gAnaParam.m_fDesignDiameter = float(m_nHoleDiameter);
    gAnaParam.m_fDiaMean = m_fDiaMean;
    gAnaParam.m_fDiaMin = m_fDiaMin;
    gAnaParam.m_fDiaMax = m_fDiaMax;
    gAnaParam.m_fVerticality = m_fVerticality;
    gAnaParam.m_fEccentricity = m_fEccentricity;
    gAnaParam.m_fSediment = 0.0f;
    gAnaParam.m_bAnalysed = 1;
    return 1;
}
