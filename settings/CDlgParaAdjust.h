#pragma once
// The gain, noise-level and delay adjustment of sections X, X', Y and Y', the hole-diameter
// correction and the medium with its sound speed, opened while a test may be running. Every accepted
// edit is built on a copy of the live record and published at once (core/LiveSettings.h); by the
// edit's kind it also rebuilds the unit's parameters, saves the parameter file and copies the record
// into gCtrlInfoBak (EffectsOf), so Cancel and the close button undo nothing.
//     CDlgParaAdjust dlg(nullptr);
//     DialogRunner::exec(&dlg);   // the result is not used
#include <QDialog>
#include <QString>
#include <QStringList>

class CCtrlInfo;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CDlgParaAdjust : public QDialog
{
    Q_OBJECT
public:
    explicit CDlgParaAdjust(QWidget *parent = nullptr);
    ~CDlgParaAdjust() override;

    static constexpr int kGainSteps[13] = {1, 2, 4, 8, 20, 40, 80, 200, 400, 800, 2000, 4000, 8000};

    // The edits and what each passes on after it is published.
    enum Edit { Gain, Noise, Delay, AmendDirection, AmendDistance, SoundSpeed, Medium, Confirm };
    struct Effects {
        bool rebuild;   // the unit's parameter record
        bool save;      // the parameter file
        bool copy;      // gCtrlInfoBak
    };
    static Effects EffectsOf(Edit edit);

    // Checks of an entered value against a record: an empty text accepts, else the message.
    static QString CheckDelay(const CCtrlInfo &record, float value);
    static QString CheckAmendDistance(const CCtrlInfo &record, float value);
    static QString CheckSoundSpeed(float value);
    // Correction direction: the stored angle of a chosen text ("X" 0, "X'" 180, "Y" 270, "Y'" 90) and
    // the entry (0..3) an angle shows; any other angle shows "X".
    static int AmendAngle(const QString &text);
    static int AmendEntry(int angle);
    // Titles of the gain, noise and delay pads of entry s of a record, by the section the entry
    // names (an entry whose name is no section keeps the title of its place).
    enum Pad { GainPad, NoisePad, DelayPad };
    static QString PadTitle(const CCtrlInfo &record, int s, Pad pad);

    // Shows a record's values and enables the fields by its shown flags and automatic zeroing. The
    // constructor loads the live record.
    void LoadFromRecord(const CCtrlInfo &record);
    // What the fields show into a record (a list showing no entry leaves its value). Each edit is
    // built on a copy of the live record from its own field and published at once (Commit).
    void StoreToRecord(CCtrlInfo &record) const;
    // Publishes an edited copy of the live record and passes it on by the edit's effects.
    static void Commit(const CCtrlInfo &edited, Edit edit);

    // Form widgets (object names as in the form; index s is section s, suffixes 5 and 6 hidden).
    QComboBox *CBGain[6] = {};
    QComboBox *CBNoise[6] = {};
    QLineEdit *EDelay[6] = {};
    QLabel *LGain[6] = {};
    QLabel *LNoise[6] = {};
    QLabel *LDelay[6] = {};
    QComboBox *CB_AmendDirection = nullptr;
    QLineEdit *E_AmendDistance = nullptr;
    QRadioButton *bTestInWater = nullptr;
    QRadioButton *bTestInAir = nullptr;
    QLineEdit *EWaterV = nullptr;
    QLabel *label_10 = nullptr;
    QPushButton *BtnOK = nullptr;
    QPushButton *BtnCancle = nullptr;
    QPushButton *DlgTitleBarCloseBtn = nullptr;

protected:
    bool eventFilter(QObject *obj, QEvent *event) override;

private slots:
    void on_bTestInAir_clicked(bool checked);
    void on_bTestInWater_clicked(bool checked);
    void on_DlgTitleBarCloseBtn_clicked();
    void on_BtnCancle_clicked();
    void on_BtnOK_clicked();

private:
    void BuildForm();
    void EditGain(int s);
    void EditNoise(int s);
    void EditDelay(int s);
    void EditAmendDirection();
    void EditAmendDistance();
    void EditSoundSpeed();
    void SetMedium(bool wet);
    static bool English();
};
