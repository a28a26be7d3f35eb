#pragma once
// The data file opened for analysis: where it lies, the texts and parameters of the container's
// sections, one channel pane per channel with its traces and hole-wall line, the hole-geometry
// results and the loaded and analysed flags. The analysis window owns one for its whole life and
// reuses it for every file. A plain class, GUI thread only.
//
// Files come from USB disks and other instruments: the readers check every count, offset and size
// before they use it, parse into new panes and header values, and change the object only when the
// whole file was read; a refused file leaves the object as it was.
#include "analysis/ChannelPane.h"

#include <QString>
#include <QStringList>
#include <vector>

// The header values of a file and the object's bookkeeping (everything but the panes and the
// per-trace result arrays), kept apart so that a read can work on a copy.
struct HoleDataHeader {
    QString m_strFilePath;
    QString m_strFileDir;
    QString m_strFileName;
    QString m_strBaseName;
    QString m_strSuffix;
    qint32 m_nLoaded = 0;
    float m_fHoleDepth = 0.0f;
    qint32 m_nHoleDiameter = 0;
    float m_fMoveStep = 0.0f;
    float m_fdtus = 0.0f;
    qint32 m_nSample = 0;
    qint8 m_cPaneCount = 0;
    qint32 m_nPaneCount = 0;
    qint32 m_nChannelEntrySize = 18;
    qint32 m_nTraceCount = 0;
    qint32 m_nRecordSize = 0;
    qint32 m_nRecordCount = 0;
    qint32 m_nPaneValues = 0;
    float m_fFirstDepth = 0.0f;
    float m_fLastDepth = 0.0f;
    qint32 m_nColorMap = 0;
    float m_fDisplayGain = 3.0f;
    float m_fAmpMin = 0.0f;
    float m_fAmpMax = 0.0f;
    float m_fAmpAbsMax = 0.0f;
    qint32 m_nCurTrace = 0;
    qint32 m_nCurSample = 0;
    float m_fMudVelocity = 0.0f;
    qint32 m_nFileType = 0;        // 0 .LMS, 1 .LMO, 2 .LMD
    QString m_strFileVersion;
    QString m_strFileDate;
    qint32 m_nSectionOffset[12] = {};
    QString m_strProjectName;
    QString m_strHoleNo;
    QString m_strTestUnit;
    QString m_strBuildUnit;
    QString m_strTester;
    QString m_strTestDate;
    QString m_strTestTime;
    float m_fTestDepth = 0.0f;
    float m_fElevation = 0.0f;
    qint8 m_cPipeNum = 0;
    qint32 m_nOffsetAngle = 0;
    qint8 m_cLiftMode = 0;
    qint8 m_bDigitalFilter = 0;
    float m_fMudDensityComp = 0.0f;
    qint8 m_bWaveEnhance = 0;
    qint8 m_cPickMethod = 0;
    float m_fJudgePara1 = 0.0f, m_fJudgePara2 = 0.0f, m_fJudgePara3 = 0.0f;
    qint32 m_nJudgePara4 = 0;
    qint8 m_bJudgePara5 = 0;
    QString m_strStandard;
    qint8 m_cLiftSampling = 0;
    qint8 m_bAmendCompass = 0;
    qint32 m_nRunValue = 0;
    float m_fFilterLow = 0.0f, m_fFilterHigh = 0.0f;
    float m_fPulseWidth = 0.0f;
    qint8 m_cHighVoltage = 0;
    float m_fWheelDiameter = 0.0f;
    float m_fCableDiameter = 0.0f;
    qint8 m_cInstrFlag = 0;
    qint8 m_cCoefFlag = 0;
    float m_fInstrCoef = 0.0f;
    float m_fLongitude = 0.0f, m_fLatitude = 0.0f;
    QString m_strUploadText1, m_strUploadText2, m_strUploadText3;
    qint32 m_nUploadValue = 0;
    qint32 m_nResultPara1 = 0, m_nResultPara2 = 0, m_nResultPara3 = 0;
    QString m_strResultDate;
    QString m_strResultTime;
    QString m_strResultText1, m_strResultText2, m_strResultText3, m_strResultText4, m_strResultText5;
    qint8 m_cResultFlag = 0;
    qint32 m_nResultBlockSize = 0;
    float m_fMinEchoPath = 135.0f;
    float m_fDiaMean = 0.0f;
    float m_fDiaMin = 0.0f;
    float m_fDiaMax = 0.0f;
    float m_fVerticality = 0.0f;
    float m_fSediment = 0.0f;
    float m_fEccentricity = 0.0f;
    qint32 m_nAnalysed = 0;
};

class CHoleDataFile : public HoleDataHeader
{
public:
    CHoleDataFile();
    ~CHoleDataFile();
    CHoleDataFile(const CHoleDataFile &) = delete;
    CHoleDataFile &operator=(const CHoleDataFile &) = delete;

    // Set the five path members from a path.
    void SetPath(const QString &path);

    // Read m_strFilePath; 1 on success, 0 after a message to the operator (object unchanged).
    int ReadLMOFile();
    int ReadLMDFile();
    int ReadLMSFile();

    // Write the processed files "S" + base name + suffix into m_strFileDir; false after a message
    // (an older file of that name survives). WriteLMDFile needs the hole geometry.
    bool WriteLMOFile();
    bool WriteLMDFile();
    bool WriteLMSFile();
    // Whether the processed files at these paths may be replaced: when one of them holds the result
    // of another source the operator is asked once for all of them; false after a No
    // (m_strLastError names the file).
    bool MayReplaceResults(const QStringList &paths);
    // What identifies the source of the result stored at path, as the replace check compares it:
    // hole number, test date and time, then the trace count and the depths of the first and last
    // stored record where the file holds them; empty for a file without a project section.
    static QStringList ResultIdentity(const QString &path);
    // Set while a save writes a set the operator has agreed to: its writers do not ask again.
    bool m_bReplaceAgreed = false;
    // Path of a processed file ("LMO", "LMD", "LMS").
    QString ResultPath(const char *suffix) const;

    // Hole geometry from the wall times of X, X', Y and Y'; 0 when nothing could be computed.
    int CalHoleGeometry();
    // Sections the last geometry computation needed and did not find ("X'", "Y" ...).
    QStringList m_strMissingSections;
    // The channel pair the figures were computed from (0 both, 1 X-X', 2 Y-Y'): the chosen one, or
    // the pair the file has when the choice lacks a section; -1 when they were not computed here
    // (nothing computed yet, or the figures stored with an .LMD).
    qint32 m_nFiguresPair = -1;
    // The wall lines and the channel pair of the last computation that gave figures, so that a save
    // can tell whether the lines were traced again since.
    std::vector<std::vector<qint32>> m_calcWalls;
    qint32 m_nCalcPair = 0;

    // Trace helpers of the .LMO alignment: move later by (a - b) / m_fdtus samples, and re-sample a
    // trace recorded at velocity a onto velocity b. Both return the row.
    float *ShiftTrace(float *row, int n, float a, float b) const;
    float *ResampleTrace(float *row, int n, float a, float b) const;

    // Panes of the channel codes 0 X, 1 X', 2 Y, 3 Y'; null when the file has no such channel.
    CChannelPane *PaneOfChannel(int code);

    std::vector<CChannelPane> m_pPanes;
    std::vector<float> m_pDiameter;
    std::vector<float> m_pVerticality;
    std::vector<float> m_pCentreX;
    std::vector<float> m_pCentreY;

    // What the last refused read or failed write told the operator (empty after a success).
    QString m_strLastError;

private:
    int ReadContainer(bool lmd);
    bool WriteContainer(bool lmd);
};
