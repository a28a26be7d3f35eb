#pragma once
// Pieces the analysis screen's dialogs share: named controls, and the titled box of their forms (the
// 54-pixel title bar DlgTitleBar with its centred caption DlgTitleBarTitle, then the client widget
// DlgClientWidget with the forms' margins). Header only.
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

#include <type_traits>

namespace AnaDialogParts {

// A control with its object name; a radio button or check box the height of a finger.
template <class T>
T *Named(QWidget *parent, const char *name, const QString &text)
{
    auto *w = new T(text, parent);
    w->setObjectName(QLatin1String(name));
    if constexpr (std::is_base_of_v<QRadioButton, T> || std::is_base_of_v<QCheckBox, T>)
        w->setMinimumHeight(40);
    return w;
}

// Fills the box with the title bar and the client widget; returns the client's column.
inline QVBoxLayout *TitledBox(QWidget *box, const QString &title)
{
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    boxLayout->setSpacing(0);
    auto *bar = new QWidget(box);
    bar->setObjectName(QStringLiteral("DlgTitleBar"));
    bar->setFixedHeight(54);
    auto *barLayout = new QHBoxLayout(bar);
    auto *caption = Named<QLabel>(bar, "DlgTitleBarTitle", title);
    caption->setAlignment(Qt::AlignCenter);
    barLayout->addWidget(caption);
    boxLayout->addWidget(bar);
    auto *client = new QWidget(box);
    client->setObjectName(QStringLiteral("DlgClientWidget"));
    boxLayout->addWidget(client);
    auto *column = new QVBoxLayout(client);
    column->setContentsMargins(50, 24, 50, 40);
    return column;
}

} // namespace AnaDialogParts
