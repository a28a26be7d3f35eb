// The gain and delay adjustment: after each edit the live record, its copy, the unit's parameter
// record and the parameter file (read back) follow the dialog's write table; refused entries change
// nothing; the fields show and enable from the record.
#include "SettingsTestUtil.h"
#include "acquisition/SampleProtocol.h"
#include "core/AppPaths.h"
#include "core/CtrlInfo.h"
#include "core/Globals.h"
#include "settings/CDlgParaAdjust.h"
#include "ui_common/CDlgMsgBox.h"
#include "ui_common/CDlgNumKey.h"
#include "ui_common/CDlgSelKey.h"
#include "ui_common/DialogRunner.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <optional>

namespace {

// One operator's answer to whatever pad the dialog opens; every message box is recorded.
struct Operator {
    QString answer;           // chosen item or typed number; empty: the pad is cancelled
    QStringList messages;
    QStringList padTitles;
    // Counts the dialogs that are not message boxes, including those cancelled or of an unknown
    // kind, so 0 means that no pad was opened.
    int pads = 0;
    // The return value acts as the dialog's result: 1 accepts and 0 cancels. Message boxes are
    // handled first, so a refusal's message is not counted as a pad and does not use the answer.
    int operator()(QDialog *d)
    {
        if (auto *box = qobject_cast<CDlgMsgBox *>(d)) {
            messages << box->findChild<QLabel *>(QStringLiteral("labelMsg"))->text();
            return 1;
        }
        ++pads;
        if (auto *sel = qobject_cast<CDlgSelKey *>(d)) {
            padTitles << sel->m_strTitle;
            if (answer.isEmpty())
                return 0;
            sel->m_strResult = answer;
            return 1;
        }
        if (auto *num = qobject_cast<CDlgNumKey *>(d)) {
            padTitles << num->m_strName;
            if (answer.isEmpty())
                return 0;
            // The number is handed over both as text and as float, so the two agree whichever the
            // dialog reads.
            num->m_strValue = answer;
            num->m_fValue = answer.toFloat();
            return 1;
        }
        return 0;
    }
};

using SettingsTest::press;

// Reads a member by the name used in the test rows. The digit is the entry index from 0, while
// widget names count from 1: "gain3" is entry 3, edited by CBGain4.
double member(const CCtrlInfo &r, const QString &key)
{
    if (key.startsWith(QLatin1String("gain")))
        return r.ctrlProInfo[key.mid(4).toInt()].gain;
    if (key.startsWith(QLatin1String("noise")))
        return r.ctrlProInfo[key.mid(5).toInt()].noise;
    if (key.startsWith(QLatin1String("delay")))
        return r.ctrlProInfo[key.mid(5).toInt()].delay;
    if (key == QLatin1String("amendDir"))
        return r.m_iAmendDir;
    if (key == QLatin1String("amendDist"))
        return r.m_iAmendDist;
    if (key == QLatin1String("mudSpeed"))
        return r.m_fMudSpeed;
    if (key == QLatin1String("inWater"))
        return r.m_bInWater ? 1 : 0;
    // An unknown key gives a number that no row expects, so a mistyped key fails the comparison.
    return -12345;
}

// Two parameter records are compared by the bytes of the frame built from them, so a difference
// counts when it reaches the frame.
QByteArray frameOf(const SampleParam &p) { return ProbeFrame::ParamFrame(p); }

} // namespace

class TestParaAdjust : public QObject
{
    Q_OBJECT
    std::optional<QTemporaryDir> m_dir;
    std::optional<CCtrlInfo> m_saved;

private slots:
    void init()
    {
        m_dir.emplace();
        QVERIFY(m_dir->isValid());
        AppPaths::setProgramDir(m_dir->path());
        m_saved.emplace(gCtrlInfo);
        gCtrlInfo.SetDefault(true);
        // Known starting values let a refused edit be recognised: each row can expect 200, 0 or
        // 0.0 to be still there.
        for (CtrlProInfo &p : gCtrlInfo.ctrlProInfo) {
            p.bShow = true;
            p.gain = 200;
            p.noise = 0;
            p.delay = 0.0f;
        }
        gCtrlInfo.m_bAutoZero = false;
        gCtrlInfo.m_bSortChannels = true;
        // These members set the limits that the rows test: 0.5 times the 300 of m_iMaxNegDelay
        // gives the 150 below zero, 0.5 times the wave length 1024 gives the 512 taken from the
        // ceiling, and m_iHoleDiameter caps the distance at 2000. Changing one here means working
        // out the rows again.
        gCtrlInfo.m_fInterval = 0.5f;
        gCtrlInfo.m_iWaveLen = 1024;
        gCtrlInfo.m_iMaxNegDelay = 300;
        gCtrlInfo.m_iHoleDiameter = 2000;
        gCtrlInfo.m_iAmendDir = 0;
        gCtrlInfo.m_iAmendDist = 0;
        gCtrlInfo.m_bInWater = true;
        gCtrlInfo.m_fMudSpeed = 1.5f;
        // m_strTester is a marker that the tested edits do not touch. The file and the copy both
        // receive "before", so a later "after" in either shows that the whole record was written
        // there.
        gCtrlInfo.m_strTester = QStringLiteral("before");
        QVERIFY(gCtrlInfo.SaveParaFile());
        gCtrlInfoBak = gCtrlInfo;
    }
    void cleanup()
    {
        DialogRunner::setScript({});
        gCtrlInfo = *m_saved;
        gCtrlInfoBak = gCtrlInfo;
        // The language is put back here and not at the end of the English test, because cleanup
        // also runs after a failed comparison.
        gLanguage = 0;
        AppPaths::setProgramDir(QString());
        m_dir.reset();
    }

    void writeTable_data();
    void writeTable();
    void fieldsFollowTheRecord();
    void padsAndCancel();
    void padsTitledBySection_data();
    void padsTitledBySection();
    void englishSoundSpeed();
};

// Accepted edits fall into two groups. Gain, noise, delay, sound speed and medium rebuild the
// unit's parameters, save the file and copy the record; direction and distance only copy it. A
// refused edit does none of these.
void TestParaAdjust::writeTable_data()
{
    QTest::addColumn<QString>("field");     // object name pressed, or a medium button
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("key");       // the member the edit writes
    QTest::addColumn<double>("value");      // its value afterwards (the old one when refused)
    QTest::addColumn<QString>("shown");     // the field's text afterwards
    QTest::addColumn<QString>("message");   // the refusal, empty when accepted
    QTest::addColumn<bool>("rebuild");
    QTest::addColumn<bool>("save");
    QTest::addColumn<bool>("copy");
    QTest::addColumn<bool>("inFile");       // the member is part of the parameter file

    const QString neg = QStringLiteral("修改失败,当前采集间隔下,最小可设置的负延迟为-%1");
    const QString ceil = QStringLiteral("修改失败,当前采集间隔和采样长度下,最大可设置的延迟为%1！");
    const QString dist = QStringLiteral("修改失败,最大可设置的修正距离为%1！");
    const QString speed = QStringLiteral("输入无效！泥浆声速超出范围(0.2~10km/s)！");
    // T = 0.5 us, N = 300, L = 1024: the negative floor is -150, the ceiling 14500 - 512 = 13988.
    QTest::newRow("gain X") << "CBGain1" << "8000" << "gain0" << 8000.0 << "8000" << "" << true << true << true << true;
    QTest::newRow("gain Y'") << "CBGain4" << "1" << "gain3" << 1.0 << "1" << "" << true << true << true << true;
    // The edit saves the file, but noise is not part of it, so save is true while inFile is false
    // and the value read back stays 0.
    QTest::newRow("noise Y") << "CBNoise3" << "35" << "noise2" << 35.0 << "35" << "" << true << true << true << false;
    QTest::newRow("delay X' at the floor") << "EDelay2" << "-150" << "delay1" << -150.0 << "-150.0" << "" << true
                                           << true << true << true;
    // One step past the floor is refused: the record keeps 0.0, the field returns to "0.0", and
    // the message names the limit with one decimal.
    QTest::newRow("delay below the floor") << "EDelay2" << "-151" << "delay1" << 0.0 << "0.0" << neg.arg("150.0")
                                           << false << false << false << true;
    QTest::newRow("delay at the ceiling") << "EDelay1" << "13988" << "delay0" << 13988.0 << "13988.0" << "" << true
                                          << true << true << true;
    QTest::newRow("delay above the ceiling") << "EDelay1" << "13989" << "delay0" << 0.0 << "0.0"
                                             << ceil.arg("13988") << false << false << false << true;
    QTest::newRow("direction Y") << "CB_AmendDirection" << "Y" << "amendDir" << 270.0 << "Y" << "" << false << false
                                 << true << false;
    QTest::newRow("direction X'") << "CB_AmendDirection" << "X'" << "amendDir" << 180.0 << "X'" << "" << false
                                  << false << true << false;
    QTest::newRow("distance at the diameter") << "E_AmendDistance" << "2000" << "amendDist" << 2000.0 << "2000" << ""
                                              << false << false << true << false;
    QTest::newRow("distance above the diameter") << "E_AmendDistance" << "2001" << "amendDist" << 0.0 << "0"
                                                 << dist.arg(2000) << false << false << false << false;
    // The record holds a float, and 0.2f widened to double is not the double 0.2, so the expected
    // value takes the same route.
    QTest::newRow("sound speed 0.2") << "EWaterV" << "0.2" << "mudSpeed" << double(0.2f) << "0.200" << "" << true
                                     << true << true << true;
    QTest::newRow("sound speed 10") << "EWaterV" << "10" << "mudSpeed" << 10.0 << "10.000" << "" << true << true
                                    << true << true;
    QTest::newRow("sound speed 10.01") << "EWaterV" << "10.01" << "mudSpeed" << 1.5 << "1.500" << speed << false
                                       << false << false << true;
    // One click writes two members, the medium and its sound speed, and this row and the next
    // check one each. Both expect the speed field to show 0.348.
    QTest::newRow("dry hole") << "bTestInAir" << "" << "mudSpeed" << double(0.348f) << "0.348" << "" << true << true
                              << true << true;
    QTest::newRow("dry hole's medium") << "bTestInAir" << "" << "inWater" << 0.0 << "0.348" << "" << true << true
                                       << true << true;
}

void TestParaAdjust::writeTable()
{
    QFETCH(QString, field);
    QFETCH(QString, answer);
    QFETCH(QString, key);
    QFETCH(double, value);
    QFETCH(QString, shown);
    QFETCH(QString, message);
    QFETCH(bool, rebuild);
    QFETCH(bool, save);
    QFETCH(bool, copy);
    QFETCH(bool, inFile);

    // The old value is taken before the dialog exists; it is what the copy and the file must still
    // hold when the edit does not reach them.
    const double before = member(gCtrlInfo, key);
    // The unit's parameters are emptied so that a rebuild can be told from parameters that
    // happened to match already.
    ClearSampleParam();
    const QByteArray staleFrame = frameOf(GetSampleParam());
    // Changed in the live record only: it reaches the file and the copy only with a save or a copy.
    gCtrlInfo.m_strTester = QStringLiteral("after");

    CDlgParaAdjust dlg;
    Operator op;
    op.answer = answer;
    // std::ref makes the script fill this op; a copy would keep the messages and titles to itself.
    // op is declared first, so it outlives the script that refers to it.
    DialogRunner::ScopedScript script(std::ref(op));
    QWidget *w = dlg.findChild<QWidget *>(field);
    QVERIFY(w);
    // The medium buttons act on a click, while the other fields open their pad on a mouse press.
    if (auto *radio = qobject_cast<QRadioButton *>(w))
        radio->click();
    else
        press(w);

    QCOMPARE(op.messages, message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(member(gCtrlInfo, key), value);
    QCOMPARE(member(gCtrlInfoBak, key), copy ? value : before);
    QCOMPARE(gCtrlInfoBak.m_strTester, QString::fromLatin1(copy ? "after" : "before"));
    QCOMPARE(frameOf(GetSampleParam()) == frameOf(MakeSampleParam(gCtrlInfo)), rebuild);
    // The frame must also differ from the emptied one exactly when a rebuild is expected;
    // otherwise the comparison above could hold without any rebuild.
    QCOMPARE(frameOf(GetSampleParam()) != staleFrame, rebuild);

    CCtrlInfo back(gCtrlInfo);
    // Amendment and noise are not read from the file, so the values copied from the live record
    // would remain and look loaded. Cleared, they stay 0 after the load.
    back.m_iAmendDir = back.m_iAmendDist = 0;
    for (CtrlProInfo &p : back.ctrlProInfo)
        p.noise = 0;
    QCOMPARE(back.LoadParaFile(), 1);
    QCOMPARE(back.m_strTester, QString::fromLatin1(save ? "after" : "before"));
    // Three outcomes: a saved member of the file has the new value, an unsaved one the old, and a
    // member outside the file 0. A sound speed of 10.01 is refused, so the file still gives 1.5; a
    // noise of 35 is saved around but not stored, so it gives 0.
    QCOMPARE(member(back, key), save && inFile ? value : inFile ? before : 0.0);

    // A medium button has no text to compare, so its rows look at the sound speed field that the
    // button fills.
    const QString text = qobject_cast<QComboBox *>(w) ? qobject_cast<QComboBox *>(w)->currentText()
                         : field == QLatin1String("bTestInAir") ? dlg.EWaterV->text()
                                                                : qobject_cast<QLineEdit *>(w)->text();
    QCOMPARE(text, shown);
}

void TestParaAdjust::fieldsFollowTheRecord()
{
    gCtrlInfo.ctrlProInfo[1].bShow = false;    // X' hidden: its six widgets off
    gCtrlInfo.ctrlProInfo[2].gain = 300;       // not a gain step
    gCtrlInfo.ctrlProInfo[3].noise = 81;       // outside 0..80
    gCtrlInfo.ctrlProInfo[0].delay = 12.34f;
    gCtrlInfo.m_bAutoZero = true;              // delays not editable
    gCtrlInfo.m_iAmendDir = 45;                // not one of the four: shows X
    gCtrlInfo.m_iAmendDist = 150;
    gCtrlInfo.m_bInWater = false;
    gCtrlInfo.m_fMudSpeed = 0.348f;
    gCtrlInfo.ctrlProInfo[2].name = QStringLiteral("Yb");
    // The constructor fills the fields, so the record has to be complete before this line.
    CDlgParaAdjust dlg;

    for (int s = 0; s < 4; ++s) {
        const bool shown = s != 1;
        QCOMPARE(dlg.CBGain[s]->isEnabled(), shown);
        QCOMPARE(dlg.CBNoise[s]->isEnabled(), shown);
        QCOMPARE(dlg.LGain[s]->isEnabled(), shown);
        QCOMPARE(dlg.LNoise[s]->isEnabled(), shown);
        QCOMPARE(dlg.LDelay[s]->isEnabled(), shown);
        // The delay fields are off for all four sections because of m_bAutoZero, while their
        // labels still follow bShow.
        QVERIFY(!dlg.EDelay[s]->isEnabled());
    }
    // The dialog has widgets for six sections, and the last two are hidden here although all the
    // record's entries but one are marked as shown.
    for (int s = 4; s < 6; ++s)
        QVERIFY(dlg.CBGain[s]->isHidden() && dlg.EDelay[s]->isHidden() && dlg.LNoise[s]->isHidden());
    QCOMPARE(dlg.LGain[2]->text(), QStringLiteral("面Yb"));
    QCOMPARE(dlg.CBGain[0]->currentText(), QStringLiteral("200"));
    QCOMPARE(dlg.CBGain[2]->currentIndex(), -1);
    QCOMPARE(dlg.CBNoise[3]->currentIndex(), -1);
    QCOMPARE(dlg.CBNoise[0]->count(), 81);
    // The noise list runs downwards, so item i shows 80 - i; taking the index for the value would
    // turn noise 0 into 80.
    QCOMPARE(dlg.CBNoise[0]->itemText(0), QStringLiteral("80"));
    QCOMPARE(dlg.CBNoise[0]->itemText(80), QStringLiteral("0"));
    QCOMPARE(dlg.EDelay[0]->text(), QStringLiteral("12.3"));
    QCOMPARE(dlg.CB_AmendDirection->currentText(), QStringLiteral("X"));
    QCOMPARE(dlg.E_AmendDistance->text(), QStringLiteral("150"));
    QVERIFY(dlg.bTestInAir->isChecked() && !dlg.bTestInWater->isChecked());
    QCOMPARE(dlg.EWaterV->text(), QStringLiteral("0.348"));

    // Presses on a disabled field open nothing; the hidden section's gain keeps its value.
    Operator op;
    // 4 is a valid gain, so a pad opened by mistake would change the 200 checked below.
    op.answer = QStringLiteral("4");
    DialogRunner::ScopedScript script(std::ref(op));
    press(dlg.CBGain[1]);
    press(dlg.EDelay[0]);
    QCOMPARE(op.pads, 0);
    QCOMPARE(gCtrlInfo.ctrlProInfo[1].gain, 200);
    // A gain that matches no step leaves the box empty but is not written back, so opening the
    // dialog does not alter the record.
    QCOMPARE(gCtrlInfo.ctrlProInfo[2].gain, 300);

    // The entry order need not follow the angles, so both directions are checked: from angle to
    // list position, and from text to angle.
    for (const auto &[angle, text] : {std::pair{0, "X"}, {180, "X'"}, {270, "Y"}, {90, "Y'"}}) {
        QCOMPARE(CDlgParaAdjust::AmendEntry(angle), dlg.CB_AmendDirection->findText(QString::fromLatin1(text)));
        QCOMPARE(CDlgParaAdjust::AmendAngle(QString::fromLatin1(text)), angle);
    }
}

void TestParaAdjust::padsAndCancel()
{
    CDlgParaAdjust dlg;
    Operator op;   // every pad cancelled
    DialogRunner::ScopedScript script(std::ref(op));
    for (const char *name : {"CBGain2", "CBNoise1", "EDelay3", "CB_AmendDirection", "E_AmendDistance", "EWaterV"})
        press(dlg.findChild<QWidget *>(QString::fromLatin1(name)));
    // The titles come in the order of the presses, which also proves that each of the six fields
    // opened exactly one pad.
    QCOMPARE(op.padTitles, (QStringList{"剖面X'的增益", "剖面X的噪声档", "剖面Y的延时", "修正方向", "修正距离(mm)",
                                        "泥浆声速(km/s)"}));
    QCOMPARE(gCtrlInfo.m_strTester, QStringLiteral("before"));
    QCOMPARE(gCtrlInfo.ctrlProInfo[1].gain, 200);

    // A typed speed leaves the medium; a medium button then overwrites the typed speed; Cancel
    // undoes nothing.
    op.answer = QStringLiteral("2.5");
    press(dlg.EWaterV);
    QCOMPARE(gCtrlInfo.m_fMudSpeed, 2.5f);
    QVERIFY(gCtrlInfo.m_bInWater && dlg.bTestInWater->isChecked());
    // The water button is already checked, so the test goes through air first to make the choice
    // of water a real change. Its own 1.58 then replaces the typed 2.5.
    dlg.bTestInAir->click();
    dlg.bTestInWater->click();
    QCOMPARE(gCtrlInfo.m_fMudSpeed, 1.58f);
    QVERIFY(gCtrlInfo.m_bInWater);
    dlg.findChild<QPushButton *>(QStringLiteral("BtnCancle"))->click();
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    // The copy holds the new speed too, since each accepted edit is copied at once and does not
    // wait for the dialog to close.
    QCOMPARE(gCtrlInfoBak.m_fMudSpeed, 1.58f);
}

// The entries in use are packed from index 0, so with "X and Y" the second row of widgets belongs
// to Y. Titles taken from a fixed X, X', Y, Y' order would call it X'.
void TestParaAdjust::padsTitledBySection_data()
{
    QTest::addColumn<QStringList>("names");   // section names of the entries in use, packed
    QTest::addColumn<QStringList>("titles");  // gain, noise and delay pad of each of those entries
    QTest::newRow("all four") << QStringList{"X", "X'", "Y", "Y'"}
                              << QStringList{"剖面X的增益", "剖面X的噪声档", "剖面X的延时", "剖面X'的增益", "剖面X'的噪声档",
                                             "剖面X'的延时", "剖面Y的增益", "剖面Y的噪声档", "剖面Y的延时", "剖面Y'的增益",
                                             "剖面Y'的噪声档", "剖面Y'的延时"};
    QTest::newRow("X and Y") << QStringList{"X", "Y"}
                             << QStringList{"剖面X的增益", "剖面X的噪声档", "剖面X的延时", "剖面Y的增益", "剖面Y的噪声档",
                                            "剖面Y的延时"};
    QTest::newRow("X' and Y'") << QStringList{"X'", "Y'"}
                               << QStringList{"剖面X'的增益", "剖面X'的噪声档", "剖面X'的延时", "剖面Y'的增益",
                                              "剖面Y'的噪声档", "剖面Y'的延时"};
    QTest::newRow("Y' alone") << QStringList{"Y'"} << QStringList{"剖面Y'的增益", "剖面Y'的噪声档", "剖面Y'的延时"};
}

void TestParaAdjust::padsTitledBySection()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, titles);
    for (int s = 0; s < 4; ++s) {
        // Entries past the given names get an empty name and are hidden, so nothing of the default
        // sections remains in them.
        gCtrlInfo.ctrlProInfo[s].name = s < names.size() ? names[s] : QString();
        gCtrlInfo.ctrlProInfo[s].bShow = s < names.size();
    }
    CDlgParaAdjust dlg;
    Operator op;   // every pad cancelled
    DialogRunner::ScopedScript script(std::ref(op));
    for (int s = 0; s < names.size(); ++s) {
        QCOMPARE(dlg.LGain[s]->text(), QStringLiteral("面") + names[s]);
        press(dlg.CBGain[s]);
        press(dlg.CBNoise[s]);
        // This press opens a pad only because init turned m_bAutoZero off; with it on, the delay
        // field is disabled and its title would be missing.
        press(dlg.EDelay[s]);
    }
    // Three titles per section in the order gain, noise, delay: two names give six.
    QCOMPARE(op.padTitles, titles);
}

void TestParaAdjust::englishSoundSpeed()
{
    // The language is set before the dialog is built, because the label checked next gets its text
    // during construction.
    gLanguage = 1;
    CDlgParaAdjust dlg;
    QCOMPARE(dlg.label_10->text(), QStringLiteral("W-V(km/s):"));
    Operator op;
    // 0.1 lies below the lower limit of 0.2, the side of the range that the table of edits leaves
    // out.
    op.answer = QStringLiteral("0.1");
    DialogRunner::ScopedScript script(std::ref(op));
    press(dlg.EWaterV);
    QCOMPARE(op.padTitles, QStringList{"W-V(km/s)"});
    QCOMPARE(op.messages, QStringList{"The input is invalid,the W-V beyond range (0.2~10km/s)."});
    // The refused entry leaves the 1.5 that init stored.
    QCOMPARE(gCtrlInfo.m_fMudSpeed, 1.5f);
}

QTEST_MAIN(TestParaAdjust)
#include "tst_paraadjust.moc"
