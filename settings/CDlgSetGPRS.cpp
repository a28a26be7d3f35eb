/*
 * Edits the upload data of the live record gCtrlInfo and shows the state of the link the upload
 * uses. The constructor builds the form, hooks the event filter to the fields, connects to the
 * upload master and the Wi-Fi controller, and runs a first check. After that, control comes from
 * taps that open an input pad, from the buttons and from state signals. A value accepted in a pad
 * goes to the record at once, while OK reads the editors again and saves the parameter file. The
 * refresh methods read gCtrlInfo, so a slot must update the record before it calls them.
 */
#include "settings/CDlgSetGPRS.h"

#include "connectivity/WifiCtrl.h"
#include "connectivity/ui/QDlgSetWifi.h"
#include "core/CtrlInfo.h"
#include "core/LiveSettings.h"
#include "ui_common/CDlgMsgBox.h"
#include "ui_common/CDlgNumKey.h"
#include "ui_common/DialogFrame.h"
#include "ui_common/DialogRunner.h"
#include "ui_common/OverlaySkeleton.h"
#include "ui_common/SettingsSave.h"
#include "ui_common/keyboard/keyboard.h"
#include "upload/UploadWorkers.h"
#include "upload/UploadThreads.h"
#include "upload/ui/AddressChange.h"
#include "upload/ui/LineState.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
Q_LOGGING_CATEGORY(lcSetGprs, "zepw.settings.gprs")

QString sixDecimals(float v) { return QStringLiteral("%1").arg(double(v), 0, 'f', 6); }
} // namespace

// The order matters: the form must exist before its widgets are touched, the record is prepared
// before the editors are filled from it, and the signals are connected before the first check, so
// that a change during that check reaches the slots.
CDlgSetGPRS::CDlgSetGPRS(int mode, QWidget *parent) : QDialog(parent, Qt::FramelessWindowHint), m_iMode(mode)
{
    BuildForm();
    DialogFrame::applyOverlay(this);
    // The upload hole name starts as the test's own hole name on each opening, so a name edited
    // here earlier is replaced. The send type becomes TCP, which makes EnableControls select the
    // Wi-Fi button.
    EditLiveRecord([](CCtrlInfo &r) {
        r.m_strUpHoleName = r.m_strHoleName;
        r.m_iSendType = CCtrlInfo::kSendTcp;
    });
    cbGPRSGuiFan->insertItem(0, gCtrlInfo.m_strServerName);
    cbGPRSGuiFan->setCurrentIndex(0);
    // The radio buttons are hidden with their group, but the methods below still check and enable
    // them.
    groupBoxBT->hide();
    ShowSettings(true);
    // The filter sees a press on these widgets before they do. It also sits on the dialog itself,
    // whose own events fall through to the base class.
    for (QObject *o : {static_cast<QObject *>(edInstID), static_cast<QObject *>(edLiuID),
                       static_cast<QObject *>(edPileID), static_cast<QObject *>(edX), static_cast<QObject *>(edY),
                       static_cast<QObject *>(cbGPRSGuiFan), static_cast<QObject *>(this)})
        o->installEventFilter(this);
    EnableControls(true);
    cbGPRSGuiFan->hide();
    label_ServerSel->hide();
    lbShow2_2->hide();
    lbWifi->hide();
    CUploadThreadCtrl *master = EnsureUploadMaster();
    connect(master, &CUploadThreadCtrl::ConnectStateChanged, this, &CDlgSetGPRS::sConnectStateChanged);
    connect(&master->m_uploadItem, &CUploadItem::GPSInfoChanged, this, &CDlgSetGPRS::sGPSInfoChanged);
    // The controller pointer may be null, so its uses in the methods below are guarded as well.
    if (gCtrlInfo.pWifiCtrl)
        connect(gCtrlInfo.pWifiCtrl, &QWifiCtrl::WifiConnectStateChanged, this, &CDlgSetGPRS::WifiConnectStateChanged);
    qCInfo(lcSetGprs).noquote() << "gCtrlInfo.pWifiCtrl->GetMobileIP():" << QStringLiteral("\"%1\"").arg(PhoneLink::MobileIP());
    // Called by hand to give the master its server address before the check that follows starts
    // it.
    WifiConnectStateChanged();
    on_btnCheck_clicked();
    // The link as the master knows it now, not as a record restored since last said: the master
    // reports only changes, and the one that matters may have come before this dialog existed.
    sConnectStateChanged();
}

// Nothing is freed by hand: Qt deletes the child widgets with the dialog and drops the connections
// that have it as receiver.
CDlgSetGPRS::~CDlgSetGPRS() = default;

// Creates the widgets behind the member pointers, which are null until then, so it has to run
// before any other method. Each widget gets a parent, which owns it.
void CDlgSetGPRS::BuildForm()
{
    setObjectName(QStringLiteral("CDlgSetGPRS"));
    setModal(true);
    QWidget *client = OverlaySkeleton::Build(this, tr("上传设置"), 1180);
    setWindowTitle(tr("GPRS设置"));
    auto *panel = new QVBoxLayout(client);
    panel->setContentsMargins(30, 20, 30, 32);
    panel->setSpacing(20);
    // The three helpers set an object name because connections by name and style sheets find a
    // widget through it.
    auto label = [](QWidget *parent, const char *name, const QString &text) {
        auto *l = new QLabel(text, parent);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    auto edit = [](QWidget *parent, const char *name) {
        auto *e = new QLineEdit(parent);
        e->setObjectName(QString::fromLatin1(name));
        e->setMinimumHeight(40);
        return e;
    };
    auto button = [](QWidget *parent, const char *name, const QString &text) {
        auto *b = new QPushButton(text, parent);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };

    auto *top = new QHBoxLayout;
    auto *groupBox_2 = new QGroupBox(tr("传输设置"), client);
    groupBox_2->setObjectName(QStringLiteral("groupBox_2"));
    auto *grid = new QGridLayout(groupBox_2);
    label_ServerSel = label(groupBox_2, "label_ServerSel", tr("传输选择:"));
    cbGPRSGuiFan = new QComboBox(groupBox_2);
    cbGPRSGuiFan->setObjectName(QStringLiteral("cbGPRSGuiFan"));
    cbGPRSGuiFan->setMinimumHeight(40);
    cbGPRSGuiFan->setEnabled(false);
    edInstID = edit(groupBox_2, "edInstID");
    edLiuID = edit(groupBox_2, "edLiuID");
    edPileID = edit(groupBox_2, "edPileID");
    grid->addWidget(label_ServerSel, 0, 0);
    grid->addWidget(cbGPRSGuiFan, 0, 2);
    grid->addWidget(label(groupBox_2, "label_10", tr("仪器编号:")), 1, 0);
    grid->addWidget(edInstID, 1, 2);
    grid->addWidget(label(groupBox_2, "label_9", tr("流水号:")), 2, 0);
    grid->addWidget(edLiuID, 2, 2);
    grid->addWidget(label(groupBox_2, "label_11", tr("孔号:")), 3, 0);
    grid->addWidget(edPileID, 3, 2);
    top->addWidget(groupBox_2);

    auto *right = new QVBoxLayout;
    auto *groupBox_3 = new QGroupBox(tr("GPS信息"), client);
    groupBox_3->setObjectName(QStringLiteral("groupBox_3"));
    auto *gps = new QHBoxLayout(groupBox_3);
    gps->setContentsMargins(9, 30, 9, 9);   // the fields below the group's title
    edX = edit(groupBox_3, "edX");
    edY = edit(groupBox_3, "edY");
    gps->addWidget(label(groupBox_3, "label_7", tr("经度:")));
    gps->addWidget(edX);
    gps->addWidget(label(groupBox_3, "label_8", tr("纬度:")));
    gps->addWidget(edY);
    right->addWidget(groupBox_3);

    auto *row = new QHBoxLayout;
    groupBoxBT = new QGroupBox(tr("传输方式"), client);
    groupBoxBT->setObjectName(QStringLiteral("groupBoxBT"));
    auto *radios = new QVBoxLayout(groupBoxBT);
    rBtnWifi = new QRadioButton(QStringLiteral("Wi-Fi"), groupBoxBT);
    rBtnWifi->setObjectName(QStringLiteral("rBtnWifi"));
    rBtnBT = new QRadioButton(tr("蓝牙"), groupBoxBT);
    rBtnBT->setObjectName(QStringLiteral("rBtnBT"));
    rBtnLine = new QRadioButton(tr("有线"), groupBoxBT);
    rBtnLine->setObjectName(QStringLiteral("rBtnLine"));
    for (QRadioButton *r : {rBtnWifi, rBtnBT, rBtnLine})
        radios->addWidget(r);
    auto *groupBox_4 = new QGroupBox(tr("连接状态"), client);
    groupBox_4->setObjectName(QStringLiteral("groupBox_4"));
    auto *state = new QGridLayout(groupBox_4);
    state->setContentsMargins(9, 30, 9, 9);
    // lbSock keeps the automatic text format, unlike lbWifi and lbServerAddress, because
    // ShowLinkState gives it markup for the red text.
    lbSock = label(groupBox_4, "lbSock", tr("未连接"));
    lbShow2_2 = label(groupBox_4, "lbShow2_2", tr("wifi状态："));
    lbWifi = label(groupBox_4, "lbWifi", tr("未连接"));
    lbWifi->setTextFormat(Qt::PlainText);   // a network's name is not markup
    lbServerAddress = label(groupBox_4, "lbServerAddress", tr("未连接"));
    lbServerAddress->setTextFormat(Qt::PlainText);
    state->addWidget(label(groupBox_4, "lbShow2", tr("网络状态：")), 0, 0);
    state->addWidget(lbSock, 0, 1);
    state->addWidget(lbShow2_2, 1, 0);
    state->addWidget(lbWifi, 1, 1);
    state->addWidget(label(groupBox_4, "lbShow2_3", tr("服务地址：")), 2, 0);
    state->addWidget(lbServerAddress, 2, 1);
    auto *checks = new QVBoxLayout;
    btnCheck = button(client, "btnCheck", tr("检测"));
    btnCheck->setFocusPolicy(Qt::NoFocus);
    btnSetWifi = button(client, "btnSetWifi", tr("设置\n服务\n地址"));
    btnSetWifi->setMinimumHeight(60);
    btnSetWifi->setFocusPolicy(Qt::NoFocus);
    checks->addWidget(btnCheck);
    checks->addWidget(btnSetWifi);
    // The stretches 6, 16 and 3 would give the status group 16 of 25 parts. A layout skips a
    // hidden widget, so with groupBoxBT hidden it gets about 16 of 19.
    row->addWidget(groupBoxBT, 6);
    row->addWidget(groupBox_4, 16);
    row->addLayout(checks, 3);
    right->addLayout(row);
    top->addLayout(right);
    panel->addLayout(top);

    auto *bottom = new QHBoxLayout;
    BtnOK = button(client, "BtnOK", tr("确定"));
    BtnOK->setMinimumSize(100, 60);
    BtnCancel = button(client, "BtnCancel", tr("取消"));
    BtnCancel->setMinimumSize(100, 60);
    // Enter presses Cancel unless another auto-default button has the focus.
    BtnCancel->setDefault(true);
    BtnCancel->setFocusPolicy(Qt::NoFocus);
    bottom->addWidget(BtnOK, 2);
    bottom->addStretch(1);
    bottom->addWidget(BtnCancel, 2);
    panel->addLayout(bottom);
    // Must come after the widgets are named: it joins on_btnCheck_clicked to the clicked signal of
    // the child named btnCheck. Connecting such a slot by hand as well would run it twice per tap.
    QMetaObject::connectSlotsByName(this);
}

// Switches the input widgets together, OK and Cancel included, so after a call with false the
// dialog's buttons cannot close it until a call with true.
void CDlgSetGPRS::EnableControls(bool on)
{
    for (QWidget *w : {static_cast<QWidget *>(btnCheck), static_cast<QWidget *>(btnSetWifi),
                       static_cast<QWidget *>(edX), static_cast<QWidget *>(edY), static_cast<QWidget *>(edInstID),
                       static_cast<QWidget *>(edLiuID), static_cast<QWidget *>(edPileID),
                       static_cast<QWidget *>(cbGPRSGuiFan), static_cast<QWidget *>(BtnOK),
                       static_cast<QWidget *>(BtnCancel), static_cast<QWidget *>(rBtnWifi),
                       static_cast<QWidget *>(rBtnBT), static_cast<QWidget *>(rBtnLine)})
        w->setEnabled(on);
    if (on) {
        // The loop has just enabled rBtnLine, so mode 1 has to disable it again. The send type is
        // adjusted before the test below reads it.
        if (m_iMode == 1) {
            EditLiveRecord([](CCtrlInfo &r) {
                if (r.m_iSendType == CCtrlInfo::kSendTerminalCard)
                    r.m_iSendType = CCtrlInfo::kSendSerial;
            });
            rBtnLine->setEnabled(false);
        }
        if (gCtrlInfo.m_iSendType == CCtrlInfo::kSendTcp) {
            rBtnWifi->setChecked(true);
            rBtnBT->setChecked(false);
            rBtnLine->setChecked(false);
        }
    }
    repaint();
    // Handles pending events for up to 20 ms, so slots of this dialog can run inside this call.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

void CDlgSetGPRS::ShowPosition()
{
    // The coordinates are floats shown with six decimals, so the last digits can differ from what
    // was entered: 116.397 is stored as the nearest float and appears as 116.397003.
    edX->setText(sixDecimals(gCtrlInfo.m_fLongitude));
    edY->setText(sixDecimals(gCtrlInfo.m_fLatitude));
}

void CDlgSetGPRS::ShowSettings(bool withNumbers)
{
    if (m_iMode == 1) {
        EditLiveRecord([](CCtrlInfo &r) {
            if (r.m_iSendType == CCtrlInfo::kSendTerminalCard)
                r.m_iSendType = CCtrlInfo::kSendSerial;
        });
        rBtnLine->setEnabled(false);
    }
    // Exclusive buttons: checking one unchecks the others.
    rBtnWifi->setChecked(true);
    // True fills all five editors from the record. False refreshes only the two coordinates, so a
    // check leaves the three numbers in the editors as they are.
    if (withNumbers)
        LoadFromRecord(gCtrlInfo);
    else
        ShowPosition();
    ShowLinkState();
}

void CDlgSetGPRS::LoadFromRecord(const CCtrlInfo &record)
{
    edX->setText(sixDecimals(record.m_fLongitude));
    edY->setText(sixDecimals(record.m_fLatitude));
    edInstID->setText(record.m_strInstID);
    edLiuID->setText(record.m_strSerial);
    edPileID->setText(record.m_strUpHoleName);
}

// Redraws the labels from the stored state and changes no state in the record. Whoever learns of a
// change must store it first.
void CDlgSetGPRS::ShowLinkState()
{
    lbSock->setText(gCtrlInfo.m_iLinkState == 1 ? tr("已成功连接") : tr("<b><font color=red>未连接</font></b>"));
    // Without a controller the network name is empty, and the prefix is just the caption and a
    // line break.
    const QString net = gCtrlInfo.pWifiCtrl ? gCtrlInfo.pWifiCtrl->CurrentNetworkName() : QString();
    const QString prefix = tr("热点:") + net + QStringLiteral("\r\n");
    // The shared state is read once, so the whole switch works on one value.
    switch (gWifiLinkState.load()) {
    case 1:
        lbWifi->setText(prefix + tr("已连接"));
        break;
    case 2:
        lbWifi->setText(prefix + tr("正在连接中..."));
        break;
    case 0: {
        const QString error = gCtrlInfo.pWifiCtrl ? gCtrlInfo.pWifiCtrl->GetErrorText() : QString();
        if (!error.isEmpty())
            lbWifi->setText(prefix + tr("未连接") + QStringLiteral(" (") + error + QStringLiteral(")"));
        break;
    }
    default:
        break;
    }
    // The phone the upload goes to: the one found, else the one set before (the configured phone).
    const QString ip = EnsureUploadMaster()->AddressFor(PhoneLink::MobileIP());
    // Only a text of 1 to 20 characters is shown as an address. An empty one, or one of 21
    // characters, gives the "not configured" text.
    lbServerAddress->setText(ip.size() >= 1 && ip.size() <= 20 ? ip : tr("未配置"));
}

void CDlgSetGPRS::StoreToRecord(CCtrlInfo &record) const
{
    // toFloat gives 0 for text that is not a number, an empty field included, so such a coordinate
    // is stored as 0.
    record.m_fLongitude = edX->text().toFloat();
    record.m_fLatitude = edY->text().toFloat();
    record.m_strInstID = edInstID->text().trimmed();
    record.m_strSerial = edLiuID->text().trimmed();
    record.m_strUpHoleName = edPileID->text().trimmed();
}

// The upload hole name is not among the copied fields, so in mode 1 the loaded test's name does
// not reach the operator's record this way.
void CDlgSetGPRS::CopyUploadFields(const CCtrlInfo &from, CCtrlInfo &to)
{
    to.m_strInstID = from.m_strInstID;
    to.m_strSerial = from.m_strSerial;
    to.m_fLongitude = from.m_fLongitude;
    to.m_fLatitude = from.m_fLatitude;
    to.m_iSendType = from.m_iSendType;
    to.m_strServerName = from.m_strServerName;
    to.m_iServerIndex = from.m_iServerIndex;
    to.m_iServerPort = from.m_iServerPort;
    for (int i = 0; i < 4; ++i)
        to.m_ucServerIP[i] = from.m_ucServerIP[i];
}

// Turns a press on an editor into a modal pad. Returning true consumes the press, also when the
// pad is cancelled, and then text and record stay as they were.
bool CDlgSetGPRS::eventFilter(QObject *watched, QEvent *event)
{
    // A pad opens on a tap only: the focus the dialog gives its first field on opening opens none.
    if (event->type() == QEvent::MouseButtonPress) {
        // Picks the record member that belongs to the pressed editor, so one block serves all
        // three text fields. For other widgets it is null and the block is skipped.
        QString CCtrlInfo::*field = watched == edInstID   ? &CCtrlInfo::m_strInstID
                                    : watched == edLiuID  ? &CCtrlInfo::m_strSerial
                                    : watched == edPileID ? &CCtrlInfo::m_strUpHoleName
                                                          : nullptr;
        if (field) {
            auto *e = static_cast<QLineEdit *>(watched);
            // Moves the focus from the editor to the dialog before the pad opens.
            setFocus();
            keyboard kb(e->text(), QString());
            kb.SetLangueChangeEnabled(false);
            if (DialogRunner::exec(&kb) == 1) {
                const QString text = kb.GetText();
                e->setText(text);
                EditLiveRecord([field, &text](CCtrlInfo &r) { r.*field = text; });
            }
            return true;
        }
        if (watched == edX || watched == edY) {
            auto *e = static_cast<QLineEdit *>(watched);
            setFocus();
            CDlgNumKey pad(watched == edX ? tr("经度坐标") : tr("纬度坐标"), e->text(), 0.0f, 0.0f);
            if (DialogRunner::exec(&pad) == 1) {
                // The field shows four decimals while the record takes the pad's value unrounded.
                // For 120.123456 the field reads 120.1235, and the next ShowPosition shows the
                // record's 120.123459.
                e->setText(QStringLiteral("%1").arg(double(pad.m_fValue), 0, 'f', 4));
                const bool longitude = watched == edX;
                const float v = pad.m_fValue;
                EditLiveRecord([longitude, v](CCtrlInfo &r) { (longitude ? r.m_fLongitude : r.m_fLatitude) = v; });
            }
            return true;
        }
    }
    if (watched == cbGPRSGuiFan && event->type() == QEvent::MouseButtonPress) {
        // The field is hidden, so this press does not arrive in this system.
        UploadAddressChange::ChangeAddress(cbGPRSGuiFan, this, [this](bool on) { EnableControls(on); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void CDlgSetGPRS::on_BtnOK_clicked()
{
    // Without a link OK ends here: the editors are not stored, no file is saved and the dialog
    // stays open.
    if (gCtrlInfo.m_iLinkState != 1) {
        CDlgMsgBox box(QStringLiteral("没有连接！"), false);
        DialogRunner::exec(&box);
        return;
    }
    // Both records are updated in one edit. StoreToRecord must come first, because
    // CopyUploadFields takes its values from the record just filled.
    EditLiveRecord([this](CCtrlInfo &r) {
        StoreToRecord(r);
        // gCtrlInfo holds the loaded test: the upload fields go to the operator's record as well,
        // and the parameter file is the operator's, never the old test's.
        if (m_iMode == 1)
            CopyUploadFields(r, gCtrlInfoBak);
    });
    // The file is written from a copy of the record, taken after the edit above so that it holds
    // the new values.
    ReportSettingsSave((m_iMode == 1 ? CopyBakRecord() : CopyLiveRecord()).SaveParaFile());
    // The settings are already stored and saved at this point. A failed check only keeps the
    // dialog open.
    if (CLineState().CheckSetInfo(0, this))
        accept();
}

// Skips the storing and saving that OK does. Values accepted in a pad are already in the live
// record and stay there.
void CDlgSetGPRS::on_BtnCancel_clicked() { reject(); }

void CDlgSetGPRS::on_btnCheck_clicked()
{
    CUploadThreadCtrl *master = EnsureUploadMaster();
    // The upload item gets a copy of the current record before the master starts, so later edits
    // reach it only through another check.
    master->m_uploadItem.CopyCtrlInfo(CopyLiveRecord());
    master->Start();
    EnableControls(false);
    // Refreshes position and link state while the controls are disabled. The two EnableControls
    // calls also repaint the form, so the check is visible.
    ShowSettings(false);
    EnableControls(true);
}

void CDlgSetGPRS::on_btnSetWifi_clicked()
{
    {
        // The inner block destroys the Wi-Fi dialog before the new address is applied and the
        // check starts.
        QDlgSetWifi dlg(gCtrlInfo.pWifiCtrl, true, nullptr);
        DialogRunner::exec(&dlg);
    }
    // The address and port may have changed in that dialog, so the master gets them before the
    // check calls Start.
    EnsureUploadMaster()->SetServer(PhoneLink::MobileIP(), gMobilePort.load());
    on_btnCheck_clicked();
}

void CDlgSetGPRS::sConnectStateChanged()
{
    // OK tests this value and ShowLinkState displays it, so it is set before the labels are
    // redrawn.
    gCtrlInfo.m_iLinkState = EnsureUploadMaster()->IsConnected() ? 1 : 0;
    ShowLinkState();
}

// Touches only the coordinate editors, so a new position leaves the three numbers alone.
void CDlgSetGPRS::sGPSInfoChanged() { ShowPosition(); }

void CDlgSetGPRS::WifiConnectStateChanged()
{
    // The request for the phone's address goes out first. The master then gets whatever address is
    // known at that moment.
    if (gCtrlInfo.pWifiCtrl)
        gCtrlInfo.pWifiCtrl->BroadcastGetIp();
    EnsureUploadMaster()->SetServer(PhoneLink::MobileIP(), gMobilePort.load());
    ShowLinkState();
}
