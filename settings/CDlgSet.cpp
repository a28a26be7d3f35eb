/*
 * Fills a form from a control record, lets the operator edit it and writes it back. LoadFromRecord
 * spreads the record's five section entries over five fixed rows. A press on a field passes
 * through eventFilter to OpenEditor, which opens a keyboard, number pad or list and puts an
 * accepted result into the field. Ordinary edits wait there until the save button runs CheckPara
 * and then StoreToRecord under the acquisition lock. Some take effect at once instead, such as the
 * project path, an accepted sampling suggestion, metering and the band filter. Delay limits are
 * derived afresh from the record because such edits can move them.
 */
#include "settings/CDlgSet.h"

#include "acquisition/AppModel.h"
#include "acquisition/SampleProtocol.h"
#include "core/AppPaths.h"
#include "core/CommomUtils.h"
#include "core/CtrlInfo.h"
#include "core/FileNames.h"
#include "core/Globals.h"
#include "core/LiveSettings.h"
#include "core/PlatformCommands.h"
#include "settings/CDlgQuickSet.h"
#include "settings/CDlgSetForm.h"
#include "settings/CDlgWheelpara.h"
#include "settings/CShowPic.h"
#include "settings/SettingsLog.h"
#include "settings/TimeDateDlg.h"
#include "ui_common/CDlgMsgBox.h"
#include "ui_common/CDlgNumKey.h"
#include "ui_common/CDlgSelKey.h"
#include "ui_common/DialogFrame.h"
#include "ui_common/DialogRunner.h"
#include "ui_common/SettingsSave.h"
#include "ui_common/frmMessageBox.h"
#include "ui_common/keyboard/keyboard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFocusEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>

// Hooks to dialogs this file does not include. They start out empty, and their callers test them
// first, because calling an empty std::function throws.
std::function<void(QWidget *)> CDlgSet::s_openApparatusPara;
std::function<void(QWidget *)> CDlgSet::s_openUploadSettings;

namespace {
// The lifting modes are compared by the main window with its own translation of these texts.
QString modeText(const char *text) { return QCoreApplication::translate("CDlgMain", text); }
// The first entry doubles as the fallback for a record whose mode is not in the list. ChooseEntry
// spells these lists out again, so a text added here can be picked by the operator only if it is
// added there too.
const char *const kLiftModes[] = {"无线自动提升", "手动(4s/m)", "模拟提升"};
const char *const kMoves[] = {"10", "50", "100", "150", "200", "250", "500"};
const char *const kStandards[] = {"公路", "铁路", "建筑", "广东建筑"};
const char *const kAlgos[] = {"幅值判读", "方差判读", "自动判读"};
// Written with two decimals because LoadFromRecord looks the value up as text formatted that way;
// "0.1" would never be found.
const char *const kHPass[] = {"0.01", "0.10", "5.00", "20.00"};
const char *const kLPass[] = {"2", "10", "80", "500"};
// Bytes the identification texts of a data file hold, less one.
constexpr int kTextBytes = 79;

// A text not in the list gives index -1: the combo then shows nothing and its currentText is
// empty, which reads as 0 wherever a number is taken from it.
void selectText(QComboBox *c, const QString &text) { c->setCurrentIndex(c->findText(text)); }

// A name longer than its field shows its beginning: the fields are never edited in place (the
// keyboard edits them), and a line edit otherwise scrolls to the end of what it was given.
void showText(QLineEdit *edit, const QString &text)
{
    edit->setText(text);
    edit->setCursorPosition(0);
}
} // namespace

CDlgSet::CDlgSet(QWidget *parent) : QDialog(parent), ui(new Ui_CDlgSet)
{
    ui->setupUi(this);

    // The reference screen's size, centred on the screen; a smaller screen gets the small form so
    // that the button bar stays on it.
    const QRect screen = QVOKCommomUtils::GetScreenRect();
    // The small form is 800 by 600, the normal one 1024 by 768. The rectangle's starting corner
    // does not matter, since moveCenter places it.
    const bool small = QVOKCommomUtils::IsSmallForm();
    QRect r(100, 100, small ? 800 : 1024, small ? 600 : 768);
    r.moveCenter(QPoint((screen.left() + screen.right()) / 2, (screen.top() + screen.bottom()) / 2));
    setGeometry(r);
    if (small) {
        // The small screen's form: the same fields in a smaller type with tighter rows.
        setFont(QFont(QStringLiteral("Loma"), 13));
        ui->setSmallForm(this);
    }

    QVOKCommomUtils::SetStyleSheet(this);
    SetButtonIcons();

    // The button names the language a press would switch to, and its text is also the state
    // on_Language_Btn_clicked tests. The marker is a folder: if it exists, English is on and the
    // button offers Chinese.
    ui->Language_Btn->setText(QDir(LanguageMarkerPath()).exists() ? QStringLiteral("中文") : QStringLiteral("English"));
    ui->Language_Btn->hide();
    // This switch comes from the application model, not from the control record, so LoadFromRecord
    // and StoreToRecord do not handle it.
    ui->bDoubleWind->setChecked(CAppModel::Instance()->m_ctrlParam.bDoubleWind);
    if (AppPaths::hasMarkerFolder(QStringLiteral("English.language")) || gLanguage == 1) {
        ui->label_11->setText(QStringLiteral("Sample Mode"));
        ui->label_13->setText(QStringLiteral("Standard H(m):"));
        ui->bDoubleWind->setText(QStringLiteral("DoubleW."));
    }
    ui->label3->hide();
    for (int i = 0; i < 5; ++i)
        ui->editSpan[i]->hide();
    // The fifth row is only hidden. It still takes part in loading, checking and storing, so its
    // entry in the record survives a save.
    for (QWidget *w : std::initializer_list<QWidget *>{ui->chShow[4], ui->lbShow[4], ui->comboGain[4], ui->editDelay[4],
                                                        ui->ESys[4], ui->CBFiltT})
        w->hide();
    if (gCtrlInfo.m_iBigScreen == 0) {
        ui->lbPic->setPixmap(QPixmap(QStringLiteral(":/images/logosmall.png")));
        ui->BtnSysAdjust->setText(tr("校零修正"));
        ui->BtnSaveAndBack->setText(tr("保存退出"));
    }

    // These arrays are second pointers to the form's widgets, indexed by row. They have to be
    // filled before the loops below and LoadFromRecord, which reach the rows through them.
    for (int i = 0; i < 5; ++i) {
        m_pComboGain[i] = ui->comboGain[i];
        m_pEditSpan[i] = ui->editSpan[i];
        m_pEditDelay[i] = ui->editDelay[i];
        m_pEditZeroDelay[i] = ui->ESys[i];
        m_pChShow[i] = ui->chShow[i];
        m_pLbShow[i] = ui->lbShow[i];
    }
    m_pComboHPass = ui->comboHPass1;
    m_pComboLPass = ui->comboLPass1;

    for (const char *n : {"2", "3", "4", "5"})
        ui->CBPipeNum->addItem(tr(n));
    for (const char *m : kLiftModes)
        ui->CBSampleMode->addItem(modeText(m));
    // Only widgets listed here, and the row fields further down, have their presses turned into
    // editors. A new field left out would behave as a plain Qt widget.
    for (QWidget *w : std::initializer_list<QWidget *>{ui->editGCMC, ui->editGCLJ, ui->editJCDW, ui->editSGDW,
                                                        ui->editJCRY, ui->editPileName, ui->CBPipeNum, ui->editPileLen,
                                                        ui->editPileBG, ui->editPileD, ui->CBMove, ui->editAngle,
                                                        ui->editWaterV, ui->CBSampleMode, ui->cBStandard, ui->cBAlgo})
        w->installEventFilter(this);
    for (const char *m : kMoves)
        ui->CBMove->addItem(tr(m));
    for (const char *s : kStandards)
        ui->cBStandard->addItem(tr(s));
    for (const char *a : kAlgos)
        ui->cBAlgo->addItem(tr(a));
    // The judging method cannot be chosen: OpenEditor ignores a disabled list, and StoreToRecord
    // writes a fixed text whatever is shown.
    ui->cBAlgo->setEnabled(false);
    for (int i = 0; i < 5; ++i) {
        for (QWidget *w : std::initializer_list<QWidget *>{m_pEditSpan[i], m_pComboGain[i], m_pEditDelay[i],
                                                            m_pEditZeroDelay[i]})
            w->installEventFilter(this);
        // All five lists get the same steps in the same order, which lets ApplyQuickSet copy an
        // index from one row to another.
        for (int g : TestPara::GainSteps())
            m_pComboGain[i]->addItem(QString::number(g));
    }
    for (const char *h : kHPass)
        m_pComboHPass->addItem(tr(h));
    for (const char *l : kLPass)
        m_pComboLPass->addItem(tr(l));

    // Comes after the lists are filled, because values are selected by searching the list text and
    // an empty list would match nothing.
    LoadFromRecord(gCtrlInfo);

    for (QWidget *w : std::initializer_list<QWidget *>{ui->BtnCancle, ui->BtnSysAdjust, ui->btnDisplaySet,
                                                        ui->CBPrintReport})
        w->hide();
    m_pTimer = new QTimer(this);
    connect(m_pTimer, &QTimer::timeout, this, &CDlgSet::UpdateTime);
    m_pTimer->start(1000);
    // Shows the time now; the first tick comes only after a second.
    UpdateTime();
    ChangeBiaoDing();
    ui->BtnWinchPara->hide();
}

CDlgSet::~CDlgSet() { delete ui; }

QString CDlgSet::LanguageMarkerPath()
{
    // On a desktop the marker lives beside the program, never in the machine's /opt.
    return PlatformCommands::onDevice() ? QStringLiteral("/opt/Language.English")
                                        : AppPaths::inProgramDir(QStringLiteral("Language.English"));
}

// Shows a record without changing it. The order inside matters: the automatic-zero flag is read
// first and the ticks are set before ApplyRowRule, since that rule depends on both.
void CDlgSet::LoadFromRecord(const CCtrlInfo &rec)
{
    m_bAutoZero = rec.m_bAutoZero;
    const TestPara::Limits limits = TestPara::LimitsOf(rec);
    ui->isBiaoDing->setChecked(rec.m_bMetering);
    ui->BtnSaveAndBack->setFocus();
    showText(ui->editGCMC, rec.m_strProject);
    showText(ui->editGCLJ, rec.m_strProjectPath);
    showText(ui->editJCDW, rec.m_strTestUnit);
    showText(ui->editSGDW, rec.m_strBuildUnit);
    showText(ui->editJCRY, rec.m_strTester);
    showText(ui->editPileName, rec.m_strHoleName);
    ui->cUploadInSample->setChecked(rec.isUploadSampleFileMsg);
    ui->btnUploadSet->setEnabled(rec.isUploadSampleFileMsg);

    selectText(ui->CBPipeNum, QString::number(TestPara::ShownPipeCount(rec.m_iPipeNum)));
    ui->editPileLen->setText(QString::number(double(rec.m_fHoleDepth), 'f', 3));
    ui->editPileBG->setText(QString::number(double(rec.m_fLiquidLevel), 'f', 3));
    ui->editPileD->setText(QString::number(rec.m_iHoleDiameter));
    selectText(ui->CBMove, QString::number(rec.m_iStep));
    ui->editAngle->setText(QString::number(rec.m_iOffsetAngle));
    ui->editWaterV->setText(QString::number(double(rec.m_fMudSpeed), 'f', 3));
    ui->CBFilt->setChecked(rec.m_bDigitalFilter);
    ui->CBPrintReport->setChecked(rec.m_bPrintReport);
    ui->CBZeroDepthSample->setChecked(rec.m_iSampleDown == 1);
    ui->CBAmendCompass->setChecked(rec.m_bCompass);

    // Clears the rows first, because the loop below only switches things on. Without this a second
    // load would keep ticks of the earlier record.
    for (QCheckBox *c : m_pChShow) {
        c->setChecked(false);
        c->setEnabled(false);
    }
    for (int k = 0; k < 5; ++k) {
        const CtrlProInfo &e = rec.ctrlProInfo[k];
        // The row follows from the entry's name, with its place k passed along as well, because
        // StoreToRecord may have moved entries. If two entries lead to the same row, the later
        // one's gain and delays are shown, while a tick from either stays.
        const int r = TestPara::SectionRow(e.name, k);
        if (e.bUse)
            m_pChShow[r]->setEnabled(true);
        if (e.bShow)
            m_pChShow[r]->setChecked(true);
        // The fifth row is hidden: its gain is shown as one of the list's steps; no stored delay
        // is shown outside the range the save accepts, since with automatic zeroing (or a hidden
        // row) the operator could not mend it.
        const int gain = r == 4 ? TestPara::ShownGain(e.gain) : e.gain;
        m_pEditDelay[r]->setText(QString::number(double(TestPara::ShownDelay(e.delay, limits)), 'f', 1));
        // Zero delays sit in the record in entry order, so the index is k while the field is r.
        // StoreToRecord applies the same pairing in reverse.
        m_pEditZeroDelay[r]->setText(QString::number(double(rec.m_fZeroDelay[k]), 'f', 1));
        selectText(m_pComboGain[r], QString::number(gain));
    }
    // The two corner lists are display only: StoreToRecord does not write them, so a corner that
    // is missing from the list and shows blank is not lost on a save.
    selectText(m_pComboHPass, QString::number(double(rec.m_fHighPass), 'f', 2));
    selectText(m_pComboLPass, QString::number(double(rec.m_fLowPass), 'f', 0));
    for (QWidget *w : std::initializer_list<QWidget *>{m_pComboHPass, ui->label6, m_pComboLPass, ui->label7})
        w->hide();
    // Ticked only for the pair 60 and 100, the values on_CBBandFilter_clicked stores. The narrow
    // band around each replaces an exact comparison of floats; any other pair shows the box
    // unticked.
    ui->CBBandFilter->setChecked(rec.m_fLowPass > 99.999995f && rec.m_fLowPass < 100.000005f
                                 && rec.m_fHighPass > 59.999995f && rec.m_fHighPass < 60.000005f);
    for (int r = 0; r < 5; ++r)
        ApplyRowRule(r);
    selectText(ui->cBAlgo, rec.m_strJudge);
    selectText(ui->cBStandard, rec.m_strStandard);
    // An unknown mode falls back to the first entry instead of a blank, so the next save writes
    // that entry's text into the record.
    const int mode = ui->CBSampleMode->findText(rec.m_strLiftMode);
    ui->CBSampleMode->setCurrentIndex(mode >= 0 ? mode : 0);
    UpdateShowPic();
    ui->lbLiangDu->setText(tr("亮度  %1").arg(rec.m_iBrightness));
    ui->lbPingBao->setText(tr("屏保  %1s").arg(rec.m_iScreenSaver));
    for (int r = 0; r < 5; ++r)
        m_pEditDelay[r]->setEnabled(!m_bAutoZero && m_pChShow[r]->isChecked());
    for (QWidget *w : std::initializer_list<QWidget *>{ui->label_5, ui->CBPipeNum, ui->cUploadInSample,
                                                        ui->btnUploadSet})
        w->hide();
}

// Greys out a row that is not ticked. The delay needs one more condition, automatic zeroing off,
// and the zero-delay field is left as it is. It has to run again after a tick is changed from
// code, as the two loading and clearing methods do.
void CDlgSet::ApplyRowRule(int r)
{
    const bool on = m_pChShow[r]->isChecked();
    m_pLbShow[r]->setEnabled(on);
    m_pEditSpan[r]->setEnabled(on);
    m_pComboGain[r]->setEnabled(on);
    m_pEditDelay[r]->setEnabled(on && !m_bAutoZero);
}

void CDlgSet::ClampUnreachableDelays(const TestPara::Limits &limits)
{
    // A delay the operator cannot reach (automatic zeroing, a row not ticked, the hidden fifth row)
    // must never hold the save back once the limits move.
    for (int r = 0; r < 5; ++r) {
        QLineEdit *e = m_pEditDelay[r];
        // isHidden asks whether the field itself was hidden, unlike isVisible, which is also false
        // while the dialog is not yet on screen. So the test works during construction too, and
        // fields the operator can edit keep what was typed.
        if (e->isEnabled() && !e->isHidden())
            continue;
        // Blank or unreadable text converts to 0 before it is fitted to the limits.
        const float shown = TestPara::ShownDelay(e->text().trimmed().toFloat(), limits);
        e->setText(QString::number(double(shown), 'f', 1));
    }
}

// Takes away both tick and availability. A save after this finds no available row, so each of the
// five entries is stored as unused and not shown, and the section count is 0.
void CDlgSet::ResetShowChecks()
{
    for (QCheckBox *c : m_pChShow) {
        c->setChecked(false);
        c->setEnabled(false);
    }
    for (int r = 0; r < 5; ++r)
        ApplyRowRule(r);
}

// Hands over the raw texts, blanks and spaces included, so the check can judge what was entered
// and not a converted 0. Rows are in screen order, which can differ from the order of the record's
// entries.
TestPara::Fields CDlgSet::CurrentFields() const
{
    TestPara::Fields f;
    f.project = ui->editGCMC->text();
    f.projectPath = ui->editGCLJ->text();
    f.testUnit = ui->editJCDW->text();
    f.buildUnit = ui->editSGDW->text();
    f.tester = ui->editJCRY->text();
    f.pileNo = ui->editPileName->text();
    f.pipeNum = ui->CBPipeNum->currentText();
    f.pileLen = ui->editPileLen->text();
    f.pileBG = ui->editPileBG->text();
    f.pileD = ui->editPileD->text();
    f.move = ui->CBMove->currentText();
    for (int k = 0; k < 5; ++k) {
        f.rows[k].ticked = m_pChShow[k]->isChecked();
        f.rows[k].gainIndex = m_pComboGain[k]->currentIndex();
        f.rows[k].delay = m_pEditDelay[k]->text();
    }
    return f;
}

int CDlgSet::CheckPara()
{
    // Uses the live record's limits at this moment, since an accepted sampling suggestion may have
    // changed them since the form was loaded. Only the first fault is shown; the operator meets
    // the next one on the next try.
    const QString fault = TestPara::FirstFault(CurrentFields(), TestPara::LimitsOf(gCtrlInfo));
    if (fault.isEmpty())
        return 1;
    ShowMessage(fault);
    return 0;
}

// Writes the form into a record without checking it: unreadable numbers become 0, so CheckPara has
// to pass first. Fields that are not assigned here keep the value the record came with.
void CDlgSet::StoreToRecord(CCtrlInfo &rec) const
{
    int shown = 0;
    for (QCheckBox *c : m_pChShow)
        shown += c->isChecked() ? 1 : 0;
    // Counts ticked rows, not available ones.
    rec.m_iSectionNum = shown;
    rec.m_strProject = ui->editGCMC->text();
    rec.m_strProjectPath = ui->editGCLJ->text();
    rec.m_strTestUnit = ui->editJCDW->text();
    rec.m_strBuildUnit = ui->editSGDW->text();
    rec.m_strTester = ui->editJCRY->text();
    rec.m_strHoleName = ui->editPileName->text();
    rec.m_iPipeNum = ui->CBPipeNum->currentText().trimmed().toInt();
    const float len = ui->editPileLen->text().trimmed().toFloat();
    // One field feeds both depths, so they are equal after a save.
    rec.m_fHoleDepth = len;
    rec.m_fPipeDepth = len;
    rec.m_fLiquidLevel = ui->editPileBG->text().trimmed().toFloat();
    const int diameter = ui->editPileD->text().trimmed().toInt();
    rec.m_iHoleDiameter = diameter;
    rec.m_iOffsetAngle = ui->editAngle->text().trimmed().toInt();
    rec.m_fMudSpeed = ui->editWaterV->text().trimmed().toFloat();
    rec.m_iStep = ui->CBMove->currentText().trimmed().toInt();
    rec.m_strJudge = tr("自动判读");
    rec.m_strStandard = ui->cBStandard->currentText();
    rec.m_strLiftMode = ui->CBSampleMode->currentText();

    // Entries in row order, the available rows first. Each row takes its whole entry along (the
    // filter corners, reference height and the like stay with their section).
    const CCtrlInfo before = rec;
    // Example: with rows 0, 2 and 3 available, order becomes 0, 2, 3, 1, 4 and available is 3, so
    // entry 1 receives row 2. The copy taken above is needed because the entries are overwritten
    // one after another: by the time row 1 is due, its old entry at place 1 already holds row 2.
    int order[5], n = 0;
    for (int r = 0; r < 5; ++r)
        if (m_pChShow[r]->isEnabled())
            order[n++] = r;
    // Kept before the second pass, which drives n up to 5.
    const int available = n;
    for (int r = 0; r < 5; ++r)
        if (!m_pChShow[r]->isEnabled())
            order[n++] = r;
    for (int k = 0; k < 5; ++k) {
        const int r = order[k];
        CtrlProInfo e;
        // Finds the old entry with the same name rule as the load. The first match wins, and a row
        // without a match starts from a default entry.
        for (int j = 0; j < 5; ++j)
            if (TestPara::SectionRow(before.ctrlProInfo[j].name, j) == r) {
                e = before.ctrlProInfo[j];
                break;
            }
        // The available rows fill the first places, so comparing k is enough. An unavailable row
        // is stored as not shown.
        e.bUse = k < available;
        e.bShow = k < available && m_pChShow[r]->isChecked();
        // The row's label becomes the name, by which the next load finds the row again wherever
        // the entry now stands.
        e.name = m_pLbShow[r]->text();
        e.diameter = diameter;
        e.delay = m_pEditDelay[r]->text().trimmed().toFloat();
        e.gain = m_pComboGain[r]->currentText().trimmed().toInt();
        rec.ctrlProInfo[k] = e;
        // Moves along with its entry; leaving the zero delays in row order would attach them to
        // other sections after a reordering.
        rec.m_fZeroDelay[k] = m_pEditZeroDelay[r]->text().trimmed().toFloat();
    }
    rec.m_bDigitalFilter = ui->CBFilt->isChecked();
    rec.SetSampleDown(ui->CBZeroDepthSample->isChecked());
    rec.m_bCompass = ui->CBAmendCompass->isChecked();
}

// The check comes before the lock because it may open a message box, and the lock must not be held
// while the operator reads it. On a fault the dialog stays open and the record is untouched.
void CDlgSet::on_BtnSaveAndBack_clicked()
{
    if (CheckPara() == 0)
        return;
    WithAcquisitionLock([this] { StoreToRecord(gCtrlInfo); });
    if (m_initLiftTimer)
        m_initLiftTimer(false);
    accept();
}

void CDlgSet::ShowMessage(const QString &text)
{
    CDlgMsgBox box(text, false);
    DialogRunner::exec(&box);
}

// ---- field editors ----

bool CDlgSet::eventFilter(QObject *obj, QEvent *event)
{
    // For an object of another kind both casts give null, the tests below fail and the event goes
    // to QDialog.
    auto *edit = qobject_cast<QLineEdit *>(obj);
    auto *combo = qobject_cast<QComboBox *>(obj);
    if (edit && event->type() == QEvent::FocusIn) {
        // Only a tap opens an editor: the focus a field gets back with the window (after a dialog
        // of its own has closed) or from a key goes to the dialog, and nothing opens.
        if (static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason)
            OpenEditor(edit);
        else
            setFocus(Qt::OtherFocusReason);
        // Swallowed, so the line edit does not act on the focus itself, for example by showing a
        // cursor.
        return true;
    }
    // The press gives the field the focus (and so its editor); the press itself is swallowed.
    if (edit && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick))
        return true;
    if (combo && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        // Only the first press opens the list; the double-click event is dropped, so a quick
        // second tap does not open another. Returning true also keeps the combo's own popup
        // closed.
        if (event->type() == QEvent::MouseButtonPress)
            OpenEditor(combo);
        return true;
    }
    return QDialog::eventFilter(obj, event);
}

// Returns whether the field is of a kind it handles, not whether a value changed: a disabled field
// and a cancelled editor both give true.
bool CDlgSet::OpenEditor(QObject *field)
{
    if (auto *edit = qobject_cast<QLineEdit *>(field)) {
        if (!edit->isEnabled())
            return true;
        // The field never keeps the focus, so the next press opens the editor again.
        setFocus(Qt::OtherFocusReason);
        if (edit == ui->editGCMC || edit == ui->editJCDW || edit == ui->editSGDW || edit == ui->editJCRY
            || edit == ui->editPileName || edit == ui->editGCLJ)
            EditText(edit);
        else
            EditNumber(edit);
        return true;
    }
    if (auto *combo = qobject_cast<QComboBox *>(field)) {
        if (!combo->isEnabled())
            return true;
        ChooseEntry(combo);
        return true;
    }
    return false;
}

void CDlgSet::EditText(QLineEdit *edit)
{
    keyboard kb(edit->text(), QString());
    if (edit == ui->editGCLJ)
        kb.SetLangueChangeEnabled(false);
    if (DialogRunner::exec(&kb) != QDialog::Accepted)
        return;
    const QString text = kb.GetText();
    if (edit == ui->editGCLJ) {
        // An empty entry counts as no change, so the previous path stays in the field and in the
        // record.
        if (text.isEmpty())
            return;
        // The project path is a folder of the data root: one name, checked before it is kept.
        if (const NameFault f = CheckFileName(text); f != NameFault::None) {
            ShowMessage(FileNameFaultText(f, tr("工程路径")));
            return;
        }
        // Unlike the other texts, the path goes into the live record here, so leaving the form
        // without saving does not undo it.
        WithAcquisitionLock([&text] { gCtrlInfo.m_strProjectPath = text; });
        showText(edit, text);
        return;
    }
    // A hole name is checked as a file name, but clearing it is let through here. The other
    // identification texts are not checked, only shortened.
    if (edit == ui->editPileName && !text.isEmpty()) {
        if (const NameFault f = CheckFileName(text); f != NameFault::None) {
            ShowMessage(FileNameFaultText(f, tr("桩号")));
            return;
        }
    }
    // The limit counts bytes, so a text in multi-byte characters is cut well before 79 characters.
    showText(edit, TestPara::CutToLocalBytes(text, kTextBytes));
}

void CDlgSet::EditNumber(QLineEdit *edit)
{
    const TestPara::Limits limits = TestPara::LimitsOf(gCtrlInfo);
    // Gives the row for either of its two delay fields, or -1 for the single fields. The branches
    // then tell the two apart by comparing with m_pEditDelay[row] after checking that row is not
    // negative.
    const int row = [&] {
        for (int i = 0; i < 5; ++i)
            if (edit == m_pEditDelay[i] || edit == m_pEditZeroDelay[i])
                return i;
        return -1;
    }();
    QString name;
    bool dot = true, sign = false;
    if (edit == ui->editPileLen) {
        name = tr("孔深");
    } else if (edit == ui->editPileBG) {
        name = tr("标高");
    } else if (edit == ui->editPileD) {
        name = tr("孔径");
        // Diameters and delays are entered as whole numbers; the sign key is offered only where a
        // negative value makes sense, for the angle and the two delays.
        dot = false;
    } else if (edit == ui->editAngle) {
        name = tr("偏移角");
        dot = false;
        sign = true;
    } else if (edit == ui->editWaterV) {
        name = tr("泥浆声速(km/s)");
    } else if (row >= 0 && edit == m_pEditDelay[row]) {
        name = tr("延时");
        dot = false;
        sign = true;
    } else if (row >= 0) {
        name = tr("校零延时");
        dot = false;
        sign = true;
    } else {
        return;   // the centre distances have no editor
    }
    CDlgNumKey pad(name, edit->text(), 0.0f, 0.0f);
    pad.SetDotSignEnabled(dot, sign);
    // Cancelling the pad leaves the field as it was. The refusals below do the same: they show a
    // message and return before the text is set.
    if (DialogRunner::exec(&pad) != 1)
        return;
    const float v = pad.m_fValue;
    if (edit == ui->editPileLen || edit == ui->editPileBG) {
        edit->setText(QString::number(double(v), 'f', 3));
    } else if (edit == ui->editPileD) {
        // The text is set before the suggestion is offered, so the new diameter stays even if the
        // operator declines the proposed sampling.
        edit->setText(QString::number(double(v), 'f', 0));
        SuggestSampleParam(int(v), gCtrlInfo.m_bInWater);
    } else if (edit == ui->editAngle) {
        // Both ends are allowed: 360 passes, 361 is refused. The picture is redrawn only after a
        // good angle.
        if (v < -360.0f || v > 360.0f) {
            ShowMessage(tr("输入无效！偏移角超出范围(-360~360)！"));
            return;
        }
        edit->setText(QString::number(double(v), 'f', 0));
        UpdateShowPic();
    } else if (edit == ui->editWaterV) {
        if (v < 0.2f || v > 10.0f) {
            ShowMessage(tr("输入无效！泥浆声速超出范围(0.2~10km/s)！"));
            return;
        }
        edit->setText(QString::number(double(v), 'f', 3));
    } else if (edit == m_pEditDelay[row]) {
        // The permitted delay depends on the limits fetched at the top of this method; an empty
        // fault text means the value is accepted. Indexing with row is valid here because the
        // method has already returned for a field that has none.
        const QString fault = TestPara::NegativeDelayFault(v, limits);
        if (!fault.isEmpty()) {
            ShowMessage(fault);
            return;
        }
        edit->setText(QString::number(double(v), 'f', 1));
    } else {
        // What remains is a zero delay, with its own fixed range of -500 to 500 us, ends included,
        // independent of the record's limits.
        if (v < -500.0f || v > 500.0f) {
            ShowMessage(tr("修改失败,请输入-500~500us的值！"));
            return;
        }
        edit->setText(QString::number(double(v), 'f', 1));
    }
}

// Picks a value from a full list dialog in place of the combo's popup. The result comes back as
// text and is searched in the combo, so both must be translated alike.
void CDlgSet::ChooseEntry(QComboBox *combo)
{
    QString title;
    QStringList items;
    // The lifting modes are translated in another context than the rest, matching how the
    // constructor filled their combo. Using tr() for them could give a text findText does not
    // find.
    const auto texts = [](std::initializer_list<const char *> list, bool mode) {
        QStringList out;
        for (const char *t : list)
            out << (mode ? modeText(t) : tr(t));
        return out;
    };
    bool gain = false;
    for (QComboBox *g : m_pComboGain)
        gain = gain || g == combo;
    if (gain) {
        title = tr("增益");
        for (int g : TestPara::GainSteps())
            items << QString::number(g);
    } else if (combo == ui->CBMove) {
        title = tr("移距");
        items = texts({"10", "50", "100", "150", "200", "250", "500"}, false);
    } else if (combo == ui->CBPipeNum) {
        title = tr("管数");
        items = texts({"2", "3", "4"}, false);
    } else if (combo == ui->cBStandard) {
        title = tr("规范");
        items = texts({"公路", "铁路", "建筑", "广东建筑"}, false);
    } else if (combo == ui->cBAlgo) {
        title = tr("判读算法");
        items = texts({"幅值判读", "方差判读", "自动判读"}, false);
    } else if (combo == ui->CBSampleMode) {
        title = tr("采集提升方式");
        items = texts({"无线自动提升", "手动(4s/m)", "模拟提升"}, true);
    } else {
        // Other lists, such as the filter corners, have no chooser.
        return;
    }
    CDlgSelKey pad(title, QString(), items);
    if (DialogRunner::exec(&pad) != 1)
        return;
    const int i = combo->findText(pad.m_strResult);
    // A result the combo does not hold keeps the current choice instead of blanking it.
    if (i >= 0)
        combo->setCurrentIndex(i);
    if (combo == ui->CBPipeNum)
        UpdateShowPic();
}

// Proposes an interval and length for the new diameter and stays silent if the live record already
// holds them. An accepted proposal is stored at once, before the form is saved.
void CDlgSet::SuggestSampleParam(int diameter, bool wetHole)
{
    const TestPara::Suggestion s = TestPara::SuggestSample(diameter, wetHole);
    if (TestPara::HoldsSuggestion(gCtrlInfo.m_fInterval, gCtrlInfo.m_iWaveLen, s))
        return;
    auto *box = new frmMessageBox;
    box->SetMessage(tr("根据当前设置的孔径建议按如下参数进行采样\n采样间隔: %1us\n采样长度: %2")
                        .arg(double(s.interval), 0, 'f', 0)
                        .arg(s.length),
                    frmMessageBox::Question);
    if (DialogRunner::exec(box) != 1)
        return;
    WithAcquisitionLock([&s] {
        gCtrlInfo.m_fInterval = s.interval;
        gCtrlInfo.m_iWaveLen = s.length;
    });
    // The new interval and length move the delay limits, so they are taken from a fresh copy of
    // the record after the lock is released. Delays the operator can still edit are left alone and
    // judged on saving.
    ClampUnreachableDelays(TestPara::LimitsOf(CopyLiveRecord()));
}

void CDlgSet::UpdateShowPic()
{
    // Works from the fields, not the record, so the picture follows an edit before it is saved. A
    // blank field counts as 0.
    ui->showPic->SetValues(ui->CBPipeNum->currentText().toInt(), ui->editAngle->text().toInt());
}

void CDlgSet::SetButtonIcons()
{
    const bool black = gStyle == 1;
    // The drawn icons' file names are lower case.
    const QString word = black ? QStringLiteral("white") : QStringLiteral("blue");
    ui->BtnSaveAndBack->setIcon(QIcon(QStringLiteral(":/btn-icon/ui-images/btn/BtnSave-") + word + QStringLiteral(".png")));
    if (black)
        ui->showPic->SetColors(QColor(40, 46, 64), QColor(40, 46, 64));
    else
        ui->showPic->SetColors(QColor(236, 238, 242), QColor(255, 255, 255));
}

void CDlgSet::UpdateTime()
{
    ui->btnTimeSet->setText(QDateTime::currentDateTime().toString(QStringLiteral("yyyy/MM/dd\nhh:mm:ss")));
}

void CDlgSet::ChangeBiaoDing()
{
    ui->btnBiaoDing->setText(gCtrlInfo.m_bMetering ? tr("关闭计量") : tr("启动计量"));
}

// ---- switches that take effect at once ----

void CDlgSet::on_isBiaoDing_clicked(bool checked)
{
    WithAcquisitionLock([checked] { gCtrlInfo.m_bMetering = checked; });
    ChangeBiaoDing();
}

void CDlgSet::on_btnBiaoDing_clicked()
{
    bool on = false;
    // Reading and flipping happen under one lock, so no other holder can change the flag in
    // between. The new state is carried out in a local so that the message opens after the lock is
    // released.
    WithAcquisitionLock([&on] { on = gCtrlInfo.m_bMetering = !gCtrlInfo.m_bMetering; });
    ChangeBiaoDing();
    ShowMessage(on ? tr("已成功启动计量功能！") : tr("已成功关闭计量功能！"));
}

void CDlgSet::on_CBBandFilter_clicked()
{
    const bool on = ui->CBBandFilter->isChecked();
    // The corners change as a pair: 60 and 100 when on, 0.5 and 500 when off. LoadFromRecord
    // recognises the on state by exactly these values, so a change here needs the same change
    // there.
    WithAcquisitionLock([on] {
        gCtrlInfo.m_fHighPass = on ? 60.0f : 0.5f;
        gCtrlInfo.m_fLowPass = on ? 100.0f : 500.0f;
    });
}

void CDlgSet::on_cUploadInSample_clicked()
{
    const bool on = ui->cUploadInSample->isChecked();
    WithAcquisitionLock([on] { gCtrlInfo.isUploadSampleFileMsg = on; });
    ui->btnUploadSet->setEnabled(on);
}

void CDlgSet::on_bDoubleWind_clicked(bool checked)
{
    CAppModel::Instance()->m_ctrlParam.bDoubleWind = checked;
    // Written out immediately, as the save button covers only the control record.
    ReportSettingsSave(CAppModel::Instance()->SaveINIFile());
}

// ---- buttons that open other dialogs ----

void CDlgSet::on_btnQuickSet_clicked()
{
    CDlgQuickSet dlg(nullptr);
    if (DialogRunner::exec(&dlg) == QDialog::Accepted)
        ApplyQuickSet(dlg.m_iQuickSetCode);
}

// Changes fields only; the save button makes the values permanent. Code 0, from the dialog's
// confirm button, matches nothing and leaves the rows alone.
void CDlgSet::ApplyQuickSet(int code)
{
    if (code >= 1 && code <= 5) {
        // Codes count from 1 and rows from 0, so code 2 copies row 1 to the other four. Gain and
        // delay are copied, the zero delay is not.
        const int src = code - 1;
        for (int r = 0; r < 5; ++r) {
            if (r == src)
                continue;
            m_pComboGain[r]->setCurrentIndex(m_pComboGain[src]->currentIndex());
            m_pEditDelay[r]->setText(m_pEditDelay[src]->text());
        }
        return;
    }
    // The gain is kept as text because the list is searched by text. It has to be one of
    // TestPara::GainSteps(), or the rows would show no gain.
    const char *gain = code == 7 ? "20" : code == 8 ? "200" : code == 9 ? "800" : nullptr;
    if (!gain)
        return;
    // Applies to all five rows, including those not ticked, and clears both delays. Code 8, for
    // example, gives each row gain 200 with delay 0 and zero delay 0.
    for (int r = 0; r < 5; ++r) {
        selectText(m_pComboGain[r], QString::fromLatin1(gain));
        m_pEditDelay[r]->setText(QStringLiteral("0"));
        m_pEditZeroDelay[r]->setText(QStringLiteral("0"));
    }
}

void CDlgSet::on_btnUploadSet_clicked()
{
    // Tests the live record, not the fields, so a project or hole name just typed counts only once
    // the form has been saved.
    if (gCtrlInfo.m_strProject.isEmpty()) {
        ShowMessage(tr("请输入工程名称！"));
        return;
    }
    if (gCtrlInfo.m_strHoleName.isEmpty()) {
        ShowMessage(tr("请输入孔号！"));
        return;
    }
    if (s_openUploadSettings)
        s_openUploadSettings(nullptr);
}

void CDlgSet::on_BtnApparatusPara_clicked()
{
    if (s_openApparatusPara)
        s_openApparatusPara(this);
}

void CDlgSet::on_BtnWheelPara_clicked()
{
    CDlgWheelpara dlg(this);
    DialogRunner::exec(&dlg);
}

void CDlgSet::on_btnTimeSet_clicked()
{
    TimeDateDlg dlg(this);
    if (DialogRunner::exec(&dlg) != QDialog::Accepted)
        return;
    // The system clock is set through the platform's command layer (logged on a desktop).
    const QString when = dlg.GetDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // The first command sets the system time, the second copies it to the hardware clock so that
    // it outlasts a restart. The copy is skipped if setting failed, as it would only store the old
    // time.
    if (Platform::run(QStringLiteral("date"), {QStringLiteral("-s"), when}) == 0)
        Platform::run(QStringLiteral("hwclock"), {QStringLiteral("-w")});
}

// ---- language and program update ----

void CDlgSet::on_Language_Btn_clicked()
{
    QDir marker(LanguageMarkerPath());
    bool ok;
    if (ui->Language_Btn->text() == QLatin1String("English")) {
        ui->Language_Btn->setText(QStringLiteral("中文"));
        // Installed only while the marker folder is made, and taken out again before this local
        // object goes out of scope.
        QTranslator translator;
        if (translator.load(QStringLiteral(":/Language/English.qm")))
            QCoreApplication::installTranslator(&translator);
        // A marker that already exists counts as success, as does one already gone in the other
        // branch, so only a real failure to create or remove it is reported.
        ok = marker.exists() || QDir().mkpath(marker.path());
        QCoreApplication::removeTranslator(&translator);
    } else {
        ui->Language_Btn->setText(QStringLiteral("English"));
        ok = !marker.exists() || marker.removeRecursively();
    }
    if (!ok) {
        qCWarning(lcSettings) << "language marker not changed:" << marker.path();
        ReportSettingsSave(false);
    }
}

// Sends a program file to the sampling unit after two confirmations, one before the file is chosen
// and one showing which file it is. Each refusal, cancelled dialog or failed check returns before
// anything is sent.
void CDlgSet::on_BtnUpdateSampleBox_clicked()
{
    const auto box = [](const QString &text, int type) {
        auto *b = new frmMessageBox;
        b->SetMessage(text, type);
        return DialogRunner::exec(b);
    };
    // An empty version is taken to mean that the unit did not answer, so the update stops before a
    // file is asked for.
    const QString version = GetSampleBoxVersion(false).trimmed();
    if (version.isEmpty()) {
        box(tr("未获取到数据盒采集模块程序版本信息，暂不能更新，请检测连接状态"), frmMessageBox::Error);
        return;
    }
    if (box(tr("当前数据盒采集模块程序版本") + QStringLiteral(":V") + version + QLatin1Char('\n')
                + tr("请慎重操作，确定要更新程序？"),
            frmMessageBox::Question)
        != 1)
        return;
    QFileDialog chooser(this, tr("采集模块程序(ZEP_SUB)"), QString(), tr("*.*"));
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    chooser.setFileMode(QFileDialog::ExistingFile);
    if (DialogRunner::exec(&chooser) != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return;
    const QString path = chooser.selectedFiles().constFirst();
    qCInfo(lcSettings) << "strFile:" << path;
    if (path.isEmpty())
        return;
    // Only a plain file of a sensible size goes to the unit, and the operator sees which one.
    const TestPara::ProgramFile file = TestPara::CheckProgramFile(path);
    // The reason for a rejection comes ready to show from the check, and the operator has to start
    // again from the button.
    if (!file.ok) {
        box(file.fault, frmMessageBox::Error);
        return;
    }
    // Name, size and SHA-256 let the operator compare the file with the one intended. An answer
    // other than 1 cancels.
    if (box(tr("确定更新选择的程序") + QStringLiteral("\n%1\n%2 ").arg(file.name).arg(file.size) + tr("字节")
                + QStringLiteral("\nSHA-256: ") + QString::fromLatin1(file.sha256),
            frmMessageBox::Question)
        != 1)
        return;
    ui->BtnUpdateSampleBox->setText(tr("更新中..."));
    const int result = SendSampleBoxProgram(path);
    // The label is put back before the result is judged, so it returns to normal after a failure
    // as well. Only a result of 1 counts as success.
    ui->BtnUpdateSampleBox->setText(tr("更新数据盒"));
    if (result == 1)
        box(tr("更新成功,建议重新启动仪器"), frmMessageBox::Notice);
    else
        box(tr("更新失败,请重试！"), frmMessageBox::Error);
}
