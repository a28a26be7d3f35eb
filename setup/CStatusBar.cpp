/*
 * Lays out three groups in a frameless strip and keeps them current from a one-second timer and
 * from setter calls. The setters store what they were given, so the caption can be joined again
 * and the icons reloaded when the theme changes. Instance creates the shared bar on first use, and
 * the destructor withdraws it again. Widget object names matter here, because the style sheet
 * selects by them.
 */
#include "setup/CStatusBar.h"

#include "core/CommomUtils.h"
#include "setup/ThemeSheet.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QTimer>

namespace {
// Set by Instance alone and cleared by the destructor; it stays null until somebody asks for the
// bar.
CStatusBar *gStatusBar = nullptr;

const char kFormSheet[] =
    "QWidget#CStatusBar { background: #252D3E; border: none; }"
    "QLabel { color: #FFFFFF; }"
    "QLabel#label_time { padding-left: 40px; font-size: 14px; }"
    "QLabel#label_batteryValue { font-weight: bold; font-size: 12px; }"
    "QLabel#label_Title { font-weight: bold; font-size: 16px; }"
    "QLabel#label_SoftVersion { font-size: 12px; }";
} // namespace

CStatusBar *CStatusBar::Instance()
{
    // The bar has no parent, so Qt's parent-child deletion does not reach it unless it is given
    // one later.
    if (!gStatusBar)
        gStatusBar = new CStatusBar(nullptr);
    return gStatusBar;
}

CStatusBar::CStatusBar(QWidget *parent) : QWidget(parent, Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("CStatusBar"));
    setWindowTitle(QStringLiteral("Form"));
    // A QWidget subclass does not paint a style sheet background without this attribute, and the
    // strip's colour comes from the sheet.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QString::fromLatin1(kFormSheet));
    auto *row = new QHBoxLayout(this);
    row->setObjectName(QStringLiteral("horizontalLayout_3"));
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    // This date is a placeholder that UpdateDateTime replaces before the constructor ends, as
    // SetBatteryLevel does with the 60% below.
    label_time = new QLabel(QStringLiteral("2021/01/12 15:42"), this);
    label_time->setObjectName(QStringLiteral("label_time"));
    auto *widget = new QWidget(this);
    widget->setObjectName(QStringLiteral("widget"));
    auto *caption = new QHBoxLayout(widget);
    caption->setObjectName(QStringLiteral("horizontalLayout"));
    caption->setSpacing(0);
    caption->setContentsMargins(0, 0, 0, 0);
    label_Title = new QLabel(widget);
    label_Title->setObjectName(QStringLiteral("label_Title"));
    label_Title->setAlignment(Qt::AlignCenter);
    QFont bold = label_Title->font();
    bold.setBold(true);
    label_Title->setFont(bold);
    caption->addWidget(label_Title);
    label_SoftVersion = new QLabel(widget);
    label_SoftVersion->setObjectName(QStringLiteral("label_SoftVersion"));
    caption->addWidget(label_SoftVersion);
    auto *widget_2 = new QWidget(this);
    widget_2->setObjectName(QStringLiteral("widget_2"));
    auto *indicators = new QHBoxLayout(widget_2);
    indicators->setObjectName(QStringLiteral("horizontalLayout_2"));
    indicators->setSpacing(10);
    indicators->setContentsMargins(0, 0, 0, 0);
    indicators->addStretch(1);
    label_wifi = new QLabel(widget_2);
    label_wifi->setObjectName(QStringLiteral("label_wifi"));
    label_wifi->setMaximumSize(16, 12);
    label_wifi->setScaledContents(true);
    label_wifi->setPixmap(QPixmap(QStringLiteral(":/ui-images/wifi-black.png")));
    indicators->addWidget(label_wifi);
    label_batteryValue = new QLabel(QStringLiteral("60%"), widget_2);
    label_batteryValue->setObjectName(QStringLiteral("label_batteryValue"));
    indicators->addWidget(label_batteryValue);
    label_batteryIcon = new QLabel(widget_2);
    label_batteryIcon->setObjectName(QStringLiteral("label_batteryIcon"));
    label_batteryIcon->setMinimumHeight(10);
    label_batteryIcon->setMaximumSize(20, 12);
    label_batteryIcon->setScaledContents(true);
    indicators->addWidget(label_batteryIcon);
    // The 1:2:1 stretch gives both sides equal shares, which keeps the caption near the middle of
    // the strip.
    row->addWidget(label_time, 1);
    row->addWidget(widget, 2);
    row->addWidget(widget_2, 1);
    setGeometry(QVOKCommomUtils::GetStatusBarRect());

    ThemeSheet::Append(this);
    label_SoftVersion->hide();
    m_iWifiLevel = -1;
    m_iBatteryLevel = -1;
    SetWifiIcon(-1);
    SetBatteryLevel(m_iBatteryLevel);
    UpdateDateTime();
    m_pTimer = new QTimer(this);
    connect(m_pTimer, &QTimer::timeout, this, &CStatusBar::TimeOut);
    m_pTimer->start(1000);
}

CStatusBar::~CStatusBar()
{
    // A bar made directly through the public constructor must not clear the shared pointer when it
    // goes. Once the shared one is gone, the next Instance call makes a new one.
    if (gStatusBar == this)
        gStatusBar = nullptr;
}

void CStatusBar::TimeOut() { UpdateDateTime(); }

void CStatusBar::UpdateDateTime()
{
    label_time->setText(QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/dd hh:mm:ss")));
}

void CStatusBar::SetWifiIcon(int level)
{
    if (level < 0) {
        label_wifi->hide();
        return;
    }
    m_iWifiLevel = level;
    // The file name depends on the icon theme only; the level does not choose the picture.
    m_strWifiPicture = QStringLiteral(":/ui-images/wifi-") + QVOKCommomUtils::GetIconThemeName() + QStringLiteral(".png");
    label_wifi->setPixmap(QPixmap(m_strWifiPicture));
}

int CStatusBar::BatteryShown(int percent)
{
    // The cast cuts toward zero, so the value rounds down to tens: 87 gives 8.7, then 8, then 80,
    // and 9 gives 0. The bound then handles the rest, so 125 becomes 120 and is shown as 100.
    const int v = int(percent / 10.0) * 10;
    return qBound(0, v, 100);
}

void CStatusBar::SetBatteryLevel(int percent)
{
    // Visibility is decided on the raw argument, because BatteryShown turns a negative percentage
    // into 0 and the sign would be gone.
    label_batteryValue->setVisible(percent >= 0);
    label_batteryIcon->setVisible(percent >= 0);
    m_iBatteryLevel = BatteryShown(percent);
    label_batteryValue->setText(QString::number(m_iBatteryLevel) + QStringLiteral("%"));
    // The picture number has a floor of 10: at 7 percent the text reads 0% while the icon is
    // battery-10.png.
    m_strBatteryPicture = QStringLiteral(":/ui-images/") + QVOKCommomUtils::GetIconThemeName() + QStringLiteral("/battery-")
        + QString::number(BatteryIconNumber(m_iBatteryLevel)) + QStringLiteral(".png");
    label_batteryIcon->setPixmap(QPixmap(m_strBatteryPicture));
}

void CStatusBar::UpdateStyle()
{
    ThemeSheet::Append(this);
    // The icon paths contain the theme name, so setting the levels again loads the new theme's
    // pictures. Rounding a stored value twice does no harm: 80 stays 80.
    SetBatteryLevel(m_iBatteryLevel);
    SetWifiIcon(m_iWifiLevel);
}

void CStatusBar::SetTitle(const QString &text)
{
    m_strTitle = text;
    ShowCaption();
}

void CStatusBar::SetSubTitle(const QString &text)
{
    m_strSubTitle = text;
    ShowCaption();
}

// Title and subtitle are stored apart, so either setter can change its half and leave the other as
// it was.
void CStatusBar::ShowCaption() { label_Title->setText(m_strTitle + QStringLiteral(" ") + m_strSubTitle); }
