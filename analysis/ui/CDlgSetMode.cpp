/*
 * Builds a full-screen, half-transparent sheet with the settings box in its middle, and keeps the
 * operator's choices in the inherited DisplayChoice fields. The constructor creates the groups,
 * connects the slots by object name, loads the current settings and then marks the matching
 * buttons. From there each press or click changes one field, and nothing here writes to gAnaParam.
 * OK and Cancel only set the dialog's result, by which the caller can tell whether to take the
 * fields over. The button arrays are indexed by the setting's value, so the order of creation, the
 * slots and the initial marks must agree.
 */
#include "analysis/ui/CDlgSetMode.h"

#include "analysis/ui/AnaDialogParts.h"
#include "analysis/AnaParam.h"
#include "core/CommomUtils.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {
// The # selectors match object names, so renaming a widget below loses its styling without any
// error. The alpha of 120 out of 255 on DlgBackground lets the window behind show through dimmed.
const char *const kSheet =
    "#CDlgSetMode,#DlgWidget{background-color:#FFFFFF;border:1px solid #47A3F8;border-radius:0px;}"
    "#DlgBackground{border:none;background-color:rgba(60, 60,60,120);}"
    "#DlgTitleBar{background-color:#F7F7F7;}"
    "#bntOk{color:#FFFFFF;font:bold 16px;background-color:#47A3F8;border-radius:4px;padding:5px;min-height:50px;}"
    "#bntCancel{color:#327CFF;font:bold 16px;background-color:#ECEEF2;border-radius:4px;padding:5px;"
    "min-height:50px;}"
    "QLabel{font-size:16px;}"
    "QCheckBox,QRadioButton{font-size:14px;spacing:2px;}"
    "QCheckBox::indicator,QRadioButton::indicator{width:24px;height:24px;}"
    "QCheckBox::indicator:unchecked,QRadioButton::indicator:unchecked{image:url(:/ui-images/uncheck.png);}"
    "QCheckBox::indicator:checked{image:url(:/ui-images/checked.png);background-color:#47A3F8;}"
    "QRadioButton::indicator:checked{image:url(:/ui-images/checked.png);}"
    "QGroupBox{border:none;font:bold 18px;margin-top:20px;}"
    "QGroupBox::title{subcontrol-origin:margin;subcontrol-position:top left;color:#47A3F8;}";

using AnaDialogParts::Named;

// Makes one of the two large buttons at the foot of the box. The name matters twice: the style
// sheet selects by it and the slot is connected by it. The height of 60 equals the sheet's 50 plus
// its padding of 5 above and below. Without a focus policy the button takes no keyboard focus.
QPushButton *bottomButton(QWidget *parent, const char *name, const QString &text)
{
    auto *b = Named<QPushButton>(parent, name, text);
    b->setMinimumHeight(60);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}
} // namespace

CDlgSetMode::CDlgSetMode(QWidget *parent) : QDialog(parent, Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("CDlgSetMode"));
    setWindowTitle(QStringLiteral("Dialog"));
    setStyleSheet(QLatin1String(kSheet));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto *background = new QWidget(this);
    background->setObjectName(QStringLiteral("DlgBackground"));
    root->addWidget(background);
    auto *grid = new QGridLayout(background);
    // Four expanding spacers around cell (1, 1) share the free room equally and so keep the box
    // centred on any screen size.
    grid->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding), 0, 1);
    grid->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 0);
    grid->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 2);
    grid->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 1);
    auto *box = new QWidget(background);
    box->setObjectName(QStringLiteral("DlgWidget"));
    grid->addWidget(box, 1, 1);
    QVBoxLayout *column = AnaDialogParts::TitledBox(box, tr("模式"));
    QWidget *client = column->parentWidget();
    // The small screen: tighter margins above and below keep the whole box on it.
    if (QVOKCommomUtils::GetScreenRect().height() < 768)
        column->setContentsMargins(50, 8, 50, 12);
    // Three columns side by side: the radio groups for view, form and channels, then the colour
    // maps, then the switches.
    auto *columns = new QHBoxLayout;
    column->addLayout(columns);

    auto *first = new QVBoxLayout;
    columns->addLayout(first);
    // A group of radio buttons side by side, at least 62 pixels high.
    const auto row = [&](const char *group, const QString &title, QRadioButton **buttons,
                         std::initializer_list<std::pair<const char *, QString>> items) {
        // Each group gets a box of its own as parent, because Qt makes radio buttons exclusive
        // among siblings; with one shared parent, a choice in one group would clear the others.
        auto *g = Named<QGroupBox>(client, group, title);
        auto *line = new QHBoxLayout(g);
        int i = 0;
        for (const auto &item : items) {
            // The position in the list becomes the array index, so the caller's array must have
            // room for every item.
            buttons[i] = Named<QRadioButton>(g, item.first, item.second);
            buttons[i]->setMinimumHeight(62);
            line->addWidget(buttons[i++]);
        }
        first->addWidget(g);
    };
    // The order gives the value: the second button lands in m_show[1], and its slot stores 1 in
    // m_nShowMode. Reordering the list means changing the slots too.
    row("groupBoxShowMode", tr("波形波列显示选择"), m_show,
        {{"radioButton_ShowWaveProf", tr("波形+波列")}, {"radioButton_ShowWaveOnly", tr("波形")},
         {"radioButton_ShowProfOnly", tr("波列")}});
    row("groupBoxProfMode", tr("波列显示模式"), m_form,
        {{"radioButton_ProfImage", tr("彩色影像图")}, {"radioButton_ProfWave", tr("微缩波形图")}});
    auto *sel = Named<QGroupBox>(client, "groupBoxShowXYmode", tr("剖面查看选择"));
    auto *selGrid = new QGridLayout(sel);
    // The index is again the stored value, here of m_nChannelSel. The grid puts choice 0 alone on
    // the first row and the other four in pairs below it.
    m_sel[0] = Named<QRadioButton>(sel, "radioButton_ShowXX1YY1", QStringLiteral("X-X' Y-Y'"));
    m_sel[1] = Named<QRadioButton>(sel, "radioButton_ShowXX1", QStringLiteral("X-X'"));
    m_sel[2] = Named<QRadioButton>(sel, "radioButton_ShowYY1", QStringLiteral("Y-Y'"));
    m_sel[3] = Named<QRadioButton>(sel, "radioButton_ShowXYY1", QStringLiteral("X Y-Y'"));
    m_sel[4] = Named<QRadioButton>(sel, "radioButton_ShowX1YY1", QStringLiteral("X' Y-Y'"));
    selGrid->addWidget(m_sel[0], 0, 0);
    selGrid->addWidget(m_sel[1], 1, 0);
    selGrid->addWidget(m_sel[2], 1, 1);
    selGrid->addWidget(m_sel[3], 2, 0);
    selGrid->addWidget(m_sel[4], 2, 1);
    first->addWidget(sel);

    auto *colours = Named<QGroupBox>(client, "groupBoxColorStyle", tr("色标"));
    auto *colourColumn = new QVBoxLayout(colours);
    // Listed in display order, while the first member is the map number: number 7 stands at the
    // top but is kept in m_map[7]. Every number from 0 to 7 must occur exactly once, or an entry
    // of m_map stays null.
    static const struct {
        int map;
        const char *name, *text;
    } kMaps[8] = {{7, "rB_Color_7BlackWhite", "黑白"}, {0, "rB_Color_0Rainbow", "彩虹"},
                  {1, "rB_Color_1GreenGround", "绿地"}, {2, "rB_Color_2BlueSea", "白云"},
                  {3, "rB_Color_3BlueSheet", "蓝天"},   {4, "rB_Color_4Copper", "古铜"},
                  {5, "rB_Color_5Hot", "火山"},         {6, "rB_Color_6Gray", "灰度"}};
    for (const auto &m : kMaps) {
        // The captions are translated here and not in the static table, which is filled only once,
        // so each new dialog uses the language then in force.
        m_map[m.map] = Named<QRadioButton>(colours, m.name, tr(m.text));
        m_map[m.map]->setMinimumSize(60, 40);
        colourColumn->addWidget(m_map[m.map]);
    }
    columns->addWidget(colours);

    auto *flags = Named<QGroupBox>(client, "groupBoxShowCtrl", tr("显示控制"));
    auto *flagColumn = new QVBoxLayout(flags);
    // This order is repeated in the values array at the end of the constructor; change both
    // together.
    m_flags[0] = Named<QCheckBox>(flags, "cB_MainGridLine", tr("主网格线"));
    m_flags[1] = Named<QCheckBox>(flags, "cB_CrossLine", tr("深度叉丝线"));
    m_flags[2] = Named<QCheckBox>(flags, "cB_KBX_Line", tr("孔壁线"));
    m_flags[3] = Named<QCheckBox>(flags, "cB_Defect_Line", tr("缺陷线"));
    m_flags[4] = Named<QCheckBox>(flags, "cB_ImageShowFlag", tr("彩色图像"));
    for (QCheckBox *c : m_flags)
        flagColumn->addWidget(c);
    columns->addWidget(flags);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(bottomButton(client, "bntCancel", tr("取消")));
    buttons->addItem(new QSpacerItem(15, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    buttons->addWidget(bottomButton(client, "bntOk", tr("确定")));
    column->addLayout(buttons);
    // Needs all the named children in place. A slot whose name matches no child is left
    // unconnected, and the compiler does not notice.
    QMetaObject::connectSlotsByName(this);

    // Needed for the alpha of the background colour to reach the window behind; it has to be set
    // before the dialog is shown.
    setAttribute(Qt::WA_TranslucentBackground);
    setGeometry(QVOKCommomUtils::GetScreenRect());
    QVOKCommomUtils::SetDialogStyleSheet(this);
    setFont(gAnaParam.m_fontMedium);
    // Assigns only the DisplayChoice part of this object and leaves the QDialog part alone. It
    // must come before the marks below, which read these fields.
    static_cast<DisplayChoice &>(*this) = DisplayChoice::Load(gAnaParam);
    // Checking the buttons runs no slot: the slots answer presses and clicks only.
    if (m_nShowMode >= 0 && m_nShowMode < 3)
        m_show[m_nShowMode]->setChecked(true);
    // As in the other radio groups, a value out of range checks no button and stays in the field
    // until one is pressed: a form of 2 would leave both buttons blank.
    if (m_nProfForm >= 0 && m_nProfForm < 2)
        m_form[m_nProfForm]->setChecked(true);
    if (m_nChannelSel >= 0 && m_nChannelSel < 5)
        m_sel[m_nChannelSel]->setChecked(true);
    if (m_nColorMap >= 0 && m_nColorMap < 8)
        m_map[m_nColorMap]->setChecked(true);
    // Same order as m_flags. Any value other than 0 shows as ticked.
    const quint8 values[5] = {m_bMainGridLine, m_bCrossLine, m_bKBX_Line, m_bDefect_Line, m_bImageShowFlag};
    for (int i = 0; i < 5; ++i)
        m_flags[i]->setChecked(values[i] != 0);
}

CDlgSetMode::~CDlgSetMode() = default;

// The radio slots store a constant that equals the button's index in its array, so a dialog opened
// later with that value marks the same button.
void CDlgSetMode::on_radioButton_ShowWaveProf_pressed() { m_nShowMode = 0; }
void CDlgSetMode::on_radioButton_ShowWaveOnly_pressed() { m_nShowMode = 1; }
void CDlgSetMode::on_radioButton_ShowProfOnly_pressed() { m_nShowMode = 2; }
void CDlgSetMode::on_radioButton_ProfImage_pressed() { m_nProfForm = 0; }
void CDlgSetMode::on_radioButton_ProfWave_pressed() { m_nProfForm = 1; }
void CDlgSetMode::on_radioButton_ShowXX1YY1_pressed() { m_nChannelSel = 0; }
void CDlgSetMode::on_radioButton_ShowXX1_pressed() { m_nChannelSel = 1; }
void CDlgSetMode::on_radioButton_ShowYY1_pressed() { m_nChannelSel = 2; }
void CDlgSetMode::on_radioButton_ShowXYY1_pressed() { m_nChannelSel = 3; }
void CDlgSetMode::on_radioButton_ShowX1YY1_pressed() { m_nChannelSel = 4; }
// For the colour maps the digit in the object name is the stored number, whatever the button's
// place in the column.
void CDlgSetMode::on_rB_Color_0Rainbow_pressed() { m_nColorMap = 0; }
void CDlgSetMode::on_rB_Color_1GreenGround_pressed() { m_nColorMap = 1; }
void CDlgSetMode::on_rB_Color_2BlueSea_pressed() { m_nColorMap = 2; }
void CDlgSetMode::on_rB_Color_3BlueSheet_pressed() { m_nColorMap = 3; }
void CDlgSetMode::on_rB_Color_4Copper_pressed() { m_nColorMap = 4; }
void CDlgSetMode::on_rB_Color_5Hot_pressed() { m_nColorMap = 5; }
void CDlgSetMode::on_rB_Color_6Gray_pressed() { m_nColorMap = 6; }
void CDlgSetMode::on_rB_Color_7BlackWhite_pressed() { m_nColorMap = 7; }
// The switches flip their field instead of reading the box. This stays in step because the
// constructor sets both from the same value and setChecked emits no clicked signal. A field of 0
// becomes 1 at the first click and 0 again at the second.
void CDlgSetMode::on_cB_MainGridLine_clicked() { m_bMainGridLine = !m_bMainGridLine; }
void CDlgSetMode::on_cB_CrossLine_clicked() { m_bCrossLine = !m_bCrossLine; }
void CDlgSetMode::on_cB_KBX_Line_clicked() { m_bKBX_Line = !m_bKBX_Line; }
void CDlgSetMode::on_cB_Defect_Line_clicked() { m_bDefect_Line = !m_bDefect_Line; }
void CDlgSetMode::on_cB_ImageShowFlag_clicked() { m_bImageShowFlag = !m_bImageShowFlag; }
// Ends the dialog with the accepted result; the fields remain readable until the dialog object is
// destroyed.
void CDlgSetMode::on_bntOk_clicked() { accept(); }
void CDlgSetMode::on_bntCancel_clicked() { reject(); }
