#pragma once
// Hole-geometry summary of the run in gSampleData: mean, smallest and largest hole diameter,
// eccentricity and verticality, from the four wall distances of every step.
class CCtrlInfo;

// Stores the summary in the record (m_fAnaSpeed, m_fMeanD, m_fMinD, m_fMaxD, m_fEccentricity,
// m_fVerticality, m_fSediment = 0, m_iSummaryDone = 1). False, record unchanged, when list 0 does
// not exist or holds no step.
bool LogAnalysisResult(CCtrlInfo &info);
