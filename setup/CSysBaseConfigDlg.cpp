/*
 * A full-screen settings dialog that applies each change as it is made: brightness, screensaver
 * level and style go straight into globals, and the date and time into the clock. Most handlers
 * change one value and then call ShowValues, which copies the globals and the clock back into the
 * widgets. That copy moves the sliders, whose signals run handlers again, so the flow depends on a
 * slider staying silent when its value does not change. OK and close differ only in the result
 * code: nothing is undone, and done() saves either way.
 */
#include "setup/CSysBaseConfigDlg.h"

#include "core/CommomUtils.h"
#include "setup/ThemeSheet.h"
#include "core/Globals.h"
#include "ui_common/CDlgNumKey.h"
#include "ui_common/DialogFrame.h"
#include "ui_common/DialogRunner.h"
#include "ui_common/SettingsSave.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

// Replacements for reading and setting the clock. While they are empty the real system clock is
// used; with both set, the date and time fields can be exercised without touching it.
std::function<QDateTime()> CSysBaseConfigDlg::s_clock;
std::function<void(const QDateTime &)> CSysBaseConfigDlg::s_setClock;

namespace {
QDateTime Now() { return CSysBaseConfigDlg::s_clock ? CSysBaseConfigDlg::s_clock() : QDateTime::currentDateTime(); }

// No result is handed back, so EditPart reads the clock again afterwards to show what it really
// holds.
void SetClock(const QDateTime &t)
{
    if (CSysBaseConfigDlg::s_setClock)
        CSysBaseConfigDlg::s_setClock(t);
    else
        QVOKCommomUtils::SetSystemDateTime(t);
}

// Names the widget and returns it with its own type, so creation and naming fit in one expression.
// The names carry weight: connectSlotsByName and the findChild calls in SetEnglishTexts look
// widgets up by them.
template <typename W>
W *Named(W *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QSlider *Slider(QWidget *parent, const char *name, int maximum)
{
    auto *s = Named(new QSlider(Qt::Horizontal, parent), name);
    s->setRange(1, maximum);
    s->setPageStep(1);
    s->setTickInterval(1);
    s->setValue(1);
    return s;
}
} // namespace

CSysBaseConfigDlg::CSysBaseConfigDlg(QWidget *parent) : QDialog(parent, Qt::FramelessWindowHint)
{
    // BuildForm must come first, as everything after it uses the widgets. It also connects the
    // slots, so ShowValues already triggers the slider handlers during construction.
    BuildForm();
    setAttribute(Qt::WA_TranslucentBackground);
    setGeometry(QVOKCommomUtils::GetScreenRect());
    ThemeSheet::Append(this);
    LightSlider->setRange(1, 10);
    ShowValues();
    SetEnglishTexts();
}

CSysBaseConfigDlg::~CSysBaseConfigDlg() = default;

void CSysBaseConfigDlg::BuildForm()
{
    setObjectName(QStringLiteral("CSysBaseConfigDlg"));
    setWindowTitle(QStringLiteral("Dialog"));
    setModal(true);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto *background = Named(new QWidget(this), "DlgBackground");
    background->setAttribute(Qt::WA_StyledBackground);
    root->addWidget(background);
    auto *centre = new QVBoxLayout(background);
    auto *box = Named(new QWidget(background), "DlgWidget");
    box->setAttribute(Qt::WA_StyledBackground);
    // The stretches 1:4:1 give the box about two thirds of the width, and this limit stops it
    // growing on wide screens.
    box->setMaximumWidth(720);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(box, 4);
    row->addStretch(1);
    centre->addStretch(1);
    centre->addLayout(row);
    centre->addStretch(1);
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    boxLayout->setSpacing(0);
    auto *bar = Named(new QWidget(box), "DlgTitleBar");
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setFixedHeight(54);
    auto *barLayout = new QHBoxLayout(bar);
    // The left margin equals the width of the close button, so the title is centred on the whole
    // bar and not on the space left of the button.
    barLayout->setContentsMargins(54, 0, 0, 0);
    auto *title = Named(new QLabel(tr("基本设置"), bar), "DlgTitleBarTitle");
    title->setAlignment(Qt::AlignCenter);
    barLayout->addWidget(title, 1);
    DlgTitleBarCloseBtn = Named(new QPushButton(bar), "DlgTitleBarCloseBtn");
    DlgTitleBarCloseBtn->setFixedSize(54, 54);
    DlgTitleBarCloseBtn->setFocusPolicy(Qt::NoFocus);
    barLayout->addWidget(DlgTitleBarCloseBtn);
    boxLayout->addWidget(bar);
    auto *client = Named(new QWidget(box), "DlgClientWidget");
    client->setAttribute(Qt::WA_StyledBackground);
    boxLayout->addWidget(client);

    auto *grid = new QGridLayout(client);
    grid->setContentsMargins(24, 16, 24, 16);
    grid->setVerticalSpacing(14);
    auto button = [client](const char *name, const QString &text) {
        auto *b = Named(new QPushButton(text, client), name);
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumHeight(44);
        return b;
    };
    auto label = [client](const char *name, const QString &text) { return Named(new QLabel(text, client), name); };

    grid->addWidget(label("label_Light", tr("屏幕亮度")), 0, 0);
    BtnLightDel = button("BtnLightDel", tr("-"));
    LightSlider = Slider(client, "LightSlider", 10);
    BtnLightAdd = button("BtnLightAdd", tr("+"));
    auto *light = new QHBoxLayout;
    light->addWidget(BtnLightDel);
    light->addWidget(LightSlider, 1);
    light->addWidget(BtnLightAdd);
    grid->addLayout(light, 0, 1);

    grid->addWidget(label("label_Screensaver", tr("屏保时长")), 1, 0);
    BtnScreensaverDel = button("BtnScreensaverDel", tr("-"));
    ScreensaverSlider = Slider(client, "ScreensaverSlider", 4);
    BtnScreensaverAdd = button("BtnScreensaverAdd", tr("+"));
    ScreensaverValue = label("ScreensaverValue", tr("30"));
    ScreensaverValue->setMinimumWidth(70);
    auto *saver = new QHBoxLayout;
    saver->addWidget(BtnScreensaverDel);
    saver->addWidget(ScreensaverSlider, 1);
    saver->addWidget(BtnScreensaverAdd);
    saver->addWidget(ScreensaverValue);
    grid->addLayout(saver, 1, 1);

    grid->addWidget(label("label_Date", tr("日期设置")), 2, 0);
    BtnYear = button("BtnYear", tr("2021"));
    BtnMonth = button("BtnMonth", tr("01"));
    BtnDay = button("BtnDay", tr("26"));
    auto *date = new QHBoxLayout;
    date->addWidget(BtnYear, 1);
    date->addWidget(label("label_Year", tr("年")));
    date->addWidget(BtnMonth, 1);
    date->addWidget(label("label_Month", tr("月")));
    date->addWidget(BtnDay, 1);
    date->addWidget(label("label_Day", tr("日")));
    grid->addLayout(date, 2, 1);

    grid->addWidget(label("label_Time", tr("时间设置")), 3, 0);
    BtnHour = button("BtnHour", tr("12"));
    BtnMinute = button("BtnMinute", tr("00"));
    auto *time = new QHBoxLayout;
    time->addWidget(label("label_hour_clock", tr("24小时制")));
    time->addWidget(BtnHour, 1);
    time->addWidget(label("label_6", tr("：")));
    time->addWidget(BtnMinute, 1);
    grid->addLayout(time, 3, 1);

    grid->addWidget(label("label_Style", tr("界面风格")), 4, 0);
    BtnStyleWhite = Named(new QRadioButton(client), "BtnStyleWhite");
    BtnStyleBlack = Named(new QRadioButton(client), "BtnStyleBlack");
    auto *style = new QHBoxLayout;
    style->addWidget(BtnStyleWhite);
    style->addWidget(label("label_light", tr("浅色模式")));
    style->addStretch(1);
    style->addWidget(BtnStyleBlack);
    style->addWidget(label("label_dark", tr("深色模式")));
    style->addStretch(1);
    grid->addLayout(style, 4, 1);

    BtnOK = button("BtnOK", tr("保存并返回"));
    BtnOK->setMinimumHeight(56);
    grid->addWidget(BtnOK, 5, 0, 1, 2);
    grid->setColumnStretch(1, 1);

    // This runs last because it links only children that already exist and have names. It also
    // comes after Slider() moved both sliders to 1, so those moves never reach the handlers that
    // write the globals.
    QMetaObject::connectSlotsByName(this);
}

int CSysBaseConfigDlg::DaysInMonth(int year, int month)
{
    if (month == 2) {
        // The Gregorian rule: 2024 and 2000 are leap years, 2100 is not, since it divides by 100
        // but not by 400.
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        return leap ? 29 : 28;
    }
    if (month == 4 || month == 6 || month == 9 || month == 11)
        return 30;
    // Every month not matched above lands here, so a month outside 1..12 would also give 31;
    // callers pass months taken from a date or limited to that range.
    return 31;
}

void CSysBaseConfigDlg::PartRange(const QDateTime &now, int part, int &minimum, int &maximum)
{
    // Rows follow the part numbers 0 to 4: year, month, day, hour, minute. The part is used as an
    // index without a check, so it must stay in that range.
    static const int ranges[5][2] = {{2000, 2037}, {1, 12}, {1, 31}, {0, 23}, {0, 59}};
    minimum = ranges[part][0];
    // For the day, the table's 31 is replaced by the real length of the current month: in February
    // 2023 the keypad gets 1..28.
    maximum = part == 2 ? DaysInMonth(now.date().year(), now.date().month()) : ranges[part][1];
}

QDateTime CSysBaseConfigDlg::WithPart(const QDateTime &now, int part, int value)
{
    const QDate d = now.date();
    const QTime t = now.time();
    switch (part) {
    case 0:
        // The day is cut to what the new month holds, as QDate would otherwise be invalid: 29
        // February 2024 moved to 2023 becomes 28 February.
        return QDateTime(QDate(value, d.month(), qMin(d.day(), DaysInMonth(value, d.month()))), t);
    case 1:
        // The same limit for a new month: 31 January changed to April becomes 30 April.
        return QDateTime(QDate(d.year(), value, qMin(d.day(), DaysInMonth(d.year(), value))), t);
    case 2:
        return QDateTime(QDate(d.year(), d.month(), value), t);
    case 3:
        // Setting the hour or minute restarts the seconds: 14:35:42 with hour 9 becomes 09:35:00.
        // The date cases above keep the time as it is.
        return QDateTime(d, QTime(value, t.minute(), 0, 0));
    default:
        return QDateTime(d, QTime(t.hour(), value, 0, 0));
    }
}

void CSysBaseConfigDlg::ShowValues()
{
    BtnStyleWhite->setChecked(gStyle == 0);
    BtnStyleBlack->setChecked(gStyle == 1);
    if (gStyle != 0 && gStyle != 1) {
        // Neither look chosen: the exclusive group would keep one checked.
        BtnStyleWhite->setAutoExclusive(false);
        BtnStyleBlack->setAutoExclusive(false);
        BtnStyleWhite->setChecked(false);
        BtnStyleBlack->setChecked(false);
        BtnStyleWhite->setAutoExclusive(true);
        BtnStyleBlack->setAutoExclusive(true);
    }
    // A changed slider value calls its handler before this line returns, which writes the global
    // and emits sScreenLightChanged. The plus and minus buttons rely on this: they change the
    // global, and the signal follows from here. A press at the limit changes nothing and emits
    // nothing.
    LightSlider->setValue(gScreenLight);
    // The handler of this slider calls ShowValues again from inside this call. The nested pass
    // finds the slider already at the level, so no further signal comes and the recursion ends
    // after one round. A stored level of 9 is limited to 4 by the slider, and the handler writes
    // that 4 back.
    ScreensaverSlider->setValue(gScreensaverLevel);
    ScreensaverValue->setText(QVOKCommomUtils::GetScreensaverText());
    // One reading serves all five buttons, so they cannot disagree when a minute or a day ends
    // between two of them.
    const QDateTime now = Now();
    BtnYear->setText(now.toString(QStringLiteral("yyyy")));
    BtnMonth->setText(now.toString(QStringLiteral("MM")));
    BtnDay->setText(now.toString(QStringLiteral("dd")));
    BtnHour->setText(now.toString(QStringLiteral("hh")));
    BtnMinute->setText(now.toString(QStringLiteral("mm")));
}

void CSysBaseConfigDlg::SetEnglishTexts()
{
    // BuildForm has already set the default texts, so any language other than 1 keeps them.
    if (gLanguage != 1)
        return;
    const struct
    {
        const char *name;
        const char *text;
    } texts[] = {{"DlgTitleBarTitle", "Basic Settings"}, {"label_Light", "Brightness"},
                 {"label_Screensaver", "Screensaver"}, {"label_Date", "Date"},
                 {"label_Time", "Time"}, {"label_Style", "UI style"},
                 {"label_Year", "Y"}, {"label_Month", "M"},
                 {"label_Day", "D"}, {"label_hour_clock", "24-hour Clock"},
                 {"label_light", "Light color"}, {"label_dark", "Dark color"}};
    // Each name must belong to a QLabel made in BuildForm, because the result is used without a
    // test; rename both places together. Case counts: label_Light is the brightness caption,
    // label_light the text beside a style button.
    for (const auto &t : texts)
        findChild<QLabel *>(QString::fromLatin1(t.name))->setText(QString::fromLatin1(t.text));
    BtnOK->setText(QStringLiteral("OK"));
}

void CSysBaseConfigDlg::on_LightSlider_valueChanged(int value)
{
    // The bounds repeat the slider's range, so the global stays in 1..10 even if the range is
    // altered in one place.
    gScreenLight = qBound(1, value, 10);
    emit sScreenLightChanged();
}

void CSysBaseConfigDlg::on_BtnLightDel_clicked()
{
    gScreenLight = qMax(1, gScreenLight - 1);
    ShowValues();
}

void CSysBaseConfigDlg::on_BtnLightAdd_clicked()
{
    gScreenLight = qMin(10, gScreenLight + 1);
    ShowValues();
}

void CSysBaseConfigDlg::on_ScreensaverSlider_valueChanged(int value)
{
    gScreensaverLevel = qBound(1, value, 4);
    ShowValues();
}

void CSysBaseConfigDlg::on_BtnScreensaverDel_clicked()
{
    gScreensaverLevel = qMax(1, gScreensaverLevel - 1);
    ShowValues();
}

void CSysBaseConfigDlg::on_BtnScreensaverAdd_clicked()
{
    gScreensaverLevel = qMin(4, gScreensaverLevel + 1);
    ShowValues();
}

// The part number selects the title, the current value, the limits and the field replaced in
// WithPart, so all these tables must keep the same order. Leaving the keypad without confirming
// changes nothing.
void CSysBaseConfigDlg::EditPart(int part)
{
    static const char *const english[5] = {"Year", "Month", "Day", "Hour", "Minute"};
    const QString chinese[5] = {tr("年"), tr("月"), tr("日"), tr("小时"), tr("分钟")};
    const QDateTime now = Now();
    const int values[5] = {now.date().year(), now.date().month(), now.date().day(), now.time().hour(), now.time().minute()};
    int minimum = 0, maximum = 0;
    PartRange(now, part, minimum, maximum);
    CDlgNumKey pad(gLanguage == 1 ? QString::fromLatin1(english[part]) : chinese[part], QString::number(values[part]),
                   float(minimum), float(maximum));
    // Each part is a whole number, and the cast to int below would drop any fraction.
    pad.SetDotSignEnabled(false, false);
    if (DialogRunner::exec(&pad) != 1)
        return;
    SetClock(WithPart(now, part, int(pad.m_fValue)));
    ShowValues();
}

void CSysBaseConfigDlg::on_BtnYear_clicked() { EditPart(0); }
void CSysBaseConfigDlg::on_BtnMonth_clicked() { EditPart(1); }
void CSysBaseConfigDlg::on_BtnDay_clicked() { EditPart(2); }
void CSysBaseConfigDlg::on_BtnHour_clicked() { EditPart(3); }
void CSysBaseConfigDlg::on_BtnMinute_clicked() { EditPart(4); }

// whenChecked is the style the clicked button stands for. If the click leaves that button
// unchecked, the other style is taken: (false, 0) sets gStyle to 1.
void CSysBaseConfigDlg::StyleChosen(bool checked, int whenChecked)
{
    if (checked) {
        gStyle = whenChecked;
        ThemeSheet::Append(this);
    } else {
        gStyle = whenChecked == 0 ? 1 : 0;
    }
    ShowValues();
}

void CSysBaseConfigDlg::on_BtnStyleWhite_clicked(bool checked) { StyleChosen(checked, 0); }
void CSysBaseConfigDlg::on_BtnStyleBlack_clicked(bool checked) { StyleChosen(checked, 1); }

void CSysBaseConfigDlg::on_BtnOK_clicked() { accept(); }
void CSysBaseConfigDlg::on_DlgTitleBarCloseBtn_clicked() { reject(); }

void CSysBaseConfigDlg::done(int result)
{
    // The changes are in force already; keep them for the next start as well.
    ReportSettingsSave(QVOKCommomUtils::SaveSysBaseConfig());
    QDialog::done(result);
}
