/*
 * Lets the operator find or type the phone's address and keeps the display in step with the link.
 * The worker is held from the constructor until Release, which each way of closing reaches. The
 * link state in gWifiLinkState and the addresses in PhoneLink are shared with the rest of the
 * program; the handlers change them there and then call ShowIPInfo, which redraws from them, so
 * the boxes are never the source of an address. Longer operations are enclosed in
 * EnableControls(false) and EnableControls(true), which also stops and restarts the refresh timer.
 */
#include "connectivity/ui/QDlgSetWifi.h"

#include "ui_common/DialogFrame.h"

#include "connectivity/WifiCtrl.h"
#include "connectivity/WifiDialogLogic.h"
#include "connectivity/ui/PhoneDialogs.h"
#include "core/CommomUtils.h"
#include "ui_common/DialogFrame.h"
#include "ui_common/DialogRunner.h"
#include "ui_common/QDlgKeyNum.h"
#include "ui_common/TipView.h"
#include "ui_common/keyboard/keyboard.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>

namespace {
constexpr int kRefreshMs = 2000;

// The selectors use the object names given in BuildForm; renaming a widget there silently takes
// away its style here.
const char kFormSheet[] =
    "QDialog#QDlgSetWifi { background: #FFFFFF; }"
    "QListWidget#list, QTextEdit#infoTextEdit { background: #F2F2F2; }"
    "QListWidget#list::item:selected { background: #47A3F8; color: #FFFFFF; }"
    "QPushButton#BtnExit, QPushButton#GetMobileIPBtn, QPushButton#RenCodeBtn { background: #47A3F8; color: #FFFFFF;"
    " font-size: 16px; }"
    "QPushButton#GetMobileIPBtn, QPushButton#RenCodeBtn { border-radius: 20px; min-height: 40px; min-width: 90px; }"
    "QPushButton#BtnExit { min-height: 40px; min-width: 140px; }"
    "QPushButton#btnScan, QPushButton#btnLink { background: #ECEEF2; font-size: 16px; }"
    "QLineEdit { background: #ECEEF2; font-size: 18px; }"
    "QLabel { font-size: 20px; }"
    "QLabel#lbTitle { font-size: 24px; }";

QLabel *Label(QWidget *parent, const char *name, const QString &text)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

// The name decides more than the style: connectSlotsByName ties a button called X to the slot
// on_X_clicked.
QPushButton *Button(QWidget *parent, const char *name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}
} // namespace

QDlgSetWifi::QDlgSetWifi(QWifiCtrl *wifi, bool phoneLink, QWidget *parent) : QDialog(parent)
{
    // Must come first, because everything below works on the widgets it creates.
    BuildForm();
    m_pWifi = wifi;
    if (m_pWifi) {
        // Holds the worker while the dialog is open. m_bHolding records that a release is owed, so
        // a dialog without a worker owes none.
        m_pWifi->SetRunning(false);
        m_bHolding = true;
    }
    m_bPhoneLink = phoneLink;
    if (m_pWifi) {
        m_pWifi->m_bDiscovery = phoneLink;
        // The dialog is the receiver, so Qt removes both connections when it is destroyed, and a
        // signal from another thread is delivered in the dialog's own.
        connect(m_pWifi, &QWifiCtrl::UpdateStateInfo, this, &QDlgSetWifi::signalSetLbShow);
        connect(m_pWifi, &QWifiCtrl::WifiConnectStateChanged, this, &QDlgSetWifi::WifiConnectStateChanged);
    }
    widget->hide();
    QVOKCommomUtils::SetStyleSheet(this);
    DialogFrame::applyOpaque(this);
    // Finds the scroll contents by the name set in BuildForm; the result is used unchecked, so
    // that name must not change. At the full width of 870 the minimum is 870 / 2 - 24 = 411.
    findChild<QWidget *>(QStringLiteral("scrollAreaWidgetContents_2"))->setMinimumWidth(width() / 2 - 24);
    QFont font(QStringLiteral("yaheikr"), 21);
    font.setWeight(QFont::Normal);
    setFont(font);
    const QString bars = tr("QScrollBar:vertical { width: 23px; background: #FFFFFF; }"
                            "QScrollBar::handle:vertical { min-height: 20px; }"
                            "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 60px;"
                            " background: #FFFFFF; }");
    list->verticalScrollBar()->setStyleSheet(bars);
    infoTextEdit->verticalScrollBar()->setStyleSheet(bars);
    list->setIconSize(QSize(50, 50));
    FillWifiList();
    // The boxes are read-only, so a press on one is caught by eventFilter, which opens the keypad
    // for that part.
    for (QLineEdit *box : strIP)
        box->installEventFilter(this);
    // The frame lies inside the hidden network part, so this flag shows only if that part is
    // shown.
    IP_frame->setVisible(m_bPhoneLink);
    m_pTimer = new QTimer(this);
    connect(m_pTimer, &QTimer::timeout, this, &QDlgSetWifi::TimerOut);
    m_pTimer->start(kRefreshMs);
}

// Covers a dialog destroyed without being closed, where done() never ran. The worker must
// therefore outlive the dialog.
QDlgSetWifi::~QDlgSetWifi() { Release(); }

// Creates the whole form. Its object names are used by the style sheet, by findChild in the
// constructor and by the automatic slot connections, so they are part of the behaviour.
void QDlgSetWifi::BuildForm()
{
    setObjectName(QStringLiteral("QDlgSetWifi"));
    setWindowTitle(tr("配置"));
    // The form's size, no wider than the screen.
    resize(QSize(870, 211).boundedTo(QVOKCommomUtils::GetScreenRect().size()));
    setStyleSheet(QString::fromUtf8(kFormSheet));
    auto *root = new QVBoxLayout(this);

    auto *row = new QHBoxLayout;
    lbTitle = Label(this, "lbTitle", tr("上传目标地址："));
    row->addWidget(lbTitle);
    row->addWidget(Label(this, "label_6", tr("IP:")));
    const char *separators[3] = {"label_3", "label_4", "label_5"};
    for (int i = 0; i < 4; ++i) {
        strIP[i] = new QLineEdit(this);
        // Names count from 1 while the array counts from 0: strIP[0] is strIP_1 and strIP[3] is
        // strIP_4.
        strIP[i]->setObjectName(QStringLiteral("strIP_%1").arg(i + 1));
        // Without focus and read-only, a box takes no typed text; its value changes only through
        // ShowIPInfo.
        strIP[i]->setFocusPolicy(Qt::NoFocus);
        strIP[i]->setReadOnly(true);
        strIP[i]->setAlignment(Qt::AlignCenter);
        strIP[i]->setMinimumHeight(40);
        row->addWidget(strIP[i]);
        if (i < 3)
            row->addWidget(Label(this, separators[i], tr(".")));
    }
    GetMobileIPBtn = Button(this, "GetMobileIPBtn", tr(" 获取 "));
    row->addWidget(GetMobileIPBtn);
    root->addLayout(row);

    auto *exitRow = new QHBoxLayout;
    exitRow->addStretch(1);
    BtnExit = Button(this, "BtnExit", tr("返回"));
    exitRow->addWidget(BtnExit);
    exitRow->addStretch(1);
    root->addLayout(exitRow);

    widget = new QWidget(this);
    widget->setObjectName(QStringLiteral("widget"));
    auto *networks = new QHBoxLayout(widget);
    auto *scrollArea = new QScrollArea(widget);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setWidgetResizable(true);
    // Created without a parent, because setWidget below hands it over to the scroll area.
    auto *contents = new QWidget;
    contents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    auto *left = new QVBoxLayout(contents);
    left->addWidget(Label(contents, "label", tr("扫描结果")));
    list = new QListWidget(contents);
    list->setObjectName(QStringLiteral("list"));
    left->addWidget(list);
    lbShow = Label(contents, "lbShow", QString());
    left->addWidget(lbShow);
    // Set after the contents have their layout, as QScrollArea requires for them to be sized and
    // shown properly.
    scrollArea->setWidget(contents);
    networks->addWidget(scrollArea);

    auto *scrollArea_2 = new QScrollArea(widget);
    scrollArea_2->setObjectName(QStringLiteral("scrollArea_2"));
    scrollArea_2->setWidgetResizable(true);
    auto *contents2 = new QWidget;
    contents2->setObjectName(QStringLiteral("scrollAreaWidgetContents_2"));
    auto *right = new QVBoxLayout(contents2);
    right->addWidget(Label(contents2, "label_2", tr("详细信息")));
    infoTextEdit = new QTextEdit(contents2);
    infoTextEdit->setObjectName(QStringLiteral("infoTextEdit"));
    infoTextEdit->setReadOnly(true);
    right->addWidget(infoTextEdit);
    IP_frame = new QFrame(contents2);
    IP_frame->setObjectName(QStringLiteral("IP_frame"));
    auto *ipRow = new QHBoxLayout(IP_frame);
    ipRow->addWidget(Label(IP_frame, "label_7", tr("设备IP:")));
    local_IP = Label(IP_frame, "local_IP", QString());
    ipRow->addWidget(local_IP);
    RenCodeBtn = Button(IP_frame, "RenCodeBtn", tr("二维码"));
    ipRow->addWidget(RenCodeBtn);
    right->addWidget(IP_frame);
    scrollArea_2->setWidget(contents2);
    networks->addWidget(scrollArea_2);

    auto *actions = new QVBoxLayout;
    btnScan = Button(widget, "btnScan", tr("扫描"));
    btnLink = Button(widget, "btnLink", tr("连接"));
    actions->addWidget(btnScan);
    actions->addWidget(btnLink);
    networks->addLayout(actions);
    root->addWidget(widget);

    // Stays last: it connects only children that already exist and carry their names.
    QMetaObject::connectSlotsByName(this);
}

// One exit can call this three times: from the exit button, from done() and from the destructor.
// Clearing m_bHolding makes the first call the one that sets the worker running, so a later call
// cannot restart it after someone else has stopped it.
void QDlgSetWifi::Release()
{
    if (m_bHolding && m_pWifi)
        m_pWifi->SetRunning(true);
    m_bHolding = false;
}

// accept(), reject() and Escape all end here. The worker is released before the base class emits
// its finished signals, so whoever reacts to them finds it running again.
void QDlgSetWifi::done(int result)
{
    Release();
    QDialog::done(result);
}

// Both show() and exec() pass through here, so the first search starts by itself however the
// dialog is opened.
void QDlgSetWifi::setVisible(bool visible)
{
    QDialog::setVisible(visible);
    if (!visible)
        return;
    // Lets the dialog appear before the search below, which runs inside this call.
    QCoreApplication::processEvents();
    // State 1 means linked: then the phone is looked for at once, otherwise networks are scanned
    // first. The phone search may open dialogs of its own, and ShowIPInfo below waits until they
    // are closed.
    if (gWifiLinkState.load() == 1) {
        SetLbShow(true, tr("已成功连接") + QStringLiteral(":") + (m_pWifi ? m_pWifi->CurrentNetworkName() : QString()));
        on_GetMobileIPBtn_clicked();
    } else {
        on_btnScan_clicked();
    }
    ShowIPInfo();
}

void QDlgSetWifi::TimerOut()
{
    if (m_pWifi)
        m_pWifi->RefreshLinkState();
}

void QDlgSetWifi::signalSetLbShow(bool ok, QString text) { SetLbShow(ok, text); }

void QDlgSetWifi::SetLbShow(bool ok, const QString &text)
{
    if (text == tr("")) {
        lbShow->hide();
        return;
    }
    lbShow->show();
    lbShow->setText(text);
    lbShow->setStyleSheet(ok ? tr("color:blue;") : tr("color:red;"));
    QFont font(QStringLiteral("yaheikr"), 23);
    font.setWeight(QFont::Normal);
    lbShow->setFont(font);
    // Paints the message before the caller goes on. on_btnLink_clicked depends on this, since its
    // "connecting" text is followed directly by the call that makes the link.
    QCoreApplication::processEvents();
}

void QDlgSetWifi::WifiConnectStateChanged() { ShowIPInfo(); }

// Redraws from the shared state and keeps nothing itself, so it can be called after any change.
// Without a link the four texts are empty and the boxes are disabled, even if PhoneLink still
// holds an address.
void QDlgSetWifi::ShowIPInfo()
{
    const bool linked = gWifiLinkState.load() == 1;
    const std::array<QString, 4> texts =
        linked ? WifiDialogLogic::BoxTexts(PhoneLink::MobileIP()) : std::array<QString, 4>();
    for (int i = 0; i < 4; ++i) {
        strIP[i]->setText(texts[size_t(i)]);
        strIP[i]->setEnabled(linked);
    }
    local_IP->setText(linked ? PhoneLink::DeviceIP() : tr("未获取到"));
    RenCodeBtn->setEnabled(linked);
}

// Each caller that passes false must pass true on every path out; otherwise the exit button stays
// disabled and the timer stays stopped. Restarting the timer begins a full interval of 2000 ms.
void QDlgSetWifi::EnableControls(bool on)
{
    if (on)
        m_pTimer->start(kRefreshMs);
    else
        m_pTimer->stop();
    // The casts give the braces one common element type, which the loop needs to deduce its list.
    for (QWidget *w : {static_cast<QWidget *>(btnScan), static_cast<QWidget *>(btnLink),
                       static_cast<QWidget *>(BtnExit), static_cast<QWidget *>(IP_frame),
                       static_cast<QWidget *>(RenCodeBtn)})
        w->setEnabled(on);
}

void QDlgSetWifi::on_GetMobileIPBtn_clicked()
{
    EnableControls(false);
    // Without a worker the search counts as failed and goes on to the tip below.
    const bool found = m_pWifi && m_pWifi->BroadcastGetIp();
    const QStringList phones = PhoneLink::MobileIPList();
    if (found && !phones.isEmpty()) {
        // With several phones this opens the selection dialog, so the controls stay off until the
        // operator has chosen.
        PhoneLink::SetMobileIP(ChoosePhoneAddress(phones));
        ShowIPInfo();
        EnableControls(true);
        return;
    }
    // A search that succeeded but listed no phone clears the stored address; a failed search
    // leaves the former one in place.
    if (found)
        PhoneLink::SetMobileIP(QString());
    TipView tip(800);
    tip.m_strTip = tr("未获取到服务IP，重试或手动设置");
    DialogRunner::exec(&tip);
    EnableControls(true);
}

void QDlgSetWifi::on_btnLink_clicked()
{
    EnableControls(false);
    const int row = list->currentRow();
    // Controls go back on before the message, so this early exit leaves the dialog usable.
    if (row < 0 || !list->currentItem()) {
        EnableControls(true);
        SetLbShow(false, tr("请先选择一个网络再进行连接！"));
        return;
    }
    // The name is copied before the keyboard opens, so it does not depend on the list item
    // afterwards.
    const QString name = list->currentItem()->text();
    // A key already stored for this network is offered as the starting text; a network without a
    // worker to ask starts empty.
    QString key = m_pWifi ? m_pWifi->StoredKey(name) : QString();
    keyboard pad(key, QString(), nullptr);
    pad.SetInputLength(0, 50);
    pad.SetLangueChangeEnabled(false);
    pad.SetPasswordMode(true);
    // Only the result 1, an accepted dialog, leads to a connection; leaving the keyboard in
    // another way keeps the present link.
    if (DialogRunner::exec(&pad) == 1 && m_pWifi) {
        key = pad.GetText();
        m_pTimer->stop();
        SetLbShow(true, tr("正在连接网络中……"));
        // The link is made before the broadcast, so the phone is looked for on the network just
        // chosen.
        m_pWifi->SetWifi(row, name, key);
        m_pWifi->BroadcastGetIp();
        m_pTimer->start(kRefreshMs);
        ShowIPInfo();
    }
    EnableControls(true);
}

void QDlgSetWifi::on_list_doubleClicked(const QModelIndex &) { on_btnLink_clicked(); }

void QDlgSetWifi::on_list_clicked(const QModelIndex &index)
{
    Q_UNUSED(index)
    const int row = list->currentRow();
    if (row >= 0)
        ShowWifiInfo(row);
}

void QDlgSetWifi::ShowWifiInfo(int row)
{
    Q_UNUSED(row)
    // The worker keeps no details of a network.
    infoTextEdit->setPlainText(QString());
}

void QDlgSetWifi::on_btnScan_clicked()
{
    EnableControls(false);
    list->clear();
    // The details belong to an entry of the old list, so they are emptied along with it.
    infoTextEdit->clear();
    if (m_pWifi)
        m_pWifi->ScanWifi();
    FillWifiList();
    EnableControls(true);
}

void QDlgSetWifi::FillWifiList()
{
    list->clear();
    const struct
    {
        const char *name;
        int level;
    } entries[] = {{"wifi-test1", 30}, {"wifi-test2", 80}, {"wifi-test3", 100}};
    for (const auto &e : entries)
        list->addItem(new QListWidgetItem(GetSignalIcon(e.level), QCoreApplication::translate("", e.name)));
}

QIcon QDlgSetWifi::GetSignalIcon(int level) { return QIcon(WifiDialogLogic::SignalIconPath(level)); }

void QDlgSetWifi::on_RenCodeBtn_clicked()
{
    if (!m_pWifi)
        return;
    QRCodeDlg code(QWifiCtrl::GetInterfaceIP(m_pWifi->InterfaceName()));
    // Connected before exec(), so a phone that answers early still closes the dialog. The queued
    // call runs accept() in the dialog's own thread, and the connection ends when this local
    // dialog is destroyed.
    connect(m_pWifi, &QWifiCtrl::NewMobileConnection, &code, &QDialog::accept, Qt::QueuedConnection);
    DialogRunner::exec(&code);
    // The dialog's result is ignored and the list decides: pressing OK with a phone already listed
    // goes on just as a new connection does.
    const QStringList phones = PhoneLink::MobileIPList();
    if (phones.isEmpty())
        return;
    const QString address = ChoosePhoneAddress(phones);
    // Choosing the address already in use changes nothing and sends nothing. A new one is stored
    // and shown before the broadcast goes to it.
    if (address != PhoneLink::MobileIP()) {
        PhoneLink::SetMobileIP(address);
        ShowIPInfo();
        m_pWifi->SendBroadcastTo(address);
    }
}

bool QDlgSetWifi::eventFilter(QObject *watched, QEvent *event)
{
    // The type is tested first, because the cast to QMouseEvent is valid only for mouse events.
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        for (int i = 0; i < 4; ++i) {
            if (watched != strIP[i])
                continue;
            // A local copy: a cancelled keypad leaves the phone's address as it was.
            const QString mobile = PhoneLink::MobileIP();
            // With no phone address yet, the keypad starts from the instrument's own address, so
            // usually not all four parts need typing.
            const QString start = mobile.isEmpty() ? PhoneLink::LocalIP() : mobile;
            const std::array<int, 4> parts = WifiDialogLogic::KeypadParts(start);
            QDlgKeyNum pad(tr("IP:"), float(parts[size_t(i)]), 0.0f, 255.0f, 0);
            if (DialogRunner::exec(&pad) == 1) {
                const QString address = WifiDialogLogic::AddressWithPart(mobile, PhoneLink::LocalIP(), i, pad.m_fValue);
                if (m_pWifi)
                    m_pWifi->SendBroadcastTo(address);
                else
                    PhoneLink::SetMobileIP(address);
                // Redraws from PhoneLink instead of writing the typed number into the box, so the
                // display follows the shared address.
                ShowIPInfo();
            }
            break;
        }
    }
    // The press is passed on even after the keypad was used, so the box gets its normal handling
    // too.
    return QDialog::eventFilter(watched, event);
}

void QDlgSetWifi::on_BtnExit_clicked()
{
    Release();
    accept();
}
