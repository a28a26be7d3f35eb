/*
 * Defines the one shared analysis record and gives its members their starting values.
 */
#include "analysis/AnaParam.h"

CAnaParam gAnaParam;

// The sizes are pixel defaults for a 1366 by 500 screen. Results start at zero with m_bAnalysed 0,
// and the timer pointers start null. Method 3 leaves the data unchanged until another is chosen.
CAnaParam::CAnaParam()
    : nPixWidthScreen(1366), nPixHeightScreen(500), nPixLeft(25), nPixRight(25), nPixTop(25), nPixBottom(86),
      nPixWidthMid(25), nPixWidthWave(0), nPixHeightWave(115), nPixWidthProf(0), nPixHeightProf(0),
      nPixHeightGap(50), m_fProbeDiameter(135.0f),
      m_fontLarge(QStringLiteral("Microsoft yahei"), 24, QFont::Normal),
      m_fontMedium(QStringLiteral("Microsoft yahei"), 20, QFont::Normal),
      m_fontSmall(QStringLiteral("Microsoft yahei"), 14, QFont::Normal), m_nShowMode(0), m_nProfForm(0),
      m_nChannelSel(0), m_bMainGridLine(1), m_bCrossLine(0), m_bKBX_Line(1), m_bDefect_Line(0),
      m_bImageShowFlag(1), m_nColorMap(0), m_nKBXMethod(3), m_nSmoothWin(5), m_fShiftStep(2.0f),
      m_nChannelPair(0), m_fMudVel(1.5f), m_fDesignDepth(0.0f), m_fDesignDiameter(0.0f), m_fDiaMean(0.0f),
      m_fDiaMin(0.0f), m_fDiaMax(0.0f), m_fVerticality(0.0f), m_fEccentricity(0.0f), m_fSediment(0.0f),
      m_bAnalysed(0), m_nAutoTracing(0), m_nManTracing(0), m_nLocalTracing(0), m_nCodecFlag(0),
      m_pTimerShowInfo(nullptr), m_pTimerClear(nullptr), m_pTimerSave(nullptr), m_nShowInfo(0),
      m_nShowInfoMs(0), m_nSaveCount(0), m_strSaveInfo(QStringLiteral("写入中...")), m_nDragPane(0),
      m_nDragSample(0), m_nDarkTheme(0)
{
}

// The three timer pointers are plain pointers and are not deleted here, so the timers need an
// owner elsewhere.
CAnaParam::~CAnaParam() = default;
