// The re-sample height dialog: its check of an entered height, and the limits it loads from a
// record.
#include "core/CtrlInfo.h"
#include "settings/CDlgReSample.h"
#include "ui_common/CDlgMsgBox.h"
#include "ui_common/CDlgNumKey.h"
#include "ui_common/DialogRunner.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

class TestReSample : public QObject
{
    Q_OBJECT
private slots:
    void reSampleCheck_data();
    void reSampleCheck();
    void limitsComeFromTheLoadedRecord_data();
    void limitsComeFromTheLoadedRecord();
    void keypadAndOk();
};

void TestReSample::reSampleCheck_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<float>("length");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("cur");
    QTest::addColumn<int>("re");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    const int A = CDlgReSample::Verdict::Accept, R = CDlgReSample::Verdict::Range, S = CDlgReSample::Verdict::Step;
    const QString range = QStringLiteral("请输入合法重采高度，高度应在%1cm-%2cm范围内");
    const QString stepMsg = QStringLiteral("请输入合法重采高度，高度应为移距%1mm的整倍数");
    QTest::newRow("lifting 1000") << 0 << 25.6f << 50 << 1000 << 1000 << A << "";
    QTest::newRow("lifting 1005") << 0 << 25.6f << 50 << 1000 << 1005 << A << "";
    QTest::newRow("lifting 2500") << 0 << 25.6f << 50 << 1000 << 2500 << A << "";
    QTest::newRow("lifting 2505") << 0 << 25.6f << 50 << 1000 << 2505 << R << range.arg(2500).arg(1000);
    QTest::newRow("lifting 1003") << 0 << 25.6f << 50 << 1000 << 1003 << S << stepMsg.arg(50);
    QTest::newRow("lifting 990") << 0 << 25.6f << 50 << 1000 << 990 << R << range.arg(2500).arg(1000);
    QTest::newRow("lowering 0") << 1 << 20.0f << 100 << 1000 << 0 << A << "";
    QTest::newRow("lowering 990") << 1 << 20.0f << 100 << 1000 << 990 << A << "";
    QTest::newRow("lowering 1010") << 1 << 20.0f << 100 << 1000 << 1010 << R << range.arg(0).arg(1000);
    QTest::newRow("lowering -10") << 1 << 20.0f << 100 << 1000 << -10 << R << range.arg(0).arg(1000);
    QTest::newRow("lowering 995") << 1 << 20.0f << 100 << 1000 << 995 << S << stepMsg.arg(100);
    QTest::newRow("25 mm checks 2 cm") << 0 << 20.0f << 25 << 1000 << 1004 << A << "";
    QTest::newRow("25 mm refuses 5 cm") << 0 << 20.0f << 25 << 1000 << 1005 << S << stepMsg.arg(25);
    QTest::newRow("other mode") << 7 << 20.0f << 100 << 1000 << -5 << A << "";
    // A step below a whole centimetre (from a damaged file) must not divide by zero.
    QTest::newRow("5 mm step") << 0 << 20.0f << 5 << 1000 << 1001 << A << "";
}

void TestReSample::reSampleCheck()
{
    QFETCH(int, mode);
    QFETCH(float, length);
    QFETCH(int, step);
    QFETCH(int, cur);
    QFETCH(int, re);
    const CDlgReSample::Verdict v = CDlgReSample::Check(mode, length, step, cur, re);
    QTEST(int(v.kind), "kind");
    QTEST(v.message, "message");
}

void TestReSample::limitsComeFromTheLoadedRecord_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<float>("length");
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("re");
    QTest::addColumn<int>("kind");
    const int A = CDlgReSample::Verdict::Accept, R = CDlgReSample::Verdict::Range, S = CDlgReSample::Verdict::Step;
    // The current height is 1000 cm in every row.
    QTest::newRow("lifting, inside") << 0 << 25.6f << 50 << 1500 << A;
    QTest::newRow("lifting, below the length") << 0 << 12.0f << 50 << 1500 << R;
    QTest::newRow("lifting, off the step") << 0 << 25.6f << 100 << 1005 << S;
    QTest::newRow("lowering, below") << 1 << 20.0f << 100 << 500 << A;
    QTest::newRow("lowering, above") << 1 << 20.0f << 100 << 1500 << R;
}

void TestReSample::limitsComeFromTheLoadedRecord()
{
    QFETCH(int, mode);
    QFETCH(float, length);
    QFETCH(int, step);
    QFETCH(int, re);
    // The live record says something else: only the loaded record may decide.
    gCtrlInfo.m_iSampleDown = 7;
    gCtrlInfo.m_fHoleDepth = 0.0f;
    gCtrlInfo.m_iStep = 1;
    CDlgReSample dlg(1000, re, nullptr);
    QCOMPARE(int(dlg.CheckEntry().kind), int(CDlgReSample::Verdict::Accept));
    CCtrlInfo record;
    record.m_iSampleDown = mode;
    record.m_fHoleDepth = length;
    record.m_iStep = step;
    dlg.LoadFromRecord(record);
    QTEST(int(dlg.CheckEntry().kind), "kind");
    QCOMPARE(int(dlg.CheckEntry().kind), int(CDlgReSample::Check(mode, length, step, 1000, re).kind));
}

// The field opens the keypad on the focus, keeps what a cancelled keypad leaves, and OK checks the
// confirmed height, not the field's text.
void TestReSample::keypadAndOk()
{
    gCtrlInfo.m_iSampleDown = 0;
    gCtrlInfo.m_fHoleDepth = 20.0f;
    gCtrlInfo.m_iStep = 100;
    CDlgReSample dlg(1000, 0, nullptr);
    QCOMPARE(dlg.lbCurH->text(), QStringLiteral("1000"));
    QVERIFY(dlg.edReH->text().isEmpty());   // a proposal of 0 leaves the field empty

    QString typed;
    QStringList seen;
    DialogRunner::ScopedScript script([&](QDialog *d) {
        if (auto *pad = qobject_cast<CDlgNumKey *>(d)) {
            seen << pad->m_strName;
            if (typed.isEmpty())
                return 0;
            pad->m_fValue = typed.toFloat();
            return 1;
        }
        seen << d->findChild<QLabel *>(QStringLiteral("labelMsg"))->text();
        return 1;
    });
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // Whether the first focus already opened the keypad is the toolkit's affair.
    QCoreApplication::processEvents();
    seen.clear();
    auto touch = [&] {
        dlg.edReH->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
    };
    touch();   // cancelled: nothing changes
    QVERIFY(dlg.edReH->text().isEmpty());
    QCOMPARE(dlg.m_iReHeight, 0);
    // OK checks the value 0 against the lifting range: refused, the dialog stays.
    dlg.BtnOK->click();
    QCOMPARE(dlg.result(), 0);
    typed = QStringLiteral("1500");
    touch();   // the focus went back to the dialog: a new touch opens the keypad again
    QCOMPARE(dlg.edReH->text(), QStringLiteral("1500"));
    QCOMPARE(dlg.m_iReHeight, 1500);
    dlg.BtnOK->click();
    QCOMPARE(dlg.result(), 1);
    QCOMPARE(seen, (QStringList{"重采高度", "请输入合法重采高度，高度应在2000cm-1000cm范围内", "重采高度"}));
}

QTEST_MAIN(TestReSample)
#include "tst_resample.moc"
