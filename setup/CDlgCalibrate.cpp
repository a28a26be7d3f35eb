/*
 * Works out the sound speed in the mud from the hole diameter and four wave times, and stores it
 * in the live record on OK. A new diameter or another channel runs Calibrate, which collects the
 * inputs, has SpeedOf compute and SpeedInRange judge, and then either takes the speed into
 * m_fSpeed and redraws the spans, or shows the refusal and sets m_bOutOfRange. OK looks at that
 * flag first and saves only a changed speed. OK ends the dialog with 1, Retry and the close button
 * with 0.
 */
#include "setup/CDlgCalibrate.h"

#include "core/CtrlInfo.h"
#include "core/LiveSettings.h"
#include "ui_common/OverlaySkeleton.h"
#include "ui_common/CDlgMsgBox.h"
#include "ui_common/CDlgNumKey.h"
#include "ui_common/DialogFrame.h"
#include "ui_common/DialogRunner.h"
#include "ui_common/SettingsSave.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

CDlgCalibrate::CDlgCalibrate(QWidget *parent) : QDialog(parent, Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("CDlgCalibrate"));
    setModal(true);
    QWidget *client = OverlaySkeleton::Build(this, tr("标定"), 760, true);
    auto *params = new QGroupBox(tr("标定参数"), client);
    params->setObjectName(QStringLiteral("groupBox"));
    auto *grid = new QGridLayout(params);
    grid->setContentsMargins(9, 32, 9, 9);   // below the group's title
    auto label = [](const QString &text, const char *name, QWidget *parent) {
        auto *l = new QLabel(text, parent);
        l->setObjectName(QString::fromLatin1(name));
        l->setMinimumWidth(120);
        return l;
    };
    auto field = [](const char *name, QWidget *parent) {
        auto *e = new QLineEdit(parent);
        e->setObjectName(QString::fromLatin1(name));
        e->setMinimumHeight(40);
        // Without focus a field gets no typed keys; the diameter is changed through the keypad
        // that eventFilter opens.
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    lineEdit_Diameter = field("lineEdit_Diameter", params);
    grid->addWidget(label(tr("孔径(mm):"), "label", params), 0, 0);
    grid->addWidget(lineEdit_Diameter, 0, 1);
    // X, X', Y, Y' is also the index order of m_iTime, so a swapped entry would put a caption on
    // the wrong span.
    const QString spans[4] = {tr("面X跨距(mm):"), tr("面X'跨距(mm):"), tr("面Y跨距(mm):"), tr("面Y'跨距(mm):")};
    static const char *const spanLabels[4] = {"label_T_1", "label_T_2", "label_T_3", "label_T_4"};
    static const char *const spanFields[4] = {"lineEdit_T_1", "lineEdit_T_2", "lineEdit_T_3", "lineEdit_T_4"};
    for (int i = 0; i < 4; ++i) {
        lineEdit_T[i] = field(spanFields[i], params);
        // Output only: ShowValues computes the spans from the times and the current speed.
        lineEdit_T[i]->setEnabled(false);
        // Two spans to a row, each a label and a field: i = 3 gives row 2 with the label in column
        // 2 and the field in column 3.
        grid->addWidget(label(spans[i], spanLabels[i], params), 1 + i / 2, (i % 2) * 2);
        grid->addWidget(lineEdit_T[i], 1 + i / 2, (i % 2) * 2 + 1);
    }
    // The position is the channel number that the record and SpeedOf use: 0 for both axes, 1 for
    // X-X' alone, 2 for Y-Y' alone. The object names count from 1 instead.
    const QString choices[3] = {QStringLiteral("X-X' Y-Y'"), QStringLiteral("X-X'"), QStringLiteral("Y-Y'")};
    auto *radios = new QHBoxLayout;
    for (int c = 0; c < 3; ++c) {
        radioButton[c] = new QRadioButton(choices[c], params);
        radioButton[c]->setObjectName(QStringLiteral("radioButton_%1").arg(c + 1));
        radioButton[c]->setMinimumHeight(40);
        radios->addWidget(radioButton[c]);
        // clicked() and not toggled(): setChecked() in SetChannelRadio emits toggled() as well,
        // which would start OnChannel again from inside itself.
        connect(radioButton[c], &QRadioButton::clicked, this, [this, c] { OnChannel(c); });
    }
    grid->addLayout(radios, 3, 0, 1, 4);
    auto *separator = new QWidget(client);
    separator->setObjectName(QStringLiteral("widget_seperater"));
    separator->setFixedHeight(1);
    separator->setAttribute(Qt::WA_StyledBackground);
    separator->setStyleSheet(QStringLiteral("background-color: #999999;"));
    auto *resultBox = new QGroupBox(tr("标定结果"), client);
    resultBox->setObjectName(QStringLiteral("groupBox_2"));
    lineEdit_V = field("lineEdit_V", resultBox);
    lineEdit_V->setEnabled(false);
    lineEdit_V->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
    auto *result = new QHBoxLayout(resultBox);
    result->setContentsMargins(9, 32, 9, 9);
    result->addWidget(label(tr("泥浆声速(km/s):"), "label_2", resultBox));
    result->addWidget(lineEdit_V, 1);
    auto button = [client](const QString &text, const char *name) {
        auto *b = new QPushButton(text, client);
        b->setObjectName(QString::fromLatin1(name));
        b->setMinimumHeight(60);
        return b;
    };
    BtnCalibrate = button(tr("更新标定结果"), "BtnCalibrate");
    BtnCancle = button(tr("取消"), "BtnCancle");
    BtnRetry = button(tr("重新标定"), "BtnRetry");
    BtnOK = button(tr("确定"), "BtnOK");
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BtnCancle);
    buttons->addWidget(BtnRetry);
    buttons->addWidget(BtnOK);
    auto *layout = new QVBoxLayout(client);
    layout->addWidget(params);
    layout->addWidget(separator);
    layout->addWidget(resultBox);
    layout->addWidget(BtnCalibrate);
    layout->addLayout(buttons);
    QMetaObject::connectSlotsByName(this);
    // The form's own look, before the theme's common sheet is added: Retry is the blue primary
    // button and OK the light grey secondary one in both themes (the dialog's name outweighs the
    // common sheet's rules for these names).
    setStyleSheet(QStringLiteral(
        "QDialog#CDlgCalibrate QPushButton#BtnRetry { border: none; padding: 5px; min-height: 50px; color: #FFFFFF;"
        " background-color: #47A3F8; border-radius: 4px; font: bold 20px; }"
        "QDialog#CDlgCalibrate QPushButton#BtnOK { border: none; padding: 5px; min-height: 50px; color: #327CFF;"
        " background-color: #ECEEF2; border-radius: 4px; font: bold 20px; }"));
    DialogFrame::applyOverlay(this);
    // Hidden widgets take no room in the layout. Their slots stay connected, and calibration is
    // started by the diameter and the channel.
    BtnCalibrate->hide();
    BtnCancle->hide();

    lineEdit_Diameter->installEventFilter(this);
    for (QLineEdit *e : lineEdit_T)
        e->installEventFilter(this);
    LoadFromRecord(gCtrlInfo);
}

// Makes the record's speed the current one, the value StoreToRecord later compares with.
// ShowValues sets the radio buttons from gCtrlInfo, so the loop that sets them from the given
// record has to follow it.
void CDlgCalibrate::LoadFromRecord(const CCtrlInfo &record)
{
    m_fSpeed = record.m_fMudSpeed;
    m_iDiameter = record.m_iHoleDiameter;
    ShowValues();
    for (int c = 0; c < 3; ++c)
        radioButton[c]->setChecked(record.m_iCalibChannel == c);
}

// The result says whether the speed changed and so whether OK has to save; the channel is written
// either way. Exact float comparison works here because m_fSpeed is a plain copy of the record's
// value until Calibrate accepts another.
bool CDlgCalibrate::StoreToRecord(CCtrlInfo &record) const
{
    for (int c = 0; c < 3; ++c) {
        if (radioButton[c]->isChecked())
            record.m_iCalibChannel = c;
    }
    if (m_fSpeed == record.m_fMudSpeed)
        return false;
    record.m_fMudSpeed = m_fSpeed;
    return true;
}

CDlgCalibrate::~CDlgCalibrate() = default;

// In a circle two chords crossing at right angles give the diameter twice: the root of one chord
// squared plus the difference of the other's two parts squared. So f and h are the same length in
// time, even off centre. With times 200, 600, 300, 400 both are about 806.2, and a diameter of 600
// gives 2400 / 1612.5, about 1.49.
float CDlgCalibrate::SpeedOf(int diameterMm, const int times[4], int channel)
{
    const qint32 a = times[2] + times[3], b = times[1] - times[0];
    const qint32 c = times[0] + times[1], e = times[3] - times[2];
    // Squared as double, since the product of two large 32-bit sums could overflow an integer.
    const float f = float(std::sqrt(double(a) * a + double(b) * b));
    const float h = float(std::sqrt(double(c) * c + double(e) * e));
    const float s = f + h;
    const float both = s > 0.0f ? float(4.0 * diameterMm / double(s)) : 0.3f;
    // One chord alone is taken as the full diameter, which holds only when the probe hangs on the
    // centre line: the same times give 1200 / 800 = 1.5 here and 1200 / 700, about 1.71, for
    // channel 2. A zero sum gives infinity or NaN, and SpeedInRange refuses both.
    if (channel == 1)
        return float(2.0 * diameterMm / double(c));
    if (channel == 2)
        return float(2.0 * diameterMm / double(a));
    return both;
}

QString CDlgCalibrate::SpeedText(float v) { return QString::number(double(v), 'g', 6); }

bool CDlgCalibrate::SpeedInRange(float v)
{
    // The operator judges the number in the field: the range holds for it, so that a value shown
    // as valid is stored, and one shown as out of range is not (the stand-in 0.3 of unmarked
    // waves reads "0.3", no speed).
    bool ok = false;
    // 0.3f widened to double is slightly above 0.3 and would pass the test directly; its text 0.3
    // does not.
    const double shown = SpeedText(v).toDouble(&ok);
    return ok && shown > 0.3 && shown <= 10.0;
}

// Redraws everything from m_fSpeed, so a newly accepted speed has to be assigned before the call.
// It also clears the out-of-range mark, since the field then shows the current speed again.
void CDlgCalibrate::ShowValues()
{
    lineEdit_Diameter->setText(QString::number(m_iDiameter));
    for (int i = 0; i < 4; ++i)
        lineEdit_T[i]->setText(QString::number(double(CCtrlInfo::TimeToDistance(m_fSpeed, float(m_iTime[i]))), 'g', 6));
    lineEdit_V->setText(SpeedText(m_fSpeed));
    m_bOutOfRange = false;
    SetChannelRadio();
}

void CDlgCalibrate::SetChannelRadio()
{
    for (int c = 0; c < 3; ++c)
        radioButton[c]->setChecked(gCtrlInfo.m_iCalibChannel == c);
}

void CDlgCalibrate::ReadFields()
{
    bool ok = false;
    const int d = lineEdit_Diameter->text().toInt(&ok);
    // Text that is no whole number counts as diameter 0, from which no channel yields a speed in
    // range.
    m_iDiameter = ok ? d : 0;
    for (int c = 0; c < 3; ++c) {
        if (radioButton[c]->isChecked())
            gCtrlInfo.m_iCalibChannel = c;
    }
}

void CDlgCalibrate::Calibrate()
{
    ReadFields();
    const float v = SpeedOf(m_iDiameter, m_iTime, gCtrlInfo.m_iCalibChannel);
    if (SpeedInRange(v)) {
        m_fSpeed = v;
        ShowValues();
    } else {
        // The refusal goes into the field only. m_fSpeed and the spans keep their former values,
        // and the flag stops OK from storing.
        lineEdit_V->setText(SpeedText(v) + tr(" 不在 0.3-10km/s 范围内,请重新标定"));
        m_bOutOfRange = true;
    }
}

bool CDlgCalibrate::eventFilter(QObject *obj, QEvent *event)
{
    if (obj == lineEdit_Diameter && event->type() == QEvent::MouseButtonPress
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && lineEdit_Diameter->isEnabled()) {
        CDlgNumKey pad(tr("孔径"), lineEdit_Diameter->text(), 0.0f, 0.0f);
        pad.SetDotSignEnabled(false, false);
        if (DialogRunner::exec(&pad) == 1) {
            // Written without decimals because ReadFields uses toInt(), which would refuse 750.0
            // and turn the diameter into 0.
            lineEdit_Diameter->setText(QStringLiteral("%1").arg(double(pad.m_fValue), 0, 'f', 0));
            Calibrate();
        }
        return true;
    }
    return QDialog::eventFilter(obj, event);
}

// The record comes first: SetChannelRadio reads the channel from gCtrlInfo and would otherwise
// switch the buttons back to the old one, which Calibrate would then use.
void CDlgCalibrate::OnChannel(int channel)
{
    EditLiveRecord([channel](CCtrlInfo &r) { r.m_iCalibChannel = channel; });
    SetChannelRadio();
    Calibrate();
}

void CDlgCalibrate::on_DlgTitleBarCloseBtn_clicked() { reject(); }

void CDlgCalibrate::on_BtnRetry_clicked() { reject(); }

// Accepts without storing: the main window leaves calibration mode, the stored speed stays.
void CDlgCalibrate::on_BtnCancle_clicked() { done(1); }

void CDlgCalibrate::on_BtnCalibrate_clicked() { Calibrate(); }

void CDlgCalibrate::on_BtnOK_clicked()
{
    // The field shows a result out of range: the speed kept from before it was never seen, so
    // nothing is stored; the operator is told, and leaves calibration mode as with any OK.
    if (m_bOutOfRange) {
        CDlgMsgBox box(tr("标定结果不在 0.3-10km/s 范围内，泥浆声速未保存"), false);
        DialogRunner::exec(&box);
        done(1);
        return;
    }
    // The sound speed is a live word: stored, and copied into the backup, under the lock.
    bool changed = false;
    CCtrlInfo stored;
    // The copy in stored is taken inside the edit, so the file can be written afterwards without
    // holding the lock and without later changes to the live record getting into it.
    EditLiveRecord([&](CCtrlInfo &r) {
        changed = StoreToRecord(r);
        if (changed) {
            gCtrlInfoBak = r;
            stored = r;
        }
    });
    if (changed)
        ReportSettingsSave(stored.SaveParaFile());
    done(1);
}
