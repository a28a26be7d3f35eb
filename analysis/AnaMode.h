#pragma once
// The nine display settings of the display-mode dialog as one value: read from and written into the
// display record, and the rule of when the panes' colour pictures must be built again.
#include <QtGlobal>

class CAnaParam;

struct DisplayChoice {
    int m_nShowMode = 0;
    int m_nProfForm = 0;
    int m_nChannelSel = 0;
    int m_nColorMap = 0;
    quint8 m_bMainGridLine = 1;
    quint8 m_bCrossLine = 0;
    quint8 m_bKBX_Line = 1;
    quint8 m_bDefect_Line = 0;
    quint8 m_bImageShowFlag = 1;

    static DisplayChoice Load(const CAnaParam &a);
    void Store(CAnaParam &a) const;
    // Pictures are rebuilt only for colour profiles, and only when the view, the form, the channel
    // choice or the colour map changed.
    static bool NeedsImageRebuild(const DisplayChoice &before, const DisplayChoice &after);
};
