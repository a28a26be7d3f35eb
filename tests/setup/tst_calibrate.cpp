// The mud sound-speed calibration: its formula and range, the record it loads and stores, and the
// look of its two buttons.
#include "core/CtrlInfo.h"
#include "setup/CDlgCalibrate.h"

#include "core/AppPaths.h"
#include "core/Globals.h"
#include "ui_common/DialogRunner.h"

#include <QFile>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QScopeGuard>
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
    void okAfterAnOutOfRangeResultStoresNothing();
    void buttonColours_data();
    void buttonColours();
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
    QTest::addColumn<QString>("shown");   // the result field's number
    QTest::addColumn<bool>("inRange");
    QTest::newRow("both pairs") << 1000 << QList<int>{500, 500, 500, 500} << 0 << 2.0f << "2" << true;
    QTest::newRow("X pair") << 1000 << QList<int>{600, 400, 0, 0} << 1 << 2.0f << "2" << true;
    QTest::newRow("Y pair") << 900 << QList<int>{0, 0, 500, 400} << 2 << 2.0f << "2" << true;
    // Whatever faces are marked, the number shown decides.
    QTest::newRow("Y' alone, 2000 mm") << 2000 << QList<int>{0, 0, 0, 540} << 0 << 8000.0f / 1080.0f << "7.40741"
                                       << true;
    QTest::newRow("Y' alone, 200 mm") << 200 << QList<int>{0, 0, 0, 540} << 0 << 800.0f / 1080.0f << "0.740741"
                                      << true;
    QTest::newRow("one mark, both pairs") << 1000 << QList<int>{500, 0, 0, 0} << 0 << 4.0f << "4" << true;
    QTest::newRow("exactly 10") << 1000 << QList<int>{100, 100, 0, 0} << 1 << 10.0f << "10" << true;
    QTest::newRow("just above 10") << 1000 << QList<int>{100, 99, 0, 0} << 1 << 2000.0f / 199.0f << "10.0503"
                                   << false;
    // The formula's stand-in for no marks reads 0.3: not above 0.3.
    QTest::newRow("no marks") << 1000 << QList<int>{0, 0, 0, 0} << 0 << 0.3f << "0.3" << false;
    QTest::newRow("10 mm") << 10 << QList<int>{0, 0, 0, 540} << 0 << 40.0f / 1080.0f << "0.037037" << false;
    QTest::newRow("X pair marked, Y chosen") << 1000 << QList<int>{600, 400, 0, 0} << 2
                                             << std::numeric_limits<float>::infinity() << "inf" << false;
    QTest::newRow("zero diameter") << 0 << QList<int>{500, 500, 500, 500} << 0 << 0.0f << "0" << false;
    QTest::newRow("too fast") << 1000 << QList<int>{90, 90, 90, 90} << 0 << 4000.0f / 360.0f << "11.1111" << false;
}

void TestCalibrate::calibrate()
{
    QFETCH(int, diameter);
    QFETCH(QList<int>, times);
    QFETCH(int, channel);
    QFETCH(float, speed);
    QFETCH(QString, shown);
    QFETCH(bool, inRange);
    const int t[4] = {times[0], times[1], times[2], times[3]};
    const float v = CDlgCalibrate::SpeedOf(diameter, t, channel);
    QVERIFY(std::isinf(speed) ? std::isinf(v) : qAbs(v - speed) < 1e-4f);
    QCOMPARE(CDlgCalibrate::SpeedInRange(v), inRange);

    // In the dialog: a result in range is shown as the speed and OK stores it in the parameter
    // file; one out of range shows the message, and OK says so and stores nothing.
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
    const QString message = QStringLiteral(" 不在 0.3-10km/s 范围内,请重新标定");
    QCOMPARE(dlg.lineEdit_V->text(), inRange ? shown : shown + message);
    QStringList notices;
    DialogRunner::ScopedScript answer([&](QDialog *d) {
        for (QLabel *l : d->findChildren<QLabel *>())
            notices << l->text();
        return 1;
    });
    dlg.BtnOK->click();
    QCOMPARE(dlg.result(), 1);   // either way the main window leaves calibration mode
    QCOMPARE(notices.contains(QStringLiteral("标定结果不在 0.3-10km/s 范围内，泥浆声速未保存")), !inRange);
    CCtrlInfo back;
    back.LoadParaFile();
    const float stored = inRange ? speed : 1.5f;
    QCOMPARE(gCtrlInfo.m_fMudSpeed, stored);
    if (inRange)
        QCOMPARE(back.m_fMudSpeed, stored);
    else
        QVERIFY(!QFile::exists(CCtrlInfo::GetParaFilePath()));
    AppPaths::setProgramDir(QString());
}

// A valid result, then a diameter that gives one out of range: the field shows the message, and
// OK stores neither the speed shown before nor anything else.
void TestCalibrate::okAfterAnOutOfRangeResultStoresNothing()
{
    QTemporaryDir dir;
    AppPaths::setProgramDir(dir.path());
    gCtrlInfo = CCtrlInfo();
    gCtrlInfo.m_fMudSpeed = 1.5f;
    gCtrlInfo.m_iCalibChannel = 0;
    gCtrlInfoBak = gCtrlInfo;
    CDlgCalibrate dlg;
    const int t[4] = {540, 540, 540, 540};
    std::copy(t, t + 4, dlg.m_iTime);
    dlg.lineEdit_Diameter->setText(QStringLiteral("2000"));
    dlg.Calibrate();
    QCOMPARE(dlg.lineEdit_V->text(), QStringLiteral("3.7037"));
    const QString spans = dlg.lineEdit_T[0]->text();
    dlg.lineEdit_Diameter->setText(QStringLiteral("10"));
    dlg.Calibrate();
    QCOMPARE(dlg.lineEdit_V->text(), QStringLiteral("0.0185185 不在 0.3-10km/s 范围内,请重新标定"));
    QCOMPARE(dlg.lineEdit_T[0]->text(), spans);   // the spans stay those of the last valid result
    int notices = 0;
    DialogRunner::ScopedScript answer([&](QDialog *) {
        ++notices;
        return 1;
    });
    dlg.BtnOK->click();
    QCOMPARE(notices, 1);
    QCOMPARE(dlg.result(), 1);
    QCOMPARE(gCtrlInfo.m_fMudSpeed, 1.5f);
    QCOMPARE(gCtrlInfoBak.m_fMudSpeed, 1.5f);
    QVERIFY(!QFile::exists(CCtrlInfo::GetParaFilePath()));
    AppPaths::setProgramDir(QString());
}

// Retry is the blue primary button and OK the light grey secondary one, in both themes (the
// themes' common sheet alone would make OK blue, and Retry blue in the white theme only).
void TestCalibrate::buttonColours_data()
{
    QTest::addColumn<int>("style");
    QTest::newRow("white") << 0;
    QTest::newRow("black") << 1;
}

void TestCalibrate::buttonColours()
{
    QFETCH(int, style);
    const int before = gStyle;
    gStyle = style;
    const auto restore = qScopeGuard([&] { gStyle = before; });
    QVERIFY(QFile::exists(QStringLiteral(":/styles/styles/%1/CommomStyles.qss").arg(style == 1 ? "black" : "white")));
    CDlgCalibrate dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // The face of a button: the colour of most of its pixels (the caption covers few).
    auto face = [](QPushButton *b) {
        const QImage img = b->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QHash<QRgb, int> count;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                ++count[img.pixel(x, y)];
        QRgb best = 0;
        for (auto it = count.cbegin(); it != count.cend(); ++it)
            if (it.value() > count.value(best))
                best = it.key();
        return QColor(best).name(QColor::HexRgb).toUpper();
    };
    QCOMPARE(face(dlg.BtnRetry), QStringLiteral("#47A3F8"));
    QCOMPARE(face(dlg.BtnOK), QStringLiteral("#ECEEF2"));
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
