// The testing-code criteria: lambda table, the exclusions, each class on its edge cases, the
// Guangdong reductions and the choice of class by the testing-code name.
#include "algorithms/Criteria.h"
#include "core/CtrlInfo.h"
#include "core/SampleDataList.h"

#include <QtTest>

#include <memory>
#include <vector>

namespace {

// Both enums travel through the test tables as plain int columns. make() and criterionByName()
// switch on the code, so a new value needs a case in each, or it runs as Building through their
// default branches.
enum Code { Building, Railway, Highway, Guangdong };
// Speed selects CalcSpeedCritical; the tests send every other slot value to CalcAmpCritical.
enum Slot { Speed, Amp };

std::unique_ptr<CAlgorithm> make(int code)
{
    switch (code) {
    case Railway:
        return std::make_unique<CAlgorithm_TB10218_2008>();
    case Highway:
        return std::make_unique<CAlgorithm_JTGF81012004>();
    case Guangdong:
        return std::make_unique<CAlgorithm_DBJ15_60_2008>();
    default:
        return std::make_unique<CAlgorithm_JGJ106_2003>();
    }
}

// A list of `steps` steps in gSampleData[section]; `withWaves` false frees every wave.
void putList(int section, int steps, bool withWaves = true)
{
    // The global array owns the list, so the previous one goes first. A test may therefore fill
    // the same section twice, as guangdongAmpLeavesOutTheLastStep does.
    delete gSampleData[section];
    auto *list = new CSampleDataList;
    list->SetSampleLen(4);
    // AppendWaveNode gets a bare pointer, so this buffer must hold as many samples as SetSampleLen
    // announces, here 4.
    std::vector<quint16> w(4, 2048);
    for (int i = 0; i < steps; ++i) {
        list->AppendWaveNode(w.data(), float(i));
        // Relies on the node just appended being the current one. The step stays in the list and
        // is counted, only its buffers go, which is how a step without a wave is made.
        if (!withWaves)
            FreeSampleNodeBuffers(list->GetCurNode());
    }
    // The list's index range must match its steps: 10 steps give 0 to 9.
    list->SectionIndex = section;
    list->FirstIndex = 0;
    list->LastIndex = steps - 1;
    gSampleData[section] = list;
}

// Gives the list velocity entries of its own (the builder sizes the array, the values are set).
void setVelocities(int section, const std::vector<float> &v)
{
    // The list needs one step per value before the array is built, since the array takes its size
    // from the list.
    putList(section, int(v.size()));
    CSampleDataList *list = gSampleData[section];
    list->UpdateSampleTotal();
    list->BuildVelocityArray();
    int n = 0;
    float *a = list->GetVelocityArray(n);
    // On a mismatch QCOMPARE returns from this helper before the copy, so std::copy cannot write
    // past the array. It does not end the calling test, which goes on but is marked as failed.
    QCOMPARE(n, int(v.size()));
    std::copy(v.begin(), v.end(), a);
}

// Expands the short notation of the test tables, in which commas part the groups and a group is a
// value with an optional "x" and repeat count.
std::vector<float> series(const QString &pattern)
{
    // "4x9,1" = nine 4.0 then one 1.0
    std::vector<float> v;
    // Skipping empty parts makes the empty string an empty series, which the "empty" row of
    // twoSidedExclusion needs.
    for (const QString &part : pattern.split(',', Qt::SkipEmptyParts)) {
        // Splitting at 'x' leaves exponents whole: "-1e21x3" becomes "-1e21" and "3", three
        // missing values.
        const QStringList p = part.split('x');
        const int times = p.size() > 1 ? p[1].toInt() : 1;
        for (int i = 0; i < times; ++i)
            v.push_back(p[0].toFloat());
    }
    return v;
}

} // namespace

// The criteria read two globals besides their arguments: gSampleData for the steps and gCtrlInfo
// for the sections in use. The tests change both, so init() and cleanup(), which QtTest runs
// around every data row, keep one row's setup from reaching the next.
class TestCriteria : public QObject
{
    Q_OBJECT
    CCtrlInfo m_saved;
private slots:
    void init() { m_saved = gCtrlInfo; }
    void cleanup()
    {
        // Runs after a failed row too, so a test that returns early from a QCOMPARE still leaves
        // the settings as it found them.
        gCtrlInfo = m_saved;
        DeleteSampleLists(gSampleData, kSectionCount);
    }

    void lambda_data()
    {
        // One lookup is tried with two table lengths. A count between two entries takes the higher
        // one, so 21 gives the 1.69 of 22, and a count past the given length stays on its last
        // entry: at 300 the shorter length still gives 2.69 while the longer one has moved on to
        // 2.72.
        QTest::addColumn<int>("count");
        QTest::addColumn<float>("building");
        QTest::addColumn<float>("guangdong");
        QTest::newRow("1") << 1 << 1.64f << 1.64f;
        QTest::newRow("20") << 20 << 1.64f << 1.64f;
        QTest::newRow("21 takes the next entry") << 21 << 1.69f << 1.69f;
        QTest::newRow("22") << 22 << 1.69f << 1.69f;
        QTest::newRow("101") << 101 << 2.34f << 2.34f;
        QTest::newRow("280, last of the building table") << 280 << 2.69f << 2.69f;
        QTest::newRow("300") << 300 << 2.69f << 2.72f;
        QTest::newRow("480") << 480 << 2.69f << 2.88f;
        QTest::newRow("beyond both tables") << 5000 << 2.69f << 2.88f;
    }
    void lambda()
    {
        QFETCH(int, count);
        QFETCH(float, building);
        QFETCH(float, guangdong);
        QCOMPARE(Criteria::Lambda(count, Criteria::kBuildingLambdaCount), building);
        QCOMPARE(Criteria::Lambda(count, Criteria::kGuangdongLambdaCount), guangdong);
    }

    void sortDescending()
    {
        // The repeated 1, 3 and 5 matter: equal neighbours must be kept, and std::greater accepts
        // them as sorted.
        std::vector<float> v{3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5};
        Criteria::SortDescending(v.data(), int(v.size()));
        QVERIFY(std::is_sorted(v.begin(), v.end(), std::greater<float>()));
        std::vector<float> nan{1, std::numeric_limits<float>::quiet_NaN(), 3, 2};
        Criteria::SortDescending(nan.data(), int(nan.size()));   // ends, whatever the order
    }

    // Each slot of each class on a section whose steps all hold waves.
    void criterion_data()
    {
        // The amplitude results are a mean less 6: "4x9,1" has the mean 3.7 and gives -2.3 for the
        // building class. The speed results rest on mean and deviation (n - 1): the railway speed
        // keeps the outlier and gives 3.7 - 2 x 0.94868 = 1.80263.
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("values");
        QTest::addColumn<float>("expected");
        QTest::addColumn<float>("tolerance");
        // all equal: the exclusions accept at once (s = 0)
        QTest::newRow("building speed, all equal") << int(Building) << int(Speed) << "4x10" << 4.0f << 0.0f;
        QTest::newRow("railway amp, all equal") << int(Railway) << int(Amp) << "4x10" << 4.0f << 0.0f;
        QTest::newRow("highway speed, all equal") << int(Highway) << int(Speed) << "4x10" << 4.0f << 0.0f;
        QTest::newRow("railway speed, all equal") << int(Railway) << int(Speed) << "4x10" << 4.0f << 0.0f;
        QTest::newRow("building amp, all equal") << int(Building) << int(Amp) << "4x10" << -2.0f << 0.0f;
        QTest::newRow("highway amp, all equal") << int(Highway) << int(Amp) << "4x10" << -2.0f << 0.0f;
        // one outlier: removed by the exclusions, the next pass accepts
        QTest::newRow("highway speed, outlier") << int(Highway) << int(Speed) << "4x9,1" << 4.0f << 0.0f;
        // Unlike the other amplitude rows, the railway one excludes low values and subtracts
        // nothing: once the 1 is gone, nine equal values give 4.
        QTest::newRow("railway amp, outlier") << int(Railway) << int(Amp) << "4x9,1" << 4.0f << 0.0f;
        QTest::newRow("building speed, outlier") << int(Building) << int(Speed) << "4x9,1" << 4.0f << 0.0f;
        QTest::newRow("railway speed, outlier") << int(Railway) << int(Speed) << "4x9,1" << 1.8026334f << 1e-5f;
        QTest::newRow("building amp, outlier") << int(Building) << int(Amp) << "4x9,1" << -2.3f << 1e-6f;
        // the smallest value lies above the limit: the limit itself is the result
        QTest::newRow("highway speed, mild spread") << int(Highway) << int(Speed) << "4x5,3.8x5" << 3.6891814f << 1e-5f;
        // a single value
        QTest::newRow("building speed, single") << int(Building) << int(Speed) << "4" << -998.0f << 0.0f;
        QTest::newRow("railway amp, single") << int(Railway) << int(Amp) << "4" << -998.0f << 0.0f;
        QTest::newRow("highway speed, single") << int(Highway) << int(Speed) << "4" << -998.0f << 0.0f;
        QTest::newRow("railway speed, single") << int(Railway) << int(Speed) << "4" << 0.0f << 0.0f;
        QTest::newRow("building amp, single") << int(Building) << int(Amp) << "4" << -2.0f << 0.0f;
        QTest::newRow("highway amp, single") << int(Highway) << int(Amp) << "4" << 0.0f << 0.0f;
        // missing values at the low end
        QTest::newRow("missing values are passed over") << int(Highway) << int(Speed) << "4x5,-1e21x3" << 4.0f << 0.0f;
        QTest::newRow("only one real value") << int(Highway) << int(Speed) << "4,-1e21x3" << -998.0f << 0.0f;
        // Guangdong amplitude: the series covers the whole list, so its last step is left out
        QTest::newRow("guangdong amp, all equal") << int(Guangdong) << int(Amp) << "4x10" << -2.0f << 0.0f;
        QTest::newRow("guangdong amp, outlier on the last step") << int(Guangdong) << int(Amp) << "4x9,1" << -2.0f << 0.0f;
        // The last 4 is left out and the 1 stays: 33 / 9 - 6 = -2.33333.
        QTest::newRow("guangdong amp, outlier kept in the mean") << int(Guangdong) << int(Amp) << "1,4x9" << -2.3333333f << 1e-5f;
        QTest::newRow("guangdong amp, single") << int(Guangdong) << int(Amp) << "4" << -998.0f << 0.0f;
    }
    void criterion()
    {
        QFETCH(int, code);
        QFETCH(int, slot);
        QFETCH(QString, values);
        QFETCH(float, expected);
        QFETCH(float, tolerance);
        const std::vector<float> v = series(values);
        // The criteria count only steps that hold a wave, so section 0 needs one such step per
        // value. Without this list the rows would end like those of noWaves.
        putList(0, int(v.size()));
        auto c = make(code);
        const std::vector<float> before = v;
        const float got = slot == Speed ? c->CalcSpeedCritical(v.data(), int(v.size()), 0, 0)
                                        : c->CalcAmpCritical(v.data(), int(v.size()), 0, 0);
        // A zero tolerance does not mean bit equality, as QCOMPARE compares floats with a small
        // relative margin. Rows with a rounded expectation give an absolute tolerance instead.
        if (tolerance == 0.0f)
            QCOMPARE(got, expected);
        else
            QVERIFY2(std::fabs(got - expected) <= tolerance, qPrintable(QString::number(got, 'g', 9)));
        // Sorting and compaction must therefore work on the criterion's own copy.
        QCOMPARE(v, before);   // the input is not changed
    }

    // No step holds a wave: n = 0 everywhere.
    void noWaves_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("slot");
        QTest::addColumn<float>("expected");
        // What "nothing to work on" returns differs by class: highway amplitude and Guangdong
        // speed give 0, the others -998.
        QTest::newRow("building speed") << int(Building) << int(Speed) << -998.0f;
        QTest::newRow("building amp") << int(Building) << int(Amp) << -998.0f;
        QTest::newRow("railway speed") << int(Railway) << int(Speed) << -998.0f;
        QTest::newRow("railway amp") << int(Railway) << int(Amp) << -998.0f;
        QTest::newRow("highway speed") << int(Highway) << int(Speed) << -998.0f;
        QTest::newRow("highway amp") << int(Highway) << int(Amp) << 0.0f;
        QTest::newRow("guangdong amp") << int(Guangdong) << int(Amp) << -998.0f;
        QTest::newRow("guangdong speed") << int(Guangdong) << int(Speed) << 0.0f;
    }
    void noWaves()
    {
        QFETCH(int, code);
        QFETCH(int, slot);
        QFETCH(float, expected);
        // Every section is filled because the Guangdong speed goes by the sections in use, not by
        // the section argument, and this test leaves those settings as they are.
        for (int k = 0; k < kSectionCount; ++k) {
            putList(k, 6, false);
            gSampleData[k]->UpdateSampleTotal();
            gSampleData[k]->BuildVelocityArray();
        }
        // The values themselves are ordinary, so only the missing waves can explain the result.
        const std::vector<float> v(6, 4.0f);
        auto c = make(code);
        const float got = slot == Speed ? c->CalcSpeedCritical(v.data(), 6, 0, 0) : c->CalcAmpCritical(v.data(), 6, 0, 0);
        QCOMPARE(got, expected);
    }

    void skipCountLeavesTheLastSteps()
    {
        putList(2, 4);
        const std::vector<float> v{10, 20, 30, 100};
        CAlgorithm_JGJ106_2003 c;
        c.SkipCount = 1;
        // The skipped step is the 100: the mean of 10, 20 and 30 is 20, less 6 gives 14. With the
        // mode set in the next call all four values count: 40 - 6 = 34.
        QCOMPARE(c.CalcAmpCritical(v.data(), 4, 2, 0), 14.0f);
        QCOMPARE(c.CalcAmpCritical(v.data(), 4, 2, 1), 34.0f);   // mode above 0: no compaction
    }

    void guangdongAmpLeavesOutTheLastStep()
    {
        putList(0, 10);
        std::vector<float> v;
        for (int i = 0; i < 10; ++i)
            v.push_back(float(i));
        CAlgorithm_DBJ15_60_2008 c;
        QCOMPARE(c.CalcAmpCritical(v.data(), 10, 0, 0), -2.0f);   // mean of 0..8 is 4
        // The reduction applies only when the count covers the whole list. Dropping a further step
        // here would leave 0..7, mean 3.5, and give -2.5.
        QCOMPARE(c.CalcAmpCritical(v.data(), 9, 0, 0), -2.0f);    // count below the list: steps 0..8
        putList(0, 1);
        QCOMPARE(c.CalcAmpCritical(v.data(), 1, 0, 0), -998.0f);
    }

    void twoSidedExclusion_data()
    {
        QTest::addColumn<QString>("values");
        QTest::addColumn<float>("result");
        // The return value is a status: 1 for accepted bounds, 0 when the series shrinks to one
        // value, negative when too little is left. Equal values have no spread and are never
        // accepted, so five of them shrink to the middle one while six have no middle to stop on.
        QTest::newRow("empty") << "" << -999.0f;
        QTest::newRow("single") << "4" << -998.0f;
        QTest::newRow("accepted") << "4.1,4,3.9" << 1.0f;
        QTest::newRow("all equal, odd count narrows to one value") << "4x5" << 0.0f;
        QTest::newRow("all equal, even count runs past itself") << "4x6" << -998.0f;
        QTest::newRow("only missing below the first") << "4,-1e21x2" << -998.0f;
    }
    void twoSidedExclusion()
    {
        QFETCH(QString, values);
        QFETCH(float, result);
        std::vector<float> v = series(values);
        Criteria::SortDescending(v.data(), int(v.size()));
        float lower = -1, upper = -1;
        QCOMPARE(Criteria::TwoSidedExclusion(v.data(), int(v.size()), lower, upper), result);
        // With status 0 the lower bound carries the one value left. Starting from -1 shows that
        // the call wrote it.
        if (result == 0.0f)
            QCOMPARE(lower, 4.0f);
    }

    // The building velocity takes lambda for the count from the first 60 entries of the table:
    // 21 values 1.69 (1.64 would give 3.83690), 300 values 2.69 (the Guangdong table: 3.72755).
    void buildingSpeedLambda_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<float>("expected");
        QTest::newRow("21 values: 1.69") << 21 << 3.8317849f;
        QTest::newRow("300 values: last of the building table") << 300 << 3.7305505f;
    }
    void buildingSpeedLambda()
    {
        QFETCH(int, count);
        QFETCH(float, expected);
        std::vector<float> v;
        // For 21 values the mean is 4.00476 and s is 0.10235, so the limit is 4.00476 - 1.69 x
        // 0.10235 = 3.83178. The smallest value, 3.9, lies above it, so nothing is excluded and
        // the limit is the result.
        for (int i = 0; i < count; ++i)
            v.push_back(i % 2 ? 3.9f : 4.1f);
        putList(0, count);
        CAlgorithm_JGJ106_2003 c;
        const float got = c.CalcSpeedCritical(v.data(), count, 0, 0);
        QVERIFY2(std::fabs(got - expected) < 2e-5f, qPrintable(QString::number(got, 'g', 9)));
    }

    // Two sections: the first has an outlier that the two-sided exclusion removes (one pass with
    // lambda 1.69 for 21 values, then 1.64 for 20); the critical value is the mean of both lower bounds.
    void guangdongSpeedExcludesAndAverages()
    {
        for (int k = 0; k < kSectionCount; ++k)
            gCtrlInfo.ctrlProInfo[k].bUse = k == 0 || k == 3;
        std::vector<float> a;
        for (int i = 0; i < 20; ++i)
            a.push_back(i % 2 ? 3.9f : 4.1f);
        // The outlier must not come last: the reduction would then drop it, and the exclusion
        // would have nothing to remove.
        a.push_back(1.0f);
        a.push_back(4.0f);   // the last step, left out by the reduction
        std::vector<float> b;
        for (int i = 0; i < 301; ++i)
            b.push_back(i % 2 ? 3.9f : 4.1f);
        setVelocities(0, a);
        setVelocities(3, b);
        CAlgorithm_DBJ15_60_2008 c;
        // The series arguments are empty on purpose: this criterion takes its velocities from the
        // lists of the sections in use.
        const float got = c.CalcSpeedCritical(nullptr, 0, 0, 0);
        // lower bounds 4.0 - 1.64 x 0.10260 = 3.83174 and 4.0 - 2.72 x 0.10017 = 3.72755
        QVERIFY2(std::fabs(got - 3.7796425f) < 1e-4f, qPrintable(QString::number(got, 'g', 9)));
    }

    // 300 values per section, alternating 3.9 and 4.1: one pass with lambda 2.72 (the building table
    // would stop at 2.69).
    void guangdongSpeedUsesItsLambda()
    {
        // Two equal sections make the average of their bounds the same as either bound, so the
        // result shows lambda alone.
        for (int k = 0; k < kSectionCount; ++k)
            gCtrlInfo.ctrlProInfo[k].bUse = k < 2;
        std::vector<float> v;
        for (int i = 0; i < 301; ++i)
            v.push_back(i % 2 ? 3.9f : 4.1f);
        setVelocities(0, v);
        setVelocities(1, v);
        CAlgorithm_DBJ15_60_2008 c;
        // Section 3 is passed although it is not in use, which shows that the argument does not
        // choose the data.
        const float got = c.CalcSpeedCritical(nullptr, 0, 3, 0);
        // the reduction drops the last of 301 steps: 300 values, mean 4.0, s = sqrt(3 / 299)
        const double s = std::sqrt(300 * 0.01 / 299.0);
        // With 2.69 the result would be about 0.003 higher, well outside this tolerance.
        QVERIFY2(std::fabs(got - (4.0 - 2.72 * s)) < 1e-4, qPrintable(QString::number(got, 'g', 9)));
    }

    void guangdongSpeedFails_data()
    {
        QTest::addColumn<int>("steps");
        QTest::addColumn<float>("expected");
        QTest::newRow("one step left after the reduction") << 2 << 0.0f;
        QTest::newRow("nothing left") << 1 << 0.0f;
    }
    void guangdongSpeedFails()
    {
        QFETCH(int, steps);
        QFETCH(float, expected);
        // Only section 0 is in use, so no other section can supply a bound and hide the failure.
        for (int k = 0; k < kSectionCount; ++k)
            gCtrlInfo.ctrlProInfo[k].bUse = k == 0;
        setVelocities(0, std::vector<float>(size_t(steps), 4.0f));
        CAlgorithm_DBJ15_60_2008 c;
        QCOMPARE(c.CalcSpeedCritical(nullptr, 0, 0, 0), expected);
    }

    void guangdongSpeedCapsAndUsesNoSection()
    {
        for (int k = 0; k < kSectionCount; ++k)
            gCtrlInfo.ctrlProInfo[k].bUse = false;
        CAlgorithm_DBJ15_60_2008 c;
        QCOMPARE(c.CalcSpeedCritical(nullptr, 0, 0, 0), 0.0f);   // no section in use
        gCtrlInfo.ctrlProInfo[0].bUse = true;
        // velocities above 9.999 are capped: all equal after the cap
        setVelocities(0, {12.0f, 15.0f, 9.999f, 11.0f, 30.0f, 10.5f});
        // Six steps less the last leave five equal values. The odd count narrows to one, which
        // becomes the section's bound.
        QCOMPARE(c.CalcSpeedCritical(nullptr, 0, 0, 0), 9.999f);
    }

    void criterionByName_data()
    {
        QTest::addColumn<QString>("standard");
        QTest::addColumn<bool>("knowsGuangdong");
        QTest::addColumn<int>("code");
        QTest::newRow("highway") << QString::fromUtf8("公路") << true << int(Highway);
        QTest::newRow("railway") << QString::fromUtf8("铁路") << true << int(Railway);
        QTest::newRow("guangdong") << QString::fromUtf8("广东建筑") << true << int(Guangdong);
        // The same name as the row above gives the building class once the caller says it does not
        // know the Guangdong one.
        QTest::newRow("guangdong in the older views") << QString::fromUtf8("广东建筑") << false << int(Building);
        QTest::newRow("anything else") << QString::fromUtf8("建筑") << true << int(Building);
    }
    void criterionByName()
    {
        QFETCH(QString, standard);
        QFETCH(bool, knowsGuangdong);
        QFETCH(int, code);
        // The caller owns the returned criterion, so the test holds it in a unique_ptr.
        std::unique_ptr<CAlgorithm> c(NewCriterionForStandard(standard, knowsGuangdong));
        // dynamic_cast on a pointer gives null for another class and for a null criterion, so a
        // wrong result fails here, before SkipCount is read below.
        switch (code) {
        case Highway:
            QVERIFY(dynamic_cast<CAlgorithm_JTGF81012004 *>(c.get()));
            break;
        case Railway:
            QVERIFY(dynamic_cast<CAlgorithm_TB10218_2008 *>(c.get()));
            break;
        case Guangdong:
            QVERIFY(dynamic_cast<CAlgorithm_DBJ15_60_2008 *>(c.get()));
            break;
        default:
            QVERIFY(dynamic_cast<CAlgorithm_JGJ106_2003 *>(c.get()));
        }
        // A new criterion must start with no steps skipped; SkipCount is for the caller to set, as
        // skipCountLeavesTheLastSteps does.
        QCOMPARE(c->SkipCount, 0);
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestCriteria)
#include "tst_criteria.moc"
