// Half-wave refinement and the choice of the candidate half-wave that starts the echo.

#include "algorithms/pick/AutoPick.h"

#include <QtTest>

#include <cmath>
#include <vector>

namespace {

// M in the walk tables is a bound the walk must leave unset. The vectors are compared with ==, so
// the marker has to be a number equal to itself, not NaN.
const float M = CAutoPick::kMissingF;

CAutoPick::Crossings crossingsAt(std::initializer_list<float> positions)
{
    CAutoPick::Crossings c;
    for (float p : positions) {
        c.position.push_back(p);
        c.amplitude.push_back(0.0f);
    }
    return c;
}

// A square wave of the given magnitude per half-wave between the crossings (sign alternating).
std::vector<float> halfWaves(int n, const CAutoPick::Crossings &c, std::initializer_list<float> magnitudes)
{
    std::vector<float> y(static_cast<size_t>(n), 0.0f);
    int k = 0;
    float sign = 1.0f;
    for (float m : magnitudes) {
        // A half-wave needs a crossing on either side, so surplus magnitudes are dropped:
        // crossings 10 and 16 with four magnitudes draw just the first, and a single crossing
        // draws nothing.
        if (k + 1 >= c.count())
            break;
        // Starts one sample after the left crossing and includes the sample at or just below the
        // right one, so neighbours share no sample: crossings 10, 12.5 and 20 give 11 to 12 and 13
        // to 20.
        for (int i = int(c.position[size_t(k)]) + 1; i <= int(c.position[size_t(k + 1)]); ++i)
            y[size_t(i)] = sign * m;
        sign = -sign;
        ++k;
    }
    return y;
}

// A candidate set of the selection: width, signed peak value and amplitude per candidate -2..2.
struct Candidate
{
    // A width of zero marks the candidate as absent; selectionOf then stores no peak index for it.
    float width;
    float value;
};

// The result points into y, so y must outlive it and must not be resized afterwards. Entry 0 of
// the array is candidate -2 and entry 4 is candidate 2.
CAutoPick::Selection selectionOf(std::vector<float> &y, const Candidate (&c)[5], bool weak, float level,
                                 float range, float period)
{
    CAutoPick::Selection sel;
    y.assign(200, 0.0f);
    CAutoPick::ResetPickResult(sel.record);
    for (int f = -2; f <= 2; ++f) {
        // The five peaks stand at samples 80, 90, 100, 110 and 120. The record keeps candidate f
        // in slot 4 + f, so candidate 0 is slot 4 and slots 2 to 6 are filled.
        const int at = 100 + 10 * f;
        y[size_t(at)] = c[f + 2].value;
        sel.record.width[4 + f] = c[f + 2].width;
        sel.record.amplitude[4 + f] = std::fabs(c[f + 2].value);
        sel.record.peakIndex[4 + f] = std::fabs(c[f + 2].width) > 1e-7f ? at : CAutoPick::kMissing;
    }
    sel.record.weak = weak;
    sel.y = y.data();
    sel.L = 0;
    sel.J = 199;
    sel.polarity = 1;
    sel.period = period;
    sel.candidateRatio = 17.0f;
    sel.dynamicRange = range;
    sel.level = level;
    return sel;
}

} // namespace

class TestPickRefine : public QObject
{
    Q_OBJECT

private slots:
    void halfWaveThreshold_data();
    void halfWaveThreshold();
    void narrowHalfWaveNeverQualifies();
    void walkBack_data();
    void walkBack();
    void walkForward_data();
    void walkForward();
    void lineFitOnset_data();
    void lineFitOnset();
    void straightFlankGivesCrossing();
    void acceptance_data();
    void acceptance();
    void widthVariation_data();
    void widthVariation();
    void pairOfEqualWidths_data();
    void pairOfEqualWidths();
    void selection_data();
    void selection();
    void refusesWindowPastBuffer();
};

// The rows separate the two influences. At ratio 2.5 the fraction goes 0.5, 0.6, 0.7 as the range
// goes 8, 12, 20; at range 12 it goes from 0.6 to 0.7 as the ratio goes from 3.5 to 5.
void TestPickRefine::halfWaveThreshold_data()
{
    QTest::addColumn<float>("ratio");
    QTest::addColumn<float>("range");
    QTest::addColumn<float>("fraction");
    QTest::newRow("Q 2.5, D 8: half") << 2.5f << 8.0f << 0.5f;
    QTest::newRow("Q 3.5, D 12: 0.6") << 3.5f << 12.0f << 0.6f;
    QTest::newRow("Q 2.5, D 12: 0.6") << 2.5f << 12.0f << 0.6f;
    QTest::newRow("Q 5: 0.7") << 5.0f << 12.0f << 0.7f;
    QTest::newRow("D 20: 0.7") << 2.5f << 20.0f << 0.7f;
}

void TestPickRefine::halfWaveThreshold()
{
    QFETCH(float, ratio);
    QFETCH(float, range);
    QFETCH(float, fraction);
    QCOMPARE(CAutoPick::HalfWaveThreshold(100.0f, ratio, range), fraction * 100.0f);
}

void TestPickRefine::narrowHalfWaveNeverQualifies()
{
    // Quarter period of 11.1 samples is 2.775.
    const CAutoPick::Crossings c = crossingsAt({10.0f, 12.5f, 20.0f});
    // Both half-waves are far above the level of 10, so the first call fails on width alone: 12.5
    // - 10 = 2.5 is below 2.775, while 20 - 12.5 = 7.5 is not. The index passed names the crossing
    // that closes the half-wave.
    const std::vector<float> y = halfWaves(40, c, {5000.0f, 5000.0f});
    QVERIFY(!CAutoPick::HalfWaveQualifies(y.data(), 0, 39, c, 1, 0.25f * 11.1f, 10.0f));
    QVERIFY(CAutoPick::HalfWaveQualifies(y.data(), 0, 39, c, 2, 0.25f * 11.1f, 10.0f));
    // A level equal to the magnitude refuses the half-wave: the peak has to exceed it.
    QVERIFY(!CAutoPick::HalfWaveQualifies(y.data(), 0, 39, c, 2, 0.25f * 11.1f, 5000.0f));
}

// B4 is the start crossing. A qualifying half-wave met going back writes its right edge into the
// current A and its left edge into the next lower B. When all are strong, 16 to 22 gives A4 = 22
// and B3 = 16, then 10 to 16 gives A3 = 16 and B2 = 10; A2 stays M because no crossing lies before
// 10. The count is the number of B bounds written.
void TestPickRefine::walkBack_data()
{
    QTest::addColumn<std::vector<float>>("magnitudes");  // per half-wave from 10
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("count");
    QTest::addColumn<std::vector<float>>("bounds");       // A4 B4 A3 B3 A2 B2
    // Crossings 10, 16, 22, 28.
    QTest::newRow("one crossing before the candidate")
        << std::vector<float>{100, 100, 100} << 0 << 1 << std::vector<float>{M, 10, M, M, M, M};
    QTest::newRow("every half-wave qualifies")
        << std::vector<float>{100, 100, 100} << 2 << 3 << std::vector<float>{22, 22, 16, 16, M, 10};
    QTest::newRow("a weak half-wave is stepped over")
        << std::vector<float>{100, 1, 100} << 2 << 2 << std::vector<float>{16, 22, M, 10, M, M};
    QTest::newRow("nothing qualifies") << std::vector<float>{1, 1, 1} << 2 << 1
                                       << std::vector<float>{M, 22, M, M, M, M};
    QTest::newRow("no crossing before") << std::vector<float>{100, 100, 100} << -1 << 0
                                        << std::vector<float>{M, M, M, M, M, M};
}

void TestPickRefine::walkBack()
{
    QFETCH(std::vector<float>, magnitudes);
    QFETCH(int, start);
    QFETCH(std::vector<float>, bounds);
    const CAutoPick::Crossings c = crossingsAt({10.0f, 16.0f, 22.0f, 28.0f});
    std::vector<float> y = halfWaves(40, c, {magnitudes[0], magnitudes[1], magnitudes[2]});
    PickResult rec;
    CAutoPick::ResetPickResult(rec);
    // The half-waves are 6 wide, above the minimum of 2.775, so the level of 50 decides: magnitude
    // 100 passes and 1 does not.
    CAutoPick::WalkHalfWavesBack(y.data(), 0, 39, c, start, 2.775f, 50.0f, rec);
    QTEST(int(rec.beforeCount), "count");
    const std::vector<float> got = {rec.boundA[4], rec.boundB[4], rec.boundA[3], rec.boundB[3], rec.boundA[2],
                                    rec.boundB[2]};
    QCOMPARE(got, bounds);
}

// A6 is the start crossing. A qualifying half-wave going forward writes its left edge into the
// current B and its right edge into the next A: 10 to 16 gives B6 = 10 and A7 = 16. The count is
// the number of A bounds written, so two crossings give 2 although B7 stays M.
void TestPickRefine::walkForward_data()
{
    QTest::addColumn<std::vector<float>>("positions");
    QTest::addColumn<int>("count");
    QTest::addColumn<std::vector<float>>("bounds");  // A6 B6 A7 B7 A8 B8
    QTest::newRow("three qualifying half-waves")
        << std::vector<float>{10, 16, 22, 28, 34} << 3 << std::vector<float>{10, 10, 16, 16, 22, 22};
    QTest::newRow("running out of crossings")
        << std::vector<float>{10, 16} << 2 << std::vector<float>{10, 10, 16, M, M, M};
    QTest::newRow("a single crossing") << std::vector<float>{10} << 1 << std::vector<float>{10, M, M, M, M, M};
}

void TestPickRefine::walkForward()
{
    QFETCH(std::vector<float>, positions);
    QFETCH(std::vector<float>, bounds);
    CAutoPick::Crossings c;
    for (float p : positions) {
        c.position.push_back(p);
        c.amplitude.push_back(0.0f);
    }
    std::vector<float> y = halfWaves(40, c, {100.0f, 100.0f, 100.0f, 100.0f});
    PickResult rec;
    CAutoPick::ResetPickResult(rec);
    CAutoPick::WalkHalfWavesForward(y.data(), 0, 39, c, 0, 2.775f, 50.0f, rec);
    QTEST(int(rec.afterCount), "count");
    const std::vector<float> got = {rec.boundA[6], rec.boundB[6], rec.boundA[7], rec.boundB[7], rec.boundA[8],
                                    rec.boundB[8]};
    QCOMPARE(got, bounds);
}

// A refused fit gives back a, the left end of the window: the same rising window from 20 to 30
// gives 20.5 with polarity 1 and plain 20 with polarity -1.
void TestPickRefine::lineFitOnset_data()
{
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<float>("fit");
    QTest::addColumn<int>("polarity");
    QTest::addColumn<float>("onset");
    // y rises straight from zero at 20.5 to its peak at 30.
    QTest::newRow("straight flank: its zero crossing") << 20 << 30 << 6.0f << 1 << 20.5f;
    QTest::newRow("falling flank is refused for polarity 1") << 20 << 30 << 6.0f << -1 << 20.0f;
    QTest::newRow("fit length 1 is raised to 2") << 40 << 41 << 1.0f << 1 << 40.0f;
    QTest::newRow("window shorter than the fit") << 40 << 43 << 5.0f << 1 << 40.0f;
}

void TestPickRefine::lineFitOnset()
{
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(float, fit);
    QFETCH(int, polarity);
    QFETCH(float, onset);
    std::vector<float> y(60, 0.0f);
    // The flank climbs 50 per sample, from 25 at 21 to 475 at 30. Extended back it meets zero at
    // 20.5, between two samples, so a result snapped to a sample would miss the tolerance.
    for (int i = 21; i <= 30; ++i)
        y[size_t(i)] = 50.0f * (float(i) - 20.5f);
    for (int i = 31; i < 40; ++i)
        y[size_t(i)] = 50.0f * (39.5f - float(i));
    const float got = CAutoPick::LineFitOnset(y.data(), 0, 59, a, b, fit, polarity);
    QVERIFY2(std::fabs(got - onset) < 1e-3f, qPrintable(QString::number(got)));
}

void TestPickRefine::straightFlankGivesCrossing()
{
    // A clean triangle echo: zero up to 300, straight up to 305, down through zero at 310 ...
    std::vector<float> x(600, 0.0f);
    for (int i = 300; i < 400; ++i) {
        const int p = (i - 300) % 20;
        x[size_t(i)] = 200.0f * float(p < 5 ? p : (p < 15 ? 10 - p : p - 20));
    }
    bool refined = false;
    PickResult rec;
    int chosen = 0;
    // The flank is straight and exactly zero at 300, so the refinement has to return the sample it
    // was given and still report success. Which of the five candidates it took is left open.
    const int onset = CAutoPick::RefinePick(x.data(), 260, 300, 340, 20.0f, 30.0f, 200.0f, 0.0f, 0.0f, 1.0f, 2.5f,
                                            1, refined, &rec, &chosen);
    QCOMPARE(onset, 300);
    QVERIFY(refined);
    QVERIFY(chosen >= -2 && chosen <= 2);
}

// Rows stand on either side of a limit: at range 45, 2.1 levels pass at width 1.4 and fail at
// 1.55. A smaller range asks for less: 0.95 levels pass at range 10, while 1.9 fail at range 45.
void TestPickRefine::acceptance_data()
{
    QTest::addColumn<float>("range");
    QTest::addColumn<float>("times");   // |value| in levels
    QTest::addColumn<float>("halves");  // width in half periods
    QTest::addColumn<int>("polarity");
    QTest::addColumn<bool>("negative");
    QTest::addColumn<bool>("accepted");
    // D 45 is D-grade 1; width grade 1.
    QTest::newRow("D45: 5.1x at 0.3 half periods (tier 1)") << 45.0f << 5.1f << 0.3f << 1 << false << true;
    QTest::newRow("D45: 4.9x at 0.3: too narrow for tier 2") << 45.0f << 4.9f << 0.3f << 1 << false << false;
    QTest::newRow("D45: 4.1x at 1.0 (tier 2)") << 45.0f << 4.1f << 1.0f << 1 << false << true;
    QTest::newRow("D45: 3.9x at 1.85: too wide for tiers 2 to 4") << 45.0f << 3.9f << 1.85f << 1 << false << false;
    QTest::newRow("D45: 3.1x at 1.6 (tier 3)") << 45.0f << 3.1f << 1.6f << 1 << false << true;
    QTest::newRow("D45: 2.1x at 1.4 (tier 4)") << 45.0f << 2.1f << 1.4f << 1 << false << true;
    QTest::newRow("D45: 2.1x at 1.55") << 45.0f << 2.1f << 1.55f << 1 << false << false;
    QTest::newRow("D45: 1.9x at 1.0") << 45.0f << 1.9f << 1.0f << 1 << false << false;
    QTest::newRow("D45: 6x at 2.05 half periods") << 45.0f << 6.0f << 2.05f << 1 << false << false;
    QTest::newRow("negative never passes polarity 1") << 45.0f << 60.0f << 1.0f << 1 << true << false;
    QTest::newRow("negative passes polarity -1") << 45.0f << 6.0f << 1.0f << -1 << true << true;
    QTest::newRow("polarity 0 takes either sign") << 45.0f << 6.0f << 1.0f << 0 << true << true;
    QTest::newRow("D30: 2.8x at 1.0 (grade 2, tier 2)") << 30.0f << 2.8f << 1.0f << 1 << false << true;
    QTest::newRow("D10: 0.95x at 1.4 (grade 3, tier 4)") << 10.0f << 0.95f << 1.4f << 1 << false << true;
    QTest::newRow("D10: 0.55x is below k5") << 10.0f << 0.55f << 1.0f << 1 << false << false;
}

void TestPickRefine::acceptance()
{
    QFETCH(float, range);
    QFETCH(float, times);
    QFETCH(float, halves);
    QFETCH(int, polarity);
    QFETCH(bool, negative);
    const float level = 10.0f, s = 20.0f;
    // The rows use relative units: with level 10 and s 20, 5.1 times becomes a value of 51 and 0.3
    // half periods a width of 3.
    const CAutoPick::Acceptance a = CAutoPick::CandidateAcceptable(
        (negative ? -1.0f : 1.0f) * times * level, halves * 0.5f * s, polarity, level, s,
        CAutoPick::CandidateThresholds(CAutoPick::DynamicGrade(range), 1));
    QTEST(a.accepted, "accepted");
    // At 60 levels and one half period the sign is the sole ground for refusal, and the result has
    // to show that through both flags.
    if (negative && polarity == 1)
        QVERIFY(a.acceptedApartFromSign && !a.signOk);
}

// The variation is the standard deviation divided by the mean: 4, 6, 8 have mean 6 and squared
// deviations 4 + 0 + 4, so sqrt(8/3)/6, about 0.272. A zero width is left out, otherwise 6, 0, 6
// could not give 0.
void TestPickRefine::widthVariation_data()
{
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::addColumn<float>("z");
    QTest::addColumn<float>("variation");
    QTest::newRow("two equal widths") << 6.0f << 0.0f << 6.0f << 0.0f;
    QTest::newRow("fewer than two") << 6.0f << 0.0f << 0.0f << -999.0f;
    QTest::newRow("three widths") << 4.0f << 6.0f << 8.0f << float(std::sqrt(8.0 / 3.0) / 6.0);
    // Mean and divisor come from the two positive widths, 12 / 2 = 6. The -3 still adds its
    // squared deviation of 81, which gives sqrt(81/2)/6, about 1.061.
    QTest::newRow("a negative width counts in the spread only") << -3.0f << 6.0f << 6.0f
                                                                << float(std::sqrt(81.0 / 2.0) / 6.0);
}

void TestPickRefine::widthVariation()
{
    QFETCH(float, x);
    QFETCH(float, y);
    QFETCH(float, z);
    QFETCH(float, variation);
    QVERIFY(std::fabs(CAutoPick::WidthVariation(x, y, z) - variation) < 1e-5f);
}

// The first width of 30 is accepted beside another 30 and refused beside 10, so the width limit
// depends on how alike the pair is.
void TestPickRefine::pairOfEqualWidths_data()
{
    QTest::addColumn<float>("firstWidth");
    QTest::addColumn<float>("secondWidth");
    QTest::addColumn<int>("result");
    // Half period 10. Equal widths give a variation of 0, width grade 4: every width is allowed.
    QTest::newRow("equal widths of 3 half periods") << 30.0f << 30.0f << 1;
    QTest::newRow("3 half periods, then 1: only the second fits") << 30.0f << 10.0f << 2;
}

void TestPickRefine::pairOfEqualWidths()
{
    QFETCH(float, firstWidth);
    QFETCH(float, secondWidth);
    std::vector<float> y;
    const Candidate c[5] = {{0, 0}, {firstWidth, 80.0f}, {secondWidth, 90.0f}, {0, 0}, {0, 0}};
    const CAutoPick::Selection sel = selectionOf(y, c, false, 10.0f, 45.0f, 20.0f);
    QTEST(CAutoPick::CheckPairOfCandidates(sel, -1), "result");
}

void TestPickRefine::selection_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("chosen");
    // Weak half-wave at the candidate (0 missing), a noise half-wave before, then the first strong
    // positive half-wave and a negative one: the echo starts with candidate 1.
    QTest::newRow("candidate 0 missing: the first strong half-wave") << 0 << 1;
    QTest::newRow("only a strong candidate 0") << 1 << 0;
    QTest::newRow("nothing strong: none") << 2 << CAutoPick::kNone;
    QTest::newRow("two weak before, strong 0 and 1") << 3 << 0;
}

void TestPickRefine::selection()
{
    QFETCH(int, kind);
    std::vector<float> y;
    const float hp = 6.3f;
    Candidate c[5] = {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}};
    bool weak = false;
    switch (kind) {
    // The peak of 5 before the echo is below the level of 15, candidate 0 has no width, and
    // candidate 1 reaches 365, about 24 levels, with the wanted sign.
    case 0:
        c[1] = {5.5f, 5.0f};
        c[3] = {hp, 365.0f};
        c[4] = {hp, -354.0f};
        weak = true;
        break;
    case 1:
        c[2] = {hp, 400.0f};
        break;
    case 2:
        c[2] = {hp, 5.0f};
        c[3] = {hp, -4.0f};
        break;
    // Candidate 0 is the first strong peak with a positive sign; the larger 420 after it does not
    // draw the choice onward.
    default:
        c[0] = {hp, 3.0f};
        c[1] = {hp, -4.0f};
        c[2] = {hp, 400.0f};
        c[3] = {hp, -420.0f};
        break;
    }
    const CAutoPick::Selection sel = selectionOf(y, c, weak, 15.0f, 200.0f, 12.6f);
    QTEST(CAutoPick::SelectCandidate(sel), "chosen");
}

void TestPickRefine::refusesWindowPastBuffer()
{
    // x is ten samples longer than the refine buffer, so the window's end at size + 5 is still
    // inside x and past the buffer alone.
    std::vector<float> x(CAutoPick::kRefineBufferSize + 10, 1.0f);
    // Starts as true, so the last check proves that a refusal clears it.
    bool refined = true;
    const int r = CAutoPick::RefinePick(x.data(), CAutoPick::kRefineBufferSize - 40, CAutoPick::kRefineBufferSize - 5,
                                        CAutoPick::kRefineBufferSize + 5, 11.1f, 10.0f, 50.0f, 0.0f, 0.0f, 1.0f, 2.5f,
                                        1, refined);
    QCOMPARE(r, CAutoPick::kRefineBufferSize - 5);
    QVERIFY(!refined);
}

QTEST_APPLESS_MAIN(TestPickRefine)
#include "tst_pick_refine.moc"
