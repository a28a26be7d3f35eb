/*
 * Builds a modal form in code and moves its state between the controls, the public members and a
 * settings record. LoadFromRecord fills the view and section controls from the members and the
 * remaining options from the record; on OK the views and sections go back to the members, while
 * StoreToRecord puts the other options into a copy of the live record that is then published. The
 * static helpers translate between section places, record entries and radio button rows, so the
 * caller fills the members before InitDlg and reads them after OK. A press on the point combo
 * takes its own path through eventFilter and is committed at once, so Cancel does not undo it.
 */
#include "settings/CDlgModal.h"

#include "acquisition/RunState.h"
#include "core/CtrlInfo.h"
#include "core/LiveSettings.h"
#include "settings/FormSheet.h"
#include "settings/LiveEdit.h"
#include "ui_common/CDlgMsgBox.h"
#include "upload/ui/LineState.h"
#include "ui_common/CDlgSelKey.h"
#include "ui_common/DialogFrame.h"
#include "ui_common/DialogRunner.h"
#include "ui_common/OverlaySkeleton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The index here is the place number used by the show and selected arrays, so the order has to
// stay in step with kSectionRows, whose four columns are the first four places.
const char *const kPlaceNames[5] = {"X", "X'", "Y", "Y'", "Z"};

// Check boxes: 14 px captions and 24 px indicators, a checked one on blue.
const char kCheckSheet[] = R"(
QCheckBox, QRadioButton { spacing: 2px; font-size: 14px; }
QCheckBox::indicator { width: 24px; height: 24px; }
QCheckBox::indicator:unchecked { border: 1px solid #B4B9C7; border-radius: 4px; image: url(:/ui-images/uncheck.png); }
QCheckBox::indicator:checked { background-color: #47A3F8; border-radius: 4px; image: url(:/ui-images/checked.png); }
)";

// A group's row: its controls lie below the title, which the bold 18-pixel caption makes taller
// than the group's 20-pixel top margin.
QHBoxLayout *groupRow(QGroupBox *group, int spacing = -1)
{
    auto *row = new QHBoxLayout(group);
    row->setContentsMargins(9, 16, 9, 6);
    // The default of -1 keeps the layout's own spacing; zero or more replaces it.
    if (spacing >= 0)
        row->setSpacing(spacing);
    return row;
}

// The object name matters beyond styling: connectSlotsByName matches it against the
// on_<name>_clicked slots, so renaming a button silently disconnects it.
template <typename Button>
Button *makeButton(QWidget *parent, const char *name, const QString &text, int minWidth, int minHeight)
{
    auto *b = new Button(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setMinimumSize(minWidth, minHeight);
    return b;
}

} // namespace

// The row number is the choice passed to SectionButton. It differs from the order on screen, where
// the button for row 4 stands third.
const bool CDlgModal::kSectionRows[5][4] = {
    {true, true, false, false},   // X-X'
    {true, false, true, true},    // X Y-Y'
    {false, false, true, true},   // Y-Y'
    {false, true, true, true},    // X' Y-Y'
    {true, true, true, true},     // X-X' Y-Y'
};

CDlgModal::CDlgModal(QWidget *parent) : QDialog(parent, Qt::FramelessWindowHint)
{
    // The controls exist from here on, so the event filter, the combo entries and the hide calls
    // below have to follow it.
    BuildForm();
    DialogFrame::applyOverlay(this);
    CBWaveShowPointNum->installEventFilter(this);
    CBWaveShowPointNum->addItem(tr("全点"));
    CBWaveShowPointNum->addItem(tr("350"));
    CBWaveShowPointNum->addItem(tr("200"));
    CBWaveShowPointNum->setCurrentIndex(gCtrlInfo.m_iWavePoints >= 0 && gCtrlInfo.m_iWavePoints < 3
                                            ? gCtrlInfo.m_iWavePoints
                                            : -1);
    CBWaveShowPointNum->setEnabled(true);
    // These controls are hidden but still take part in loading and storing: a record with mode 4
    // checks rBtnTable, and CBtnPro carries the Z flag from the members through to OK.
    rBtnTable->hide();
    groupBox_5->hide();
    CBtnPro->hide();
}

CDlgModal::~CDlgModal() = default;

void CDlgModal::BuildForm()
{
    setObjectName(QStringLiteral("CDlgModal"));
    setModal(true);
    setStyleSheet(FormSheet::For(QStringLiteral("CDlgModal"), QStringLiteral("Btncancel"), QString::fromUtf8(kCheckSheet)));
    QWidget *client = OverlaySkeleton::Build(this, tr("模式"), 4096, true);
    auto *layout = new QVBoxLayout(client);
    layout->setContentsMargins(50, 24, 50, 40);

    auto *groupBox = new QGroupBox(tr("波形波列显示选择"), client);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    auto *viewsRow = groupRow(groupBox);
    CBtnWave = makeButton<QCheckBox>(groupBox, "CBtnWave", tr("波形"), 0, 40);
    CBtnWaveList = makeButton<QCheckBox>(groupBox, "CBtnWaveList", tr("波列"), 0, 40);
    viewsRow->addWidget(CBtnWave);
    viewsRow->addStretch(1);
    viewsRow->addWidget(CBtnWaveList);
    viewsRow->addStretch(3);

    auto *groupBox_4 = new QGroupBox(tr("波形显示方式"), client);
    groupBox_4->setObjectName(QStringLiteral("groupBox_4"));
    auto *waveRow = groupRow(groupBox_4, 9);
    auto *LGain1 = new QLabel(tr("显示点数:"), groupBox_4);
    LGain1->setObjectName(QStringLiteral("LGain1"));
    LGain1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    CBWaveShowPointNum = new QComboBox(groupBox_4);
    CBWaveShowPointNum->setObjectName(QStringLiteral("CBWaveShowPointNum"));
    CBWaveShowPointNum->setEditable(false);
    CBWaveShowPointNum->setMinimumSize(108, 40);
    CBtnWaveViewMagnify = makeButton<QCheckBox>(groupBox_4, "CBtnWaveViewMagnify", tr("波形增强"), 0, 40);
    CBSlurryCompensation = makeButton<QCheckBox>(groupBox_4, "CBSlurryCompensation", tr("泥浆密度补偿"), 0, 40);
    waveRow->addWidget(LGain1);
    waveRow->addWidget(CBWaveShowPointNum);
    waveRow->addStretch(1);
    waveRow->addWidget(CBtnWaveViewMagnify);
    waveRow->addStretch(1);
    waveRow->addWidget(CBSlurryCompensation);
    waveRow->addStretch(1);

    auto *groupBox_3 = new QGroupBox(tr("波列显示方式"), client);
    groupBox_3->setObjectName(QStringLiteral("groupBox_3"));
    auto *trainRow = groupRow(groupBox_3);
    rBtnLine = makeButton<QRadioButton>(groupBox_3, "rBtnLine", tr("点划线"), 100, 40);
    rBtnWave = makeButton<QRadioButton>(groupBox_3, "rBtnWave", tr("微缩波形"), 100, 40);
    rBtnVA = makeButton<QRadioButton>(groupBox_3, "rBtnVA", tr("灰度影像图"), 100, 40);
    rBtnGray = makeButton<QRadioButton>(groupBox_3, "rBtnGray", tr("彩色影像图"), 100, 40);
    rBtnTable = makeButton<QRadioButton>(groupBox_3, "rBtnTable", tr("数据表"), 100, 40);
    rBtnTable->setEnabled(false);
    // The buttons share one parent, so Qt makes them mutually exclusive without a button group;
    // the section buttons in groupBox_2 work the same way.
    for (QRadioButton *b : {rBtnLine, rBtnWave, rBtnVA, rBtnGray, rBtnTable}) {
        trainRow->addWidget(b);
        trainRow->addStretch(1);
    }

    auto *groupBox_2 = new QGroupBox(tr("剖面查看选择"), client);
    groupBox_2->setObjectName(QStringLiteral("groupBox_2"));
    auto *sectionRow = groupRow(groupBox_2);
    rBut_X_X1 = makeButton<QRadioButton>(groupBox_2, "rBut_X_X1", QStringLiteral("X-X'"), 100, 40);
    rBut_X_Y_Y1 = makeButton<QRadioButton>(groupBox_2, "rBut_X_Y_Y1", QStringLiteral("X Y-Y'"), 100, 40);
    rBut_X_X1_Y_Y1 = makeButton<QRadioButton>(groupBox_2, "rBut_X_X1_Y_Y1", QStringLiteral("X-X' Y-Y'"), 100, 40);
    rBut_Y_Y1 = makeButton<QRadioButton>(groupBox_2, "rBut_Y_Y1", QStringLiteral("Y-Y'"), 100, 40);
    rBut_X1_Y_Y1 = makeButton<QRadioButton>(groupBox_2, "rBut_X1_Y_Y1", QStringLiteral("X' Y-Y'"), 100, 40);
    CBtnPro = makeButton<QCheckBox>(groupBox_2, "CBtnPro", QStringLiteral("Z"), 100, 40);
    CBtnPro->setEnabled(false);
    for (QAbstractButton *b : std::initializer_list<QAbstractButton *>{rBut_X_X1, rBut_X_Y_Y1, rBut_X_X1_Y_Y1,
                                                                       rBut_Y_Y1, rBut_X1_Y_Y1, CBtnPro}) {
        sectionRow->addWidget(b);
        sectionRow->addStretch(1);
    }

    groupBox_5 = new QGroupBox(tr("更新上传信息"), client);
    groupBox_5->setObjectName(QStringLiteral("groupBox_5"));
    groupBox_5->setMinimumHeight(65);
    auto *uploadRow = groupRow(groupBox_5);
    btnUploadPic = makeButton<QPushButton>(groupBox_5, "btnUploadPic", tr("拍照上传"), 0, 35);
    btnRefreshGPS = makeButton<QPushButton>(groupBox_5, "btnRefreshGPS", tr("更新GPS"), 0, 35);
    uploadRow->addWidget(btnUploadPic);
    uploadRow->addStretch(1);
    uploadRow->addWidget(btnRefreshGPS);

    Btncancel = makeButton<QPushButton>(client, "Btncancel", tr("取消"), 0, 60);
    BtnOK = makeButton<QPushButton>(client, "BtnOK", tr("确定"), 0, 60);
    // As wide as the form's button size rule makes them (three times their height).
    for (QPushButton *b : {Btncancel, BtnOK}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumWidth(180);
    }
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Btncancel);
    buttons->addStretch(1);
    buttons->addWidget(BtnOK);

    for (QGroupBox *g : {groupBox, groupBox_4, groupBox_3, groupBox_2, groupBox_5})
        layout->addWidget(g);
    layout->addLayout(buttons);
    // Runs last because it looks through the existing children by object name; a button created or
    // named after this call would get no slot.
    QMetaObject::connectSlotsByName(this);
}

// Searches the five entries in order, so the first one wins if a name occurs twice.
int CDlgModal::SectionEntry(const CCtrlInfo &record, int place)
{
    if (place < 0 || place >= 5)
        return -1;
    const QString name = QString::fromLatin1(kPlaceNames[place]);
    for (int i = 0; i < 5; ++i) {
        if (record.ctrlProInfo[i].name == name)
            return i;
    }
    return -1;
}

// A place without an entry reads as not shown and not selected, so both arrays are filled
// completely whatever the record holds.
void CDlgModal::SectionFlagsOf(const CCtrlInfo &record, bool show[5], bool selected[5])
{
    for (int place = 0; place < 5; ++place) {
        const int e = SectionEntry(record, place);
        show[place] = e >= 0 && record.ctrlProInfo[e].bShow;
        selected[place] = e >= 0 && record.ctrlProInfo[e].bUse;
    }
}

// Places missing from the record are skipped and do not count as a change. If the entry for Y goes
// from true to false and the others stay equal, the result is true.
bool CDlgModal::StoreSectionFlags(CCtrlInfo &record, const bool show[5])
{
    bool changed = false;
    for (int place = 0; place < 5; ++place) {
        const int e = SectionEntry(record, place);
        if (e < 0)
            continue;
        // Compared before the assignment below, which would otherwise hide the difference.
        changed = changed || record.ctrlProInfo[e].bShow != show[place];
        record.ctrlProInfo[e].bShow = show[place];
    }
    return changed;
}

// Z is not looked at. For example, true, false, true, true equals row 1, while X alone (true,
// false, false, false) equals no row and gives 4, as do four false flags.
int CDlgModal::SectionChoice(const bool show[4])
{
    for (int c = 0; c < 5; ++c) {
        if (std::equal(show, show + 4, kSectionRows[c]))
            return c;
    }
    return 4;
}

// Returns null outside 0..4. The callers loop over 0..4 and use the result without a test.
QRadioButton *CDlgModal::SectionButton(int choice) const
{
    QRadioButton *const buttons[5] = {rBut_X_X1, rBut_X_Y_Y1, rBut_Y_Y1, rBut_X1_Y_Y1, rBut_X_X1_Y_Y1};
    return choice >= 0 && choice < 5 ? buttons[choice] : nullptr;
}

// The index is the stored m_iDisplayMode, not the position on screen: mode 0 is rBtnWave although
// rBtnLine stands first.
QRadioButton *CDlgModal::ModeButton(int mode) const
{
    QRadioButton *const buttons[5] = {rBtnWave, rBtnLine, rBtnGray, rBtnVA, rBtnTable};
    return mode >= 0 && mode < 5 ? buttons[mode] : nullptr;
}

void CDlgModal::InitDlg() { LoadFromRecord(gCtrlInfo); }

// Views, sections and the compensation lock come from the members, so the caller has to set those
// before this runs, even when it passes its own record.
void CDlgModal::LoadFromRecord(const CCtrlInfo &record)
{
    CBtnWave->setChecked(m_bWave);
    CBtnWaveList->setChecked(m_bWaveList);
    CBtnWaveViewMagnify->setChecked(record.m_bWaveOption);

    // Enhancement can be changed except in the run families named below. The two terminal buttons
    // are enabled in the last three families alone, and then if the record has
    // isUploadSampleFileMsg set.
    const quint32 family = RunFamily(GetRunState());
    bool magnify = true, terminal = false;
    if (family == RUN_FILE_OPEN || family == RUN_WHEEL_AMEND) {
        magnify = false;
    } else if (family == RUN_START || family == RUN_AUTO || family == RUN_FIXED) {
        magnify = false;
        terminal = record.isUploadSampleFileMsg;
    }
    CBtnWaveViewMagnify->setEnabled(magnify);
    btnUploadPic->setEnabled(terminal);
    btnRefreshGPS->setEnabled(terminal);

    CBSlurryCompensation->setEnabled(!m_bMudCompLocked);
    // With the lock on, the box is cleared as well as disabled, so a later StoreToRecord writes
    // 0.0 whatever the record held.
    CBSlurryCompensation->setChecked(record.m_fWaveOption > 0.0f && !m_bMudCompLocked);

    const int choice = SectionChoice(m_bSectionShow);
    // Checking the chosen button is what releases the previous one, since Qt ignores an attempt to
    // uncheck the checked button of an exclusive set. SectionChoice returns 0..4, so one button is
    // always chosen.
    for (int c = 0; c < 5; ++c)
        SectionButton(c)->setChecked(c == choice);

    // A shown Z is enabled as well as checked because on_BtnOK_clicked requires both. When it is
    // not shown, the selected flag decides whether the box can be used.
    if (m_bSectionShow[4]) {
        CBtnPro->setEnabled(true);
        CBtnPro->setChecked(true);
        CBtnPro->setText(QStringLiteral("Z"));
    } else {
        CBtnPro->setChecked(false);
        CBtnPro->setEnabled(m_bSectionSelected[4]);
    }

    // Values outside 1..4 fall back to mode 0, so ModeButton gets a valid index; a stored 7 checks
    // rBtnWave.
    const int mode = record.m_iDisplayMode >= 1 && record.m_iDisplayMode <= 4 ? record.m_iDisplayMode : 0;
    ModeButton(mode)->setChecked(true);
    CBWaveShowPointNum->setCurrentIndex(record.m_iWavePoints >= 0 && record.m_iWavePoints < 3 ? record.m_iWavePoints
                                                                                               : -1);
}

void CDlgModal::StoreToRecord(CCtrlInfo &record) const
{
    // Tested in this order; none checked leaves the mode.
    const int order[5] = {1, 0, 2, 3, 4};
    for (int mode : order) {
        if (ModeButton(mode)->isChecked()) {
            record.m_iDisplayMode = mode;
            break;
        }
    }
    record.m_bWaveOption = CBtnWaveViewMagnify->isChecked();
    // The record holds a float, but the box has two states: a stored 0.5 loads as checked and is
    // written back as 1.0.
    record.m_fWaveOption = CBSlurryCompensation->isChecked() ? 1.0f : 0.0f;
    // An index of -1 means no entry is selected, and the record then keeps its number.
    if (CBWaveShowPointNum->currentIndex() >= 0)
        record.m_iWavePoints = CBWaveShowPointNum->currentIndex();
}

// Replaces the combo's drop-down with a selection pad. Returning true swallows the press, so the
// list does not open, even when the combo is disabled.
bool CDlgModal::eventFilter(QObject *obj, QEvent *event)
{
    if (obj != CBWaveShowPointNum || event->type() != QEvent::MouseButtonPress)
        return QDialog::eventFilter(obj, event);
    if (!CBWaveShowPointNum->isEnabled())
        return true;
    setFocus();
    const QString items[3] = {tr("全点"), tr("350"), tr("200")};
    CDlgSelKey pad;
    pad.m_strTitle = tr("波形显示点数");
    // The pad's items are filled from index 1, so the three texts go into places 1 to 3.
    for (int i = 0; i < 3; ++i)
        pad.m_strItem[i + 1] = items[i];
    pad.UpdateBtnText();
    if (DialogRunner::exec(&pad) == 1) {
        const QString r = pad.m_strResult;
        CBWaveShowPointNum->setCurrentIndex(CBWaveShowPointNum->findText(r, Qt::MatchExactly | Qt::MatchCaseSensitive));
        // Copied after the pad has closed, so the commit starts from the live record as it is then
        // and changes one field.
        CCtrlInfo edit = CopyLiveRecord();
        // The stored value is the index of the text in the combo: 350 gives 1, 200 gives 2 and
        // anything else gives 0, the full set of points.
        edit.m_iWavePoints = r == items[1] ? 1 : r == items[2] ? 2 : 0;
        LiveEdit::Commit(edit, true, true, true);
    }
    return true;
}

void CDlgModal::on_BtnOK_clicked()
{
    // With neither view checked the dialog stays open, and neither the members nor the live record
    // have been touched yet.
    if (!CBtnWave->isChecked() && !CBtnWaveList->isChecked()) {
        CDlgMsgBox box(tr("请在波形和波列两种方式中至少选择一种进行显示！"), false);
        DialogRunner::exec(&box);
        return;
    }
    m_bWave = CBtnWave->isChecked();
    m_bWaveList = CBtnWaveList->isChecked();
    for (bool &s : m_bSectionShow)
        s = false;
    for (int c = 0; c < 5; ++c) {
        // Copies the four place flags of the checked row; with X' Y-Y' checked, row 3 gives false,
        // true, true, true. Z is not part of the rows and is set separately below.
        if (SectionButton(c)->isChecked())
            std::copy(kSectionRows[c], kSectionRows[c] + 4, m_bSectionShow);
    }
    m_bSectionShow[4] = CBtnPro->isChecked() && CBtnPro->isEnabled();
    // StoreToRecord writes four options into a fresh copy, so the other fields keep their live
    // values. The section flags are not among them; they stay in the members for the caller.
    CCtrlInfo edit = CopyLiveRecord();
    StoreToRecord(edit);
    PublishLiveWords(edit, false);
    accept();
}

// Leaves the members as the caller set them, since they are written in on_BtnOK_clicked and
// nowhere else here.
void CDlgModal::on_Btncancel_clicked() { reject(); }

void CDlgModal::on_DlgTitleBarCloseBtn_clicked() { reject(); }

// Requests to the field data terminal; the link shows its own messages and the dialog stays open.
void CDlgModal::on_btnRefreshGPS_clicked()
{
    CLineState line;
    // The first argument tells the two requests apart: 1 here, 2 in on_btnUploadPic_clicked.
    line.SendTestInfo(1, 0, this);
}

void CDlgModal::on_btnUploadPic_clicked()
{
    CLineState line;
    line.SendTestInfo(2, 0, this);
}
