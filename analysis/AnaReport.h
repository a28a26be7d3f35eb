#pragma once
// The analysis report printer: page geometry in printer dots, pens, fonts and the texts of the head
// table. The analysis window holds one for its life; each report starts with SetupPage.
#include <QFont>
#include <QPen>
#include <QStringList>

class CAnaReport
{
public:
    CAnaReport();
    ~CAnaReport();

    // Stores the page geometry, pens and fonts of an A4 page at 300 dots per inch.
    void SetupPage();

    qint32 m_nResolution = 300;
    float m_fDotsPerCm = 0.0f;
    float m_fPageWidth = 0.0f;
    float m_fPageHeight = 0.0f;
    float m_fMarginLeft = 0.0f, m_fMarginRight = 0.0f, m_fMarginTop = 0.0f, m_fMarginBottom = 0.0f;
    float m_fTextInset = 0.0f;
    float m_fThickLineWidth = 0.0f;
    float m_fThinLineWidth = 0.0f;
    QPen m_penTitle;
    QPen m_penThick;
    QPen m_penThin;
    QPen m_penDot;
    float m_fFrameHeight = 0.0f;
    float m_fTitleHeight = 0.0f;
    float m_fRowHeight = 0.0f;
    float m_fTableTop = 0.0f;
    float m_fTableWidth = 0.0f;
    float m_fHalfWidth = 0.0f;
    float m_fQuarterWidth = 0.0f;
    float m_fSixthWidth = 0.0f;
    float m_fEighthWidth = 0.0f;
    float m_fScaleStripWidth = 0.0f;
    QFont m_fontTitle;
    QFont m_fontText;
    QFont m_fontScale;
    float m_fPicWidth = 0.0f;
    float m_fPicHeight = 0.0f;
    QStringList m_pHeadText;  // 16 cells, label and value alternating
    QStringList m_pSignText;  // 5 signature labels
};
