/*
 * Lets the operator edit the settings for judging by amplitude or by variance, as m_iJudgeMode
 * selects. ShowPara fills the fields from gCtrlInfo, and a field that gains focus opens a number
 * pad through eventFilter. OK collects the fields with Current, tests them with Check and writes
 * them with Store; until then gCtrlInfo is unchanged, so Cancel has nothing to undo.
 */
#include "legacy/CDlgJudge.h"

#include "core/CtrlInfo.h"
#include "ui_common/CDlgMsgBox.h"
#include "ui_common/CDlgNumKey.h"
#include "ui_common/DialogRunner.h"

#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <cmath>

namespace {
QString oneDecimal(float v) { return QString::number(double(v), 'f', 1); }
} // namespace

CDlgJudge::CDlgJudge(QWidget *parent) : QDialog(parent, Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("CDlgJudge"));
    setWindowTitle(tr("判读算法"));
    setWindowIcon(QIcon(QStringLiteral(":/images/icon.ico")));
    auto *verticalLayout = new QVBoxLayout(this);
    auto *gridLayout = new QGridLayout;
    // Arrays of pointers to the members let one loop create the three rows and name them lBPara1
    // to lBPara3 and lEPara1 to lEPara3.
    QLabel **labels[3] = {&lBPara1, &lBPara2, &lBPara3};
    QLineEdit **edits[3] = {&lEPara1, &lEPara2, &lEPara3};
    for (int i = 0; i < 3; ++i) {
        *labels[i] = new QLabel(QStringLiteral("TextLabel"), this);
        (*labels[i])->setObjectName(QStringLiteral("lBPara%1").arg(i + 1));
        *edits[i] = new QLineEdit(this);
        (*edits[i])->setObjectName(QStringLiteral("lEPara%1").arg(i + 1));
        (*edits[i])->setMinimumHeight(30);
        gridLayout->addWidget(*labels[i], i, 0);
        gridLayout->addWidget(*edits[i], i, 1);
    }
    verticalLayout->addLayout(gridLayout);
    auto *horizontalLayout_2 = new QHBoxLayout;
    horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // Radio buttons with the same parent exclude each other, which is why Current only has to read
    // rBF1.
    rBF1 = new QRadioButton(tr("首波＋"), this);
    rBF1->setObjectName(QStringLiteral("rBF1"));
    rBF2 = new QRadioButton(tr("首波－"), this);
    rBF2->setObjectName(QStringLiteral("rBF2"));
    for (QRadioButton *b : {rBF1, rBF2}) {
        b->setMinimumHeight(30);
        horizontalLayout_2->addWidget(b);
    }
    horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout->addLayout(horizontalLayout_2);
    auto *horizontalLayout = new QHBoxLayout;
    btnOK = new QPushButton(tr("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(tr("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton *b : {btnOK, btnCancel}) {
        b->setMinimumHeight(45);
        horizontalLayout->addWidget(b);
    }
    verticalLayout->addLayout(horizontalLayout);
    // Connects on_btnOK_clicked and on_btnCancel_clicked by object name, so both buttons must
    // exist and be named by now.
    QMetaObject::connectSlotsByName(this);

    ShowPara();
    for (QLineEdit *e : {lEPara1, lEPara2, lEPara3})
        e->installEventFilter(this);
    setFont(gCtrlInfo.m_font[0]);
    btnOK->setFont(gCtrlInfo.m_font[2]);
    btnCancel->setFont(gCtrlInfo.m_font[2]);
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a screen the size is taken from 1024 by 768, which makes the dialog 341 by 256.
    const QRect g = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    setFixedHeight(g.height() / 3);
    setFixedWidth(g.width() / 3);
}

CDlgJudge::~CDlgJudge() = default;

void CDlgJudge::ShowPara()
{
    const CCtrlInfo &c = gCtrlInfo;
    // Amplitude judging uses the first field alone; the rest are disabled and the other two fields
    // emptied. Any mode but 1 goes on to the variance part.
    if (m_iJudgeMode == 1) {
        setWindowTitle(tr("幅值判读"));
        lBPara1->setText(tr("幅值："));
        lBPara2->setText(tr("参数："));
        lBPara3->setText(tr("参数："));
        for (QWidget *w : std::initializer_list<QWidget *>{lBPara2, lBPara3, lEPara2, lEPara3, rBF1, rBF2})
            w->setEnabled(false);
        lEPara1->setText(oneDecimal(c.m_fJudgeAmp));
        lEPara2->clear();
        lEPara3->clear();
        return;
    }
    // Variance judging enables nothing: what an earlier amplitude branch disabled stays so.
    setWindowTitle(tr("方差判读"));
    lBPara1->setText(tr("方差："));
    lBPara2->setText(tr("主频："));
    lBPara3->setText(tr("起点："));
    // The fields show one decimal and OK stores their text, so a setting of 2.34 appears as 2.3
    // and is stored as 2.3 once confirmed.
    lEPara1->setText(oneDecimal(c.m_fJudgeVar));
    lEPara2->setText(oneDecimal(c.m_fJudgeFreq));
    lEPara3->setText(QString::number(c.m_iJudgeStart));
    rBF1->setChecked(c.m_bJudgeFlag);
    rBF2->setChecked(!c.m_bJudgeFlag);
}

// Replaces typing with a number pad: gaining focus opens it, and the field changes only if the pad
// returns 1. Other events, and fields not used in the current mode, go to the base class.
bool CDlgJudge::eventFilter(QObject *obj, QEvent *event)
{
    if (event->type() != QEvent::FocusIn)
        return QDialog::eventFilter(obj, event);
    QLineEdit *field = nullptr;
    QString name;
    int decimals = 1;
    if (obj == lEPara1) {
        field = lEPara1;
        name = m_iJudgeMode == 1 ? tr("幅值") : tr("方差");
    } else if (obj == lEPara2 && m_iJudgeMode == 2) {
        field = lEPara2;
        name = tr("主频");
    } else if (obj == lEPara3 && m_iJudgeMode == 2) {
        field = lEPara3;
        name = tr("起点");
        decimals = 0;
    }
    if (!field)
        return QDialog::eventFilter(obj, event);
    // Focus moves to the dialog first. If the field kept it, closing the pad would give focus back
    // to the field and open the pad again.
    setFocus(Qt::OtherFocusReason);
    CDlgNumKey pad(name, field->text(), 0.0f, 0.0f);
    // The start value is rounded to a whole number, 12.6 to "13", because Store reads it with
    // toInt, which returns 0 for text with a decimal point.
    if (DialogRunner::exec(&pad) == 1)
        field->setText(decimals == 0 ? QString::number(std::lround(double(pad.m_fValue)))
                                     : oneDecimal(pad.m_fValue));
    return true;
}

// Copies the widgets into a plain Entry, so that Check and Store work without the dialog's
// widgets.
CDlgJudge::Entry CDlgJudge::Current() const
{
    Entry e;
    e.para1 = lEPara1->text();
    e.para2 = lEPara2->text();
    e.para3 = lEPara3->text();
    e.firstWavePositive = rBF1->isChecked();
    return e;
}

// Returns the message for the first empty field, in field order, or an empty string when nothing
// is missing. It tests presence only, not whether the text is a number.
QString CDlgJudge::Check(int mode, const Entry &e)
{
    if (mode == 1)
        return e.para1.isEmpty() ? tr("请输入幅值！") : QString();
    if (mode == 2) {
        if (e.para1.isEmpty())
            return tr("请输入方差！");
        if (e.para2.isEmpty())
            return tr("请输入主频！");
        if (e.para3.isEmpty())
            return tr("请输入起点！");
    }
    return QString();
}

void CDlgJudge::Store(int mode, const Entry &e, CCtrlInfo &info)
{
    // Each mode writes only its own settings: amplitude judging leaves the variance values as they
    // were, and the reverse. Text that is not a number is stored as 0, the result of toFloat and
    // toInt on failure.
    if (mode == 1) {
        info.m_fJudgeAmp = e.para1.toFloat();
        return;
    }
    info.m_fJudgeVar = e.para1.toFloat();
    info.m_fJudgeFreq = e.para2.toFloat();
    info.m_iJudgeStart = e.para3.toInt();
    info.m_bJudgeFlag = e.firstWavePositive;
}

void CDlgJudge::on_btnOK_clicked()
{
    const Entry e = Current();
    const QString message = Check(m_iJudgeMode, e);
    // A missing value shows the message and leaves the dialog open with the entries intact.
    if (!message.isEmpty()) {
        CDlgMsgBox box(message, false);
        DialogRunner::exec(&box);
        return;
    }
    // Stored before accept(), so the new settings are in place when the caller's exec returns.
    Store(m_iJudgeMode, e, gCtrlInfo);
    accept();
}

void CDlgJudge::on_btnCancel_clicked() { reject(); }
