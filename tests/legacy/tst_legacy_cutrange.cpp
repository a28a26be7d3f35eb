// The cut-range dialog of the older analysis views: its check on tables of heights, and OK storing
// the end into every selected list, or nothing with a message.
#include "core/CtrlInfo.h"
#include "core/SampleDataList.h"
#include "legacy/CDlgKTopAndBottom.h"
#include "ui_common/CDlgMsgBox.h"
#include "ui_common/DialogRunner.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {
// 21 depths from 10.0 m down to 8.0 m.
QVector<float> depths21()
{
    QVector<float> d;
    // Index i lies at 10.0 - 0.1 * i, so index 10 is 9.0 m and index 20 is 8.0 m. The expected
    // indexes in check_data follow from this.
    for (int i = 0; i <= 20; ++i)
        d << 10.0f - 0.1f * i;
    return d;
}
} // namespace

class TestCutRange : public QObject
{
    Q_OBJECT
private slots:
    void check_data()
    {
        QTest::addColumn<bool>("top");
        QTest::addColumn<float>("height");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("message");
        const QString gap = QStringLiteral("请确定区间的间隔点不少于10个！");
        // 8.95 lies between index 10 (9.0) and index 11 (8.9) and is expected to give 10, just ten
        // steps from first = 0. In the next row 9.05 falls after index 9, one step too few.
        QTest::newRow("upper 8.95") << true << 8.95f << 0 << 20 << 10 << "";
        QTest::newRow("upper 9.05: too close") << true << 9.05f << 0 << 20 << -1 << gap;
        QTest::newRow("upper above the deepest node") << true << 10.05f << 0 << 20 << -1 << "请输入截取的有效高度值！";
        // 30.0 is beyond the 20.0 that check() passes as the length, while 10.05 above is within
        // it but higher than the first depth, hence two different messages.
        QTest::newRow("upper above the pile length") << true << 30.0f << 0 << 20 << -1 << "高度超出桩长范围！";
        // 8.95 gives index 10 again, which now comes before first = 12.
        QTest::newRow("upper below the lower end") << true << 8.95f << 12 << 20 << -1
                                                  << "上滑块的高度值不能小于下滑块的高度值！";
        QTest::newRow("lower at node 0") << false << 10.0f << 0 << 20 << 0 << "";
        // For the lower end the distance is counted to last: 15 - 5 = 10 is accepted, and 15 - 6 =
        // 9 in the next row is not.
        QTest::newRow("lower k 5 under last 15") << false << 9.5f << 0 << 15 << 5 << "";
        QTest::newRow("lower k 6 under last 15") << false << 9.4f << 0 << 15 << -1 << gap;
        QTest::newRow("lower above the upper end") << false << 8.5f << 0 << 3 << -1
                                                   << "下滑块的高度值不能大于上滑块的高度值！";
    }
    void check()
    {
        QFETCH(bool, top);
        QFETCH(float, height);
        QFETCH(int, first);
        QFETCH(int, last);
        const CDlgKTopAndBottom::Verdict v = CDlgKTopAndBottom::Check(top, height, 20.0f, depths21(), first, last);
        QTEST(v.message, "message");
        // The -1 of the refused rows is a filler and is not compared.
        if (v.message.isEmpty())
            QTEST(v.index, "index");
    }

    void withoutNodesNothingIsStored()
    {
        // The height 5.0 is within the length 20.0, so the message comes from the empty list and
        // not from the range.
        const CDlgKTopAndBottom::Verdict v = CDlgKTopAndBottom::Check(true, 5.0f, 20.0f, {}, 0, 0);
        QCOMPARE(v.message, QStringLiteral("请输入截取的有效高度值！"));
    }

    void okStoresIntoEverySelectedList_data()
    {
        QTest::addColumn<bool>("emptyReference");
        QTest::newRow("lists with nodes") << false;
        QTest::newRow("reference list without nodes") << true;
    }
    void okStoresIntoEverySelectedList()
    {
        QFETCH(bool, emptyReference);
        gCtrlInfo.m_fHoleDepth = 20.0f;
        DeleteSampleLists(gSampleData, kSectionCount);
        quint16 wave[16] = {};
        for (int s = 0; s < 5; ++s) {
            // Lists 0 and 1 are selected. The other three show that OK leaves unselected lists
            // alone.
            gCtrlInfo.ctrlProInfo[s].bUse = s < 2;
            gSampleData[s] = new CSampleDataList;
            gSampleData[s]->SetSampleLen(16);
            // Only list 0 loses its nodes. List 1 stays valid, so its unchanged end shows that one
            // refusal stops the storing for all of them.
            const int nodes = emptyReference && s == 0 ? 0 : 21;
            for (int i = 0; i < nodes; ++i)
                gSampleData[s]->AddWaveNode(wave, 10.0f - 0.1f * i, 0.0f, 0.0f, 1.0f, 16);
            gSampleData[s]->FirstIndex = 0;
            gSampleData[s]->LastIndex = 20;
        }
        QStringList shown;
        // Collects the label texts of each dialog handed to it, so an empty list afterwards means
        // that no message came up.
        DialogRunner::ScopedScript script([&](QDialog *d) {
            for (QLabel *l : d->findChildren<QLabel *>())
                shown << l->text();
            return 1;
        });
        CDlgKTopAndBottom dlg(nullptr, true);
        dlg.InitDlg();
        // The same height as the first row of check_data, so index 10 is expected below.
        dlg.m_fTopHeight = 8.95f;
        dlg.btnOK->click();
        if (emptyReference) {
            QVERIFY(shown.contains(QStringLiteral("请输入截取的有效高度值！")));
            // Still the value set above, although this list is selected and has nodes.
            QCOMPARE(gSampleData[1]->LastIndex, 20);
        } else {
            QVERIFY(shown.isEmpty());
            QCOMPARE(dlg.m_iTopIndex, 10);
            QCOMPARE(gSampleData[0]->LastIndex, 10);
            QCOMPARE(gSampleData[1]->LastIndex, 10);
            QCOMPARE(gSampleData[2]->LastIndex, 20);   // not selected
            // Reset shows the initial height: the shallowest node's.
            dlg.btnReset->click();
            // The last node lies at 10.0 - 2.0 = 8.0, shown with one decimal, and the 8.95 set
            // before is gone.
            QCOMPARE(dlg.edValue->text(), QStringLiteral("8.0"));
        }
        // Not reached when a check above fails. The same call at the start of the function then
        // clears the lists for the next row.
        DeleteSampleLists(gSampleData, kSectionCount);
    }
};

QTEST_MAIN(TestCutRange)
#include "tst_legacy_cutrange.moc"
