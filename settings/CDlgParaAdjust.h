#pragma once
// The gain, delay and medium adjustment, in the short form the acquisition screen needs: the gain
// step and the delay of X, X', Y and Y', and wet or dry hole. Every accepted change goes straight into
// gCtrlInfo, the acquisition parameters, the parameter file and gCtrlInfoBak, so closing undoes
// nothing.
#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;

class CDlgParaAdjust : public QDialog
{
    Q_OBJECT
public:
    explicit CDlgParaAdjust(QWidget *parent = nullptr);
    ~CDlgParaAdjust() override;

    static constexpr int kGainSteps[13] = {1, 2, 4, 8, 20, 40, 80, 200, 400, 800, 2000, 4000, 8000};

    // Applies, saves and copies a change of the live record.
    static void ApplyChange();
    // False (nothing changed) when the delay is outside the range the acquisition can realise.
    static bool SetDelay(int section, float delay);

    QComboBox *CBGain[4] = {};
    QLineEdit *EDelay[4] = {};
    QPushButton *bTestInWater = nullptr;
    QPushButton *bTestInAir = nullptr;
    QPushButton *BtnOK = nullptr;

protected:
    bool eventFilter(QObject *obj, QEvent *event) override;

private slots:
    void on_bTestInWater_clicked();
    void on_bTestInAir_clicked();
    void on_BtnOK_clicked();
    void OnGainChosen(int section, int index);
};
