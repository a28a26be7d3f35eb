/*
 * Builds the two pairing dialogs in code, without form files, and reduces a list of phone
 * addresses to a single one. Each constructor creates and names its widgets, then lets Qt connect
 * the slots by those names, and fills in the data last. ChoosePhoneAddress opens the selection
 * dialog only when there is a real choice, and takes the answer from its public m_strServerIP
 * instead of the dialog's result.
 */
#include "connectivity/ui/PhoneDialogs.h"

#include "connectivity/ConnectivityLog.h"
#include "connectivity/QrCodeImage.h"
#include "ui_common/DialogRunner.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QListView>
#include <QPixmap>
#include <QPushButton>
#include <QSpacerItem>
#include <QStringListModel>

namespace {
// CustomizeWindowHint switches off the default title bar controls and only the title is asked for
// again, so there is no close button and OK is the visible way out.
constexpr Qt::WindowFlags kPairingFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint;

QFont BoldFont(int points)
{
    QFont f;
    f.setPointSize(points);
    f.setBold(true);
    return f;
}

QFrame *RaisedFrame(QWidget *parent, const char *name)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(QString::fromLatin1(name));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    return frame;
}

// The object name must stay OK_BTN: connectSlotsByName matches it with on_OK_BTN_clicked, and
// under another name the click would do nothing although the code still compiles.
QPushButton *OkButton(QWidget *parent, const QString &caption)
{
    auto *ok = new QPushButton(caption, parent);
    ok->setObjectName(QStringLiteral("OK_BTN"));
    ok->setMinimumHeight(60);
    ok->setFont(BoldFont(16));
    return ok;
}
} // namespace

SelectWifiServerDlg::SelectWifiServerDlg(const QStringList &addresses, QWidget *parent)
    : QDialog(parent, kPairingFlags)
{
    setObjectName(QStringLiteral("SelectWifiServerDlg"));
    resize(428, 373);
    setWindowTitle(tr("选择需要连接的设备"));
    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    QFrame *frame = RaisedFrame(this, "frame");
    auto *horizontalLayout_2 = new QHBoxLayout(frame);
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    WifiServer_ListView = new QListView(frame);
    WifiServer_ListView->setObjectName(QStringLiteral("WifiServer_ListView"));
    QFont listFont;
    listFont.setPointSize(40);
    WifiServer_ListView->setFont(listFont);
    // Items of a QStringListModel are editable by default; without this a double click would open
    // an editor and let the operator change an address.
    WifiServer_ListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    WifiServer_ListView->setStyleSheet(QStringLiteral(
        "QListView::item:selected { border: 1px solid #6a6ea9; }"
        "QListView::item:selected:!active { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
        "stop:0 #ABAFE5, stop:1 #8588B2); }"
        "QListView::item:selected:active { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
        "stop:0 #6a6ea9, stop:1 #888dd9); }"));
    horizontalLayout_2->addWidget(WifiServer_ListView);
    verticalLayout->addWidget(frame);
    QFrame *frame_2 = RaisedFrame(this, "frame_2");
    auto *horizontalLayout = new QHBoxLayout(frame_2);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    OK_BTN = OkButton(frame_2, tr("确定"));
    horizontalLayout->addWidget(OK_BTN);
    verticalLayout->addWidget(frame_2);
    // Has to follow the creation and naming of the widgets, since it searches the children that
    // exist at this moment.
    QMetaObject::connectSlotsByName(this);

    m_model = new QStringListModel(addresses, this);
    WifiServer_ListView->setModel(m_model);
    // first() must not be called on an empty list, so that case gives an empty address.
    m_strServerIP = addresses.isEmpty() ? QString() : addresses.first();
}

SelectWifiServerDlg::~SelectWifiServerDlg() = default;

void SelectWifiServerDlg::on_OK_BTN_clicked()
{
    // With nothing selected the index is invalid and its row is -1, so the preset address stays.
    // With three addresses, selecting row 2 returns the third, while a plain OK returns the first.
    const int row = WifiServer_ListView->currentIndex().row();
    const QStringList list = m_model->stringList();
    if (row >= 0 && row < list.size())
        m_strServerIP = list.at(row);
    accept();
}

QRCodeDlg::QRCodeDlg(const QString &text, QWidget *parent) : QDialog(parent, kPairingFlags)
{
    setObjectName(QStringLiteral("QRCodeDlg"));
    resize(404, 371);
    setWindowTitle(tr("二维码"));
    auto *verticalLayout_2 = new QVBoxLayout(this);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setSpacing(2);
    verticalLayout_2->setContentsMargins(2, 2, 2, 2);
    QFrame *frame = RaisedFrame(this, "frame");
    auto *verticalLayout = new QVBoxLayout(frame);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setContentsMargins(2, 2, 2, 2);
    auto *label = new QLabel(tr("请扫描下方二维码连接设备"), frame);
    label->setObjectName(QStringLiteral("label"));
    label->setFont(BoldFont(14));
    label->setAlignment(Qt::AlignCenter);
    verticalLayout->addWidget(label);
    auto *horizontalLayout_2 = new QHBoxLayout;
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    // This spacer and its twin after the picture expand equally and so keep the code centred.
    horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    QRCodeView = new QLabel(frame);
    QRCodeView->setObjectName(QStringLiteral("QRCodeView"));
    QRCodeView->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    QRCodeView->setFont(BoldFont(14));
    horizontalLayout_2->addWidget(QRCodeView);
    horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout->addLayout(horizontalLayout_2);
    IP_label = new QLabel(tr("IP:"), frame);
    IP_label->setObjectName(QStringLiteral("IP_label"));
    IP_label->setFont(BoldFont(14));
    IP_label->setAlignment(Qt::AlignCenter);
    verticalLayout->addWidget(IP_label);
    verticalLayout_2->addWidget(frame);
    QFrame *frame_2 = RaisedFrame(this, "frame_2");
    auto *horizontalLayout = new QHBoxLayout(frame_2);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(2);
    horizontalLayout->setContentsMargins(2, 2, 2, 2);
    OK_BTN = OkButton(frame_2, tr("确定"));
    horizontalLayout->addWidget(OK_BTN);
    verticalLayout_2->addWidget(frame_2);
    // The button and its name must exist by now, as in the other dialog.
    QMetaObject::connectSlotsByName(this);

    m_strText = text;
    IP_label->setText(QStringLiteral("IP:") + text);
    // Comes after the layout code because SetQRCode reads QRCodeView, which must already exist.
    QRCodeView->setPixmap(SetQRCode(text));
}

QRCodeDlg::~QRCodeDlg() = default;

QPixmap QRCodeDlg::SetQRCode(const QString &text)
{
    // A null image becomes a null pixmap, so the dialog still opens, with the address as text and
    // no picture.
    const QImage image = QrCodeImage::Make(text, 300);
    if (image.isNull())
        return QPixmap();
    // On the constructor's call the layout has not run yet, so the logged geometry is not the
    // label's final one.
    qCInfo(lcWifi) << "width:" << QRCodeView->geometry();
    return QPixmap::fromImage(image);
}

// Gives the same result as the accept() triggered by a connecting phone, so the caller cannot tell
// the two apart by the result and has to look at the list of phones.
void QRCodeDlg::on_OK_BTN_clicked() { accept(); }

QString ChoosePhoneAddress(const QStringList &addresses)
{
    if (addresses.isEmpty())
        return QString();
    if (addresses.size() == 1)
        return addresses.first();
    // Reached with two or more addresses only. Escape closes the dialog without running the OK
    // slot, and then the preset first address is returned.
    SelectWifiServerDlg dlg(addresses);
    DialogRunner::exec(&dlg);
    return dlg.m_strServerIP;
}
