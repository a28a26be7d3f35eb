// The apparatus parameters dialog: each field's pad and checks as a table, what OK writes into the
// live record (and that it saves nothing), the exits that leave the record alone, and pictures of
// both themes.
#include "core/AppPaths.h"
#include "core/CtrlInfo.h"
#include "core/Globals.h"
#include "setup/CDlgApparatusPara.h"
#include "ui_common/CDlgMsgBox.h"
#include "ui_common/CDlgNumKey.h"
#include "ui_common/CDlgSelKey.h"
#include "ui_common/DialogRunner.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Answers the pads: an empty answer cancels; a keypad takes the answer as its number.
struct Pads
{
    // An empty answer makes the script reject a pad, which is how the rows ending in "cancelled"
    // are played.
    QString answer;
    int messages = 0;
    int pads = 0;
    QString title;
    // Stands in for the user whenever a nested dialog comes up. The return value is the dialog's
    // outcome, 1 for accepted and 0 for rejected, so a result must be written into the pad before
    // 1 is returned.
    int operator()(QDialog *d)
    {
        // Message boxes are tested first and counted apart, so a range message shown after a pad
        // does not disturb the check that one click opened one pad.
        if (qobject_cast<CDlgMsgBox *>(d)) {
            ++messages;
            return 1;
        }
        ++pads;
        if (auto *key = qobject_cast<CDlgNumKey *>(d)) {
            title = key->m_strName;
            if (answer.isEmpty())
                return 0;
            // The value is set straight into the keypad without pressing its keys. That lets 0 and
            // 8.5 get through to the parameter dialog's own range check.
            key->m_fValue = answer.toFloat();
            return 1;
        }
        if (auto *sel = qobject_cast<CDlgSelKey *>(d)) {
            title = sel->m_strTitle;
            if (answer.isEmpty())
                return 0;
            sel->m_strResult = answer;
            return 1;
        }
        // A dialog of any other kind is rejected, yet it has already been counted as a pad.
        return 0;
    }
};

QWidget *field(CDlgApparatusPara &dlg, int i)
{
    // This order is the meaning of the "field" column and must also match the titles array in
    // edits().
    QWidget *fields[4] = {dlg.ERate, dlg.CBSampleLen, dlg.EPulse, dlg.CBhorl};
    return fields[i];
}

QString text(QWidget *w)
{
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    // The unchecked cast relies on field() handing out line edits and combo boxes and nothing
    // else.
    return static_cast<QComboBox *>(w)->currentText();
}
} // namespace

class TestApparatus : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase() { AppPaths::setProgramDir(m_dir.path()); }
    void cleanupTestCase() { AppPaths::setProgramDir(QString()); }
    // Qt Test calls this before every test function and every data row, so each starts from a
    // default record whatever the previous row stored.
    void init() { gCtrlInfo = CCtrlInfo(); }

    void edits_data()
    {
        QTest::addColumn<int>("length");     // the record's sample length on opening
        QTest::addColumn<int>("field");      // -1 none; 0 interval, 1 length, 2 pulse, 3 voltage
        QTest::addColumn<QString>("answer"); // empty: the pad is cancelled
        // Compared only when a field is clicked; the rows with field -1 leave it empty.
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("message");
        QTest::addColumn<float>("interval");
        QTest::addColumn<int>("samples");
        QTest::addColumn<int>("pulse");
        QTest::addColumn<int>("voltage");
        QTest::newRow("defaults") << 2048 << -1 << "" << "" << false << 2.0f << 2048 << 3 << 0;
        // The interval is rounded to one decimal on its way in: 0.26 is shown as "0.3", and OK
        // stores 0.3, not 0.26.
        QTest::newRow("interval to one decimal") << 2048 << 0 << "0.26" << "0.3" << false << 0.3f << 2048 << 3 << 0;
        QTest::newRow("interval at its bound") << 2048 << 0 << "8" << "8.0" << false << 8.0f << 2048 << 3 << 0;
        // A refused value raises a message and leaves the old text, so OK then stores the previous
        // 2.0. The bound 8 itself is accepted.
        QTest::newRow("interval 0 past the keypad") << 2048 << 0 << "0" << "2.0" << true << 2.0f << 2048 << 3 << 0;
        QTest::newRow("interval above 8 past the keypad") << 2048 << 0 << "8.5" << "2.0" << true << 2.0f << 2048 << 3 << 0;
        QTest::newRow("interval cancelled") << 2048 << 0 << "" << "2.0" << false << 2.0f << 2048 << 3 << 0;
        // An edited pulse width is shown with a decimal, "5.0", while the untouched field shows
        // "3"; the record takes the integer 5 either way.
        QTest::newRow("pulse width") << 2048 << 2 << "5" << "5.0" << false << 2.0f << 2048 << 5 << 0;
        QTest::newRow("pulse cancelled") << 2048 << 2 << "" << "3" << false << 2.0f << 2048 << 3 << 0;
        QTest::newRow("1024 samples") << 2048 << 1 << "1024" << "1024" << false << 2.0f << 1024 << 3 << 0;
        QTest::newRow("length pad cancelled") << 1024 << 1 << "" << "1024" << false << 2.0f << 1024 << 3 << 0;
        QTest::newRow("high voltage") << 2048 << 3 << "高压" << "高压" << false << 2.0f << 2048 << 3 << 1;
        QTest::newRow("voltage pad cancelled") << 2048 << 3 << "" << "低压" << false << 2.0f << 2048 << 3 << 0;
        // 4096 is not among the lengths offered, so the box opens with no text, and OK with
        // nothing chosen stores 2048.
        QTest::newRow("length from a data file") << 4096 << -1 << "" << "" << false << 2.0f << 2048 << 3 << 0;
    }
    void edits()
    {
        QFETCH(int, length);
        QFETCH(int, field);
        QFETCH(QString, answer);
        // Set before the dialog is built, because the fields are filled from the live record at
        // construction.
        gCtrlInfo.m_iWaveLen = length;
        Pads pads;
        pads.answer = answer;
        // Passed by reference so that the counts and title recorded during the click can be read
        // from pads afterwards.
        DialogRunner::ScopedScript script(std::ref(pads));
        CDlgApparatusPara dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QCOMPARE(dlg.ERate->text(), QStringLiteral("2.0"));
        QCOMPARE(dlg.EPulse->text(), QStringLiteral("3"));
        QCOMPARE(dlg.CBSampleLen->currentText(), length == 4096 ? QString() : QString::number(length));
        QCOMPARE(dlg.CBhorl->currentText(), QStringLiteral("低压"));
        if (field >= 0) {
            // The leading :: is needed because the fetched local variable named field hides the
            // function.
            QWidget *w = ::field(dlg, field);
            QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(10, w->height() / 2));
            // The script has answered the pad by the time mouseClick returns, so the counts and
            // the new text can be checked at once.
            QCOMPARE(pads.pads, 1);
            const char *titles[4] = {"采样间隔", "采样长度", "发射脉宽", "发射电压"};
            QCOMPARE(pads.title, QString::fromUtf8(titles[field]));
            QTEST(text(w), "shown");
            // The combo boxes never open their own lists.
            if (auto *box = qobject_cast<QComboBox *>(w))
                QVERIFY(!box->view()->isVisible());
        }
        QTEST(pads.messages > 0, "message");
        // Nothing reaches the record before OK.
        QCOMPARE(gCtrlInfo.m_iPulseWidth, 3);
        // A default record holds 0 here and OK writes the sample length, so 0 shows that nothing
        // has been stored yet, even in rows where the length does not change.
        QCOMPARE(gCtrlInfo.m_iWaveLen2, 0);
        dlg.BtnOK->click();
        QCOMPARE(dlg.result(), 1);
        QTEST(gCtrlInfo.m_fInterval, "interval");
        QTEST(gCtrlInfo.m_iWaveLen, "samples");
        QTEST(gCtrlInfo.m_iWaveLen2, "samples");
        QTEST(gCtrlInfo.m_iPulseWidth, "pulse");
        QTEST(gCtrlInfo.m_iHighVoltage, "voltage");
        // OK saves nothing.
        QVERIFY(!QFile::exists(CCtrlInfo::GetParaFilePath()));
    }

    // Record -> fields -> record: interval, pulse width, length and voltage come back as they were.
    void recordThroughTheFields()
    {
        CDlgApparatusPara dlg;
        CCtrlInfo in;
        in.m_fInterval = 2.5f;
        in.m_iPulseWidth = 7;
        // Length and voltage are switched away from their defaults, since out starts with those
        // defaults and would otherwise match without any copying.
        in.m_iWaveLen = in.m_iWaveLen == 1024 ? 2048 : 1024;
        in.m_iHighVoltage = in.m_iHighVoltage ? 0 : 1;
        dlg.LoadFromRecord(in);
        CCtrlInfo out;
        // Start values unlike those of in (0.5 against 2.5, 1 against 7), so that equality can
        // only come from StoreToRecord().
        out.m_fInterval = 0.5f;
        out.m_iPulseWidth = 1;
        dlg.StoreToRecord(out);
        QCOMPARE(out.m_fInterval, in.m_fInterval);
        QCOMPARE(out.m_iPulseWidth, in.m_iPulseWidth);
        QCOMPARE(out.m_iWaveLen, in.m_iWaveLen);
        QCOMPARE(out.m_iHighVoltage, in.m_iHighVoltage);
    }
    void exitsLeaveTheRecord_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("cancel") << "BtnCancel";
        QTest::newRow("title-bar close") << "DlgTitleBarCloseBtn";
    }
    void exitsLeaveTheRecord()
    {
        QFETCH(QString, button);
        Pads pads;
        // Differs from the default 2048, so a change leaking into the record would show.
        pads.answer = QStringLiteral("1024");
        DialogRunner::ScopedScript script(std::ref(pads));
        CDlgApparatusPara dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QTest::mouseClick(dlg.CBSampleLen, Qt::LeftButton);
        QCOMPARE(dlg.CBSampleLen->currentText(), QStringLiteral("1024"));
        // The button is found by object name, so the strings in the data rows must equal the names
        // set in the dialog.
        dlg.findChild<QPushButton *>(button)->click();
        QCOMPARE(dlg.result(), 0);
        QVERIFY(!dlg.isVisible());
        QCOMPARE(gCtrlInfo.m_iWaveLen, 2048);
        QCOMPARE(gCtrlInfo.m_iWaveLen2, 0);
    }

    // English: captions and the voltage items; OK still reads the high voltage.
    void english()
    {
        const int language = gLanguage;
        // The language is set before construction, as the captions are checked without showing the
        // dialog.
        gLanguage = 1;
        gCtrlInfo.m_iHighVoltage = 1;
        CDlgApparatusPara dlg;
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Instrument Parameters"));
        QCOMPARE(dlg.CBhorl->currentText(), QStringLiteral("High Pressure"));
        QCOMPARE(dlg.BtnOK->text(), QStringLiteral("OK"));
        // Cleared after the dialog has loaded 1, so the final 1 must have been read back from the
        // English item in the box.
        gCtrlInfo.m_iHighVoltage = 0;
        dlg.BtnOK->click();
        gLanguage = language;
        QCOMPARE(gCtrlInfo.m_iHighVoltage, 1);
    }

    void pictures()
    {
        const int style = gStyle, desktop = gUseDesktopRect;
        // Makes the dialog take the whole screen, which the size comparison below depends on.
        gUseDesktopRect = 1;
        QImage shots[2];
        const QSize s = QGuiApplication::primaryScreen()->geometry().size();
        // Pictures are sorted by screen size, for example setup/1920x1080, under PILE_TEST_OUTPUT
        // or the temporary folder if that is unset.
        const QString dir = QStringLiteral("%1/setup/%2x%3")
                                .arg(qEnvironmentVariable("PILE_TEST_OUTPUT", QDir::tempPath()))
                                .arg(s.width())
                                .arg(s.height());
        QDir().mkpath(dir);
        for (int theme : {0, 1}) {
            // The theme is chosen before each dialog is built, and a new dialog is made for each
            // one.
            gStyle = theme;
            CDlgApparatusPara dlg;
            dlg.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dlg));
            QCOMPARE(dlg.geometry().size(), s);
            shots[theme] = dlg.grab().toImage();
            QVERIFY(shots[theme].save(dir + QStringLiteral("/CDlgApparatusPara-%1.png").arg(theme ? "black" : "white")));
            // The box lies inside the screen.
            const QRect box(dlg.findChild<QWidget *>(QStringLiteral("DlgWidget"))->mapTo(&dlg, QPoint()),
                            dlg.findChild<QWidget *>(QStringLiteral("DlgWidget"))->size());
            // Both rectangles are in dialog coordinates; the comparison with the screen holds
            // because the dialog was just found to be screen-sized.
            QVERIFY(QRect(QPoint(), s).contains(box));
        }
        gStyle = style;
        gUseDesktopRect = desktop;
        // Guards against a theme switch that has no visible effect: the two grabs must differ in
        // at least one pixel.
        QVERIFY(shots[0] != shots[1]);
    }
};

QTEST_MAIN(TestApparatus)
#include "tst_apparatus.moc"
