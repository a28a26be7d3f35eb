/*
 * Copies the nine display settings between the shared record and a separate value, so that a
 * snapshot from before a change can be compared with one from after it. Load and Store have to
 * cover the same fields, or a setting would be lost on the way through.
 */
#include "analysis/AnaMode.h"

#include "analysis/AnaParam.h"

DisplayChoice DisplayChoice::Load(const CAnaParam &a)
{
    DisplayChoice c;
    c.m_nShowMode = a.m_nShowMode;
    c.m_nProfForm = a.m_nProfForm;
    c.m_nChannelSel = a.m_nChannelSel;
    c.m_nColorMap = a.m_nColorMap;
    c.m_bMainGridLine = a.m_bMainGridLine;
    c.m_bCrossLine = a.m_bCrossLine;
    c.m_bKBX_Line = a.m_bKBX_Line;
    c.m_bDefect_Line = a.m_bDefect_Line;
    c.m_bImageShowFlag = a.m_bImageShowFlag;
    return c;
}

void DisplayChoice::Store(CAnaParam &a) const
{
    a.m_nShowMode = m_nShowMode;
    a.m_nProfForm = m_nProfForm;
    a.m_nChannelSel = m_nChannelSel;
    a.m_nColorMap = m_nColorMap;
    a.m_bMainGridLine = m_bMainGridLine;
    a.m_bCrossLine = m_bCrossLine;
    a.m_bKBX_Line = m_bKBX_Line;
    a.m_bDefect_Line = m_bDefect_Line;
    a.m_bImageShowFlag = m_bImageShowFlag;
}

bool DisplayChoice::NeedsImageRebuild(const DisplayChoice &b, const DisplayChoice &a)
{
    // Only the later form decides here: going from form 1 to 0 gives true, going from 0 to 1 gives
    // false.
    if (a.m_nProfForm != 0)
        return false;
    return a.m_nShowMode != b.m_nShowMode || a.m_nProfForm != b.m_nProfForm || a.m_nChannelSel != b.m_nChannelSel
           || a.m_nColorMap != b.m_nColorMap;
}
