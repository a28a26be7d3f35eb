/*
 * Offers five fixed combinations of the four section flags as exclusive radio buttons and
 * translates between flags and buttons. The table kCombinations drives both directions:
 * ShowSelection looks up the row that equals the flags, and OK copies the row of the checked
 * button back. The constructor shows the default flags; after SetSelection the caller has to call
 * ShowSelection for the buttons to follow. Cancel rejects without touching the flags.
 */
#include "legacy/CDlgSection.h"

#include "core/CtrlInfo.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {
// The combinations in form order, as X, X', Y, Y'.
struct Combination {
    // Becomes the object name of the radio button.
    const char *name;
    const char *caption;
    bool flags[4];
};
// The row order must match the button arrays in the constructor and in Button(), since all three
// share one index. Row 4, with all flags set, also serves as the fallback.
constexpr Combination kCombinations[5] = {
    {"rBut_X_X1", "X-X'", {true, true, false, false}},
    {"rBut_X_Y_Y1", "X Y-Y'", {true, false, true, true}},
    {"rBut_Y_Y1", "Y-Y'", {false, false, true, true}},
    {"rBut_X1_Y_Y1", "X' Y-Y'", {false, true, true, true}},
    {"rBut_X_X1_Y_Y1", "X-X' Y-Y'", {true, true, true, true}},
};
} // namespace

CDlgSection::CDlgSection(QWidget *parent) : QDialog(parent, Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("CDlgSection"));
    resize(340, 239);
    setWindowIcon(QIcon(QStringLiteral(":/images/icon.ico")));
    setModal(true);
    setWindowTitle(tr("剖面选择"));
    auto *verticalLayout = new QVBoxLayout(this);
    auto *gridLayout = new QGridLayout;
    gridLayout->setHorizontalSpacing(60);
    gridLayout->setVerticalSpacing(10);
    // Addresses of the member pointers, so that the loop can store each new button in its own
    // member.
    QRadioButton **fields[5] = {&rBut_X_X1, &rBut_X_Y_Y1, &rBut_Y_Y1, &rBut_X1_Y_Y1, &rBut_X_X1_Y_Y1};
    for (int i = 0; i < 5; ++i) {
        auto *b = new QRadioButton(tr(kCombinations[i].caption), this);
        b->setObjectName(QLatin1String(kCombinations[i].name));
        b->setMinimumHeight(40);
        // Two buttons to a row: index 3 goes to row 1, column 1, and index 4 stands alone in row
        // 2.
        gridLayout->addWidget(b, i / 2, i % 2);
        *fields[i] = b;
    }
    verticalLayout->addLayout(gridLayout);
    auto *horizontalLayout = new QHBoxLayout;
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    btnOk = new QPushButton(tr("确定"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnExit = new QPushButton(tr("取消"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    for (QPushButton *b : {btnOk, btnExit}) {
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        b->setMinimumHeight(60);
        b->setMaximumHeight(30);
        horizontalLayout->addWidget(b);
    }
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    verticalLayout->addLayout(horizontalLayout);
    verticalLayout->addItem(new QSpacerItem(20, 5, QSizePolicy::Minimum, QSizePolicy::Fixed));
    // Needs the object names set above to find the senders of the on_..._clicked slots.
    QMetaObject::connectSlotsByName(this);
    ShowSelection();
    setFont(gCtrlInfo.m_font[0]);
    btnOk->setFont(gCtrlInfo.m_font[1]);
    btnExit->setFont(gCtrlInfo.m_font[1]);
}

CDlgSection::~CDlgSection() = default;

// The index is not checked; it must be 0 to 4.
QRadioButton *CDlgSection::Button(int i) const
{
    QRadioButton *const all[5] = {rBut_X_X1, rBut_X_Y_Y1, rBut_Y_Y1, rBut_X1_Y_Y1, rBut_X_X1_Y_Y1};
    return all[i];
}

void CDlgSection::SetSelection(const bool flags[6])
{
    for (int i = 0; i < 6; ++i)
        m_bSection[i] = flags[i];
}

void CDlgSection::ShowSelection()
{
    // Row 4 need not be compared because it is the default. Flags false, false, true, true give
    // row 2, while X alone matches no row and ends at 4. The last two flags play no part.
    int match = 4;
    for (int i = 0; i < 4; ++i) {
        const bool *f = kCombinations[i].flags;
        if (f[0] == m_bSection[0] && f[1] == m_bSection[1] && f[2] == m_bSection[2] && f[3] == m_bSection[3])
            match = i;
    }
    for (int i = 0; i < 5; ++i) {
        // Radio buttons of one parent are exclusive: unchecking needs the group's rule set aside.
        Button(i)->setAutoExclusive(false);
        Button(i)->setChecked(i == match);
        Button(i)->setAutoExclusive(true);
    }
}

void CDlgSection::on_btnOk_clicked()
{
    // Stays at the full combination if no button is checked.
    int chosen = 4;
    for (int i = 0; i < 5; ++i) {
        if (Button(i)->isChecked()) {
            chosen = i;
            break;
        }
    }
    for (int i = 0; i < 4; ++i)
        m_bSection[i] = kCombinations[chosen].flags[i];
    // An accepted run clears the fifth flag, whatever it was before; the sixth keeps its value.
    m_bSection[4] = false;
    accept();
}

void CDlgSection::on_btnExit_clicked() { reject(); }
