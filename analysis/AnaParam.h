#pragma once
// The analysis screen's shared display and analysis record: screen geometry, display choices, the
// choices and results of the hole-geometry calculation, the tracing modes, the text codec choice and
// the save progress text. One global, alive from before main to the end of the process, so the
// operator's choices carry over from one analysis window to the next. GUI thread only.
#include <QFont>
#include <QString>

class QTimer;

class CAnaParam
{
public:
    CAnaParam();
    ~CAnaParam();

    int nPixWidthScreen;
    int nPixHeightScreen;
    int nPixLeft;
    int nPixRight;
    int nPixTop;
    int nPixBottom;
    int nPixWidthMid;
    int nPixWidthWave;
    int nPixHeightWave;
    int nPixWidthProf;
    int nPixHeightProf;
    int nPixHeightGap;
    float m_fProbeDiameter;
    QFont m_fontLarge;
    QFont m_fontMedium;
    QFont m_fontSmall;
    int m_nShowMode;        // 0 waves and profiles, 1 waves only, 2 profiles only
    int m_nProfForm;        // 0 colour image, 1 wiggle traces
    int m_nChannelSel;      // 0 X X' Y Y', 1 X X', 2 Y Y', 3 X Y Y', 4 X' Y Y'
    quint8 m_bMainGridLine;
    quint8 m_bCrossLine;
    quint8 m_bKBX_Line;
    quint8 m_bDefect_Line;
    quint8 m_bImageShowFlag;
    int m_nColorMap;
    int m_nKBXMethod;       // 0 smooth, 1 shift out, 2 shift in, 3 unchanged
    int m_nSmoothWin;
    float m_fShiftStep;
    int m_nChannelPair;     // 0 both pairs, 1 X-X', 2 Y-Y'
    float m_fMudVel;
    float m_fDesignDepth;
    float m_fDesignDiameter;
    float m_fDiaMean;
    float m_fDiaMin;
    float m_fDiaMax;
    float m_fVerticality;
    float m_fEccentricity;
    float m_fSediment;
    int m_bAnalysed;
    int m_nAutoTracing;
    int m_nManTracing;
    int m_nLocalTracing;
    int m_nCodecFlag;       // 0 "System", 1 "GBK"
    QTimer *m_pTimerShowInfo;
    QTimer *m_pTimerClear;
    QTimer *m_pTimerSave;
    int m_nShowInfo;
    int m_nShowInfoMs;
    int m_nSaveCount;
    QString m_strSaveInfo;
    int m_nDragPane;
    int m_nDragSample;
    int m_nDarkTheme;
};

extern CAnaParam gAnaParam;
