/*
 * Sets a date and time with on-screen buttons, in a dialog sized to the primary screen. The digit
 * buttons post key presses to the date-time editor, so typed digits go through its own section
 * handling, while Left and Right move the selected section. The buttons take no focus, which
 * leaves it with the editor between presses. OK copies the editor's value into m_dateTime before
 * accepting; cancelling rejects without copying it.
 */
#include "settings/TimeDateDlg.h"

#include "core/CtrlInfo.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

// The base class handles the release first, so the cursor is settled by the time mousechick is
// emitted.
void TDLineEdit::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    emit mousechick();
}

// The editor's line edit is replaced by one that reports mouse releases, which is how a tap
// reaches on_Chicked.
MyTDEdit::MyTDEdit(QWidget *parent) : QDateTimeEdit(parent), m_line(new TDLineEdit(this))
{
    setObjectName(QStringLiteral("m_pDateTimeEdit"));
    setLineEdit(m_line);
    connect(m_line, &TDLineEdit::mousechick, this, &MyTDEdit::on_Chicked);
}

void MyTDEdit::on_Chicked()
{
    // The editor has already moved its current section to the one under the cursor.
    const Section s = currentSection();
    // Selecting the whole section lets the next digit replace it instead of being inserted at the
    // cursor.
    if (s != NoSection)
        setSelectedSection(s);
}

TimeDateDlg::TimeDateDlg(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("TimeDateDlg"));
    auto *grid = new QGridLayout;
    grid->setSpacing(1);
    for (int k = 0; k < 10; ++k) {
        auto *b = new QPushButton(QString::number(k), this);
        b->setObjectName(QStringLiteral("BtnNum%1").arg(k));
        // All ten buttons share one slot, which tells them apart by sender().
        connect(b, &QPushButton::released, this, &TimeDateDlg::OnInsertData);
        // Four buttons to a row: 7 lands in row 1, column 3, while 8 and 9 start row 2 and leave
        // its columns 2 and 3 for Left and Right.
        grid->addWidget(b, k / 4, k % 4);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        b->setFocusPolicy(Qt::NoFocus);
        m_pBtnNum[k] = b;
    }
    m_pBtnLeft = new QPushButton(QStringLiteral("Left"), this);
    m_pBtnLeft->setObjectName(QStringLiteral("BtnLeft"));
    m_pBtnRight = new QPushButton(QStringLiteral("Right"), this);
    m_pBtnRight->setObjectName(QStringLiteral("BtnRight"));
    for (QPushButton *b : {m_pBtnLeft, m_pBtnRight}) {
        b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
        b->setFocusPolicy(Qt::NoFocus);
    }
    connect(m_pBtnLeft, &QPushButton::released, this, &TimeDateDlg::OnLeft);
    connect(m_pBtnRight, &QPushButton::released, this, &TimeDateDlg::OnRight);
    grid->addWidget(m_pBtnLeft, 2, 2);
    grid->addWidget(m_pBtnRight, 2, 3);

    m_pBtnOK = new QPushButton(tr("  确定  "), this);
    m_pBtnOK->setObjectName(QStringLiteral("BtnOK"));
    m_pBtnCancel = new QPushButton(tr("  取消  "), this);
    m_pBtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    m_pBtnCurTime = new QPushButton(QStringLiteral("CurTime"), this);
    m_pBtnCurTime->setObjectName(QStringLiteral("BtnCurTime"));
    m_pDateTimeEdit = new MyTDEdit(this);
    m_pLabelTitle = new QLabel(tr("设置时间"), this);
    m_pLabelTitle->setAlignment(Qt::AlignCenter);
    for (QWidget *w : std::initializer_list<QWidget *>{m_pLabelTitle, m_pBtnOK, m_pBtnCancel, m_pBtnCurTime})
        w->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);
    m_pDateTimeEdit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_pDateTimeEdit->setButtonSymbols(QAbstractSpinBox::NoButtons);
    m_pDateTimeEdit->setFocusPolicy(Qt::StrongFocus);
    // The editor keeps its value inside this range, whereas SetDateTime puts its argument into
    // m_dateTime as given.
    m_pDateTimeEdit->setDateTimeRange(QDateTime(QDate(2000, 1, 1), QTime(0, 0, 0)),
                                      QDateTime(QDate(2100, 12, 31), QTime(23, 59, 59)));
    // The format defines six sections, index 0 for the year up to 5 for the seconds. OnLeft and
    // OnRight step through these indexes, so a changed format changes their path too.
    m_pDateTimeEdit->setDisplayFormat(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    m_pDateTimeEdit->setCurrentSectionIndex(0);
    auto *top = new QHBoxLayout;
    top->addWidget(m_pLabelTitle);
    top->addStretch(1);
    top->addWidget(m_pDateTimeEdit);
    top->addStretch(1);
    top->addWidget(m_pBtnCancel);
    top->addWidget(m_pBtnOK);
    top->addWidget(m_pBtnCurTime);
    auto *root = new QVBoxLayout(this);
    root->addLayout(top);
    root->addLayout(grid, 1);
    for (QPushButton *b : {m_pBtnOK, m_pBtnCancel, m_pBtnCurTime})
        b->setFocusPolicy(Qt::NoFocus);
    connect(m_pBtnOK, &QPushButton::released, this, &TimeDateDlg::OnOK);
    connect(m_pBtnCancel, &QPushButton::released, this, &QDialog::reject);
    connect(m_pBtnCurTime, &QPushButton::released, this, &TimeDateDlg::OnCurTime);

    SetDateTime(QDateTime::currentDateTime());
    // Without a primary screen the dialog keeps the size its layout gives it.
    if (QScreen *s = QGuiApplication::primaryScreen())
        setGeometry(0, 0, s->geometry().width(), s->geometry().height());
    m_pBtnCurTime->hide();
    setFont(gCtrlInfo.m_font[0]);
    m_pBtnOK->setFont(gCtrlInfo.m_font[1]);
    m_pBtnCancel->setFont(gCtrlInfo.m_font[1]);
    m_pBtnOK->setFixedHeight(80);
    m_pBtnCancel->setFixedHeight(80);
    m_pDateTimeEdit->setFixedHeight(60);
    for (QPushButton *b : m_pBtnNum)
        b->setFont(gCtrlInfo.m_font[1]);
    m_pBtnLeft->setFont(gCtrlInfo.m_font[1]);
    m_pBtnRight->setFont(gCtrlInfo.m_font[1]);
    setFocus(Qt::OtherFocusReason);
}

TimeDateDlg::~TimeDateDlg() = default;

void TimeDateDlg::SetDateTime(const QDateTime &dateTime)
{
    m_dateTime = dateTime;
    m_pDateTimeEdit->setDateTime(dateTime);
}

// Finds the pressed digit by comparing the sender with each button. The editor gets the focus
// first, then a key press carrying both key code and text: button 7 sends Key_0 + 7, which is
// Key_7, with the text 7. The event is posted, so it is handled after this slot returns, and the
// event queue owns and deletes it.
void TimeDateDlg::OnInsertData()
{
    for (int k = 0; k < 10; ++k) {
        if (sender() != m_pBtnNum[k])
            continue;
        m_pDateTimeEdit->setFocus(Qt::OtherFocusReason);
        QCoreApplication::postEvent(m_pDateTimeEdit, new QKeyEvent(QEvent::KeyPress, Qt::Key_0 + k, Qt::NoModifier,
                                                                   m_pBtnNum[k]->text(), false, 1));
        return;
    }
}

void TimeDateDlg::OnCurTime() { SetDateTime(QDateTime::currentDateTime()); }

// Changing the index alone does not mark the section, so it is selected explicitly afterwards. At
// the first section nothing happens, and the selection stays as it is.
void TimeDateDlg::OnLeft()
{
    const int i = m_pDateTimeEdit->currentSectionIndex();
    if (i > 0) {
        m_pDateTimeEdit->setCurrentSectionIndex(i - 1);
        m_pDateTimeEdit->setSelectedSection(m_pDateTimeEdit->currentSection());
    }
}

// Unlike OnLeft, this selects the current section again even at the last one, where the index
// cannot move.
void TimeDateDlg::OnRight()
{
    const int i = m_pDateTimeEdit->currentSectionIndex();
    if (i < m_pDateTimeEdit->sectionCount() - 1)
        m_pDateTimeEdit->setCurrentSectionIndex(i + 1);
    m_pDateTimeEdit->setSelectedSection(m_pDateTimeEdit->currentSection());
}

// Steps left and back right before reading the value, so the cursor has left the section being
// typed. At the first section OnLeft does nothing and OnRight moves on to the month, so that
// section is left as well. m_dateTime is set before accept, ready for the caller once the dialog
// ends.
void TimeDateDlg::OnOK()
{
    OnLeft();
    OnRight();
    m_dateTime = m_pDateTimeEdit->dateTime();
    accept();
}
