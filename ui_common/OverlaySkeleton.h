#pragma once
// The overlay skeleton of the small dialogs built in code: a translucent backdrop over the screen
// rectangle, a centred box of the 54-pixel title bar and a client widget. The object names are those
// the shared dialog sheet styles (DlgBackground, DlgWidget, DlgTitleBar, DlgTitleBarTitle,
// DlgClientWidget). Header only, so that the other screens' small dialogs can share it.
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

namespace OverlaySkeleton {
// Builds the skeleton on the dialog and returns the client widget (no layout yet). With closeButton
// the title bar ends in a 54 x 54 button DlgTitleBarCloseBtn (no text, no focus), flush with the bar.
inline QWidget *Build(QDialog *dialog, const QString &title, int boxWidth = 640, bool closeButton = false)
{
    dialog->setWindowTitle(title);
    auto *root = new QVBoxLayout(dialog);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    auto *background = new QWidget(dialog);
    background->setObjectName(QStringLiteral("DlgBackground"));
    root->addWidget(background);
    auto *centre = new QVBoxLayout(background);
    centre->setContentsMargins(0, 0, 0, 0);
    auto *box = new QWidget(background);
    box->setObjectName(QStringLiteral("DlgWidget"));
    box->setMaximumWidth(boxWidth);
    box->setMinimumWidth(qMin(boxWidth, 360));
    centre->addStretch(1);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(box);
    row->addStretch(1);
    centre->addLayout(row);
    centre->addStretch(1);
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    boxLayout->setSpacing(0);
    auto *bar = new QWidget(box);
    bar->setObjectName(QStringLiteral("DlgTitleBar"));
    bar->setFixedHeight(54);
    auto *barLayout = new QHBoxLayout(bar);
    auto *caption = new QLabel(title, bar);
    caption->setObjectName(QStringLiteral("DlgTitleBarTitle"));
    caption->setAlignment(Qt::AlignCenter);
    barLayout->addWidget(caption);
    if (closeButton) {
        barLayout->setContentsMargins(0, 0, 0, 0);
        barLayout->setSpacing(0);
        auto *close = new QPushButton(bar);
        close->setObjectName(QStringLiteral("DlgTitleBarCloseBtn"));
        close->setFixedWidth(54);
        close->setMinimumHeight(54);
        close->setFocusPolicy(Qt::NoFocus);
        barLayout->addWidget(close);
    }
    boxLayout->addWidget(bar);
    auto *client = new QWidget(box);
    client->setObjectName(QStringLiteral("DlgClientWidget"));
    boxLayout->addWidget(client);
    return client;
}
} // namespace OverlaySkeleton
