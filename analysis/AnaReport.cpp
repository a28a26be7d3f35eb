#include "analysis/AnaReport.h"

#include "analysis/AnaParam.h"
#include "analysis/AnaSupport.h"

namespace {
QPen reportPen(float width, Qt::PenStyle style)
{
    QPen p(QBrush(Qt::black), qreal(width), style, Qt::SquareCap, Qt::BevelJoin);
    return p;
}
} // namespace

CAnaReport::CAnaReport()
    : m_penTitle(reportPen(7.0f, Qt::SolidLine)), m_penThick(reportPen(5.0f, Qt::SolidLine)),
      m_penThin(reportPen(2.0f, Qt::SolidLine)), m_penDot(reportPen(2.0f, Qt::DotLine)),
      m_fontTitle(QStringLiteral("Microsoft YaHei"), 14), m_fontText(QStringLiteral("Microsoft YaHei"), 9),
      m_fontScale(QStringLiteral("Microsoft YaHei"), 9)
{
    AnaSupport::SelectCodecs(gAnaParam.m_nCodecFlag, false);
}

CAnaReport::~CAnaReport() = default;

void CAnaReport::SetupPage()
{
    m_nResolution = 300;
    const float cm = float(m_nResolution) / 2.54f;
    m_fDotsPerCm = cm;
    m_fPageWidth = 21.0f * cm;
    m_fPageHeight = 29.7f * cm;
    m_fMarginLeft = m_fMarginRight = m_fMarginTop = m_fMarginBottom = 1.27f * cm;
    m_fTextInset = 7.0f;
    m_fThickLineWidth = 5.0f;
    m_fThinLineWidth = 2.0f;
    m_penTitle = reportPen(7.0f, Qt::SolidLine);
    m_penThick = reportPen(m_fThickLineWidth, Qt::SolidLine);
    m_penThin = reportPen(m_fThinLineWidth, Qt::SolidLine);
    m_penDot = reportPen(m_fThinLineWidth, Qt::DotLine);
    m_fFrameHeight = m_fPageHeight - m_fMarginTop - m_fMarginBottom - cm;
    m_fTitleHeight = cm;
    m_fRowHeight = 0.5f * cm;
    m_fTableTop = m_fMarginTop + cm;
    m_fTableWidth = m_fPageWidth - m_fMarginLeft - m_fMarginRight;
    m_fHalfWidth = m_fTableWidth / 2.0f;
    m_fQuarterWidth = m_fTableWidth / 4.0f;
    m_fSixthWidth = m_fTableWidth / 6.0f;
    m_fEighthWidth = m_fTableWidth * 0.125f;
    m_fScaleStripWidth = 0.7f * cm;
    m_fontTitle = QFont(QStringLiteral("Microsoft YaHei"), 14);
    m_fontText = QFont(QStringLiteral("Microsoft YaHei"), 9);
    m_fontScale = QFont(QStringLiteral("Microsoft YaHei"), 9);
    m_fPicWidth = m_fHalfWidth - m_fScaleStripWidth;
    m_fPicHeight = m_fPageHeight - m_fMarginBottom - 7.0f * m_fRowHeight - m_fTableTop;
}
