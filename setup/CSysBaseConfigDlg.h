#pragma once
// Basic settings: brightness, screensaver time, system date and time, and the light or dark look.
// Each change takes effect at once in the process-wide settings (and the clock setter); leaving the
// dialog, either way, writes the base configuration file and tells the operator when that failed.
#include <QDateTime>
#include <QDialog>

#include <functional>

class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;

class CSysBaseConfigDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CSysBaseConfigDlg(QWidget *parent = nullptr);
    ~CSysBaseConfigDlg() override;

    static int DaysInMonth(int year, int month);
    // The date and time after one part was set to `value`: 0 year, 1 month, 2 day, 3 hour, 4 minute.
    static QDateTime WithPart(const QDateTime &now, int part, int value);
    // The keypad's range of a part for the current date.
    static void PartRange(const QDateTime &now, int part, int &minimum, int &maximum);
    // Where the dialog reads the clock and hands a new date and time (tests replace both).
    static std::function<QDateTime()> s_clock;
    static std::function<void(const QDateTime &)> s_setClock;

    void done(int result) override;

    QSlider *LightSlider = nullptr;
    QSlider *ScreensaverSlider = nullptr;
    QLabel *ScreensaverValue = nullptr;
    QPushButton *BtnLightDel = nullptr, *BtnLightAdd = nullptr;
    QPushButton *BtnScreensaverDel = nullptr, *BtnScreensaverAdd = nullptr;
    QPushButton *BtnYear = nullptr, *BtnMonth = nullptr, *BtnDay = nullptr, *BtnHour = nullptr, *BtnMinute = nullptr;
    QRadioButton *BtnStyleWhite = nullptr, *BtnStyleBlack = nullptr;
    QPushButton *BtnOK = nullptr;
    QPushButton *DlgTitleBarCloseBtn = nullptr;

signals:
    void sScreenLightChanged();

private slots:
    void on_LightSlider_valueChanged(int value);
    void on_BtnLightDel_clicked();
    void on_BtnLightAdd_clicked();
    void on_ScreensaverSlider_valueChanged(int value);
    void on_BtnScreensaverDel_clicked();
    void on_BtnScreensaverAdd_clicked();
    void on_BtnYear_clicked();
    void on_BtnMonth_clicked();
    void on_BtnDay_clicked();
    void on_BtnHour_clicked();
    void on_BtnMinute_clicked();
    void on_BtnStyleWhite_clicked(bool checked);
    void on_BtnStyleBlack_clicked(bool checked);
    void on_BtnOK_clicked();
    void on_DlgTitleBarCloseBtn_clicked();

private:
    void BuildForm();
    void ShowValues();
    void SetEnglishTexts();
    void EditPart(int part);
    void StyleChosen(bool checked, int whenChecked);
};
