/*
 * Lets the operator change gain, noise level, delay, aperture correction, medium and sound speed,
 * applying each change to the live record as soon as it is entered. The constructor builds the
 * form, fills the combos and then loads the live record into the controls. A left press on a field
 * reaches eventFilter, which calls the matching Edit method; that runs a pad, checks the value
 * where a limit applies, updates the field and passes a changed copy of the live record to Commit.
 * EffectsOf decides what a commit triggers for the kind of edit. Because edits are live already,
 * OK just requests a rebuild, and Cancel closes without rolling anything back.
 */
#include "settings/CDlgParaAdjust.h"

#include "acquisition/SampleProtocol.h"
#include "core/AppPaths.h"
#include "core/CtrlInfo.h"
#include "core/Globals.h"
#include "core/LiveSettings.h"
#include "datafiles/PileFileCodes.h"
#include "settings/FormSheet.h"
#include "settings/LiveEdit.h"
#include "ui_common/CDlgMsgBox.h"
#include "ui_common/CDlgNumKey.h"
#include "ui_common/CDlgSelKey.h"
#include "ui_common/DialogFrame.h"
#include "ui_common/DialogRunner.h"
#include "ui_common/OverlaySkeleton.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

namespace {

// The order is shared: it gives the entries of CB_AmendDirection, the indexes returned by
// AmendEntry and the title columns in PadTitle. Change them together.
const char *const kSectionLetters[4] = {"X", "X'", "Y", "Y'"};


// Finger-sized fields: the form's 30-pixel rows are too small to hit on the instrument's screen.
constexpr int kFieldHeight = 40;

// The combos hold and show a value, but the user picks it on a pad opened by eventFilter, so they
// take no keyboard focus.
QComboBox *makeCombo(QWidget *parent, const QString &name)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->setMinimumSize(70, kFieldHeight);
    c->setFocusPolicy(Qt::NoFocus);
    c->setEditable(false);
    return c;
}

QLineEdit *makeEdit(QWidget *parent, const QString &name)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMinimumSize(10, kFieldHeight);
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

QLabel *makeLabel(QWidget *parent, const QString &name, Qt::Alignment horizontal = Qt::AlignLeft)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    l->setAlignment(horizontal | Qt::AlignVCenter);
    return l;
}

// One of the three grids: six places (label, field) in three rows of two, a 20-pixel spacer between.
// The gain and noise grids leave column 0 empty.
template <typename Field>
void fillGrid(QGridLayout *grid, QLabel *const labels[6], Field *const fields[6], int firstColumn)
{
    // With firstColumn 1, field 3 gets row 1 and column 4 for its label and 5 for the field; the
    // spacer of that row sits in column 3.
    for (int i = 0; i < 6; ++i) {
        const int row = i / 2;
        const int col = firstColumn + (i % 2) * 3;
        grid->addWidget(labels[i], row, col);
        grid->addWidget(fields[i], row, col + 1);
        if (i % 2 == 0)
            grid->addItem(new QSpacerItem(20, 20), row, col + 2);
    }
}

// Shows a check's refusal; true when there was one.
bool refused(const QString &refusal)
{
    // The checks return an empty string for an accepted value, so no box appears then.
    if (refusal.isEmpty())
        return false;
    CDlgMsgBox box(refusal, false);
    DialogRunner::exec(&box);
    return true;
}

// A text that is not in the list gives index -1 and clears the selection. StoreToRecord relies on
// this to leave such a value alone.
void selectText(QComboBox *combo, const QString &text) { combo->setCurrentIndex(combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive)); }

} // namespace

CDlgParaAdjust::CDlgParaAdjust(QWidget *parent) : QDialog(parent, Qt::FramelessWindowHint)
{
    BuildForm();
    DialogFrame::applyOverlay(this);

    // The last two rows are built but hidden. LoadFromRecord still fills row 4, so the record's
    // fifth entry makes the round trip through StoreToRecord.
    for (int i = 4; i < 6; ++i) {
        for (QWidget *w : {static_cast<QWidget *>(CBGain[i]), static_cast<QWidget *>(LGain[i]),
                           static_cast<QWidget *>(CBNoise[i]), static_cast<QWidget *>(LNoise[i]),
                           static_cast<QWidget *>(EDelay[i]), static_cast<QWidget *>(LDelay[i])})
            w->hide();
    }
    // The filters are what make the fields editable by pad; without one, a press would get the
    // widget's normal handling.
    for (int i = 0; i < 6; ++i) {
        CBGain[i]->installEventFilter(this);
        CBNoise[i]->installEventFilter(this);
        EDelay[i]->installEventFilter(this);
    }
    EWaterV->installEventFilter(this);
    if (English())
        label_10->setText(QStringLiteral("W-V(km/s):"));
    E_AmendDistance->installEventFilter(this);
    CB_AmendDirection->installEventFilter(this);
    // Added in translated form, because AmendAngle compares the current text with the translated
    // letters.
    for (const char *letter : kSectionLetters)
        CB_AmendDirection->addItem(tr(letter));
    // Five combos are filled, one for each record entry that LoadFromRecord shows; the sixth stays
    // empty.
    for (int i = 0; i < 5; ++i) {
        for (int g : kGainSteps)
            CBGain[i]->addItem(tr(QByteArray::number(g).constData()));
        // Inserting at the front reverses the order: 80 ends up at index 0 and 0 at index 80. Use
        // the text, not the index, as the level.
        for (int n = 0; n <= 80; ++n)
            CBNoise[i]->insertItem(0, QString::number(n));
    }
    // Has to come after the combos are filled, since selectText finds a value by searching the
    // existing entries.
    LoadFromRecord(gCtrlInfo);
}

CDlgParaAdjust::~CDlgParaAdjust() = default;

void CDlgParaAdjust::BuildForm()
{
    setObjectName(QStringLiteral("CDlgParaAdjust"));
    setWindowModality(Qt::ApplicationModal);
    setModal(true);
    setStyleSheet(FormSheet::For(QStringLiteral("CDlgParaAdjust"), QStringLiteral("BtnCancle")));
    QWidget *client = OverlaySkeleton::Build(this, tr("参数调整"), 4096, true);
    // The title bar is made by the skeleton, so its close button is looked up by name once that
    // call has returned.
    DlgTitleBarCloseBtn = findChild<QPushButton *>(QStringLiteral("DlgTitleBarCloseBtn"));
    auto *layout = new QVBoxLayout(client);
    layout->setObjectName(QStringLiteral("verticalLayout_2"));
    layout->setContentsMargins(50, 24, 50, 40);

    auto group = [client](const char *name, const QString &title) {
        auto *g = new QGroupBox(title, client);
        g->setObjectName(QString::fromLatin1(name));
        return g;
    };
    // Initial captions; LoadFromRecord replaces the first five with the section names of the
    // record, and the sixth belongs to a hidden row.
    static const char *const kRowCaptions[6] = {"面1-2", "面1-3", "面1-4", "面2-3", "面2-4", "面3-4"};

    QGroupBox *gb1 = group("gb1", tr("增益"));
    QGroupBox *gb1_2 = group("gb1_2", tr("进场噪声调整"));
    QGroupBox *gb2 = group("gb2", tr("触发延时"));
    QGroupBox *gb2_2 = group("gb2_2", tr("孔径修正"));
    QGroupBox *gb2_3 = group("gb2_3", tr("声速"));
    for (int i = 0; i < 6; ++i) {
        const Qt::Alignment align = i == 3 ? Qt::AlignRight : Qt::AlignLeft;
        LGain[i] = makeLabel(gb1, QStringLiteral("LGain%1").arg(i + 1), align);
        CBGain[i] = makeCombo(gb1, QStringLiteral("CBGain%1").arg(i + 1));
        LNoise[i] = makeLabel(gb1_2, QStringLiteral("LNoise%1").arg(i + 1), align);
        CBNoise[i] = makeCombo(gb1_2, QStringLiteral("CBNoise%1").arg(i + 1));
        LDelay[i] = makeLabel(gb2, QStringLiteral("LDelay%1").arg(i + 1));
        EDelay[i] = makeEdit(gb2, QStringLiteral("EDelay%1").arg(i + 1));
        LGain[i]->setText(tr(kRowCaptions[i]));
        LNoise[i]->setText(tr(kRowCaptions[i]));
        LDelay[i]->setText(tr(kRowCaptions[i]));
    }
    auto *gridGain = new QGridLayout(gb1);
    gridGain->setObjectName(QStringLiteral("gridLayout"));
    gridGain->setContentsMargins(16, -1, -1, -1);
    fillGrid(gridGain, LGain, CBGain, 1);
    auto *gridNoise = new QGridLayout(gb1_2);
    gridNoise->setObjectName(QStringLiteral("gridLayout_3"));
    gridNoise->setContentsMargins(16, -1, -1, -1);
    fillGrid(gridNoise, LNoise, CBNoise, 1);
    auto *gridDelay = new QGridLayout(gb2);
    gridDelay->setObjectName(QStringLiteral("gridLayout_2"));
    gridDelay->setContentsMargins(16, -1, -1, -1);
    fillGrid(gridDelay, LDelay, EDelay, 0);

    auto *amend = new QVBoxLayout(gb2_2);
    amend->setObjectName(QStringLiteral("verticalLayout"));
    auto *dirRow = new QHBoxLayout;
    QLabel *LDelay1_2 = makeLabel(gb2_2, QStringLiteral("LDelay1_2"));
    LDelay1_2->setText(tr("修正方向"));
    CB_AmendDirection = makeCombo(gb2_2, QStringLiteral("CB_AmendDirection"));
    dirRow->addWidget(LDelay1_2);
    dirRow->addWidget(CB_AmendDirection);
    auto *distRow = new QHBoxLayout;
    QLabel *LDelay2_2 = makeLabel(gb2_2, QStringLiteral("LDelay2_2"));
    LDelay2_2->setText(tr("修正距离"));
    E_AmendDistance = makeEdit(gb2_2, QStringLiteral("E_AmendDistance"));
    distRow->addWidget(LDelay2_2);
    distRow->addWidget(E_AmendDistance);
    amend->addLayout(dirRow);
    amend->addLayout(distRow);

    auto *speed = new QHBoxLayout(gb2_3);
    speed->setObjectName(QStringLiteral("horizontalLayout_2"));
    bTestInWater = new QRadioButton(tr("测湿孔"), gb2_3);
    bTestInWater->setObjectName(QStringLiteral("bTestInWater"));
    bTestInAir = new QRadioButton(tr("测干孔"), gb2_3);
    bTestInAir->setObjectName(QStringLiteral("bTestInAir"));
    // Both radio buttons have the same parent, so Qt keeps them mutually exclusive.
    for (QRadioButton *b : {bTestInWater, bTestInAir}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumHeight(kFieldHeight);
    }
    label_10 = makeLabel(gb2_3, QStringLiteral("label_10"), Qt::AlignRight);
    label_10->setText(tr("声速(km/s)"));
    EWaterV = new QLineEdit(gb2_3);
    EWaterV->setObjectName(QStringLiteral("EWaterV"));
    EWaterV->setMinimumHeight(kFieldHeight);
    speed->addWidget(bTestInWater);
    speed->addWidget(bTestInAir);
    speed->addItem(new QSpacerItem(20, 20));
    speed->addWidget(label_10);
    speed->addItem(new QSpacerItem(20, 20));
    speed->addWidget(EWaterV);

    auto *row1 = new QHBoxLayout;
    row1->setObjectName(QStringLiteral("horizontalLayout_5"));
    row1->addWidget(gb1, 1);
    row1->addWidget(gb1_2, 1);
    auto *row2 = new QHBoxLayout;
    row2->setObjectName(QStringLiteral("horizontalLayout_6"));
    row2->addWidget(gb2, 1);
    row2->addWidget(gb2_2, 1);
    layout->addLayout(row1);
    layout->addLayout(row2);
    layout->addWidget(gb2_3);

    BtnCancle = new QPushButton(tr("取消"), client);
    BtnCancle->setObjectName(QStringLiteral("BtnCancle"));
    BtnOK = new QPushButton(tr("确定"), client);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    auto *buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    buttons->addWidget(BtnCancle);
    buttons->addItem(new QSpacerItem(15, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    buttons->addWidget(BtnOK);
    for (QPushButton *b : {BtnCancle, BtnOK})
        b->setFocusPolicy(Qt::NoFocus);
    layout->addLayout(buttons);
    // Connects the on_<name>_clicked slots by object name, so it has to follow the creation and
    // naming of the buttons, the close button included.
    QMetaObject::connectSlotsByName(this);
}

// Either the language setting or the marker folder is enough to switch to English texts.
bool CDlgParaAdjust::English()
{
    return gLanguage == 1 || AppPaths::hasMarkerFolder(QStringLiteral("English.language"));
}

// The two correction edits set the last flag alone, Confirm the first alone, and every other edit
// sets all three. A new kind of edit falls into the default and gets the full treatment.
CDlgParaAdjust::Effects CDlgParaAdjust::EffectsOf(Edit edit)
{
    switch (edit) {
    case AmendDirection:
    case AmendDistance:
        return {false, false, true};
    case Confirm:
        return {true, false, false};
    default:
        return {true, true, true};
    }
}

// Returns the message to show, or an empty string if the delay is accepted. Both limits depend on
// the record's interval, so the same value may pass with one record and fail with another.
QString CDlgParaAdjust::CheckDelay(const CCtrlInfo &record, float value)
{
    const float t = record.m_fInterval;
    const int n = record.m_iMaxNegDelay;
    // The limit counts intervals. With an interval of 0.5 and a maximum of 10, a delay of -5 is 10
    // intervals and passes, while -5.1 is 10.2 and is refused with -5.0 as the limit. The 0.0001
    // absorbs rounding in the float division.
    if (value < 0.0f) {
        // Without an interval no negative delay can be realised.
        const bool beyond = t > 0.0f ? std::fabs(value) / t > float(n) + 0.0001f : true;
        if (beyond)
            return tr("修改失败,当前采集间隔下,最小可设置的负延迟为-%1").arg(double(t) * n, 0, 'f', 1);
    }
    // The time covered by the samples is taken off a fixed 14500: with an interval of 0.5 and a
    // length of 1024 the ceiling is 14500 - 512 = 13988. A delay equal to the ceiling passes.
    const float ceiling = 14500.0f - t * float(record.m_iWaveLen);
    if (value > ceiling)
        return tr("修改失败,当前采集间隔和采样长度下,最大可设置的延迟为%1！").arg(double(ceiling), 0, 'g', 6);
    return QString();
}

QString CDlgParaAdjust::CheckAmendDistance(const CCtrlInfo &record, float value)
{
    // A distance equal to the hole diameter is still accepted.
    if (value > float(record.m_iHoleDiameter))
        return tr("修改失败,最大可设置的修正距离为%1！").arg(record.m_iHoleDiameter);
    return QString();
}

QString CDlgParaAdjust::CheckSoundSpeed(float value)
{
    // Both ends of the range are allowed. The message is chosen through English() instead of tr,
    // so it follows the same switch as the label and the pad title of this field.
    if (value > 10.0f || value < 0.2f) {
        return English() ? QStringLiteral("The input is invalid,the W-V beyond range (0.2~10km/s).")
                         : QStringLiteral("输入无效！泥浆声速超出范围(0.2~10km/s)！");
    }
    return QString();
}

// Inverse of AmendEntry: X is 0, X' is 180, Y is 270 and Y' is 90. A text that matches none of the
// letters, including an empty one, also gives 0.
int CDlgParaAdjust::AmendAngle(const QString &text)
{
    if (text == tr("X'"))
        return 180;
    if (text == tr("Y"))
        return 270;
    if (text == tr("Y'"))
        return 90;
    return 0;
}

// Gives the combo index in the order of kSectionLetters: 270 selects entry 2, Y. An angle other
// than the three listed selects X.
int CDlgParaAdjust::AmendEntry(int angle)
{
    switch (angle) {
    case 180:
        return 1;
    case 270:
        return 2;
    case 90:
        return 3;
    default:
        return 0;
    }
}

// Rows follow the entry index of the record, not a fixed section, so the caption comes from the
// entry's name: if entry 1 is named Y, the second row is labelled and edited as Y.
void CDlgParaAdjust::LoadFromRecord(const CCtrlInfo &record)
{
    for (int i = 0; i < 5; ++i) {
        const CtrlProInfo &p = record.ctrlProInfo[i];
        const QString caption = tr("面%1").arg(p.name);
        LGain[i]->setText(caption);
        LNoise[i]->setText(caption);
        LDelay[i]->setText(caption);
        selectText(CBGain[i], QString::number(p.gain));
        selectText(CBNoise[i], QString::number(p.noise));
        EDelay[i]->setText(QString::number(double(p.delay), 'f', 1));
        for (QWidget *w : {static_cast<QWidget *>(LGain[i]), static_cast<QWidget *>(CBGain[i]),
                           static_cast<QWidget *>(LNoise[i]), static_cast<QWidget *>(CBNoise[i]),
                           static_cast<QWidget *>(LDelay[i])})
            w->setEnabled(p.bShow);
        // The delay has one more condition than its neighbours: it is locked while the record has
        // automatic zeroing on. eventFilter opens no pad for a disabled field.
        EDelay[i]->setEnabled(p.bShow && !record.m_bAutoZero);
    }
    E_AmendDistance->setText(QString::number(record.m_iAmendDist));
    CB_AmendDirection->setCurrentIndex(AmendEntry(record.m_iAmendDir));
    // setChecked does not emit clicked, so loading does not run SetMedium and the stored sound
    // speed survives.
    bTestInWater->setChecked(record.m_bInWater);
    bTestInAir->setChecked(!record.m_bInWater);
    EWaterV->setText(QString::number(double(record.m_fMudSpeed), 'f', 3));
}

// Reads the controls back by the same entry index as LoadFromRecord. Values come from the
// displayed text, so delays carry one decimal and the sound speed three unless the field was typed
// into.
void CDlgParaAdjust::StoreToRecord(CCtrlInfo &record) const
{
    for (int i = 0; i < 5; ++i) {
        CtrlProInfo &p = record.ctrlProInfo[i];
        // No selection means the stored value was not in the list; it is kept instead of being
        // overwritten with 0.
        if (CBGain[i]->currentIndex() >= 0)
            p.gain = CBGain[i]->currentText().toInt();
        if (CBNoise[i]->currentIndex() >= 0)
            p.noise = CBNoise[i]->currentText().toInt();
        p.delay = EDelay[i]->text().toFloat();
    }
    record.m_iAmendDist = E_AmendDistance->text().toInt();
    record.m_iAmendDir = AmendAngle(CB_AmendDirection->currentText());
    record.m_bInWater = bTestInWater->isChecked();
    record.m_fMudSpeed = EWaterV->text().toFloat();
}

// Expects a complete record, which is why the callers start from CopyLiveRecord and change just
// their own fields.
void CDlgParaAdjust::Commit(const CCtrlInfo &edited, Edit edit)
{
    const Effects e = EffectsOf(edit);
    LiveEdit::Commit(edited, e.rebuild, e.save, e.copy);
}

bool CDlgParaAdjust::eventFilter(QObject *obj, QEvent *event)
{
    // The type is tested before the cast, which is valid for mouse events only. Other buttons and
    // events get the normal handling.
    if (event->type() != QEvent::MouseButtonPress
        || static_cast<QMouseEvent *>(event)->button() != Qt::LeftButton)
        return QDialog::eventFilter(obj, event);
    auto *w = qobject_cast<QWidget *>(obj);
    if (!w || !w->isEnabled())
        return QDialog::eventFilter(obj, event);
    // Covers the four visible rows; s is the entry index in the record. Returning true after an
    // edit keeps the combo's list from opening on the same press.
    for (int s = 0; s < 4; ++s) {
        if (obj == CBGain[s]) {
            EditGain(s);
            return true;
        }
        if (obj == CBNoise[s]) {
            EditNoise(s);
            return true;
        }
        if (obj == EDelay[s]) {
            EditDelay(s);
            return true;
        }
    }
    if (obj == CB_AmendDirection) {
        EditAmendDirection();
        return true;
    }
    if (obj == E_AmendDistance) {
        EditAmendDistance();
        return true;
    }
    if (obj == EWaterV) {
        EditSoundSpeed();
        return true;
    }
    return QDialog::eventFilter(obj, event);
}

// The pad value picks the row of the table, so its numbering has to follow the order gain, noise,
// delay.
QString CDlgParaAdjust::PadTitle(const CCtrlInfo &record, int s, Pad pad)
{
    static const char *const kTitles[3][4] = {
        {QT_TR_NOOP("剖面X的增益"), QT_TR_NOOP("剖面X'的增益"), QT_TR_NOOP("剖面Y的增益"), QT_TR_NOOP("剖面Y'的增益")},
        {QT_TR_NOOP("剖面X的噪声档"), QT_TR_NOOP("剖面X'的噪声档"), QT_TR_NOOP("剖面Y的噪声档"), QT_TR_NOOP("剖面Y'的噪声档")},
        {QT_TR_NOOP("剖面X的延时"), QT_TR_NOOP("剖面X'的延时"), QT_TR_NOOP("剖面Y的延时"), QT_TR_NOOP("剖面Y'的延时")}};
    if (s < 0 || s > 3)
        return QString();
    // The entries in use are packed to the front of the record: entry 1 may be section Y.
    const QString &name = record.ctrlProInfo[s].name;
    // Starts from the index as a fallback and is replaced when the name is known. For s = 1 with
    // an entry named Y, code becomes 2 and the title names Y instead of X'.
    int code = s;
    for (int c = 0; c < 4; ++c)
        if (name == QLatin1String(kSectionLetters[c]))
            code = c;
    return tr(kTitles[pad][code]);
}

void CDlgParaAdjust::EditGain(int s)
{
    // This sequence recurs in the other Edit methods: run the pad, leave everything unchanged
    // unless it returns 1, then take a fresh copy of the live record and commit it with the new
    // value.
    CDlgSelKey pad;
    pad.m_strTitle = PadTitle(CopyLiveRecord(), s, GainPad);
    // The pad's items start at index 1, so the 13 gain steps fill places 1 to 13.
    for (int i = 0; i < 13; ++i)
        pad.m_strItem[i + 1] = tr(QByteArray::number(kGainSteps[i]).constData());
    pad.UpdateBtnText();
    if (DialogRunner::exec(&pad) != 1)
        return;
    selectText(CBGain[s], pad.m_strResult);
    CCtrlInfo edit = CopyLiveRecord();
    edit.ctrlProInfo[s].gain = pad.m_strResult.toInt();
    Commit(edit, Gain);
}

void CDlgParaAdjust::EditNoise(int s)
{
    // The bounds 0 and 80 match the levels put into the combo, so an accepted whole number in that
    // range is found by selectText.
    CDlgNumKey pad(PadTitle(CopyLiveRecord(), s, NoisePad), CBNoise[s]->currentText(), 0.0f, 80.0f);
    pad.SetDotSignEnabled(false, false);
    if (DialogRunner::exec(&pad) != 1)
        return;
    selectText(CBNoise[s], pad.m_strValue);
    CCtrlInfo edit = CopyLiveRecord();
    bool ok = false;
    // Text that is not a plain whole number falls back to the pad's float, cut to an integer: 7 is
    // parsed directly, while 7.0 fails toInt and gives 7 through m_fValue.
    const int level = pad.m_strValue.toInt(&ok, 10);
    edit.ctrlProInfo[s].noise = ok ? level : int(pad.m_fValue);
    Commit(edit, Noise);
}

void CDlgParaAdjust::EditDelay(int s)
{
    CDlgNumKey pad(PadTitle(CopyLiveRecord(), s, DelayPad), EDelay[s]->text(), 0.0f, 0.0f);
    pad.SetDotSignEnabled(false, true);
    if (DialogRunner::exec(&pad) != 1)
        return;
    CCtrlInfo edit = CopyLiveRecord();
    const float v = pad.m_fValue;
    // Checked against the copy that would be committed, and before the field is touched, so a
    // refusal leaves both the display and the live record as they were.
    if (refused(CheckDelay(edit, v)))
        return;
    EDelay[s]->setText(QString::number(double(v), 'f', 1));
    edit.ctrlProInfo[s].delay = v;
    Commit(edit, Delay);
}

void CDlgParaAdjust::EditAmendDirection()
{
    CDlgSelKey pad;
    pad.m_strTitle = tr("修正方向");
    for (int i = 0; i < 4; ++i)
        pad.m_strItem[i + 1] = tr(kSectionLetters[i]);
    pad.UpdateBtnText();
    if (DialogRunner::exec(&pad) != 1)
        return;
    selectText(CB_AmendDirection, pad.m_strResult);
    CCtrlInfo edit = CopyLiveRecord();
    // The record stores the angle, not the letter or the index: picking Y' stores 90.
    edit.m_iAmendDir = AmendAngle(pad.m_strResult);
    Commit(edit, AmendDirection);
}

void CDlgParaAdjust::EditAmendDistance()
{
    CDlgNumKey pad(tr("修正距离(mm)"), E_AmendDistance->text(), 0.0f, 0.0f);
    pad.SetDotSignEnabled(false, false);
    if (DialogRunner::exec(&pad) != 1)
        return;
    CCtrlInfo edit = CopyLiveRecord();
    const float v = pad.m_fValue;
    if (refused(CheckAmendDistance(edit, v)))
        return;
    E_AmendDistance->setText(QString::number(double(v), 'f', 0));
    // Drops any fraction, as the record keeps whole millimetres.
    edit.m_iAmendDist = int(v);
    Commit(edit, AmendDistance);
}

void CDlgParaAdjust::EditSoundSpeed()
{
    CDlgNumKey pad(English() ? QStringLiteral("W-V(km/s)") : QStringLiteral("泥浆声速(km/s)"), EWaterV->text(), 0.0f,
                   0.0f);
    // The flags differ by field: a speed needs the decimal point, a delay the sign, and noise and
    // distance neither.
    pad.SetDotSignEnabled(true, false);
    if (DialogRunner::exec(&pad) != 1)
        return;
    const float v = pad.m_fValue;
    if (refused(CheckSoundSpeed(v)))
        return;
    // The field shows three decimals, while the record below receives the value as the pad
    // returned it.
    EWaterV->setText(QString::number(double(v), 'f', 3));
    CCtrlInfo edit = CopyLiveRecord();
    edit.m_fMudSpeed = v;
    Commit(edit, SoundSpeed);
}

// Changing the medium also replaces the sound speed with that medium's constant, so a speed
// entered earlier is lost. Clicking the button that is already checked does the same, since Qt
// emits clicked for that too.
void CDlgParaAdjust::SetMedium(bool wet)
{
    CCtrlInfo edit = CopyLiveRecord();
    edit.m_bInWater = wet;
    edit.m_fMudSpeed = wet ? CCtrlInfo::kWetMudSpeed : CCtrlInfo::kDryMudSpeed;
    EWaterV->setText(QString::number(double(edit.m_fMudSpeed), 'f', 3));
    Commit(edit, Medium);
}

// Bound to clicked, not toggled: a toggle would also fire when LoadFromRecord sets the buttons,
// and would commit during loading.
void CDlgParaAdjust::on_bTestInAir_clicked(bool) { SetMedium(false); }

void CDlgParaAdjust::on_bTestInWater_clicked(bool) { SetMedium(true); }

// Closes with the rejected result; values already committed through the pads stay in the live
// record.
void CDlgParaAdjust::on_DlgTitleBarCloseBtn_clicked() { reject(); }

void CDlgParaAdjust::on_BtnCancle_clicked() { reject(); }

void CDlgParaAdjust::on_BtnOK_clicked()
{
    // No controls are read here, because each accepted edit has already been committed.
    LiveEdit::Rebuild();
    accept();
}
