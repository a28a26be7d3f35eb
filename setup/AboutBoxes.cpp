/*
 * Builds two full-screen, frameless boxes with the maker's contact and repair details, one in
 * Chinese and one in English. Each constructor has BuildPanel make an empty panel with its layout,
 * fills that with labels, largely from kMaker, and ends with Finish, which sets the geometry, adds
 * the theme sheet and starts watching the panel. From then on a press on the panel goes through
 * the dialog's eventFilter to ClosesOnPress, which rejects the dialog. The panel pointer has to be
 * set before Finish, because the filter compares against it.
 */
#include "setup/AboutBoxes.h"

#include "core/CommomUtils.h"
#include "setup/ThemeSheet.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

namespace {
// The maker's particulars: placeholders to be replaced by the maker's own.
struct Maker
{
    // Shown twice in the Chinese box, as the heading and as the company that repairs are sent to.
    // The fields are narrow strings read with fromUtf8, so they have to be compiled as UTF-8 or
    // the Chinese text comes out garbled.
    const char *nameZh = "桩孔检测仪器有限公司";
    const char *nameEn = "Pile Hole Instruments Co., Ltd.";
    const char *web = "www.example.com";
    const char *serviceTel = "400-000-0001";
    const char *afterSalesTel = "400-000-0002";
    const char *partsTel = "400-000-0003";
    const char *repairTel = "000-00000000 / 000-00000001";
    const char *address = "（收件地址待定）";
    const char *postcode = "000000";
    // The English box shows this number three times: under the web address, in the help column and
    // beside the mail address.
    const char *telEn = "+00-000-0000-0000";
    const char *mail = "service@example.com";
};
// A const object declared without an initialiser needs a default for each member, so a field added
// to Maker without one stops the build here.
const Maker kMaker;

// The parent owns the label, so callers keep a pointer only if they still have to adjust it.
// Without wrap the text breaks only at its own newlines, and a long paragraph would push out the
// panel's minimum width; the long texts therefore pass true.
QLabel *Label(QWidget *parent, const char *name, const QString &text, bool wrap = false)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setWordWrap(wrap);
    return l;
}

QWidget *Separator(QWidget *parent)
{
    auto *w = new QWidget(parent);
    w->setObjectName(QStringLiteral("widget_seperater_3"));
    w->setFixedHeight(1);
    w->setAttribute(Qt::WA_StyledBackground);
    return w;
}

// Frameless, the client rectangle, the panel as the outer layout's only child.
QWidget *BuildPanel(QDialog *dlg, const char *name, const QMargins &margins, QVBoxLayout *&inner)
{
    dlg->setObjectName(QString::fromLatin1(name));
    dlg->setWindowTitle(QStringLiteral("Dialog"));
    dlg->setAttribute(Qt::WA_StyledBackground);
    auto *outer = new QVBoxLayout(dlg);
    outer->setObjectName(QStringLiteral("verticalLayout_7"));
    // With no margins the panel covers the whole dialog, so no strip is left along the edge where
    // a press would miss the panel and leave the box open.
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *panel = new QWidget(dlg);
    panel->setObjectName(QStringLiteral("widget_About"));
    panel->setAttribute(Qt::WA_StyledBackground);
    outer->addWidget(panel);
    // Handed back through the reference parameter: the caller's pointer is null until this line
    // and is used right after the call.
    inner = new QVBoxLayout(panel);
    inner->setObjectName(QStringLiteral("verticalLayout_6"));
    inner->setContentsMargins(margins);
    return panel;
}

// Runs last in both constructors. The geometry set here replaces the constructor's resize(), and
// the filter goes in only once widget_About holds the panel.
void Finish(QDialog *dlg, QWidget *panel)
{
    dlg->setGeometry(QVOKCommomUtils::GetClientRect());
    ThemeSheet::Append(dlg, QVOKCommomUtils::GetSizeSuffix());
    panel->installEventFilter(dlg);
}

// QLabel leaves a press on plain text unaccepted and Qt then offers it to the parent, so a tap on
// a text reaches the panel and closes the box too. The event type is tested before the cast, since
// only then is the event known to be a QMouseEvent.
bool ClosesOnPress(QDialog *dlg, QWidget *panel, QObject *watched, QEvent *event)
{
    if (watched == panel && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        dlg->reject();
    // False also after a hit: the press is not swallowed, and the callers drop this value and
    // return the base class's answer.
    return false;
}
} // namespace

CVOKAboutDlg::CVOKAboutDlg(QWidget *parent) : QDialog(parent, Qt::FramelessWindowHint)
{
    resize(766, 615);
    QVBoxLayout *inner = nullptr;
    widget_About = BuildPanel(this, "CVOKAboutDlg", QMargins(80, 30, 80, 40), inner);
    QWidget *p = widget_About;
    auto *top = new QHBoxLayout;
    auto *lines = new QVBoxLayout;
    lines->addWidget(Label(p, "label_AboutCompanyName", QString::fromUtf8(kMaker.nameZh)));
    lines->addWidget(Label(p, "label_AboutCompany_1", tr("官网：") + QString::fromUtf8(kMaker.web)));
    lines->addWidget(Label(p, "label_AboutCompany_2", tr("技术服务热线：") + QString::fromUtf8(kMaker.serviceTel)));
    lines->addWidget(Label(p, "label_AboutCompany_3", tr("售后服务热线：") + QString::fromUtf8(kMaker.afterSalesTel)));
    lines->addWidget(Label(p, "label_AboutCompany_4", tr("配件购买专线：") + QString::fromUtf8(kMaker.partsTel)));
    // The stretch of 1 gives spare width to the contact lines; the code picture and the help text
    // keep their own.
    top->addLayout(lines, 1);
    auto *codeColumn = new QVBoxLayout;
    auto *code = new QWidget(p);
    code->setObjectName(QStringLiteral("AboutWeiXinQRCodePic"));
    code->setFixedSize(147, 147);
    code->setAttribute(Qt::WA_StyledBackground);
    code->setStyleSheet(QStringLiteral("QWidget#AboutWeiXinQRCodePic { background-image: url(:/ui-images/WeiXinQRCodePic.png); }"));
    codeColumn->addWidget(code);
    auto *scanTip = Label(p, "label_AboutWeiXinScanTip", tr("微信扫码关注"));
    // As wide as the picture above, so that centring the text puts it under the middle of the
    // picture.
    scanTip->setFixedWidth(147);
    scanTip->setAlignment(Qt::AlignCenter);
    codeColumn->addWidget(scanTip);
    top->addLayout(codeColumn);
    top->addWidget(Label(p, "label_AboutHelpInfo", tr("查看仪器操作指南\n教学视频\n轻松便携报修\n享受贴心服务")));
    inner->addLayout(top);
    inner->addWidget(Separator(p));
    inner->addWidget(Label(p, "label_ReworkInfo", tr("返修地址")));
    inner->addWidget(Label(p, "label_ReworkInfo_1", tr("收件地址：") + QString::fromUtf8(kMaker.address)));
    inner->addWidget(Label(p, "label_ReworkInfo_2", tr("公司名称：") + QString::fromUtf8(kMaker.nameZh)));
    inner->addWidget(Label(p, "label_ReworkInfo_3", tr("收件人： 维修部")));
    inner->addWidget(Label(p, "label_ReworkInfo_4", tr("联系电话：") + QString::fromUtf8(kMaker.repairTel)));
    inner->addWidget(Label(p, "label_ReworkInfo_5", tr("邮政编码：") + QString::fromUtf8(kMaker.postcode)));
    inner->addWidget(Label(p, "label_ReworkInfo_Tip",
                           tr("温馨提示：设备邮寄时，请做好防护，避免运输造成损坏。并请将设备的问题现象描述在纸上，随设备一起寄回。"
                              "收到设备后，工作人员会第一时间与您联系。"),
                           true));
    Finish(this, widget_About);
}

CVOKAboutDlg::~CVOKAboutDlg() = default;

bool CVOKAboutDlg::eventFilter(QObject *watched, QEvent *event)
{
    ClosesOnPress(this, widget_About, watched, event);
    return QDialog::eventFilter(watched, event);
}

CVOKAboutEnDlg::CVOKAboutEnDlg(QWidget *parent) : QDialog(parent, Qt::FramelessWindowHint)
{
    resize(1045, 667);
    QVBoxLayout *inner = nullptr;
    widget_About = BuildPanel(this, "CVOKAboutEnDlg", QMargins(60, 30, 60, 30), inner);
    QWidget *p = widget_About;
    const QString tel = QString::fromUtf8(kMaker.telEn);
    auto *top = new QHBoxLayout;
    auto *lines = new QVBoxLayout;
    lines->addWidget(Label(p, "label_AboutCompanyName", QString::fromUtf8(kMaker.nameEn)));
    lines->addWidget(Label(p, "label_AboutCompany_1", tr("Web: ") + QString::fromUtf8(kMaker.web)));
    lines->addWidget(Label(p, "label_AboutCompany_2", tr("Tel: ") + tel));
    top->addLayout(lines, 1);
    top->addWidget(Label(p, "label_AboutHelpInfo", tr("Tel: ") + tel));
    inner->addLayout(top);
    inner->addWidget(Separator(p));
    inner->addWidget(Label(p, "label_ReworkInfo", tr("Maintenance service for oversea market")));
    inner->addWidget(Label(p, "label_ReworkInfo_1",
                           tr("When the instrument or its accessories fail, please contact our overseas marketing "
                              "specialist, who will find the cause together with our engineers."),
                           true));
    // The two-argument arg() fills both places in one pass, so a percent sign with a digit inside
    // the number would not be taken for a place to fill.
    inner->addWidget(Label(p, "label_ReworkInfo_3", QStringLiteral("(%1, %2)").arg(tel, QString::fromUtf8(kMaker.mail))));
    inner->addWidget(Label(p, "label_ReworkInfo_4",
                           tr("If the instrument has to be repaired, pack it well, protect the screen and send it to us; "
                              "within the warranty period please add the warranty card."),
                           true));
    inner->addWidget(Label(p, "label_ReworkInfo_5",
                           tr("The specialist agrees the fault, the repair time and the cost with our repair department "
                              "and informs you."),
                           true));
    inner->addWidget(Label(p, "label_ReworkInfo_Tip",
                           tr("After the repair the instrument is tested and delivered to the place you name."), true));
    Finish(this, widget_About);
}

CVOKAboutEnDlg::~CVOKAboutEnDlg() = default;

bool CVOKAboutEnDlg::eventFilter(QObject *watched, QEvent *event)
{
    ClosesOnPress(this, widget_About, watched, event);
    return QDialog::eventFilter(watched, event);
}
