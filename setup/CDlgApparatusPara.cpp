/*
 * Lets the operator change four measuring values of the live record without a keyboard. The
 * constructor builds the form and fills it with LoadFromRecord; the event filter turns a press on
 * a field into a keypad or choice pad, whose answer goes back into the field as text. The widgets
 * hold the pending values: OK has StoreToRecord parse them into the record through EditLiveRecord,
 * while Cancel and the close button drop them. The texts written into the fields and the parsing
 * in StoreToRecord therefore have to agree in format and language.
 */
#include "setup/CDlgApparatusPara.h"

#include "core/CtrlInfo.h"
#include "core/LiveSettings.h"
#include "ui_common/CDlgMsgBox.h"
#include "ui_common/CDlgNumKey.h"
#include "ui_common/CDlgSelKey.h"
#include "ui_common/DialogFrame.h"
#include "ui_common/DialogRunner.h"
#include "ui_common/OverlaySkeleton.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Upper limit in microseconds, shared by the keypad call and IntervalAccepted so that the two
// cannot drift apart. The message in eventFilter spells the number out and has to be changed with
// it.
constexpr float kMaxInterval = 8.0f;

QString LowText() { return DialogFrame::english() ? QStringLiteral("Low Pressure") : CDlgApparatusPara::tr("低压"); }
// StoreToRecord compares the selected entry with this same text, so the list and the comparison
// both have to take it from here.
QString HighText() { return DialogFrame::english() ? QStringLiteral("High Pressure") : CDlgApparatusPara::tr("高压"); }
} // namespace

CDlgApparatusPara::CDlgApparatusPara(QWidget *parent) : QDialog(parent, Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("CDlgApparatusPara"));
    setModal(true);
    QWidget *client = OverlaySkeleton::Build(this, tr("仪器参数"), 640);
    QWidget *bar = findChild<QWidget *>(QStringLiteral("DlgTitleBar"));
    // The title bar is looked up by the object name that OverlaySkeleton::Build gives it; the two
    // names have to stay the same.
    DlgTitleBarCloseBtn = new QPushButton(bar);
    DlgTitleBarCloseBtn->setObjectName(QStringLiteral("DlgTitleBarCloseBtn"));
    DlgTitleBarCloseBtn->setFixedSize(54, 54);
    DlgTitleBarCloseBtn->setFocusPolicy(Qt::NoFocus);
    if (auto *barLayout = qobject_cast<QHBoxLayout *>(bar->layout())) {
        barLayout->setContentsMargins(54, 0, 0, 0);   // keeps the title centred beside the button
        barLayout->addWidget(DlgTitleBarCloseBtn);
    }

    auto *grid = new QGridLayout;
    // Caption left, field right. SetLanguageText looks each caption up again by the labelName
    // passed here, so a label renamed here must be renamed there too.
    auto addRow = [&](int row, const char *labelName, const QString &caption, QWidget *field) {
        auto *label = new QLabel(caption, client);
        label->setObjectName(QString::fromLatin1(labelName));
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        field->setMinimumHeight(40);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
    };
    ERate = new QLineEdit(client);
    ERate->setObjectName(QStringLiteral("ERate"));
    CBSampleLen = new QComboBox(client);
    CBSampleLen->setObjectName(QStringLiteral("CBSampleLen"));
    EPulse = new QLineEdit(client);
    EPulse->setObjectName(QStringLiteral("EPulse"));
    // Never typed into: a press opens the keypad.
    ERate->setFocusPolicy(Qt::NoFocus);
    EPulse->setFocusPolicy(Qt::NoFocus);
    CBhorl = new QComboBox(client);
    CBhorl->setObjectName(QStringLiteral("CBhorl"));
    addRow(0, "label", tr("采样间隔(us)"), ERate);
    addRow(1, "label_2", tr("采样长度"), CBSampleLen);
    addRow(2, "label_3", tr("发射脉宽(us)"), EPulse);
    addRow(3, "lbvorh", tr("发射电压(v)"), CBhorl);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);

    BtnOK = new QPushButton(tr("确定"), client);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnCancel = new QPushButton(tr("取消"), client);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {BtnOK, BtnCancel}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumHeight(60);
        buttons->addWidget(b);
    }
    auto *layout = new QVBoxLayout(client);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // Connects slots such as on_BtnOK_clicked to children by object name, so it has to come after
    // the buttons exist and are named.
    QMetaObject::connectSlotsByName(this);
    DialogFrame::applyOverlay(this);

    // The dialog sees the fields' events before they do, which is how a press on a combo box can
    // open a choice pad in place of its own list.
    for (QWidget *field : {static_cast<QWidget *>(ERate), static_cast<QWidget *>(EPulse),
                           static_cast<QWidget *>(CBSampleLen), static_cast<QWidget *>(CBhorl)})
        field->installEventFilter(this);
    // The entries must be in place before LoadFromRecord, which selects the length by its text and
    // the voltage by its index, 0 for low and 1 for high.
    CBSampleLen->insertItem(0, tr("1024"));
    CBSampleLen->insertItem(1, tr("2048"));
    CBhorl->insertItem(0, LowText());
    CBhorl->insertItem(1, HighText());
    LoadFromRecord(gCtrlInfo);
    setFont(gCtrlInfo.m_font[0]);
    BtnOK->setFont(gCtrlInfo.m_font[1]);
    BtnCancel->setFont(gCtrlInfo.m_font[1]);
    SetLanguageText();
}

CDlgApparatusPara::~CDlgApparatusPara() = default;

// Overwrites the texts set through tr(), so it runs at the end of the constructor. The voltage
// entries need nothing here, because LowText and HighText have already picked the language.
void CDlgApparatusPara::SetLanguageText()
{
    if (!DialogFrame::english())
        return;
    setWindowTitle(QStringLiteral("Instrument Parameters"));
    findChild<QLabel *>(QStringLiteral("DlgTitleBarTitle"))->setText(QStringLiteral("Instrument Parameters"));
    findChild<QLabel *>(QStringLiteral("label"))->setText(QStringLiteral("Sample Interval(us)"));
    findChild<QLabel *>(QStringLiteral("label_2"))->setText(QStringLiteral("Sample Points"));
    findChild<QLabel *>(QStringLiteral("label_3"))->setText(QStringLiteral("Pulse width(us)"));
    findChild<QLabel *>(QStringLiteral("lbvorh"))->setText(QStringLiteral("Launch Voltage(v)"));
    BtnOK->setText(QStringLiteral("OK"));
    BtnCancel->setText(QStringLiteral("Cancel"));
}

void CDlgApparatusPara::LoadFromRecord(const CCtrlInfo &record)
{
    // The field keeps one decimal, so 0.46 shows as 0.5, and StoreToRecord later reads the value
    // from this text.
    ERate->setText(QStringLiteral("%1").arg(double(record.m_fInterval), 0, 'f', 1));
    EPulse->setText(QString::number(record.m_iPulseWidth));
    // findText gives -1 for a length not on the list, and setCurrentIndex(-1) clears the
    // selection: 4096 in the record shows as an empty box.
    CBSampleLen->setCurrentIndex(CBSampleLen->findText(QString::number(record.m_iWaveLen), Qt::MatchExactly));
    CBhorl->setCurrentIndex(record.m_iHighVoltage != 0 ? 1 : 0);
}

void CDlgApparatusPara::StoreToRecord(CCtrlInfo &record) const
{
    record.m_fInterval = ERate->text().toFloat();
    // After the keypad the field reads like 20.0, which toInt() would refuse; going through float
    // gives 20.
    record.m_iPulseWidth = int(EPulse->text().toFloat());
    // A length other than the two offered (one taken over from a data file) selects nothing; the
    // record must keep one of them, so OK then stores the default.
    bool ok = false;
    const int length = CBSampleLen->currentText().toInt(&ok);
    record.m_iWaveLen = ok ? length : 2048;
    record.m_iWaveLen2 = record.m_iWaveLen;
    record.m_iHighVoltage = CBhorl->currentText() == HighText() ? 1 : 0;
}

// 8.0 passes, 0 and 8.1 do not, and a NaN fails the first comparison.
bool CDlgApparatusPara::IntervalAccepted(float us) { return us > 0.0f && us <= kMaxInterval; }

void CDlgApparatusPara::SetCtrlSize()
{
    // The record's standard heights: value fields (entry 1) and buttons (entry 4).
    const int ctrl = gCtrlInfo.m_iUiSize[1], btn = gCtrlInfo.m_iUiSize[4];
    for (QWidget *field : {static_cast<QWidget *>(ERate), static_cast<QWidget *>(CBSampleLen),
                           static_cast<QWidget *>(EPulse), static_cast<QWidget *>(CBhorl)})
        field->setFixedHeight(ctrl);
    // Buttons are three times as wide as high: a height of 60 gives 180 by 60.
    for (QPushButton *b : {BtnOK, BtnCancel})
        b->setFixedSize(3 * btn, btn);
}

// Offers the box's two entries on a choice pad, whose items are filled from index 1 while the box
// counts from 0. The selection changes only if the pad ends with 1 and its result matches an entry
// exactly; otherwise the old choice stays.
void CDlgApparatusPara::ChooseItem(QComboBox *box, const QString &title)
{
    CDlgSelKey pad;
    pad.m_strTitle = title;
    pad.m_strItem[1] = box->itemText(0);
    pad.m_strItem[2] = box->itemText(1);
    pad.UpdateBtnText();
    if (DialogRunner::exec(&pad) != 1)
        return;
    const int i = box->findText(pad.m_strResult, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i >= 0)
        box->setCurrentIndex(i);
}

bool CDlgApparatusPara::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::MouseButtonPress
        || (watched != ERate && watched != EPulse && watched != CBSampleLen && watched != CBhorl))
        return QDialog::eventFilter(watched, event);
    setFocus(Qt::OtherFocusReason);
    const bool english = DialogFrame::english();
    if (watched == ERate) {
        CDlgNumKey pad(english ? QStringLiteral("Sample Interval") : tr("采样间隔"), ERate->text(), 0.1f, kMaxInterval);
        if (DialogRunner::exec(&pad) == 1) {
            // A refused value leaves the old text in the field, and the operator presses the field
            // again for another try.
            if (!IntervalAccepted(pad.m_fValue)) {
                CDlgMsgBox box(english ? QStringLiteral("Input is invalid, please input again (0 ~ 8.0)!")
                                       : tr("输入无效，请重新输入(0~8.0)！"),
                               false);
                DialogRunner::exec(&box);
            } else {
                ERate->setText(QStringLiteral("%1").arg(double(pad.m_fValue), 0, 'f', 1));
            }
        }
    } else if (watched == EPulse) {
        CDlgNumKey pad(english ? QStringLiteral("Pulse width") : tr("发射脉宽"), EPulse->text(), 0.1f, 100.0f);
        pad.SetDotSignEnabled(false, false);
        if (DialogRunner::exec(&pad) == 1)
            EPulse->setText(QStringLiteral("%1").arg(double(pad.m_fValue), 0, 'f', 1));
    } else if (watched == CBSampleLen) {
        ChooseItem(CBSampleLen, english ? QStringLiteral("Sample Point") : tr("采样长度"));
    } else {
        ChooseItem(CBhorl, english ? QStringLiteral("Launch Voltage") : tr("发射电压"));
    }
    // Swallows the press even when the pad was cancelled, so that a combo box does not drop its
    // own list as well.
    return true;
}

void CDlgApparatusPara::on_BtnOK_clicked()
{
    // The fields are parsed inside a single edit, so the four values enter the record together
    // before the dialog closes.
    EditLiveRecord([this](CCtrlInfo &r) { StoreToRecord(r); });
    accept();
}

// The record is untouched until OK, so leaving is enough to drop the changes.
void CDlgApparatusPara::on_BtnCancel_clicked() { reject(); }

void CDlgApparatusPara::on_DlgTitleBarCloseBtn_clicked() { reject(); }

void CDlgApparatusPara::on_BtnCancle_clicked() {}
