// Per-step arrays, velocity, amplitude in mV and dB, the grade bands and the combination of sections.
#include "core/CtrlInfo.h"
#include "core/SampleDataList.h"

#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

// A list of steps with waves of `len` samples, all mid-scale; '-' in `pattern` is a step without wave.
std::unique_ptr<CSampleDataList> listOf(const QString &pattern, int len = 8)
{
    // Each character adds one step, whatever the letter; only '-' has a meaning. AppendWaveNode
    // leaves the new node current, which is why GetCurNode() right after it names the step whose
    // buffers are to go. The node itself stays in the list, so "ab-" still counts three steps.
    auto list = std::make_unique<CSampleDataList>();
    list->SetSampleLen(len);
    std::vector<quint16> w(size_t(len), 2048);
    for (QChar c : pattern) {
        list->AppendWaveNode(w.data(), 0.0f);
        if (c == '-')
            FreeSampleNodeBuffers(list->GetCurNode());
    }
    return list;
}

// Arrival indexes that give velocity grades 1..4 against a critical value of 10 km/s with the
// default diameter 2000 mm and interval 2 us (v = 1000 / (index + 1)).
int arrivalForGrade(int grade)
{
    // Against 10 km/s the limits are 9.25, 8.5 and 7.5 km/s. The indexes give 10.0, 9.01, 8.0 and
    // 6.67 km/s, one speed inside each band and none on a limit. A grade outside 1..4 would read
    // past the table.
    static const int idx[] = {99, 110, 124, 149};
    return idx[grade - 1];
}

// Builds a list whose step grades are the digits of `grades`, with '-' for a step without wave,
// which grades 4. The caller must have set gCtrlInfo.m_fInterval to 2 and left the section's
// diameter at 2000 mm, or the arrival indexes give other grades.
std::unique_ptr<CSampleDataList> gradedList(const QString &grades, int section)
{
    auto list = listOf(grades);
    int i = 0;
    for (QChar c : grades) {
        SampleNode *n = list->GetNode(i++);
        n->ArrivalIndex = c == '-' ? 0 : arrivalForGrade(c.digitValue());
        n->Gain = 200.0f;
    }
    // The section index picks the diameter in gCtrlInfo.ctrlProInfo, and the first and last index
    // give the step count, so they are set before UpdateSampleTotal, and that before the array is
    // built.
    list->SectionIndex = section;
    list->FirstIndex = 0;
    list->LastIndex = int(grades.size()) - 1;
    list->UpdateSampleTotal();
    // The critical amplitude of -100 dB takes amplitude out of the grade: the mid-scale waves give
    // 0 dB, far above -104 dB, so velocity alone decides.
    list->BuildGradeArray(10.0f, -100.0f);
    return list;
}

} // namespace

// Checks CSampleDataList on small hand-made lists. Most cases set the global gCtrlInfo, build a
// list, fill in node fields such as ArrivalIndex and Gain, then compare the results with numbers
// worked out by hand. The _data slots supply the rows for the slot of the same name.
class TestSampleStats : public QObject
{
    Q_OBJECT
    CCtrlInfo m_saved;
private slots:
    // QtTest calls init and cleanup around every test function and every data row, so a changed
    // interval, diameter or hole depth does not leak into the next case.
    void init() { m_saved = gCtrlInfo; }
    void cleanup() { gCtrlInfo = m_saved; }

    void emptyListGivesEmptyArrays()
    {
        CSampleDataList list;
        // Starts at -1 so that the 0 below proves the getter wrote the count even with no array
        // built.
        int n = -1;
        QCOMPARE(list.GetTimeArray(n), nullptr);
        QCOMPARE(n, 0);
        list.BuildTimeArray();
        list.BuildVelocityArray();
        list.BuildAmpArray();
        list.BuildGradeArray(4.0f, 100.0f);
        list.GetTimeArray(n);
        QCOMPARE(n, 0);
        list.GetVelocityArray(n);
        QCOMPARE(n, 0);
        list.GetAmpArray(n);
        QCOMPARE(n, 0);
        list.GetGradeArray(n);
        QCOMPARE(n, 0);
        // First 3 and last 0 make a count of 0 - 3 + 1 = -2, which must not reach an allocation as
        // a size.
        list.FirstIndex = 3;
        list.LastIndex = 0;
        list.UpdateSampleTotal();   // negative count: still an empty array
        list.BuildTimeArray();
        list.GetTimeArray(n);
        QCOMPARE(n, 0);
    }

    void arraysFromSteps()
    {
        gCtrlInfo.m_fInterval = 2.0f;
        gCtrlInfo.ctrlProInfo[2].diameter = 1500;
        auto list = listOf("ab-");
        list->SetInterval(7.0f);   // the record's interval counts, not the list's
        list->SectionIndex = 2;
        SampleNode *a = list->GetNode(0);
        // Time is (ArrivalIndex + 1) x interval + ZeroTime: (99 + 1) x 2 = 200 us here, and (9 +
        // 1) x 2 + 5 = 25 us for the second step.
        a->ArrivalIndex = 99;
        a->Amplitude = 1.0f;
        SampleNode *b = list->GetNode(1);
        b->ArrivalIndex = 9;
        b->ZeroTime = 5.0f;
        list->FirstIndex = 0;
        list->LastIndex = 2;
        list->UpdateSampleTotal();
        list->BuildTimeArray();
        list->BuildVelocityArray();
        list->BuildAmpArray();
        int n = 0;
        float *t = list->GetTimeArray(n);
        QCOMPARE(n, 3);
        QCOMPARE(t[0], 200.0f);
        QCOMPARE(t[1], 25.0f);
        QCOMPARE(t[2], 0.0f);   // no wave
        float *v = list->GetVelocityArray(n);
        QCOMPARE(v[0], 7.5f);   // 1500 mm over 200 us, no integer division of the diameter
        // The zero time counts in the velocity too: 1500 mm over 25 us.
        QCOMPARE(v[1], 60.0f);
        QCOMPARE(v[2], 0.0f);
        float *amp = list->GetAmpArray(n);
        QCOMPARE(amp[0], 1.0f);
        QCOMPARE(amp[1], 0.0f);
        QCOMPARE(list->GetCurNode(), list->HeadNode);   // the builders make the head current
        // A step without wave gives 0 dB; there is no sample to read at its peak index.
        QCOMPARE(list->GetAmplitudeDb(list->GetNode(2)), 0.0f);
    }

    // An array built before further steps were stored never reports more entries than it holds.
    void countNeverExceedsBuiltArray()
    {
        auto list = listOf("aa");
        list->BuildTimeArray();
        std::vector<quint16> w(8, 2048);
        // The list now has three steps while the time array still holds two; a count of 3 would
        // send the caller past its end.
        list->AppendWaveNode(w.data(), 1.0f);
        int n = 0;
        list->GetTimeArray(n);
        QCOMPARE(n, 2);
        // The smaller of the two numbers wins, so a total below the array's length shortens the
        // count without a rebuild.
        list->SetSampleTotal(1);
        list->GetTimeArray(n);
        QCOMPARE(n, 1);
    }

    // The expected values follow mV = (sample - 2048) / 2048 x 2000 / gain and dB = 20 log10(|mV|
    // / 2.5e-5), not below 0. At gain 200 a zero sample gives -10 mV, and 10 / 2.5e-5 = 400000
    // gives 112.04 dB.
    void amplitude_data()
    {
        QTest::addColumn<int>("sample");
        QTest::addColumn<float>("gain");
        QTest::addColumn<int>("index");
        QTest::addColumn<float>("mv");
        QTest::addColumn<float>("db");
        // Mid-scale is a true 0 mV, whose logarithm would be minus infinity; the dB value is held
        // at 0 while the mV value stays 0.
        QTest::newRow("mid-scale") << 2048 << 200.0f << 3 << 0.0f << 0.0f;
        QTest::newRow("mid-scale, gain 1") << 2048 << 1.0f << 3 << 0.0f << 0.0f;
        QTest::newRow("full scale") << 4095 << 200.0f << 3 << 9.9951171875f << 112.036957f;
        QTest::newRow("zero sample") << 0 << 200.0f << 3 << -10.0f << 112.041199f;
        QTest::newRow("smallest step at the largest gain") << 2049 << 8000.0f << 3 << 0.0001220703125f << 13.7734013f;
        // Input that cannot be evaluated returns the reference 2.5e-5 mV instead, which is exactly
        // 0 dB.
        QTest::newRow("gain 0 gives the floor") << 4095 << 0.0f << 3 << 2.5e-5f << 0.0f;
        QTest::newRow("negative index gives the floor") << 4095 << 200.0f << -1 << 2.5e-5f << 0.0f;
        // The wave has 8 samples, so index 8 is the first one outside.
        QTest::newRow("index past the wave gives the floor") << 4095 << 200.0f << 8 << 2.5e-5f << 0.0f;
        QTest::newRow("index far past the wave") << 4095 << 200.0f << 1000000 << 2.5e-5f << 0.0f;
    }
    void amplitude()
    {
        QFETCH(int, sample);
        QFETCH(float, gain);
        QFETCH(int, index);
        QFETCH(float, mv);
        QFETCH(float, db);
        auto list = listOf("a");
        SampleNode *n = list->HeadNode;
        std::fill(n->SamData, n->SamData + 8, quint16(sample));
        n->Gain = gain;
        // GetAmplitudeDb takes its sample from PeakIndex, GetSampleDb from its argument; giving
        // both the same index lets one expected value check the two.
        n->PeakIndex = index;
        QCOMPARE(list->GetAmplitudeMv(n, index), mv);
        QCOMPARE(list->GetAmplitudeDb(n), db);
        QCOMPARE(list->GetSampleDb(n, index), db);
        QCOMPARE(list->GetAmplitudeDb(nullptr), 0.0f);
    }

    void dbIsAlwaysFinite_data()
    {
        QTest::addColumn<float>("gain");
        // 2000 / 1e-38 is beyond the range of a float, so the scale can turn infinite; the huge
        // gain does the reverse and falls far below the 0 dB reference.
        QTest::newRow("tiny gain") << 1e-38f;
        QTest::newRow("denormal gain") << std::numeric_limits<float>::denorm_min();
        QTest::newRow("huge gain") << 3e38f;
        QTest::newRow("not a number") << std::numeric_limits<float>::quiet_NaN();
        QTest::newRow("infinite gain") << std::numeric_limits<float>::infinity();
    }
    void dbIsAlwaysFinite()
    {
        QFETCH(float, gain);
        auto list = listOf("a");
        SampleNode *n = list->HeadNode;
        std::fill(n->SamData, n->SamData + 8, quint16(4095));
        n->Gain = gain;
        QVERIFY(std::isfinite(list->GetAmplitudeDb(n)));
        QVERIFY(list->GetAmplitudeDb(n) >= 0.0f);
        // A mid-scale sample with an infinite scale is 0 x infinity, which is NaN in floating
        // point, a different path to a bad value than the full-scale sample above.
        n->SamData[0] = 2048;
        QVERIFY(std::isfinite(list->GetSampleDb(n, 0)));
        // The dB builder fills the same array that BuildAmpArray does, so GetAmpArray returns
        // whichever was built last.
        list->BuildAmpDbArray();
        int count = 0;
        float *a = list->GetAmpArray(count);
        QCOMPARE(count, 1);
        QVERIFY(std::isfinite(a[0]));
    }

    void nodeVelocity_data()
    {
        QTest::addColumn<int>("arrival");
        QTest::addColumn<float>("zeroTime");
        QTest::addColumn<float>("velocity");
        // Twice the spacing over the time: 2 x 100 / ((99 + 1) x 1) = 2. The next row reaches the
        // same 100 us as 50 + 50.
        QTest::newRow("spacing over time") << 99 << 0.0f << 2.0f;
        QTest::newRow("with zero time") << 49 << 50.0f << 2.0f;
        // (9 + 1) - 500 = -490 us would give a negative speed.
        QTest::newRow("negative time raised to 0") << 9 << -500.0f << 0.0f;
        // Index -1 makes (-1 + 1) x 1 = 0 us, a division by zero if it were not caught.
        QTest::newRow("zero time gives 0, not infinity") << -1 << 0.0f << 0.0f;
    }
    void nodeVelocity()
    {
        QFETCH(int, arrival);
        QFETCH(float, zeroTime);
        QFETCH(float, velocity);
        auto list = listOf("a");
        list->SetSpacing(100);
        // CalcNodeVelocity uses the list's own interval and spacing, unlike the array builders,
        // which take interval and diameter from gCtrlInfo.
        list->SetInterval(1.0f);
        SampleNode *n = list->HeadNode;
        n->ArrivalIndex = arrival;
        n->ZeroTime = zeroTime;
        QCOMPARE(list->CalcNodeVelocity(n), velocity);
        QCOMPARE(n->Velocity, velocity);
        // An impossible value, so the comparison below passes only if CalcAllNodeVelocity really
        // writes the node again.
        n->Velocity = -1.0f;
        list->CalcAllNodeVelocity();
        QCOMPARE(n->Velocity, velocity);
        QCOMPARE(list->CalcNodeVelocity(nullptr), 0.0f);
    }

    void nodeTimes()
    {
        gCtrlInfo.m_fInterval = 2.0f;
        auto list = listOf("a-");
        SampleNode *n = list->HeadNode;
        n->ArrivalIndex = 9;
        n->PeakIndex = 12;
        n->ZeroTime = 1.0f;
        // Arrival time counts one sample more than the index, (9 + 1) x 2 + 1 = 21; peak time does
        // not, 12 x 2 + 1 = 25.
        QCOMPARE(list->GetNodeTime(n), 21.0f);
        QCOMPARE(list->GetNodePeakTime(n), 25.0f);
        QCOMPARE(list->GetNodeTime(list->GetNode(1)), 0.0f);
        QCOMPARE(list->CalcVelocity(nullptr), 0.0f);
    }

    // Velocity and amplitude are graded separately and the worse grade counts. A value exactly on
    // a limit falls into the worse band, so most rows sit on a limit or just above it. Rows that
    // test one quantity keep the other well inside grade 1.
    void gradeBands_data()
    {
        QTest::addColumn<float>("vc");
        QTest::addColumn<float>("velocity");
        QTest::addColumn<float>("ampDb");
        QTest::addColumn<int>("grade");
        // amplitude critical value 100 dB throughout
        QTest::newRow("v at 0.75 vc") << 40.0f << 30.0f << 200.0f << 4;
        QTest::newRow("v below 0.75 vc") << 40.0f << 10.0f << 200.0f << 4;
        QTest::newRow("v at 0.925 vc") << 40.0f << 37.0f << 200.0f << 2;
        QTest::newRow("v just above 0.925 vc") << 40.0f << 37.001f << 200.0f << 1;
        QTest::newRow("v at 0.85 vc") << 40.0f << 34.0f << 200.0f << 3;
        QTest::newRow("v between 0.75 and 0.85 vc") << 40.0f << 32.0f << 200.0f << 3;
        // 0.925 and 0.85 are double factors: the float 3.7 lies above 0.925 x 4 in double
        QTest::newRow("float v against the double product") << 4.0f << 3.7f << 200.0f << 1;
        QTest::newRow("a at ac - 4") << 40.0f << 50.0f << 96.0f << 2;
        QTest::newRow("a just above ac - 4") << 40.0f << 50.0f << 96.5f << 1;
        QTest::newRow("a at ac - 8") << 40.0f << 50.0f << 92.0f << 3;
        QTest::newRow("a at ac - 12") << 40.0f << 50.0f << 88.0f << 4;
        // 90 dB lies between 88 and 92, grade 3, and outweighs the velocity's grade 1; the next
        // row has the velocity as the worse one.
        QTest::newRow("v grade 1, a grade 3") << 40.0f << 40.0f << 90.0f << 3;
        QTest::newRow("v grade 3, a grade 2") << 40.0f << 32.0f << 95.0f << 3;
    }
    void gradeBands()
    {
        QFETCH(float, vc);
        QFETCH(float, velocity);
        QFETCH(float, ampDb);
        QFETCH(int, grade);
        QCOMPARE(CSampleDataList::GradeNode(vc, 100.0f, velocity, ampDb), grade);
    }

    void gradeArray()
    {
        gCtrlInfo.m_fInterval = 2.0f;
        // The grades come from BuildGradeArray alone; no velocity or amplitude array is built
        // first.
        auto list = gradedList("1234-", 0);
        int n = 0;
        float *g = list->GetGradeArray(n);
        QCOMPARE(n, 5);
        QCOMPARE(g[0], 1.0f);
        QCOMPARE(g[1], 2.0f);
        QCOMPARE(g[2], 3.0f);
        QCOMPARE(g[3], 4.0f);
        QCOMPARE(g[4], 4.0f);   // no wave: velocity 0
    }

    void combineGrades_data()
    {
        QTest::addColumn<QStringList>("sections");   // lists of sections 0, 1, 2 ...
        QTest::addColumn<int>("steps");
        QTest::addColumn<QString>("expected");         // empty: the combination fails
        QTest::newRow("one section") << QStringList{"123"} << 3 << "123";
        QTest::newRow("one section, step without wave") << QStringList{"1-3"} << 3 << "143";
        // A step the list does not have counts as grade 4, like a step without wave.
        QTest::newRow("one section, step beyond the last") << QStringList{"12"} << 3 << "124";
        // The mean of 1, 2 and 3 is 2, and the spread of 2 makes it 3.
        QTest::newRow("three, spread of 2 adds one") << QStringList{"1", "2", "3"} << 1 << "3";
        // The mean 5 / 3 is cut to 1 before the one is added, which gives 2; rounding it up first
        // would give 3.
        QTest::newRow("three, spread of 2 on a low mean") << QStringList{"111", "111", "333"} << 3 << "222";
        QTest::newRow("three, spread of 3") << QStringList{"1", "1", "4"} << 1 << "3";
        // With a spread of at most 1 the mean is rounded up: 1, 1, 2 has the mean 1.33 and gives
        // 2.
        QTest::newRow("three, close grades round up") << QStringList{"112", "122", "222"} << 3 << "222";
        // A step lacking in one section makes the combined grade 4 outright, whereas a measured 1,
        // 1, 4 gives 3.
        QTest::newRow("three, one lacks a step") << QStringList{"11", "1", "11"} << 2 << "14";
        // Only one or three sections in use can be combined.
        QTest::newRow("two sections fail") << QStringList{"1", "1"} << 1 << "";
        QTest::newRow("four sections fail") << QStringList{"1", "1", "1", "1"} << 1 << "";
    }
    void combineGrades()
    {
        QFETCH(QStringList, sections);
        QFETCH(int, steps);
        QFETCH(QString, expected);
        gCtrlInfo.m_fInterval = 2.0f;
        // Owns the lists, since `lists` holds plain pointers; it must outlive the CombineGrades
        // call.
        std::vector<std::unique_ptr<CSampleDataList>> owned;
        CSampleDataList *lists[kSectionCount] = {};
        for (int k = 0; k < kSectionCount; ++k) {
            // The use flags are set for every section, off as well as on, so that they agree with
            // the null entries in `lists`.
            gCtrlInfo.ctrlProInfo[k].bUse = k < sections.size();
            if (k < sections.size()) {
                owned.push_back(gradedList(sections[k], k));
                lists[k] = owned.back().get();
            }
        }
        // The -1 is no grade, so a step left unwritten shows up in the compared string.
        std::vector<float> out(size_t(steps), -1.0f);
        const bool ok = CSampleDataList::CombineGrades(lists, steps, out.data());
        QCOMPARE(ok, !expected.isEmpty());
        // After a failure only the return value is checked, not the contents of `out`.
        if (!ok)
            return;
        QString got;
        for (float g : out)
            got += QString::number(int(g));
        QCOMPARE(got, expected);
    }

    void removeToDepth()
    {
        // A depth beyond this hole depth is refused, which the 6 m call below relies on.
        gCtrlInfo.m_fHoleDepth = 5.0f;
        auto list = listOf("aaaa");
        for (int i = 0; i < 4; ++i)
            list->GetNode(i)->Depth = float(i + 1);
        // Removal starts at the current node and runs back to the head, and only if that node is
        // no deeper than the given depth. After listOf the current node is the last one, at 4 m.
        list->RemoveToDepth(6.0f);   // beyond the hole: nothing
        QCOMPARE(list->SampleTotal, 4);
        list->RemoveToDepth(3.0f);   // the current node lies at 4 m, deeper than 3 m
        QCOMPARE(list->SampleTotal, 4);
        list->CurToIndex(2);         // 3 m
        list->RemoveToDepth(2.5f);
        QCOMPARE(list->SampleTotal, 4);
        list->RemoveToDepth(3.0f);   // 3 m, 2 m and 1 m go
        QCOMPARE(list->SampleTotal, 1);
        // The current node was among those removed, so there is none until the caller picks one;
        // the 4 m step is left as both head and tail.
        QCOMPARE(list->GetCurNode(), nullptr);
        QCOMPARE(list->HeadNode->Depth, 4.0f);
        QCOMPARE(list->TailNode, list->HeadNode);
    }
};

// Runs with a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TestSampleStats)
#include "tst_samplestats.moc"
