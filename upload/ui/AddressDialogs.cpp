/*
 * Builds and runs two dialogs: a paged book of upload addresses and an editor for one new entry.
 * In the book, pressing a row only copies its name into EDIT_INPUT; deleting and confirming then
 * look the entry up by that text, so the name is the key throughout. The editor gets a copy of the
 * list to refuse a name already taken, and the book appends what it returns. Additions and
 * deletions go to the book file at once, while the choice itself reaches the caller through
 * m_curAddress when the book is accepted.
 */
#include "upload/ui/AddressDialogs.h"

#include "core/CommomUtils.h"
#include "core/CtrlInfo.h"
#include "ui_common/CDlgMsgBox.h"
#include "ui_common/CDlgNumKey.h"
#include "ui_common/CDlgSelKey.h"
#include "ui_common/DialogRunner.h"
#include "ui_common/keyboard/keyboard.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Only the size is set explicitly, so a widget given this font still takes its family and other
// attributes from its parent.
QFont Points(int pt)
{
    QFont f;
    f.setPointSize(pt);
    return f;
}

void ShowMessage(const QString &text)
{
    CDlgMsgBox box(text, false);
    DialogRunner::exec(&box);
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// The book

TSAdressSelDlg::TSAdressSelDlg(const QStringList &protocols, const TSAdressInfo &caller, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TSAdressSelDlg"));
    setWindowTitle(tr("Dialog"));
    resize(737, 540);
    auto tool = [this](const char *name, const QString &text, int pt) {
        auto *b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setFont(Points(pt));
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        return b;
    };
    LABLETITLE = new QLabel(tr("请输入名称："), this);
    LABLETITLE->setObjectName(QStringLiteral("LABLETITLE"));
    LABLETITLE->setAlignment(Qt::AlignCenter);
    LABLETITLE->setFont(Points(16));
    EDIT_INPUT = new QLineEdit(this);
    EDIT_INPUT->setObjectName(QStringLiteral("EDIT_INPUT"));
    EDIT_INPUT->setFont(Points(20));
    BTN_OK = tool("BTN_OK", tr("确定"), 16);
    BTN_CANCAL = tool("BTN_CANCAL", tr("取消"), 16);
    BTN_DELETE = tool("BTN_DELETE", tr("删除"), 16);
    BTN_NEW = tool("BTN_NEW", tr("新建"), 16);
    BTN_NAME = tool("BTN_NAME", tr("名称"), 18);
    BTN_INFO = tool("BTN_INFO", tr("信息"), 18);
    BTN_INFO->setAutoRaise(false);
    // k + 1 yields the object names BTN_NAME1 to BTN_NAME5 and BTN_DATE1 to BTN_DATE5, which have
    // to match the numbers in the slot names.
    for (int k = 0; k < 5; ++k) {
        BTN_NAMES[k] = tool(QStringLiteral("BTN_NAME%1").arg(k + 1).toLatin1().constData(), QString(), 18);
        BTN_DATES[k] = tool(QStringLiteral("BTN_DATE%1").arg(k + 1).toLatin1().constData(), QString(), 18);
    }
    BTN_PREPAGE = tool("BTN_PREPAGE", tr("上\n一\n页"), 18);
    BTN_NEXT = tool("BTN_NEXT", tr("下\n一\n页"), 18);
    BTN_PREPAGE->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    BTN_NEXT->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    auto *outer = new QGridLayout(this);
    outer->setObjectName(QStringLiteral("gridLayout_5"));
    auto *main = new QGridLayout;
    main->setObjectName(QStringLiteral("gridLayout_4"));
    outer->addLayout(main, 0, 0);
    auto *command = new QGridLayout;
    command->setObjectName(QStringLiteral("gridLayout_3"));
    command->addWidget(LABLETITLE, 1, 0);
    command->addWidget(EDIT_INPUT, 1, 1);
    command->addItem(new QSpacerItem(13, 40), 1, 2);
    command->addWidget(BTN_OK, 1, 3);
    command->addWidget(BTN_CANCAL, 1, 5);
    command->addWidget(BTN_DELETE, 1, 6);
    command->addWidget(BTN_NEW, 1, 7);
    auto *rows = new QHBoxLayout;
    rows->setObjectName(QStringLiteral("horizontalLayout"));
    rows->setSpacing(2);
    auto *list = new QGridLayout;
    list->setObjectName(QStringLiteral("gridLayout"));
    list->setSpacing(2);
    list->setColumnStretch(0, 3);
    list->setColumnStretch(1, 7);
    list->addWidget(BTN_NAME, 1, 0);
    list->addWidget(BTN_INFO, 1, 1);
    for (int k = 0; k < 5; ++k) {
        list->addWidget(BTN_NAMES[k], k + 2, 0);
        list->addWidget(BTN_DATES[k], k + 2, 1);
    }
    auto *paging = new QGridLayout;
    paging->setObjectName(QStringLiteral("gridLayout_2"));
    paging->addWidget(BTN_PREPAGE, 0, 0);
    paging->addWidget(BTN_NEXT, 1, 0);
    rows->addLayout(list, 10);
    rows->addLayout(paging, 1);
    main->addLayout(command, 0, 0);
    main->addLayout(rows, 1, 0);
    main->setRowStretch(0, 1);
    main->setRowStretch(1, 8);
    main->setRowMinimumHeight(0, 1);
    main->setRowMinimumHeight(1, 11);
    // Connects the on_..._clicked slots to the children by object name. It has to come after the
    // buttons are created and named, and a button renamed on one side only would no longer react.
    QMetaObject::connectSlotsByName(this);

    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    const QRect screen = QVOKCommomUtils::GetScreenRect();
    setGeometry(0, 0, screen.width(), screen.height());

    m_iPage = 1;
    m_strFilePath = AddressBook::FilePath();
    m_strVersion = QString::fromLatin1(AddressBook::kVersion);
    m_protocolList = protocols;
    m_curAddress = caller;
    // The caller's entry goes in before the file is read. LoadAddressList skips names already
    // listed, so this copy wins over an entry of the same name in the file.
    m_addressList = {caller};
    InitList();

    // The dialog's font reaches the children only in what they have not set themselves, so the
    // point sizes given above remain. The ten rows are then given their own font.
    setFont(gCtrlInfo.m_font[1]);
    for (int k = 0; k < 5; ++k) {
        BTN_NAMES[k]->setFont(gCtrlInfo.m_font[0]);
        BTN_DATES[k]->setFont(gCtrlInfo.m_font[0]);
    }
}

TSAdressSelDlg::~TSAdressSelDlg() = default;

// Appends the file's entries whose names are not listed yet and returns the result code of
// AddressBook::Load. Find searches the growing list, so a name repeated in the file is taken once:
// with A from the caller and A, B, B in the file, the list becomes A, B.
int TSAdressSelDlg::LoadAddressList()
{
    int result = 1;
    const QList<TSAdressInfo> book = AddressBook::Load(m_strFilePath, m_curAddress, &result);
    // The caller's entry, put first at construction, stays first.
    for (const TSAdressInfo &e : book)
        if (Find(e.strName) < 0)
            m_addressList.append(e);
    return result;
}

int TSAdressSelDlg::SaveAddressList()
{
    // Not reported when it fails; the book file is replaced whole or not at all.
    AddressBook::Save(m_strFilePath, QList<TSAdressInfo>(m_addressList.begin(), m_addressList.end()));
    return 1;
}

// Hands the entries to the address book as a QList and copies the result back, so m_addressList is
// replaced as a whole. Nothing is saved or redrawn here.
void TSAdressSelDlg::AddDefaultAddress()
{
    QList<TSAdressInfo> book(m_addressList.begin(), m_addressList.end());
    AddressBook::AddDefaultAddress(book, m_curAddress);
    m_addressList = QVector<TSAdressInfo>(book.begin(), book.end());
}

// Needs the file path, the protocol list and the caller's entry to be set already. Loading comes
// before ShowPage, which draws from m_addressList.
void TSAdressSelDlg::InitList()
{
    LoadAddressList();
    EDIT_INPUT->setText(m_curAddress.strName);
    ShowPage(0);
}

// Takes a page counted from 0, while m_iPage counts from 1, and leaves m_iPage to its callers.
// Page 2 shows entries 10 to 14; rows past the end of the list get empty texts, which wipes what
// the previous page left there.
void TSAdressSelDlg::ShowPage(int page)
{
    for (int k = 0; k < 5; ++k) {
        BTN_NAMES[k]->setText(GetItemName(5 * page + k));
        BTN_DATES[k]->setText(GetItemText(5 * page + k));
    }
}

QString TSAdressSelDlg::GetItemName(int i) const
{
    return i >= 0 && i < m_addressList.size() ? m_addressList[i].strName : QString();
}

QString TSAdressSelDlg::GetItemText(int i) const
{
    return i >= 0 && i < m_addressList.size() ? AddressBook::ItemText(m_addressList[i], m_protocolList) : QString();
}

// Compares whole names with case and returns the index of the first match, or -1. Names therefore
// have to be unique for a later entry to be reachable.
int TSAdressSelDlg::Find(const QString &name) const
{
    for (int i = 0; i < m_addressList.size(); ++i)
        if (m_addressList[i].strName == name)
            return i;
    return -1;
}

void TSAdressSelDlg::Message(const QString &text) { ShowMessage(text); }

// Works on the text shown in the row, not on a list index. Pressing a blank row therefore empties
// the input, and OK then asks for a name.
void TSAdressSelDlg::PickRow(int row)
{
    m_strSelName = BTN_NAMES[row]->text();
    EDIT_INPUT->setText(m_strSelName);
}

void TSAdressSelDlg::on_BTN_NEXT_clicked()
{
    // m_iPage counted from 1 is also the 0-based number of the following page, so it is passed on
    // before it is raised. With 11 entries, 5 and 10 are below 11 and lead to pages 2 and 3; on
    // page 3, 15 is not, and the press does nothing.
    if (5 * m_iPage < m_addressList.size()) {
        ShowPage(m_iPage);
        ++m_iPage;
    }
}

void TSAdressSelDlg::on_BTN_PREPAGE_clicked()
{
    if (m_iPage > 1) {
        --m_iPage;
        ShowPage(m_iPage - 1);
    }
}

void TSAdressSelDlg::on_BTN_NEW_clicked()
{
    // The editor starts from the default address, not from the selected entry, and gets the
    // current list for its check of names.
    TSAdressDlg editor(m_protocolList, m_addressList, AddressBook::DefaultAddress());
    if (DialogRunner::exec(&editor) != QDialog::Accepted)
        return;
    m_addressList.append(editor.m_address);
    // Turns to the last page, where the appended entry stands: 11 entries give ceil(2.2) = 3,
    // drawn as page 2 counted from 0. Dividing by 5.0 keeps the fraction that ceil needs.
    m_iPage = int(std::ceil(m_addressList.size() / 5.0));
    ShowPage(m_iPage - 1);
    EDIT_INPUT->setText(editor.m_address.strName);
    SaveAddressList();
}

void TSAdressSelDlg::on_BTN_DELETE_clicked()
{
    const QString t = EDIT_INPUT->text();
    if (m_addressList.isEmpty()) {
        ShowPage(m_iPage - 1);
        SaveAddressList();
        return;
    }
    // The entry to delete is found by the text in the input, whichever page is showing. There is
    // no further question to the operator, and cancelling the book later does not bring the entry
    // back, as the file is rewritten below.
    const int i = Find(t);
    if (i < 0) {
        Message(tr("没有找到该项，请重新选择！"));
        EDIT_INPUT->clear();
        if (!m_addressList.isEmpty())
            EDIT_INPUT->setText(m_curAddress.strName);
        return;
    }
    m_addressList.removeAt(i);
    // Index 0 would give page 0, so the result is held at 1 or more; ShowPage(m_iPage - 1) must
    // not get a negative page. Deleting index 5, the last of six, gives page 1, which holds the
    // five that remain.
    m_iPage = std::max(1, int(std::ceil(i / 5.0)));
    // The input moves to the entry that slid into the freed place, or to the new last one when the
    // end of the list was deleted. The index i is still the old one, hence the limit to the
    // present size.
    if (m_addressList.isEmpty())
        EDIT_INPUT->clear();
    else
        EDIT_INPUT->setText(m_addressList[std::min(i, int(m_addressList.size()) - 1)].strName);
    ShowPage(m_iPage - 1);
    SaveAddressList();
}

void TSAdressSelDlg::on_BTN_OK_clicked()
{
    const QString t = EDIT_INPUT->text();
    if (t.isEmpty()) {
        Message(tr("输入为空，请重新输入！"));
        return;
    }
    // With no entries left the typed name is not looked up, and m_curAddress keeps the address the
    // dialog was opened with.
    if (m_addressList.isEmpty()) {
        accept();
        return;
    }
    const int i = Find(t);
    if (i < 0) {
        Message(tr("没有找到该项，请重新选择！"));
        return;
    }
    // The one place where the book changes m_curAddress after construction, so a cancelled dialog
    // still holds the caller's entry.
    m_curAddress = m_addressList[i];
    accept();
}

void TSAdressSelDlg::on_BTN_CANCAL_clicked() { reject(); }

// ---------------------------------------------------------------------------------------------------
// The editor

TSAdressDlg::TSAdressDlg(const QStringList &protocols, const QVector<TSAdressInfo> &book, const TSAdressInfo &start,
                         QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("TSAdressDlg"));
    setWindowTitle(QStringLiteral("GPRS设置"));
    resize(286, 271);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    const QFont f13 = Points(13);
    auto label = [&](const char *name, const QString &text, bool centred) {
        auto *l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        l->setFont(f13);
        if (centred)
            l->setAlignment(Qt::AlignCenter);
        return l;
    };
    auto edit = [&](const QString &name) {
        auto *e = new QLineEdit(this);
        e->setObjectName(name);
        e->setFont(f13);
        e->setMinimumHeight(40);
        return e;
    };
    auto dot = [&](const char *name) {
        QLabel *l = label(name, QStringLiteral("."), false);
        l->setMinimumHeight(40);
        l->setMaximumWidth(12);
        l->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);"));
        return l;
    };
    cbGPRSGuiFan = new QComboBox(this);
    cbGPRSGuiFan->setObjectName(QStringLiteral("cbGPRSGuiFan"));
    cbGPRSGuiFan->setFont(f13);
    cbGPRSGuiFan->setMinimumHeight(40);
    for (int i = 0; i < 4; ++i) {
        edIP[i] = edit(QStringLiteral("edIP%1").arg(i + 1));
        edIP[i]->setMaximumWidth(50);
    }
    edPortNum = edit(QStringLiteral("edPortNum"));
    edInstID = edit(QStringLiteral("edInstID"));
    btnOK = new QPushButton(tr("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setMinimumHeight(50);
    btnCancel = new QPushButton(tr("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setMinimumHeight(50);
    // Enter presses the default button, so it cancels the editor unless another button has the
    // focus.
    btnCancel->setDefault(true);

    auto *column = new QVBoxLayout(this);
    column->setObjectName(QStringLiteral("verticalLayout"));
    auto *grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout_4"));
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(9);
    grid->setContentsMargins(0, 9, 0, 9);
    grid->addWidget(label("label_2", QStringLiteral("协议选择:"), true), 0, 0);
    grid->addWidget(cbGPRSGuiFan, 0, 1, 1, 7);
    grid->addWidget(label("label", QStringLiteral("服务器地址:"), false), 1, 0, 2, 1);
    const char *dots[3] = {"label_4", "label_5", "label_6"};
    // The four parts stand in columns 1, 3, 5 and 7 with the dots in 2, 4 and 6. That makes seven
    // columns, which is why the other fields span 7.
    for (int i = 0; i < 4; ++i) {
        grid->addWidget(edIP[i], 1, 1 + 2 * i, 2, 1);
        if (i < 3)
            grid->addWidget(dot(dots[i]), 1, 2 + 2 * i, 2, 1);
    }
    grid->addWidget(label("label_3", QStringLiteral("发送端口:"), false), 3, 0);
    grid->addWidget(edPortNum, 3, 1, 1, 7);
    grid->addWidget(label("label_10", QStringLiteral("自定义名称:"), true), 4, 0);
    grid->addWidget(edInstID, 4, 1, 1, 7);
    for (int r = 0; r < 5; ++r) {
        grid->setRowStretch(r, 1);
        grid->setRowMinimumHeight(r, 1);
    }
    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout_3"));
    buttons->setContentsMargins(0, 6, 0, 0);
    buttons->addStretch(2);
    buttons->addWidget(btnOK, 2);
    buttons->addStretch(1);
    buttons->addWidget(btnCancel, 2);
    buttons->addStretch(2);
    column->addLayout(grid, 8);
    column->addLayout(buttons, 3);
    // The name field comes last in the tab order. It opens its keyboard on gaining focus, not on a
    // press, so tabbing into it opens the keyboard too.
    setTabOrder(btnCancel, btnOK);
    setTabOrder(btnOK, cbGPRSGuiFan);
    setTabOrder(cbGPRSGuiFan, edIP[0]);
    for (int i = 0; i < 3; ++i)
        setTabOrder(edIP[i], edIP[i + 1]);
    setTabOrder(edIP[3], edPortNum);
    setTabOrder(edPortNum, edInstID);
    QMetaObject::connectSlotsByName(this);

    for (QLineEdit *e : edIP) {
        e->setMaxLength(3);
        e->setFrame(false);
        e->setAlignment(Qt::AlignCenter);
    }
    m_protocolList = protocols;
    m_addressList = book;
    m_address = start;
    for (int i = 0; i < 4; ++i)
        edIP[i]->setText(QString::number(m_address.ip[i]));
    edPortNum->setText(QString::number(m_address.iPort));
    InitFields(true);
    // The event filter is what opens the on-screen pads; a field without it would only take plain
    // typing.
    for (QObject *o : {static_cast<QObject *>(edInstID), static_cast<QObject *>(cbGPRSGuiFan),
                       static_cast<QObject *>(edPortNum), static_cast<QObject *>(this)})
        o->installEventFilter(this);
    for (QLineEdit *e : edIP)
        e->installEventFilter(this);
    SetEditEnabled(true);
    setFixedSize(sizeHint());
    setFont(gCtrlInfo.m_font[0]);
    btnOK->setFont(gCtrlInfo.m_font[2]);
    btnCancel->setFont(gCtrlInfo.m_font[2]);
    // The grid keeps its own 13-point font.
    for (QWidget *w : {static_cast<QWidget *>(cbGPRSGuiFan), static_cast<QWidget *>(edPortNum),
                       static_cast<QWidget *>(edInstID)})
        w->setFont(f13);
}

TSAdressDlg::~TSAdressDlg() = default;

// The protocols are added before the index is set, because an index into an empty box selects
// nothing. addItems appends, so a second filling would list the protocols twice.
void TSAdressDlg::InitFields(bool fill)
{
    if (!fill)
        return;
    cbGPRSGuiFan->addItems(m_protocolList);
    cbGPRSGuiFan->setCurrentIndex(m_address.iProtocol);
    edInstID->setText(m_address.strName);
}

void TSAdressDlg::SetEditEnabled(bool enabled)
{
    for (QWidget *w : {static_cast<QWidget *>(edInstID), static_cast<QWidget *>(cbGPRSGuiFan),
                       static_cast<QWidget *>(edPortNum), static_cast<QWidget *>(btnOK),
                       static_cast<QWidget *>(btnCancel)})
        w->setEnabled(enabled);
    for (QLineEdit *e : edIP)
        e->setEnabled(enabled);
}

// Opens the matching on-screen pad and waits for it inside the filter. A handled event returns
// true and never reaches the field, so the protocol box does not drop down its own list. An
// accepted pad updates both the field and m_address; a cancelled one changes neither.
bool TSAdressDlg::eventFilter(QObject *watched, QEvent *event)
{
    const bool press = event->type() == QEvent::MouseButtonPress;
    if (watched == edInstID && event->type() == QEvent::FocusIn) {
        // Moves the focus off the name field before the keyboard opens. If it stayed there, the
        // field would get another FocusIn when the keyboard closes and the window becomes active
        // again, and the keyboard would reopen.
        setFocus();
        keyboard kb(edInstID->text(), QString());
        kb.SetLangueChangeEnabled(false);
        if (DialogRunner::exec(&kb) == QDialog::Accepted) {
            edInstID->setText(kb.GetText());
            m_address.strName = kb.GetText();
        }
        return true;
    }
    for (int i = 0; i < 4; ++i) {
        if (watched == edIP[i] && press) {
            setFocus();
            // The limits 0 and 255 passed to the pad are the range of quint8, which stores the
            // part below.
            CDlgNumKey pad(QStringLiteral("IP地址第%1部分").arg(i + 1), edIP[i]->text(), 0, 255);
            pad.SetDotSignEnabled(false, false);
            if (DialogRunner::exec(&pad) == QDialog::Accepted) {
                const int v = int(pad.m_fValue);
                edIP[i]->setText(QStringLiteral("%1").arg(v));
                m_address.ip[i] = quint8(v);
            }
            return true;
        }
    }
    if (watched == edPortNum && press) {
        setFocus();
        CDlgNumKey pad(QStringLiteral("端口号"), edPortNum->text(), 0, 65535);
        pad.SetDotSignEnabled(false, false);
        if (DialogRunner::exec(&pad) == QDialog::Accepted) {
            const int v = int(pad.m_fValue);
            edPortNum->setText(QStringLiteral("%1").arg(v));
            m_address.iPort = v;
        }
        return true;
    }
    if (watched == cbGPRSGuiFan && press) {
        if (!cbGPRSGuiFan->isEnabled())
            return true;
        setFocus();
        QStringList items;
        // The pad is offered the first nine protocols at most.
        for (int i = 0; i < cbGPRSGuiFan->count() && i < 9; ++i)
            items << cbGPRSGuiFan->itemText(i);
        CDlgSelKey pad(QStringLiteral("传输规范"), QString(), items);
        if (DialogRunner::exec(&pad) == 1 && !pad.m_strResult.isEmpty()) {
            // The pad returns a text, which is turned back into its position in the box. That
            // position is what iProtocol holds, so the order of the protocol list must stay the
            // same wherever it is used.
            const int at = cbGPRSGuiFan->findText(pad.m_strResult, Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (at >= 0) {
                cbGPRSGuiFan->setCurrentIndex(at);
                m_address.iProtocol = at;
            }
        }
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TSAdressDlg::on_btnOK_clicked()
{
    // The fields are read again, so text typed without a pad counts too. An empty or non-numeric
    // part gives 0, and the mask keeps the low eight bits: 300 becomes 44.
    for (int i = 0; i < 4; ++i)
        m_address.ip[i] = quint8(edIP[i]->text().toInt() & 0xFF);
    m_address.iPort = edPortNum->text().toInt();
    m_address.strName = edInstID->text().trimmed();
    m_address.iProtocol = cbGPRSGuiFan->currentIndex();
    // A taken name keeps the editor open for correction, since the book finds entries by name
    // alone. The name was trimmed above, so a trailing space does not make it a different one, but
    // a change of case does.
    for (const TSAdressInfo &e : m_addressList) {
        if (e.strName == m_address.strName) {
            ShowMessage(tr("列表中已包含名称重复项，请修正！"));
            return;
        }
    }
    accept();
}

void TSAdressDlg::on_btnCancel_clicked() { reject(); }
