/*
 * Lays out a fixed-size message window in its constructor, with the text above a row of buttons.
 * The row is always built with both buttons and then reduced to OK when no Cancel is wanted. Qt
 * ties the buttons to the two slots by object name, and each slot only ends the dialog with its
 * result code.
 */
#include "analysis/ui/CDlgMsg1.h"

#include "analysis/AnaParam.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

CDlgMsg1::CDlgMsg1(const QString &text, bool bShowCancel, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("CDlgMsg1"));
    setWindowTitle(tr("Dialog"));
    resize(693, 281);
    auto *holder = new QWidget(this);
    holder->setObjectName(QStringLiteral("verticalLayoutWidget"));
    // The holder is placed by hand, not by a layout of the dialog, so it keeps this size if the
    // window is resized.
    holder->setGeometry(30, 10, 651, 261);
    auto *column = new QVBoxLayout(holder);
    column->setObjectName(QStringLiteral("verticalLayout"));
    column->setContentsMargins(0, 0, 0, 0);
    labelMsg = new QLabel(holder);
    labelMsg->setObjectName(QStringLiteral("labelMsg"));
    labelMsg->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    labelMsg->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Without word wrap, lines break only where the text itself has a break.
    labelMsg->setWordWrap(false);
    column->addWidget(labelMsg);
    auto *row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    bntCancel = new QPushButton(tr("取消"), holder);
    bntCancel->setObjectName(QStringLiteral("bntCancel"));
    bntCancel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    bntOk = new QPushButton(tr("确定"), holder);
    bntOk->setObjectName(QStringLiteral("bntOk"));
    bntOk->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    bntOk->setMinimumHeight(62);
    auto *middle = new QSpacerItem(40, 20, QSizePolicy::Fixed, QSizePolicy::Minimum);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    row->addWidget(bntCancel);
    row->addItem(middle);
    row->addWidget(bntOk);
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    column->addLayout(row);
    // Matches on_bntOk_clicked to the child named bntOk, so it must run after the buttons exist
    // and have their names.
    QMetaObject::connectSlotsByName(this);

    labelMsg->setText(text);
    bntCancel->setVisible(bShowCancel);
    if (!bShowCancel) {
        // OK alone stands between the two outer gaps.
        middle->changeSize(0, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
        // A layout caches its items' sizes; without this the changed spacer might not take effect.
        row->invalidate();
    }
    setFont(gAnaParam.m_fontLarge);
}

CDlgMsg1::~CDlgMsg1() = default;

void CDlgMsg1::on_bntOk_clicked() { accept(); }

void CDlgMsg1::on_bntCancel_clicked() { reject(); }
