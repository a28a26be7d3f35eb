/*
 * Shows the calculated results and lets the operator choose a wall-line method, a channel pair and
 * a mud velocity. The choices live in members of the dialog, loaded from gAnaParam when it is
 * built and changed by the button slots. Apply writes them back to gAnaParam, has the parent
 * Widget recalculate and then reads the results again for the labels. Object names tie the parts
 * together: both the style sheet and the automatic slot connections find the controls by them.
 */
#include "analysis/ui/CDlgAnaCal.h"

#include "analysis/AnaCalc.h"
#include "analysis/ui/AnaDialogParts.h"
#include "analysis/AnaParam.h"
#include "analysis/AnaSupport.h"
#include "analysis/ui/Widget.h"
#include "core/CommomUtils.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {
// The # selectors match object names, so a control renamed in the constructor loses its style here
// without any error.
const char *const kSheet =
    "#CDlgAnaCal,#DlgWidget{background-color:#FFFFFF;border:1px solid #47A3F8;}"
    "#DlgBackground{border:none;background-color:rgba(60, 60,60,120);}"
    "#DlgTitleBar{background-color:#F7F7F7;}"
    "#bntOk,#bntOk_2{color:#FFFFFF;font:bold 16px;background-color:#47A3F8;border-radius:4px;padding:5px;"
    "min-height:50px;}"
    "#bntCancel,#pB_VelBig,#pB_VelSmall{color:#327CFF;font:bold 16px;background-color:#ECEEF2;border-radius:4px;"
    "padding:5px;min-height:50px;}"
    "QLabel{font-size:16px;}"
    "QRadioButton{font-size:14px;}"
    "QRadioButton::indicator{width:24px;height:24px;}"
    "QRadioButton::indicator:unchecked{image:url(:/ui-images/uncheck.png);}"
    "QRadioButton::indicator:checked{image:url(:/ui-images/checked.png);}"
    "QGroupBox{border:none;font:bold 18px;margin-top:20px;}"
    "QGroupBox::title{subcontrol-origin:margin;subcontrol-position:top left;color:#47A3F8;padding:0 3px;}";

// Entry i names the label that receives text i of AnaCalc::ResultTexts, so the order here has to
// follow the order of those texts.
const char *const kResultNames[8] = {"lb_DesignWellDepthm", "lb_DesignDmm",           "lb_DetectDavermm",
                                     "lb_DetectDminmm",     "lb_DetectDmaxmm",        "lb_DetectPianxinDistmm",
                                     "lb_DetectChenzhaThickm", "lb_DetectKn"};

QLabel *label(QWidget *parent, const char *name, const QString &text)
{
    return AnaDialogParts::Named<QLabel>(parent, name, text);
}

QRadioButton *radio(QWidget *parent, const char *name, const QString &text)
{
    return AnaDialogParts::Named<QRadioButton>(parent, name, text);
}

// The name passed in also selects the slot: a button called bntOk is connected to on_bntOk_clicked
// by connectSlotsByName.
QPushButton *push(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setMinimumHeight(60);
    return b;
}
} // namespace

CDlgAnaCal::CDlgAnaCal(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CDlgAnaCal"));
    setWindowTitle(QStringLiteral("Dialog"));
    // The form's size, no larger than the screen (800 x 600 leaves the button row on it).
    resize(QSize(890, 693).boundedTo(QVOKCommomUtils::GetScreenRect().size()));
    setStyleSheet(QLatin1String(kSheet));

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto *background = new QWidget(this);
    background->setObjectName(QStringLiteral("DlgBackground"));
    root->addWidget(background);
    auto *bgLayout = new QVBoxLayout(background);
    bgLayout->setContentsMargins(0, 0, 0, 0);
    bgLayout->setSpacing(0);
    auto *box = new QWidget(background);
    box->setObjectName(QStringLiteral("DlgWidget"));
    bgLayout->addWidget(box);
    QVBoxLayout *column = AnaDialogParts::TitledBox(box, tr("计算分析"));
    // TitledBox returns only the layout; the client widget that owns it is fetched here to be the
    // parent of the group boxes and buttons below.
    QWidget *client = column->parentWidget();
    // A screen lower than the form: tighter margins above and below keep the button row on it.
    if (QVOKCommomUtils::GetScreenRect().height() < 693) {
        // Cuts the vertical margins from 24 + 40 to 2 + 4 pixels, which gains 58, and removes the
        // spacing between the rows as well.
        column->setContentsMargins(50, 2, 50, 4);
        column->setSpacing(0);
    }

    auto *info = new QGroupBox(QString(), client);
    info->setObjectName(QStringLiteral("groupBoxDetectResult_2"));
    info->setMinimumWidth(240);
    auto *infoLayout = new QVBoxLayout(info);
    lb_ProName = label(info, "lb_ProName", tr("工程名称：      "));
    lb_FileName = label(info, "lb_FileName", tr("文件名："));
    lb_HoleID = label(info, "lb_HoleID", tr("孔号："));
    for (QLabel *l : {lb_ProName, lb_FileName, lb_HoleID})
        infoLayout->addWidget(l);
    column->addWidget(info);

    auto *middle = new QHBoxLayout;
    column->addLayout(middle);
    auto *results = new QGroupBox(tr("检测结果"), client);
    results->setObjectName(QStringLiteral("groupBoxDetectResult"));
    results->setMinimumWidth(240);
    auto *resultsLayout = new QVBoxLayout(results);
    for (int i = 0; i < 8; ++i) {
        // Created empty; ShowResult fills them further down, so they must exist before it is
        // called.
        m_results[i] = label(results, kResultNames[i], QString());
        resultsLayout->addWidget(m_results[i]);
    }
    // Which pair the figures come from, so that a groove's figures are not read as a hole's.
    lb_CalPair = label(results, "lb_CalPair", QString());
    lb_CalPair->setWordWrap(true);
    resultsLayout->addWidget(lb_CalPair);
    middle->addWidget(results);
    auto *right = new QVBoxLayout;
    middle->addLayout(right);

    auto *wall = new QGroupBox(tr("孔壁线"), client);
    wall->setObjectName(QStringLiteral("groupBoxAnaCal"));
    auto *wallGrid = new QGridLayout(wall);
    // The array index is the method number stored in m_nKBXMethod, not the place in the grid:
    // number 1 sits at the top left and number 0 beside it. The index must agree with the number
    // set in the matching pressed slot.
    m_method[1] = radio(wall, "rB_KBX_Big", tr("孔壁线平移增大"));
    m_method[0] = radio(wall, "rB_KBX_Smooth", tr("孔壁线光滑"));
    m_method[2] = radio(wall, "rB_KBX_Small", tr("孔壁线平移缩小"));
    m_method[3] = radio(wall, "rB_KBX_Analy", tr("孔径垂直度计算"));
    wallGrid->addWidget(m_method[1], 0, 0);
    wallGrid->addWidget(m_method[0], 0, 1);
    wallGrid->addWidget(m_method[2], 1, 0);
    wallGrid->addWidget(m_method[3], 1, 1);
    right->addWidget(wall);

    auto *kind = new QGroupBox(tr("孔/槽类型"), client);
    kind->setObjectName(QStringLiteral("groupBoxKongCao"));
    auto *kindGrid = new QGridLayout(kind);
    // The captions keep their 100 px and wrap where the English words are longer.
    auto *kong = label(kind, "labelKong", tr("成孔检测"));
    kong->setFixedWidth(100);
    kong->setWordWrap(true);
    auto *cao = label(kind, "labelCao", tr("成槽检测"));
    cao->setFixedWidth(100);
    cao->setWordWrap(true);
    // The index is the m_nChannelPair value. These buttons have another parent than the method
    // buttons, so Qt keeps the two choices exclusive separately.
    m_pair[0] = radio(kind, "rB_XX1YY1", QStringLiteral("x-x' y-y'"));
    m_pair[1] = radio(kind, "rB_XX1", QStringLiteral("x-x'"));
    m_pair[2] = radio(kind, "rB_YY1", QStringLiteral("y-y'"));
    kindGrid->addWidget(kong, 0, 0);
    // Spans two columns, so that it lies over both of the single-pair buttons in the row below.
    kindGrid->addWidget(m_pair[0], 0, 1, 1, 2);
    kindGrid->addWidget(cao, 1, 0);
    kindGrid->addWidget(m_pair[1], 1, 1);
    kindGrid->addWidget(m_pair[2], 1, 2);
    right->addWidget(kind);

    auto *mud = new QGroupBox(tr("泥浆速度校正"), client);
    mud->setObjectName(QStringLiteral("groupBoxMudVel"));
    auto *mudRow = new QHBoxLayout(mud);
    labelMudVel = label(mud, "labelMudVel", tr("泥浆波速(km/s):"));
    labelMudVel->setMinimumWidth(200);
    mudRow->addWidget(labelMudVel);
    mudRow->addWidget(push(mud, "pB_VelBig", tr("速度增大+")));
    mudRow->addWidget(push(mud, "pB_VelSmall", tr("速度减小-")));
    right->addWidget(mud);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(push(client, "bntCancel", tr("关闭")));
    buttons->addItem(new QSpacerItem(15, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    buttons->addWidget(push(client, "bntOk_2", tr("应用")));
    buttons->addItem(new QSpacerItem(15, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    buttons->addWidget(push(client, "bntOk", tr("确定")));
    column->addLayout(buttons);
    // Looks up child objects by name at the moment of the call, so it has to follow the creation
    // and naming of the controls; one added later would stay unconnected.
    QMetaObject::connectSlotsByName(this);

    setAttribute(Qt::WA_TranslucentBackground);
    QVOKCommomUtils::SetDialogStyleSheet(this);
    // Any other flag leaves both the codecs and the dialog's font as they are.
    if (gAnaParam.m_nCodecFlag == 0 || gAnaParam.m_nCodecFlag == 1) {
        AnaSupport::SelectCodecs(gAnaParam.m_nCodecFlag, false);
        setFont(gAnaParam.m_nCodecFlag == 0 ? gAnaParam.m_fontSmall : gAnaParam.m_fontMedium);
    }
    ShowResult();
    // Working copies: the slots change these, and gAnaParam keeps its values until Apply.
    m_fMudVel = gAnaParam.m_fMudVel;
    labelMudVel->setText(AnaCalc::VelocityText(m_fMudVel, false));
    m_nKBXMethod = gAnaParam.m_nKBXMethod;
    m_nChannelPair = gAnaParam.m_nChannelPair;
    // A stored number outside 0 to 3 would index past the array, so it leaves no button checked.
    // setChecked emits neither pressed nor clicked, so the slots do not run here.
    if (m_nKBXMethod >= 0 && m_nKBXMethod < 4)
        m_method[m_nKBXMethod]->setChecked(true);
    if (m_nChannelPair >= 0 && m_nChannelPair < 3)
        m_pair[m_nChannelPair]->setChecked(true);
}

CDlgAnaCal::~CDlgAnaCal() = default;

void CDlgAnaCal::SetFileInfo(const QString &project, const QString &fileName, const QString &holeId)
{
    lb_ProName->setText(project);
    lb_FileName->setText(fileName);
    lb_HoleID->setText(holeId);
}

// Called by the constructor and after each Apply. Should there be fewer than eight texts, the
// remaining labels keep what they showed before.
void CDlgAnaCal::ShowResult()
{
    const QStringList texts = AnaCalc::ResultTexts(gAnaParam);
    for (int i = 0; i < 8 && i < texts.size(); ++i)
        m_results[i]->setText(texts[i]);
    // The pair text comes from the parent's hole file; with a parent of another type, or none, the
    // text is empty and the label is hidden.
    const auto *w = qobject_cast<const Widget *>(parentWidget());
    const QString pair = w ? AnaCalc::PairText(w->m_HoleFile) : QString();
    lb_CalPair->setText(pair);
    lb_CalPair->setVisible(!pair.isEmpty());
}

// The method slots react to the press, so the number changes before the button is released; the
// pair slots below wait for the full click.
void CDlgAnaCal::on_rB_KBX_Smooth_pressed() { m_nKBXMethod = 0; }
void CDlgAnaCal::on_rB_KBX_Big_pressed() { m_nKBXMethod = 1; }
void CDlgAnaCal::on_rB_KBX_Small_pressed() { m_nKBXMethod = 2; }
void CDlgAnaCal::on_rB_KBX_Analy_pressed() { m_nKBXMethod = 3; }
void CDlgAnaCal::on_rB_XX1YY1_clicked() { m_nChannelPair = 0; }
void CDlgAnaCal::on_rB_XX1_clicked() { m_nChannelPair = 1; }
void CDlgAnaCal::on_rB_YY1_clicked() { m_nChannelPair = 2; }

void CDlgAnaCal::on_pB_VelSmall_clicked()
{
    // Changes only the dialog's copy. The results on show still belong to the old velocity until
    // Apply runs.
    m_fMudVel = AnaCalc::StepVelocity(m_fMudVel, -1);
    labelMudVel->setText(AnaCalc::VelocityText(m_fMudVel, true));
    repaint();
}

void CDlgAnaCal::on_pB_VelBig_clicked()
{
    m_fMudVel = AnaCalc::StepVelocity(m_fMudVel, 1);
    labelMudVel->setText(AnaCalc::VelocityText(m_fMudVel, false));
    repaint();
}

// The order matters: the parameters are stored before the parent recalculates, and the labels are
// refreshed last so that they show the new figures. Without a Widget as parent the choices are
// stored but nothing is recalculated.
void CDlgAnaCal::Apply()
{
    gAnaParam.m_nKBXMethod = m_nKBXMethod;
    gAnaParam.m_nChannelPair = m_nChannelPair;
    gAnaParam.m_fMudVel = m_fMudVel;
    if (auto *w = qobject_cast<Widget *>(parentWidget()))
        w->ReCalAnaly();
    ShowResult();
}

// Leaves the dialog open, so each press calls ReCalAnaly again with the method then chosen.
void CDlgAnaCal::on_bntOk_2_clicked() { Apply(); }

void CDlgAnaCal::on_bntOk_clicked()
{
    Apply();
    accept();
}

// Drops choices not yet applied; what an earlier Apply wrote to gAnaParam stays.
void CDlgAnaCal::on_bntCancel_clicked() { reject(); }
