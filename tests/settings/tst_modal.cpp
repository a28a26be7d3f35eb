// The display-mode dialog: what it shows for the caller's members and the record, what OK stores,
// the sections found by name in a record whose entries are not in the order X, X', Y, Y', Z, the
// wave-points pad, and the controls the run state enables.
#include "SettingsTestUtil.h"
#include "acquisition/RunState.h"
#include "core/AppPaths.h"
#include "core/CtrlInfo.h"
#include "settings/CDlgModal.h"
#include "ui_common/CDlgMsgBox.h"
#include "ui_common/CDlgSelKey.h"
#include "ui_common/DialogRunner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <optional>

namespace {

using Flags = QList<bool>;

using SettingsTest::press;

// Copies n flags from a plain array into a list, which can be compared as a whole; f must hold at
// least n of them.
Flags flags(const bool *f, int n = 5) { return Flags(f, f + n); }

// The texts of all checked buttons are joined, so two checked at once give "X-X'|Y-Y'" and none
// gives an empty string. Either differs from the single text a row expects.
QString checkedSection(const CDlgModal &dlg)
{
    QStringList on;
    for (QRadioButton *b : {dlg.rBut_X_X1, dlg.rBut_X_Y_Y1, dlg.rBut_X_X1_Y_Y1, dlg.rBut_Y_Y1, dlg.rBut_X1_Y_Y1}) {
        if (b->isChecked())
            on << b->text();
    }
    return on.join(QLatin1Char('|'));
}

} // namespace

class TestModal : public QObject
{
    Q_OBJECT
    std::optional<QTemporaryDir> m_dir;
    // init and cleanup run around each data row, and the optional lets a row make its own copy of
    // the global record and put it back afterwards.
    std::optional<CCtrlInfo> m_saved;

private slots:
    void init()
    {
        m_dir.emplace();
        AppPaths::setProgramDir(m_dir->path());
        m_saved.emplace(gCtrlInfo);
        gCtrlInfo.SetDefault(true);
        // Both records start equal, so a later difference between them shows that the dialog
        // changed the live one without copying it.
        gCtrlInfoBak = gCtrlInfo;
        SetRunState(RUN_READY);
    }
    void cleanup()
    {
        // An empty script replaces whatever a test left behind before the globals are restored.
        DialogRunner::setScript({});
        gCtrlInfo = *m_saved;
        gCtrlInfoBak = gCtrlInfo;
        SetRunState(RUN_READY);
        // The program directory is taken off the temporary folder before that folder is deleted.
        AppPaths::setProgramDir(QString());
        m_dir.reset();
    }

    void sectionChoice_data();
    void sectionChoice();
    void sectionsByName_data();
    void sectionsByName();
    void okStores_data();
    void okStores();
    void noViewChosen();
    void wavePoints();
    void runStateEnables_data();
    void runStateEnables();
};

// Five combinations have a button of their own. The others fall back to the button for all four
// sections, and OK then stores what the button says: X alone, {true, false, false, false}, comes
// back as four times true.
void TestModal::sectionChoice_data()
{
    QTest::addColumn<Flags>("shown");      // X, X', Y, Y'
    QTest::addColumn<QString>("checked");
    QTest::addColumn<Flags>("afterOk");
    const Flags all{true, true, true, true};
    QTest::newRow("X-X'") << Flags{true, true, false, false} << "X-X'" << Flags{true, true, false, false};
    QTest::newRow("X Y-Y'") << Flags{true, false, true, true} << "X Y-Y'" << Flags{true, false, true, true};
    QTest::newRow("Y-Y'") << Flags{false, false, true, true} << "Y-Y'" << Flags{false, false, true, true};
    QTest::newRow("X' Y-Y'") << Flags{false, true, true, true} << "X' Y-Y'" << Flags{false, true, true, true};
    QTest::newRow("all four") << all << "X-X' Y-Y'" << all;
    QTest::newRow("X alone") << Flags{true, false, false, false} << "X-X' Y-Y'" << all;
    QTest::newRow("X' alone") << Flags{false, true, false, false} << "X-X' Y-Y'" << all;
    QTest::newRow("X, X', Y") << Flags{true, true, true, false} << "X-X' Y-Y'" << all;
    QTest::newRow("none") << Flags{false, false, false, false} << "X-X' Y-Y'" << all;
}

void TestModal::sectionChoice()
{
    QFETCH(Flags, shown);
    QFETCH(QString, checked);
    QFETCH(Flags, afterOk);
    CDlgModal dlg;
    for (int i = 0; i < 4; ++i)
        dlg.m_bSectionShow[i] = shown[i];
    dlg.m_bSectionShow[4] = true;   // Z shown: survives the OK though its box is hidden
    // InitDlg turns the flags into a checked button, so they have to be set before it.
    dlg.InitDlg();
    QCOMPARE(checkedSection(dlg), checked);
    // isHidden is used because the dialog is not shown here, and isVisible would be false for its
    // widgets whether they are hidden or not.
    QVERIFY(dlg.CBtnPro->isHidden() && dlg.CBtnPro->isChecked() && dlg.CBtnPro->isEnabled());
    dlg.BtnOK->click();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    // The four flags of the row are extended by the fifth, giving the five that flags() reads from
    // the dialog.
    QCOMPARE(flags(dlg.m_bSectionShow), afterOk + Flags{true});
}

// Flags in shownByEntry and storedByEntry follow the record's entry order, while the buttons speak
// of section names, so each row checks the mapping in both directions.
void TestModal::sectionsByName_data()
{
    QTest::addColumn<QStringList>("names");   // the record's entries 0..4
    QTest::addColumn<Flags>("shownByEntry");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<QString>("choose");       // the operator's section choice
    QTest::addColumn<Flags>("storedByEntry");
    const QStringList plain{"X", "X'", "Y", "Y'", "Z"};
    QTest::newRow("in order") << plain << Flags{true, false, true, true, false} << "X Y-Y'" << "rBut_X_X1"
                              << Flags{true, true, false, false, false};
    // Entries reordered (a file's codes, a compaction): X' first, X third.
    const QStringList moved{"X'", "Y", "X", "Y'", "Z"};
    // By name the flags read X' off, Y on, X on and Y' on, which is "X Y-Y'". Choosing X' Y-Y'
    // then sets entries 0, 1 and 3 and clears entry 2, where X stands.
    QTest::newRow("moved, X Y-Y'") << moved << Flags{false, true, true, true, false} << "X Y-Y'" << "rBut_X1_Y_Y1"
                                   << Flags{true, true, false, true, false};
    QTest::newRow("moved, X-X'") << moved << Flags{true, false, true, false, false} << "X-X'" << "rBut_Y_Y1"
                                 << Flags{false, true, false, true, false};
    // A name no place carries keeps its flag; the place without an entry counts as not shown.
    const QStringList foreign{"X", "X'", "Yb", "Y'", "Y"};
    // Y is found in entry 4 with its flag off, so X, X' and Y' remain, a combination without a
    // button, and all four are checked. After X-X' is chosen, Yb in entry 2 is still true, while
    // Y' and Y are false.
    QTest::newRow("foreign name") << foreign << Flags{true, true, true, true, false} << "X-X' Y-Y'" << "rBut_X_X1"
                                  << Flags{true, true, true, false, false};
}

void TestModal::sectionsByName()
{
    QFETCH(QStringList, names);
    QFETCH(Flags, shownByEntry);
    QFETCH(QString, checked);
    QFETCH(QString, choose);
    QFETCH(Flags, storedByEntry);
    // The work is done on a copy, so the global record plays no part in what the two static
    // functions read and write.
    CCtrlInfo record(gCtrlInfo);
    for (int e = 0; e < 5; ++e) {
        record.ctrlProInfo[e].name = names[e];
        record.ctrlProInfo[e].bShow = shownByEntry[e];
        record.ctrlProInfo[e].bUse = true;
    }
    CDlgModal dlg;
    // SectionFlagsOf goes from entries to the dialog's places before InitDlg, and
    // StoreSectionFlags goes back from places to entries after OK. The dialog itself works only
    // with places in between.
    CDlgModal::SectionFlagsOf(record, dlg.m_bSectionShow, dlg.m_bSectionSelected);
    dlg.InitDlg();
    QCOMPARE(checkedSection(dlg), checked);
    // The row gives an object name, which must be that of a radio button in the dialog; findChild
    // returns null for any other name.
    dlg.findChild<QRadioButton *>(choose)->setChecked(true);
    dlg.BtnOK->click();
    CDlgModal::StoreSectionFlags(record, dlg.m_bSectionShow);
    Flags stored;
    for (const CtrlProInfo &p : record.ctrlProInfo)
        stored << p.bShow;
    QCOMPARE(stored, storedByEntry);
}

// The last three rows store something other than what they were given. Mode 7 has no button, so
// wave is checked and 0 stored; a compensation of 0.5 counts as on and is stored as 1; a locked
// compensation of 1 shows unchecked and is stored as 0.
void TestModal::okStores_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<float>("comp");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QString>("modeButton");
    QTest::addColumn<bool>("compShown");
    QTest::addColumn<int>("storedMode");
    QTest::addColumn<float>("storedComp");
    QTest::newRow("dot-line") << 1 << 0.0f << false << "rBtnLine" << false << 1 << 0.0f;
    QTest::newRow("colour") << 2 << 1.0f << false << "rBtnGray" << true << 2 << 1.0f;
    QTest::newRow("grey") << 3 << 0.0f << false << "rBtnVA" << false << 3 << 0.0f;
    QTest::newRow("table, hidden") << 4 << 0.0f << false << "rBtnTable" << false << 4 << 0.0f;
    QTest::newRow("mode 7") << 7 << 0.0f << false << "rBtnWave" << false << 0 << 0.0f;
    QTest::newRow("compensation 0.5") << 0 << 0.5f << false << "rBtnWave" << true << 0 << 1.0f;
    QTest::newRow("compensation locked") << 0 << 1.0f << true << "rBtnWave" << false << 0 << 0.0f;
}

void TestModal::okStores()
{
    QFETCH(int, mode);
    QFETCH(float, comp);
    QFETCH(bool, locked);
    QFETCH(QString, modeButton);
    QFETCH(bool, compShown);
    gCtrlInfo.m_iDisplayMode = mode;
    gCtrlInfo.m_fWaveOption = comp;
    gCtrlInfo.m_bWaveOption = true;
    gCtrlInfo.m_strTester = QStringLiteral("unsaved");
    CDlgModal dlg;
    // The lock is read when the fields are filled, so it has to be set before InitDlg.
    dlg.m_bMudCompLocked = locked;
    dlg.InitDlg();
    QVERIFY(dlg.findChild<QRadioButton *>(modeButton)->isChecked());
    QCOMPARE(dlg.CBSlurryCompensation->isChecked(), compShown);
    QCOMPARE(dlg.CBSlurryCompensation->isEnabled(), !locked);
    // The table button is hidden but can still be the checked one, which is how a stored mode 4
    // comes through OK unchanged.
    QVERIFY(dlg.rBtnTable->isHidden() && dlg.findChild<QWidget *>(QStringLiteral("groupBox_5"))->isHidden());
    // The record starts with m_bWaveOption true, so finding it false after OK proves that the
    // button's state was stored.
    dlg.CBtnWaveViewMagnify->setChecked(false);
    dlg.BtnOK->click();
    QTEST(gCtrlInfo.m_iDisplayMode, "storedMode");
    QTEST(gCtrlInfo.m_fWaveOption, "storedComp");
    QVERIFY(!gCtrlInfo.m_bWaveOption);
    // Stored, not saved, not copied.
    QCOMPARE(gCtrlInfoBak.m_iDisplayMode, 2);
    // The folder is new for each row, so a file at this path could only come from this OK.
    QVERIFY(!QFile::exists(CCtrlInfo::GetParaFilePath()));
}

void TestModal::noViewChosen()
{
    CDlgModal dlg;
    dlg.m_bWave = false;
    dlg.m_bWaveList = false;
    dlg.InitDlg();
    QStringList messages;
    // The script answers each dialog opened from here with 1, and keeps the text of those that are
    // message boxes.
    DialogRunner::ScopedScript script([&](QDialog *d) {
        if (qobject_cast<CDlgMsgBox *>(d))
            messages << d->findChild<QLabel *>(QStringLiteral("labelMsg"))->text();
        return 1;
    });
    dlg.BtnOK->click();
    QCOMPARE(messages, QStringList{"请在波形和波列两种方式中至少选择一种进行显示！"});
    // 0 is also the result of a dialog that has not finished, so the refused OK leaves it open for
    // a second attempt.
    QCOMPARE(dlg.result(), 0);
    QVERIFY(!dlg.m_bWave);
    // One of the two views is enough for OK to accept, and the other stays off.
    dlg.CBtnWaveList->setChecked(true);
    dlg.BtnOK->click();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QVERIFY(!dlg.m_bWave && dlg.m_bWaveList);
}

// The combo index is the stored value: 0 for all points, 1 for 350 and 2 for 200. The pad numbers
// its items from 1, so item 2, "350", is stored as 1.
void TestModal::wavePoints()
{
    gCtrlInfo.m_iWavePoints = 5;   // outside 0..2: no current item until chosen
    QString answer = QStringLiteral("350");
    QStringList titles;
    // answer and titles are captured by reference, so one script serves all three dialogs and the
    // test changes the reply between presses. An empty answer returns 0, which cancels the pad.
    DialogRunner::ScopedScript script([&](QDialog *d) {
        auto *pad = qobject_cast<CDlgSelKey *>(d);
        if (!pad)
            return 0;
        titles << pad->m_strTitle << pad->m_strItem[1] << pad->m_strItem[2] << pad->m_strItem[3];
        pad->m_strResult = answer;
        return answer.isEmpty() ? 0 : 1;
    });
    {
        CDlgModal dlg;
        dlg.InitDlg();
        QCOMPARE(dlg.CBWaveShowPointNum->currentIndex(), -1);
        press(dlg.CBWaveShowPointNum);
        QCOMPARE(titles, (QStringList{"波形显示点数", "全点", "350", "200"}));
        QCOMPARE(dlg.CBWaveShowPointNum->currentText(), QStringLiteral("350"));
        dlg.Btncancel->click();
    }
    // Chosen, saved and copied although the dialog was cancelled.
    QCOMPARE(gCtrlInfo.m_iWavePoints, 1);
    QCOMPARE(gCtrlInfoBak.m_iWavePoints, 1);
    CCtrlInfo back(gCtrlInfo);
    // The copy already holds 1, so it is set to 0 first; only the file can bring the 1 back.
    back.m_iWavePoints = 0;
    QCOMPARE(back.LoadParaFile(), 1);
    QCOMPARE(back.m_iWavePoints, 1);

    // With the English translation the pad offers "All-Point", which stores 0.
    QTranslator english;
    QVERIFY(english.load(QStringLiteral(":/Language/English.qm")));
    QCoreApplication::installTranslator(&english);
    titles.clear();
    answer = QStringLiteral("All-Point");
    {
        // A new dialog is built after the translator is installed, so that its texts are looked up
        // in English.
        CDlgModal dlg;
        press(dlg.CBWaveShowPointNum);
        QCOMPARE(titles, (QStringList{"Wave disp point", "All-Point", "350", "200"}));
        QCOMPARE(dlg.CBWaveShowPointNum->currentIndex(), 0);
    }
    // The translator is taken out before the last dialog is built, so that one opens with the
    // untranslated texts.
    QCoreApplication::removeTranslator(&english);
    QCOMPARE(gCtrlInfo.m_iWavePoints, 0);

    // A cancelled pad changes nothing.
    answer.clear();
    CDlgModal dlg;
    press(dlg.CBWaveShowPointNum);
    QCOMPARE(gCtrlInfo.m_iWavePoints, 0);
    QCOMPARE(dlg.CBWaveShowPointNum->currentIndex(), 0);
}

// The magnify button is off with a file open, during wheel correction and in the start, automatic
// and fixed states. The two terminal buttons need one of those last three states and the upload
// flag together: start with upload off leaves them disabled, and so does ready with upload on.
void TestModal::runStateEnables_data()
{
    QTest::addColumn<quint32>("state");
    QTest::addColumn<bool>("upload");
    QTest::addColumn<bool>("magnify");
    QTest::addColumn<bool>("terminal");
    QTest::newRow("ready") << RUN_READY << true << true << false;
    // The extra low bits give a value unequal to RUN_FILE_OPEN itself, so a plain comparison with
    // the constant would miss this state.
    QTest::newRow("file open") << (RUN_FILE_OPEN | 2u) << true << false << false;
    QTest::newRow("wheel correction") << RUN_WHEEL_AMEND << true << false << false;
    QTest::newRow("preview sampling") << (RUN_PREVIEW | 4u) << true << true << false;
    QTest::newRow("start, upload on") << RUN_START << true << false << true;
    QTest::newRow("start, upload off") << RUN_START << false << false << false;
    QTest::newRow("automatic") << RUN_AUTO << true << false << true;
    QTest::newRow("fixed") << RUN_FIXED << true << false << true;
    QTest::newRow("finished") << RUN_AUTO_END << true << true << false;
}

void TestModal::runStateEnables()
{
    QFETCH(quint32, state);
    QFETCH(bool, upload);
    // The run state and the upload flag are globals that decide what is enabled, so both are set
    // before the dialog is built and initialised.
    SetRunState(state);
    gCtrlInfo.isUploadSampleFileMsg = upload;
    CDlgModal dlg;
    dlg.InitDlg();
    QTEST(dlg.CBtnWaveViewMagnify->isEnabled(), "magnify");
    QTEST(dlg.btnUploadPic->isEnabled(), "terminal");
    QTEST(dlg.btnRefreshGPS->isEnabled(), "terminal");
}

QTEST_MAIN(TestModal)
#include "tst_modal.moc"
