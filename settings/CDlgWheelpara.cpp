/*
 * Edits two diameters as one-decimal texts in a modal overlay. The constructor builds the widgets
 * and fills the fields from gCtrlInfo, and a press on a field opens the numeric keypad through the
 * event filter. Until OK, the edits live only in the two line edits; OK checks the texts and then
 * writes both into the live record. Default and the correction merely replace field texts, so they
 * too take effect only through OK.
 */
#include "settings/CDlgWheelpara.h"

#include "core/CtrlInfo.h"
#include "core/LiveSettings.h"
#include "settings/FormSheet.h"
#include "settings/TestParaRules.h"
#include "ui_common/CDlgMsgBox.h"
#include "ui_common/CDlgNumKey.h"
#include "ui_common/DialogFrame.h"
#include "ui_common/DialogRunner.h"
#include "ui_common/OverlaySkeleton.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CDlgWheelpara::AmendRun CDlgWheelpara::s_runWheelAmend;

namespace {
// What the field shows is also what OK reads back, so a loaded 63.27 appears as 63.3 and is stored
// as 63.3.
QString oneDecimal(double v) { return QString::number(v, 'f', 1); }
} // namespace

CDlgWheelpara::CDlgWheelpara(QWidget *parent) : QDialog(parent, Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("CDlgWheelpara"));
    setModal(true);
    setWindowIcon(QIcon(QStringLiteral(":/images/icon.ico")));
    // The skeleton's close button takes no focus, so no button of the dialog shows a focus frame.
    QWidget *client = OverlaySkeleton::Build(this, tr("滑轮参数"), 560, true);
    // The skeleton has already created this button, so it is looked up by object name; findChild
    // gives null when there is no such child.
    DlgTitleBarCloseBtn = findChild<QPushButton *>(QStringLiteral("DlgTitleBarCloseBtn"));
    auto *grid = new QGridLayout;
    auto *label = new QLabel(tr("滑轮直径(mm)"), client);
    label->setObjectName(QStringLiteral("label"));
    auto *label2 = new QLabel(tr("电缆直径(mm)"), client);
    label2->setObjectName(QStringLiteral("label_2"));
    EPulleyD = new QLineEdit(client);
    EPulleyD->setObjectName(QStringLiteral("EPulleyD"));
    ELineD = new QLineEdit(client);
    ELineD->setObjectName(QStringLiteral("ELineD"));
    grid->addWidget(label, 0, 0);
    grid->addWidget(EPulleyD, 0, 1);
    grid->addWidget(label2, 1, 0);
    grid->addWidget(ELineD, 1, 1);
    const auto button = [client](const char *name, const QString &text) {
        auto *b = new QPushButton(text, client);
        b->setObjectName(QLatin1String(name));
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    BtnAmend = button("BtnAmend", tr("误差修正"));
    BtnReset = button("BtnReset", tr("默认值"));
    BtnCancle = button("BtnCancle", tr("取消"));
    BtnOK = button("BtnOK", tr("确定"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BtnReset);
    buttons->addWidget(BtnCancle);
    buttons->addWidget(BtnOK);
    auto *layout = new QVBoxLayout(client);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addWidget(BtnAmend);
    layout->addLayout(buttons);
    // Slots are matched by object name, so every button must be named and sit under the dialog
    // before this call; a button added later would stay unconnected.
    QMetaObject::connectSlotsByName(this);
    // The form's own sheet (the light Default and Cancel faces, the blue OK) before the theme's; on the
    // panel only, since the dialog itself is the see-through backdrop.
    setStyleSheet(FormSheet::For(QStringLiteral("DlgWidget"), QStringLiteral("BtnCancle, #BtnReset")));
    DialogFrame::applyOverlay(this);

    BtnCancle->hide();
    // The fields are edited on the keypad a press opens; they take no focus (no caret) either.
    for (QLineEdit *e : {EPulleyD, ELineD}) {
        e->setFocusPolicy(Qt::NoFocus);
        // Without the filter the fields could not be edited at all, since they take no focus for
        // typing.
        e->installEventFilter(this);
    }
    LoadFromRecord(gCtrlInfo);
    setFont(gCtrlInfo.m_font[0]);
    EPulleyD->setFont(gCtrlInfo.m_font[0]);
    ELineD->setFont(gCtrlInfo.m_font[0]);
    for (QPushButton *b : {BtnReset, BtnAmend, BtnOK, BtnCancle})
        b->setFont(gCtrlInfo.m_font[1]);
    SetCtrlSize();
}

CDlgWheelpara::~CDlgWheelpara() = default;

void CDlgWheelpara::LoadFromRecord(const CCtrlInfo &record)
{
    EPulleyD->setText(oneDecimal(record.wheelD));
    ELineD->setText(oneDecimal(record.m_fCableD));
}

// A text that is not a number reads as 0 in toFloat, so callers run CheckValues and keep the
// fields numeric before storing.
void CDlgWheelpara::StoreToRecord(CCtrlInfo &record) const
{
    record.wheelD = EPulleyD->text().toFloat();
    record.m_fCableD = ELineD->text().toFloat();
}

void CDlgWheelpara::SetCtrlSize()
{
    ELineD->setFixedHeight(gCtrlInfo.m_iUiSize[1]);
    EPulleyD->setFixedHeight(gCtrlInfo.m_iUiSize[1]);
    for (QPushButton *b : {BtnOK, BtnCancle, BtnAmend, BtnReset})
        b->setFixedHeight(gCtrlInfo.m_iUiSize[4]);
    BtnAmend->hide();
}

// Turns a press on either field into a keypad run and swallows the press, so the line edit does
// not handle it. For an object that is not a line edit the cast gives null, which matches neither
// field, and the event goes to the base class.
bool CDlgWheelpara::eventFilter(QObject *obj, QEvent *event)
{
    auto *edit = qobject_cast<QLineEdit *>(obj);
    if ((edit == EPulleyD || edit == ELineD) && event->type() == QEvent::MouseButtonPress) {
        setFocus(Qt::OtherFocusReason);
        CDlgNumKey pad(edit == EPulleyD ? tr("滑轮直径") : tr("电缆直径"), edit->text(), 0.0f, 0.0f);
        // Any result other than 1 leaves the field text as it was.
        if (DialogRunner::exec(&pad) == 1)
            edit->setText(oneDecimal(pad.m_fValue));
        return true;
    }
    return QDialog::eventFilter(obj, event);
}

// Refuses only values below zero; 0 passes. The pulley is checked first, so its message wins when
// both are negative. The translation context is spelled out to match the one tr uses in the class.
QString CDlgWheelpara::CheckValues(const QString &pulley, const QString &cable)
{
    if (pulley.toFloat() < 0.0f)
        return QCoreApplication::translate("CDlgWheelpara", "滑轮直径输入不正确！");
    if (cable.toFloat() < 0.0f)
        return QCoreApplication::translate("CDlgWheelpara", "电缆直径输入不正确！");
    return QString();
}

void CDlgWheelpara::on_BtnReset_clicked()
{
    EPulleyD->setText(oneDecimal(63.0));
    ELineD->setText(oneDecimal(10.0));
}

void CDlgWheelpara::on_BtnOK_clicked()
{
    const QString fault = CheckValues(EPulleyD->text(), ELineD->text());
    if (!fault.isEmpty()) {
        CDlgMsgBox box(fault, false);
        DialogRunner::exec(&box);
        // The dialog stays open with the texts intact, so the operator can correct them.
        return;
    }
    // Both diameters are stored in one edit of the live record, so the pair changes together, and
    // before accept ends the dialog.
    EditLiveRecord([this](CCtrlInfo &r) { StoreToRecord(r); });
    accept();
}

void CDlgWheelpara::on_BtnAmend_clicked()
{
    // The mode is compared with translated texts, so m_strLiftMode has to hold the wording of the
    // language in use.
    if (gCtrlInfo.m_strLiftMode != tr("自动提升") && gCtrlInfo.m_strLiftMode != tr("无线自动提升")) {
        CDlgMsgBox box(tr("请将设置界面的采集方式更改为自动提示提升模式！"), false);
        DialogRunner::exec(&box);
        return;
    }
    double cableDepth = 0.0, encoderDepth = 0.0;
    // The callback is tested before the call because calling an empty std::function throws. A run
    // that is not confirmed leaves the field untouched.
    if (!s_runWheelAmend || !s_runWheelAmend(this, cableDepth, encoderDepth))
        return;
    // The same correction as the one during a run: the cable depth is the truth.
    const double wheel = EPulleyD->text().toFloat();
    const double cable = ELineD->text().toFloat();
    EPulleyD->setText(oneDecimal(TestPara::CorrectedPulleyDiameter(wheel, cable, cableDepth, encoderDepth)));
}
