#pragma once
// The analysis report printer: page geometry in printer dots, pens, fonts and the texts of the head
// table, and the four one-page A4 reports of a hole (colour and grey, X-X' and Y-Y') written beside
// its data file. The analysis window holds one for its life; each report starts with SetupPage.
#include <QFont>
#include <QPen>
#include <QStringList>

#include <vector>

class CHoleDataFile;
class QPainter;

// The span and depth grid of a report page in printer dots, worked out before anything is drawn.
struct ReportScales {
    std::vector<float> dotted;                 // x of the 50 mm lines
    std::vector<std::pair<float, QString>> span;   // x and label of the 400 mm lines
    std::vector<std::pair<float, QString>> depth;  // y and label ("" for the first) of the depth lines
    double depthStep = 0.0;                    // metres between two depth lines
    double depthDots = 0.0;                    // dots between two depth lines
};

class CAnaReport
{
public:
    CAnaReport();
    ~CAnaReport();

    // Stores the page geometry, pens and fonts of an A4 page at 300 dots per inch.
    void SetupPage();
    // The same, and the head and signature texts from the hole's data.
    void SetupPage(const CHoleDataFile &file);

    // Writes the four reports; true when all four were written whole. m_strWritten and m_strFailed
    // then name the files by path (a file that could not be written whole is left as it was).
    bool PrintPdf(CHoleDataFile &file);
    // The file suffixes, in the order of the reports.
    static QStringList ReportSuffixes();

    void DrawFrame(QPainter &p);
    void DrawHeadText(QPainter &p);
    // One picture: pane variant 0 X (left), 1 X' (right), 2 Y (left), 3 Y' (right); the pane's
    // report image is released after it is drawn.
    void DrawPanePicture(QPainter &p, CHoleDataFile &file, int variant);
    void DrawScales(QPainter &p, const CHoleDataFile &file);
    // The grid for a design depth (m) and diameter (mm); a value that gives no usable step (not
    // positive, not finite, or lines closer than a dot) leaves that part of the grid empty.
    ReportScales Scales(float designDepth, int designDiameter) const;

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
    QStringList m_strWritten;
    QStringList m_strFailed;
};
