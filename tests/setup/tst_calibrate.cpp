// The mud sound-speed calibration: its formula, and the record it loads and stores.
#include "core/CtrlInfo.h"
#include "setup/CDlgCalibrate.h"

#include "core/AppPaths.h"

#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <cmath>
#include <limits>
#include <QRadioButton>
#include <QtTest>

class TestCalibrate : public QObject
{
    Q_OBJECT
private slots:
    void calibrate_data();
    void calibrate();
    void loadAndStore_data();
    void loadAndStore();
    void endings_data();
    void endings();
};

void TestCalibrate::calibrate_data()
{
    QTest::addColumn<int>("diameter");
    QTest::addColumn<QList<int>>("times");
    QTest::addColumn<int>("channel");
    QTest::addColumn<float>("speed");
    QTest::addColumn<bool>("inRange");
    QTest::addColumn<bool>("result");
    QTest::newRow("both pairs") << 1000 << QList<int>{500, 500, 500, 500} << 0 << 2.0f << true << true;
    QTest::newRow("X pair") << 1000 << QList<int>{600, 400, 0, 0} << 1 << 2.0f << true << true;
    QTest::newRow("Y pair") << 900 << QList<int>{0, 0, 500, 400} << 2 << 2.0f << true << true;
    // The formula's stand-in 0.3 (single precision) is no longer taken for a speed.
    QTest::newRow("no marks") << 1000 << QList<int>{0, 0, 0, 0} << 0 << 0.3f << false << false;
    QTest::newRow("one mark, both pairs") << 1000 << QList<int>{500, 0, 0, 0} << 0 << 4.0f << true << false;
    QTest::newRow("one mark of the X pair") << 1000 << QList<int>{500, 0, 700, 700} << 1 << 4.0f << true << false;
    QTest::newRow("X pair marked, Y chosen") << 1000 << QList<int>{600, 400, 0, 0} << 2
                                             << std::numeric_limits<float>::infinity() << false << false;
    QTest::newRow("zero diameter") << 0 << QList<int>{500, 500, 500, 500} << 0 << 0.0f << false << false;
    QTest::newRow("too fast") << 1000 << QList<int>{90, 90, 90, 90} << 0 << 4000.0f / 360.0f << false << false;
}

void TestCalibrate::calibrate()
{
    QFETCH(int, diameter);
    QFETCH(QList<int>, times);
    QFETCH(int, channel);
    QFETCH(float, speed);
    const int t[4] = {times[0], times[1], times[2], times[3]};
    const float v = CDlgCalibrate::SpeedOf(diameter, t, channel);
    QVERIFY(std::isinf(speed) ? std::isinf(v) : qAbs(v - speed) < 1e-4f);
    QTEST(CDlgCalibrate::SpeedInRange(v), "inRange");
    QTEST(CDlgCalibrate::HasResult(t, channel) && CDlgCalibrate::SpeedInRange(v), "result");

    // In the dialog: a result is shown and OK stores it in the parameter file; no result shows the
    // message and keeps the stored speed.
    QTemporaryDir dir;
    AppPaths::setProgramDir(dir.path());
    gCtrlInfo = CCtrlInfo();
    gCtrlInfo.m_fMudSpeed = 1.5f;
    gCtrlInfo.m_iCalibChannel = channel;
    CDlgCalibrate dlg;
    dlg.LoadFromRecord(gCtrlInfo);
    std::copy(t, t + 4, dlg.m_iTime);
    dlg.ShowValues();
    dlg.lineEdit_Diameter->setText(QString::number(diameter));   // as the keypad leaves it
    dlg.Calibrate();
    QFETCH(bool, result);
    QCOMPARE(dlg.lineEdit_V->text().contains(QStringLiteral("0.3-10km/s")), !result);
    dlg.BtnOK->click();
    CCtrlInfo back;
    back.LoadParaFile();
    const float stored = result ? speed : 1.5f;
    QCOMPARE(gCtrlInfo.m_fMudSpeed, stored);
    if (result)
        QCOMPARE(back.m_fMudSpeed, stored);
    else
        QVERIFY(!QFile::exists(CCtrlInfo::GetParaFilePath()));
    AppPaths::setProgramDir(QString());
}

void TestCalibrate::loadAndStore_data()
{
    QTest::addColumn<float>("speed");
    QTest::addColumn<int>("diameter");
    QTest::addColumn<int>("channel");
    QTest::addColumn<float>("newSpeed");
    QTest::addColumn<bool>("changed");
    QTest::newRow("unchanged speed") << 1.5f << 1200 << 0 << 1.5f << false;
    QTest::newRow("new speed") << 1.5f << 1200 << 1 << 1.62f << true;
    QTest::newRow("Y pair, new speed") << 2.0f << 800 << 2 << 1.8f << true;
}

void TestCalibrate::loadAndStore()
{
    QFETCH(float, speed);
    QFETCH(int, diameter);
    QFETCH(int, channel);
    QFETCH(float, newSpeed);
    CDlgCalibrate dlg;
    CCtrlInfo record;
    record.m_fMudSpeed = speed;
    record.m_iHoleDiameter = diameter;
    record.m_iCalibChannel = channel;
    dlg.LoadFromRecord(record);
    QCOMPARE(dlg.lineEdit_Diameter->text(), QString::number(diameter));
    QCOMPARE(dlg.lineEdit_V->text(), QString::number(double(speed), 'g', 6));
    for (int c = 0; c < 3; ++c)
        QCOMPARE(dlg.radioButton[c]->isChecked(), c == channel);

    dlg.m_fSpeed = newSpeed;
    CCtrlInfo out = record;
    out.m_iCalibChannel = -1;
    QTEST(dlg.StoreToRecord(out), "changed");
    QCOMPARE(out.m_fMudSpeed, newSpeed);
    QCOMPARE(out.m_iCalibChannel, channel);
    QCOMPARE(out.m_iHoleDiameter, diameter);   // the diameter is the operator's entry, not a setting
}

// How each way out ends the dialog: the result the main window reads and whether the new speed is
// stored. The close button and the hidden cancel and update buttons are the form's too.
void TestCalibrate::endings_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("stored");
    QTest::newRow("OK") << "BtnOK" << 1 << true;
    QTest::newRow("retry") << "BtnRetry" << 0 << false;
    QTest::newRow("title-bar close") << "DlgTitleBarCloseBtn" << 0 << false;
    QTest::newRow("hidden cancel") << "BtnCancle" << 1 << false;
}

void TestCalibrate::endings()
{
    QFETCH(QString, button);
    QTemporaryDir dir;
    AppPaths::setProgramDir(dir.path());
    gCtrlInfo = CCtrlInfo();
    gCtrlInfo.m_fMudSpeed = 1.5f;
    gCtrlInfo.m_iCalibChannel = 0;
    CDlgCalibrate dlg;
    QVERIFY(dlg.BtnCalibrate->isHidden());
    QVERIFY(dlg.BtnCancle->isHidden());
    QVERIFY(!dlg.findChild<QPushButton *>(QStringLiteral("DlgTitleBarCloseBtn"))->isHidden());
    const QStringList groups{dlg.findChild<QGroupBox *>(QStringLiteral("groupBox"))->title(),
                             dlg.findChild<QGroupBox *>(QStringLiteral("groupBox_2"))->title()};
    QCOMPARE(groups, (QStringList{QStringLiteral("标定参数"), QStringLiteral("标定结果")}));
    QVERIFY(dlg.findChild<QWidget *>(QStringLiteral("widget_seperater")));

    // The hidden update button recalculates from the marks.
    const int t[4] = {500, 500, 500, 500};
    std::copy(t, t + 4, dlg.m_iTime);
    dlg.lineEdit_Diameter->setText(QStringLiteral("1000"));
    dlg.BtnCalibrate->click();
    QCOMPARE(dlg.m_fSpeed, 2.0f);

    dlg.findChild<QPushButton *>(button)->click();
    QTEST(dlg.result(), "result");
    QFETCH(bool, stored);
    QCOMPARE(gCtrlInfo.m_fMudSpeed, stored ? 2.0f : 1.5f);
    QCOMPARE(QFile::exists(CCtrlInfo::GetParaFilePath()), stored);
    AppPaths::setProgramDir(QString());
}

QTEST_MAIN(TestCalibrate)
#include "tst_calibrate.moc"
