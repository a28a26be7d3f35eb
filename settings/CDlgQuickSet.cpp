/*
 * Offers a modal choice whose result is a number, and keeps two check boxes in step with the live
 * record. A preset button runs preset(), which switches the delay estimate off, stores both
 * switches and passes its code to choose(), which records the code and accepts. The confirm button
 * accepts too but leaves the code at 0, so the caller has to tell the two apart by the code. Gains
 * and delays of the rows are not touched here.
 */
#include "settings/CDlgQuickSet.h"

#include "core/CtrlInfo.h"
#include "core/LiveSettings.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QPushButton>
#include <QSpacerItem>

CDlgQuickSet::CDlgQuickSet(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("CDlgQuickSet"));
    setWindowTitle(tr("快速设置"));
    setWindowModality(Qt::ApplicationModal);
    resize(313, 371);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(9, 9, 9, 9);
    grid->setHorizontalSpacing(3);
    grid->setVerticalSpacing(1);
    // The object name matters as much as the text: connectSlotsByName finds the slot
    // on_<name>_clicked through it, so a renamed button would silently lose its action.
    const auto button = [this](const char *name, const QString &text) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setMinimumHeight(60);
        return b;
    };
    btnPro12 = button("btnPro12", tr("快速设置"));
    btnPro23 = button("btnPro23", tr("全部和2－3剖面参数一致"));
    btnPro13 = button("btnPro13", tr("全部和1－3剖面参数一致"));
    btnPro24 = button("btnPro24", tr("全部和2－4剖面参数一致"));
    btnPro14 = button("btnPro14", tr("全部和1－4剖面参数一致"));
    btnPro34 = button("btnPro34", tr("全部和3－4剖面参数一致"));
    btnSet1 = button("btnSet1", tr("设置1：短跨距"));
    btnSet2 = button("btnSet2", tr("设置2：中跨距"));
    btnSet3 = button("btnSet3", tr("设置3：长跨距"));
    btnCancel = button("btnCancel", tr("确定"));
    grid->addWidget(btnPro12, 3, 0);
    grid->addWidget(btnPro23, 3, 1);
    grid->addWidget(btnPro13, 4, 0);
    grid->addWidget(btnPro24, 4, 1);
    grid->addWidget(btnPro14, 5, 0);
    grid->addWidget(btnPro34, 5, 1);
    grid->addWidget(btnSet1, 6, 0, 1, 2);
    grid->addWidget(btnSet2, 7, 0, 1, 2);
    grid->addWidget(btnSet3, 9, 0, 1, 2);
    auto *inner = new QGridLayout;
    CBAutoZero = new QCheckBox(tr("自动校零"), this);
    CBAutoZero->setObjectName(QStringLiteral("CBAutoZero"));
    CBAdvanceDelay = new QCheckBox(tr("延时预估"), this);
    CBAdvanceDelay->setObjectName(QStringLiteral("CBAdvanceDelay"));
    inner->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 0, 2, 1);
    inner->addWidget(CBAutoZero, 0, 1);
    inner->addWidget(CBAdvanceDelay, 1, 1);
    inner->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 2, 2, 1);
    grid->addLayout(inner, 10, 0, 1, 2);
    grid->addWidget(btnCancel, 13, 0, 1, 2);
    // Runs after the children have their names, since a widget named later would not be connected.
    // The loads below use setChecked, which emits no clicked signal, so filling the boxes does not
    // store them back.
    QMetaObject::connectSlotsByName(this);

    setFont(gCtrlInfo.m_font[1]);
    for (QPushButton *b : {btnPro12, btnPro13, btnPro14, btnPro23, btnPro24, btnPro34})
        b->hide();
    LoadFromRecord(gCtrlInfo);
    // Replaces the minimum height of 60 given to the visible buttons, because setFixedHeight sets
    // both minimum and maximum.
    SetCtrlSize();
    // Disabling blocks the operator only; preset() can still change the delay-estimate box from
    // code.
    CBAutoZero->setEnabled(false);
    CBAdvanceDelay->setEnabled(false);
}

CDlgQuickSet::~CDlgQuickSet() = default;

void CDlgQuickSet::SetCtrlSize()
{
    const int h = gCtrlInfo.m_iUiSize[4];
    for (QWidget *w : std::initializer_list<QWidget *>{btnSet1, btnSet2, btnSet3, CBAutoZero, CBAdvanceDelay, btnCancel})
        w->setFixedHeight(h);
}

void CDlgQuickSet::LoadFromRecord(const CCtrlInfo &record)
{
    CBAutoZero->setChecked(record.m_bAutoZero);
    CBAdvanceDelay->setChecked(record.m_bAdvanceDelay);
}

void CDlgQuickSet::StoreToRecord(CCtrlInfo &record) const
{
    record.m_bAutoZero = CBAutoZero->isChecked();
    record.m_bAdvanceDelay = CBAdvanceDelay->isChecked();
}

void CDlgQuickSet::StoreToLiveRecord()
{
    // Both switches are written in one edit, so a change of one also stores the shown state of the
    // other.
    EditLiveRecord([this](CCtrlInfo &r) { StoreToRecord(r); });
}

void CDlgQuickSet::on_CBAdvanceDelay_clicked() { StoreToLiveRecord(); }
void CDlgQuickSet::on_CBAutoZero_clicked() { StoreToLiveRecord(); }

void CDlgQuickSet::choose(int code)
{
    m_iQuickSetCode = code;
    accept();
}

void CDlgQuickSet::preset(int code)
{
    // Must come before the store, which reads the box. The switch is therefore off in the live
    // record as soon as a preset is tapped, while the gains and delays of the preset wait in the
    // caller's fields for its own save.
    CBAdvanceDelay->setChecked(false);
    StoreToLiveRecord();
    choose(code);
}
