// The acquisition step as plain functions: channel rearranging, negative delays, depths, storing and
// dropping steps, the per-step processing and the node copy.
#include "StepFixture.h"
#include "TestClock.h"
#include "fakes/SyntheticHole.h"

#include "algorithms/Algorithm.h"
#include "algorithms/pick/AutoPick.h"

#include <QTest>

#include <cmath>

namespace {
using Blocks = QVector<int>;   // source block of destination blocks 0, 1, 2

// Works out which source block now fills a destination block. The thousands digit of the first
// sample gives the block, and as the added pattern stays below 500 it can't carry into the next
// thousand: block 5 holds 5000 to 5499, and 5000 / 1000 is 5.
int BlockOf(const std::vector<qint16> &buf, int n, int block)
{
    // every sample of block p was written as p * 1000 + (i % 500)
    const int p = buf[size_t(block) * n] / 1000;
    for (int i = 0; i < n; ++i) {
        // Every sample is compared, not just the first, so a block copied only in part gives -1,
        // which no row expects.
        if (buf[size_t(block) * n + i] != p * 1000 + (i % 500))
            return -1;
    }
    return p;
}

// A constant wave for each section's current node.
void SetWaves(const int values[5], int n)
{
    for (int k = 0; k < kSectionCount; ++k) {
        SampleNode *node = gSampleData[k]->GetCurNode();
        std::fill(node->SamData, node->SamData + n, quint16(values[k]));
    }
}
} // namespace

// Qt Test runs the private slots in the order declared and calls init and cleanup around every
// test function and every data row. The engine's state is global, so this is what keeps one row's
// lists, control record and pass count out of the next.
class TestAcqStep : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void rearrange_data();
    void rearrange();
    void negativeDelay_data();
    void negativeDelay();
    void depthOfHeight_data();
    void depthOfHeight();
    void startStepIsTheFirstCountedStep();
    void storingTwiceAtOneDepthReplacesTheStep();
    void dropStepsRemovesTheStepsAtAndBeyondTheHeight();
    void distance();
    void advanceDelay_data();
    void advanceDelay();
    void blanking();
    void compassBlend();
    void archivesFirstStoredWaves();
    void enhancementStartsAfterTwoPasses();
    void differenceWaveFollowsTheLastPass_data();
    void differenceWaveFollowsTheLastPass();
    void longWavesStayInsideTheDisplayArrays();
    void enhancementCentreInsideTheCurve_data();
    void enhancementCentreInsideTheCurve();
    void amplitudeIsStoredWithTheStep_data();
    void amplitudeIsStoredWithTheStep();
    void setSampleNode();
    void automaticPickFindsTheWallEcho();
    void filteredPickAsEachWaveAlone();
    void amplitudePickMode();
    void secondsSinceTheFirstStep();
    void fileSignalSource();
    void processingALoadedStepLeavesTheFileWave();

private:
    // Created in init and deleted in cleanup, because the test object itself lives through all the
    // tests.
    StepFixture *m_fx = nullptr;
    TestClock *m_clock = nullptr;
};

void TestAcqStep::init()
{
    // The clock comes first so that it is the installed engine clock for the fixture's whole life.
    m_clock = new TestClock;
    m_fx = new StepFixture;
}

void TestAcqStep::cleanup()
{
    // Reverse order of init: the fixture frees the lists and restores the control record while the
    // test clock is still installed.
    delete m_fx;
    delete m_clock;
}

// Bit k of usedMask marks transducer k as used. The expected values follow from the blocks
// standing for transducer pairs in the order 0-1, 0-2, 0-3, 1-2, 1-3, 2-3. A transmitter of -1
// flags none of the four.
void TestAcqStep::rearrange_data()
{
    QTest::addColumn<int>("transducers");
    QTest::addColumn<int>("usedMask");
    QTest::addColumn<bool>("sort");
    QTest::addColumn<int>("transmitter");
    QTest::addColumn<Blocks>("expected");

    QTest::newRow("sorted 2 of {0,1}: in place") << 2 << 0b0011 << true << -1 << Blocks{0, 1, 2};
    // The only pair in use is 0-2, which is block 1. Destinations 1 and 2 have no pair to receive
    // and keep their own blocks.
    QTest::newRow("sorted 2 of {0,2}") << 2 << 0b0101 << true << -1 << Blocks{1, 1, 2};
    QTest::newRow("sorted 2 of {1,3}") << 2 << 0b1010 << true << -1 << Blocks{4, 1, 2};
    QTest::newRow("sorted 2 of {2,3}") << 2 << 0b1100 << true << -1 << Blocks{5, 1, 2};
    QTest::newRow("sorted 3 of {0,1,2}") << 3 << 0b0111 << true << -1 << Blocks{0, 1, 3};
    // Three used transducers form three pairs, here 0-1, 0-3 and 1-3, so blocks 0, 2 and 4 move to
    // the front.
    QTest::newRow("sorted 3 of {0,1,3}") << 3 << 0b1011 << true << -1 << Blocks{0, 2, 4};
    QTest::newRow("sorted 3 of {0,2,3}") << 3 << 0b1101 << true << -1 << Blocks{1, 2, 5};
    QTest::newRow("sorted 3 of {1,2,3}") << 3 << 0b1110 << true << -1 << Blocks{3, 4, 5};
    QTest::newRow("sorted 4: in place") << 4 << 0b1111 << true << -1 << Blocks{0, 1, 2};
    QTest::newRow("roles 2, tx 0 of {0,2}") << 2 << 0b0101 << false << 0 << Blocks{1, 1, 2};
    QTest::newRow("roles 2, tx 1 of {1,3}") << 2 << 0b1010 << false << 1 << Blocks{4, 1, 2};
    // Transducer 2 has no used transducer after it, so there is no pair to fetch and the buffer
    // stays as it is.
    QTest::newRow("roles 2, tx 2 last used") << 2 << 0b0101 << false << 2 << Blocks{0, 1, 2};
    // With roles, only the pairs of the transmitter count: 0-1 and 0-3 are blocks 0 and 2. The
    // pair 1-3 is not fetched, so destination 2 keeps its own block.
    QTest::newRow("roles 3, tx 0 of {0,1,3}") << 3 << 0b1011 << false << 0 << Blocks{0, 2, 2};
    QTest::newRow("roles 3, tx 0 of {0,2,3}") << 3 << 0b1101 << false << 0 << Blocks{1, 2, 2};
    QTest::newRow("roles 3, tx 1 of {1,2,3}") << 3 << 0b1110 << false << 1 << Blocks{3, 4, 2};
    QTest::newRow("roles 3, tx 0 of {0,1,2}: as sent") << 3 << 0b0111 << false << 0 << Blocks{0, 1, 2};
}

void TestAcqStep::rearrange()
{
    QFETCH(int, transducers);
    QFETCH(int, usedMask);
    QFETCH(bool, sort);
    QFETCH(int, transmitter);
    QFETCH(Blocks, expected);
    // Longer than the 500-value pattern, so the check also runs over the part where the pattern
    // starts again.
    const int n = 700;
    auto buf = StepFixture::Buffer(n, [](int p, int i) { return p * 1000 + (i % 500); });
    bool used[4], tx[4];
    // Turns the mask into flags, for example 0b0101 into used[0] and used[2]. A transmitter of -1
    // equals no k, so all tx flags stay false.
    for (int k = 0; k < 4; ++k) {
        used[k] = (usedMask >> k) & 1;
        tx[k] = k == transmitter;
    }
    RearrangeBlocks(buf.data(), n, transducers, used, sort, tx);
    for (int d = 0; d < 3; ++d)
        QCOMPARE(BlockOf(buf, n, d), expected[d]);
}

// The shift is the delay divided by the 2 us interval. The last five shifted-in samples are marks
// of 2047 and the ones before them noise, so firstMark is the shift less five, but not below 0.
void TestAcqStep::negativeDelay_data()
{
    QTest::addColumn<float>("delay");
    QTest::addColumn<int>("shift");       // -1: block unchanged
    QTest::addColumn<int>("firstMark");   // first sample set to 2047

    QTest::newRow("-10 us at 2 us: five samples, all marks") << -10.0f << 5 << 0;
    // A shift of one leaves room for one mark only. Counting five back from it would start at
    // sample -4, inside the block before.
    QTest::newRow("-2 us: one sample, no write before the block") << -2.0f << 1 << 0;
    // 20 us are ten samples: 0 to 4 get noise, 5 to 9 get the mark.
    QTest::newRow("-20 us: noise then five marks") << -20.0f << 10 << 5;
    // 5000 us would be 2500 samples, more than the 1024 of the block, so nothing is shifted.
    QTest::newRow("beyond the wave: unchanged") << -5000.0f << -1 << 0;
    QTest::newRow("positive: unchanged") << 10.0f << -1 << 0;
}

void TestAcqStep::negativeDelay()
{
    QFETCH(float, delay);
    QFETCH(int, shift);
    QFETCH(int, firstMark);
    const int n = 1024;
    // Guard blocks around the one shifted show any write outside it.
    auto buf = StepFixture::Buffer(n, [](int p, int i) { return p == 1 ? 100 + (i % 1000) : 7; });
    // Only block 1 has a delay. Blocks 0 and 2 next to it hold the constant 7 and must come
    // through untouched.
    const float delays[5] = {0.0f, delay, 0.0f, 0.0f, 0.0f};
    ApplyNegativeDelays(buf.data(), n, delays, 2.0f);
    for (int i = 0; i < n; ++i) {
        QCOMPARE(int(buf[i]), 7);
        QCOMPARE(int(buf[size_t(2) * n + i]), 7);
    }
    const qint16 *blk = buf.data() + n;
    if (shift < 0) {
        for (int i = 0; i < n; ++i)
            QCOMPARE(int(blk[i]), 100 + (i % 1000));
        return;
    }
    for (int i = 0; i < firstMark; ++i)
        QVERIFY2(blk[i] >= 2022 && blk[i] <= 2041, qPrintable(QString::number(blk[i])));
    for (int i = firstMark; i < shift; ++i)
        QCOMPARE(int(blk[i]), 2047);
    // The old wave moves towards the end and its last samples drop off. With a shift of 5, sample
    // 5 holds the former sample 0, which is 100.
    for (int i = shift; i < n; ++i)
        QCOMPARE(int(blk[i]), 100 + ((i - shift) % 1000));
}

// Heights are in millimetres, depths in metres, and the hole and pipe are 20 m in the fixture.
// Lifting counts up from the bottom, 20 - 1.5 = 18.5, while lowering counts down from the top, so
// 1500 mm is 1.5 m.
void TestAcqStep::depthOfHeight_data()
{
    QTest::addColumn<int>("sampleDown");
    QTest::addColumn<int>("height");
    QTest::addColumn<float>("depth");
    QTest::newRow("lifting, bottom") << 0 << 0 << 20.0f;
    QTest::newRow("lifting, 1.5 m up") << 0 << 1500 << 18.5f;
    QTest::newRow("lifting, at the top") << 0 << 20000 << 0.0f;
    QTest::newRow("lowering, 1.5 m down") << 1 << 1500 << 1.5f;
    QTest::newRow("lowering, at the bottom") << 1 << 20000 << 20.0f;
}

void TestAcqStep::depthOfHeight()
{
    QFETCH(int, sampleDown);
    QFETCH(int, height);
    QFETCH(float, depth);
    gCtrlInfo.m_iSampleDown = sampleDown;
    StepFixture::NewLists();
    SetRunState(RUN_AUTO);
    auto buf = StepFixture::Buffer(2048, [](int p, int) { return 2000 + p; });
    // The size passed is that of all six blocks together, 6 x 2048 samples, not of one wave.
    StoreSamples(buf.data(), int(buf.size()), height, false);
    for (int k = 0; k < kSectionCount; ++k) {
        const SampleNode *node = gSampleData[k]->GetCurNode();
        QVERIFY(node);
        QVERIFY(std::fabs(node->Depth - depth) < 1e-4);
        // Each block holds its own constant, so this shows that block k went to section k.
        QCOMPARE(int(node->SamData[5]), 2000 + k);
    }
}

// Start steps at height 0 share one node, the head of the pre-allocated list. Only the first of
// them raises the totals, and the first automatic step then takes the node after it.
void TestAcqStep::startStepIsTheFirstCountedStep()
{
    StepFixture::NewLists();
    SetRunState(RUN_START);
    auto buf = StepFixture::Buffer(2048, [](int, int i) { return 1000 + i % 7; });
    StoreSamples(buf.data(), int(buf.size()), 0, true);
    StoreSamples(buf.data(), int(buf.size()), 0, true);   // kept current, not counted again
    for (int k = 0; k < kSectionCount; ++k) {
        QCOMPARE(gSampleData[k]->SampleTotal, 1);
        QCOMPARE(gSampleData[k]->GetCurNode(), gSampleData[k]->HeadNode);
    }
    QCOMPARE(gStoredSteps.load(), 1);
    SetRunState(RUN_AUTO);
    StoreSamples(buf.data(), int(buf.size()), 100, false);
    QCOMPARE(gSampleData[0]->SampleTotal, 2);
    QCOMPARE(gSampleData[0]->GetNode(1), gSampleData[0]->HeadNode->Next);
    QVERIFY(std::fabs(gSampleData[0]->GetNode(0)->Depth - 20.0f) < 1e-4);
    QVERIFY(std::fabs(gSampleData[0]->GetNode(1)->Depth - 19.9f) < 1e-4);
    // Three stores were made but only two steps counted, since the repeated start step adds
    // nothing.
    QCOMPARE(gStepCount.load(), 2);
}

// Both stores are at 500 mm, so the second finds the step of the first: the totals stay at 1 and
// the wave is the later one.
void TestAcqStep::storingTwiceAtOneDepthReplacesTheStep()
{
    StepFixture::NewLists();
    SetRunState(RUN_AUTO);
    auto a = StepFixture::Buffer(2048, [](int, int) { return 1111; });
    auto b = StepFixture::Buffer(2048, [](int, int) { return 2222; });
    StoreSamples(a.data(), int(a.size()), 500, false);
    StoreSamples(b.data(), int(b.size()), 500, false);
    QCOMPARE(gSampleData[0]->SampleTotal, 1);
    QCOMPARE(gStoredSteps.load(), 1);
    QCOMPARE(int(gSampleData[0]->GetCurNode()->SamData[0]), 2222);
}

void TestAcqStep::dropStepsRemovesTheStepsAtAndBeyondTheHeight()
{
    StepFixture::NewLists();
    auto buf = StepFixture::Buffer(2048, [](int, int) { return 2048; });
    SetRunState(RUN_START);
    StoreSamples(buf.data(), int(buf.size()), 0, true);
    SetRunState(RUN_AUTO);
    // Together with the start step this gives six steps at 20.0, 19.9, 19.8, 19.7, 19.6 and 19.5
    // m.
    for (int h = 100; h <= 500; h += 100)
        StoreSamples(buf.data(), int(buf.size()), h, false);
    QCOMPARE(gStoredSteps.load(), 6);
    // The limit is inclusive: the step at exactly 500 mm goes and the one at 400 mm, 19.6 m deep,
    // becomes the current step in every section.
    DropSteps(500);
    for (int k = 0; k < kSectionCount; ++k) {
        QCOMPARE(gSampleData[k]->SampleTotal, 5);
        QVERIFY(std::fabs(gSampleData[k]->GetCurNode()->Depth - 19.6f) < 1e-4);
    }
    QCOMPARE(gStoredSteps.load(), 5);
    DropSteps(300);   // 300 and 400
    QCOMPARE(gSampleData[0]->SampleTotal, 3);
    QCOMPARE(gStoredSteps.load(), 3);
    // The next store goes to the node after the step kept.
    StoreSamples(buf.data(), int(buf.size()), 300, false);
    // Three steps are left at indexes 0 to 2, so the new one must be at index 3. Dropping has to
    // move the current position back as well as lower the count, or the list would have a gap
    // here.
    QCOMPARE(gSampleData[0]->GetNode(3), gSampleData[0]->GetCurNode());
    QVERIFY(std::fabs(gSampleData[0]->GetNode(2)->Depth - 19.8f) < 1e-4);
    QVERIFY(std::fabs(gSampleData[0]->GetNode(3)->Depth - 19.7f) < 1e-4);
    // Dropping everything, the start step included, leaves the head for the next start step.
    DropSteps(0);
    QCOMPARE(gSampleData[0]->SampleTotal, 0);
    QCOMPARE(gStoredSteps.load(), 0);
    // With a total of 0 the next start step must reuse the head node and count it again as the
    // first step.
    SetRunState(RUN_START);
    StoreSamples(buf.data(), int(buf.size()), 0, true);
    QCOMPARE(gSampleData[0]->GetCurNode(), gSampleData[0]->HeadNode);
    QCOMPARE(gSampleData[0]->SampleTotal, 1);
}

// The distance of sections 0 to 3 comes from the arrival time, mud speed and sensor offset.
// Section 4 takes the diameter entered in the control record instead.
void TestAcqStep::distance()
{
    gCtrlInfo.m_iSensorD = 100;
    gCtrlInfo.m_iTxRxSpacing = 0;
    gCtrlInfo.m_fMudSpeed = 1.5f;
    gCtrlInfo.ctrlProInfo[4].diameter = 1234;
    StepFixture::NewLists();
    SetRunState(RUN_AUTO);
    auto buf = StepFixture::Buffer(2048, [](int, int) { return 2048; });
    StoreSamples(buf.data(), int(buf.size()), 100, false);
    for (int k = 0; k < kSectionCount; ++k) {
        // Index 99 counts as 100 sample intervals, because the calculation adds one to the
        // zero-based index. The zero time is cleared so that it adds nothing.
        gSampleData[k]->GetCurNode()->ArrivalIndex = 99;
        gSampleData[k]->GetCurNode()->ZeroTime = 0.0f;
    }
    // Both flags are off, so the step is neither filtered nor picked and the arrival index written
    // by hand survives until the distance is worked out.
    ProcessStep(false, false);
    // d = (2 us x 100 + 0) x 1.5 = 300 mm round trip: half of it plus the sensor offset.
    for (int k = 0; k < 4; ++k)
        QCOMPARE(gSampleData[k]->GetCurNode()->Distance, 250);
    QCOMPARE(gSampleData[4]->GetCurNode()->Distance, 1234);

    // The half path of 150 mm is the long side of a right triangle and half the spacing, 90 mm, a
    // short one. The remaining side is 120 mm, plus the 100 mm offset makes 220.
    gCtrlInfo.m_iTxRxSpacing = 180;   // sqrt(150^2 - 90^2) = 120
    ProcessStep(false, false);
    QCOMPARE(gSampleData[0]->GetCurNode()->Distance, 220);
}

// A peak near either end of the wave moves the delay by 50 us towards it, and a peak well inside
// leaves it alone.
void TestAcqStep::advanceDelay_data()
{
    QTest::addColumn<int>("peak");
    QTest::addColumn<float>("before");
    QTest::addColumn<float>("after");
    QTest::newRow("early peak lowers") << 30 << 100.0f << 50.0f;
    // 20 - 50 would be -30, so the delay is held at 0.
    QTest::newRow("not below 0") << 30 << 20.0f << 0.0f;
    // Index 2038, ten samples before the end of the wave.
    QTest::newRow("late peak raises") << 2048 - 10 << 100.0f << 150.0f;
    QTest::newRow("peak in the middle keeps") << 900 << 100.0f << 100.0f;
}

void TestAcqStep::advanceDelay()
{
    QFETCH(int, peak);
    QFETCH(float, before);
    QFETCH(float, after);
    gCtrlInfo.m_bAdvanceDelay = true;
    gCtrlInfo.ctrlProInfo[0].delay = before;
    StepFixture::NewLists();
    SetRunState(RUN_AUTO);
    // A single spike on a flat wave, and only in block 0, so the peak that section 0 finds is
    // known exactly.
    auto buf = StepFixture::Buffer(2048, [peak](int p, int i) { return p == 0 && i == peak ? 3000 : 2048; });
    StoreSamples(buf.data(), int(buf.size()), 100, false);
    ProcessStep(false, false);
    // Processing writes the new delay into the live control record itself, which the fixture puts
    // back afterwards.
    QCOMPARE(gCtrlInfo.ctrlProInfo[0].delay, after);
}

// Blanking overwrites the start of the wave with 2047 and keeps the wave as it came in SamData2. A
// noise setting of 2 covers samples 0 to 49 here.
void TestAcqStep::blanking()
{
    gCtrlInfo.ctrlProInfo[1].noise = 2;
    StepFixture::NewLists();
    SetRunState(RUN_AUTO);
    auto buf = StepFixture::Buffer(2048, [](int, int i) { return 1000 + i % 100; });
    StoreSamples(buf.data(), int(buf.size()), 100, false);
    ProcessStep(false, false);
    const SampleNode *node = gSampleData[1]->GetCurNode();
    for (int i = 0; i < 50; ++i)
        QCOMPARE(int(node->SamData[i]), 2047);
    // The first sample past the blanked part still has its own value, 1000 + 50.
    QCOMPARE(int(node->SamData[50]), 1050);
    QVERIFY(node->SamData2);
    // Runs ten samples past the blanked part, so the kept copy is checked on both sides of the
    // edge.
    for (int i = 0; i < 60; ++i)
        QCOMPARE(int(node->SamData2[i]), 1000 + i);
    QCOMPARE(node->NoiseLevel, 2);
    QVERIFY(!gSampleData[0]->GetCurNode()->SamData2);   // noise 0: nothing kept
}

void TestAcqStep::compassBlend()
{
    gCtrlInfo.m_bCompass = true;
    StepFixture::NewLists();
    SetRunState(RUN_AUTO);
    gStartAngle = 0.0f;
    // 8192 counts are an eighth of a turn of 65536, halfway between two neighbouring sections, so
    // both waves weigh the same.
    CAppModel::Instance()->m_nRotate = 8192;   // 45 degrees
    auto buf = StepFixture::Buffer(2048, [](int p, int) { return 1000 * (p + 1); });
    StoreSamples(buf.data(), int(buf.size()), 100, false);
    // The angle is already on the node after storing, before ProcessStep uses it for the blend.
    QCOMPARE(gSampleData[3]->GetCurNode()->Angle, 45.0f);
    ProcessStep(false, false);
    // Half way between a wave and its neighbour: X with Y', X' with Y, Y with X, Y' with X'.
    const int expected[4] = {2500, 2500, 2000, 3000};
    // The four waves are 1000, 2000, 3000 and 4000, so the first becomes (1000 + 4000) / 2 = 2500.
    // The third must be blended with the first as it was stored: (3000 + 1000) / 2 = 2000. Taking
    // the value already blended would give 2750.
    for (int k = 0; k < 4; ++k) {
        QCOMPARE(int(gSampleData[k]->GetCurNode()->SamData[10]), expected[k]);
        QCOMPARE(int(gChannelWave[k][10]), expected[k]);
        // The originals are archived before the blend.
        QCOMPARE(int(gOrgSampleData[k]->GetCurNode()->SamData[10]), 1000 * (k + 1));
    }
    // The fifth section has no neighbour to blend with and keeps its block, 5 x 1000.
    QCOMPARE(int(gSampleData[4]->GetCurNode()->SamData[10]), 5000);

    // Outside the recording families the compass does nothing, not even the archive.
    SetRunState(RUN_START);
    StoreSamples(buf.data(), int(buf.size()), 0, true);
    const int orgSteps = gOrgSampleData[0]->SampleTotal;
    // Clearing the mark makes the step look as if it was never archived, so only the run state can
    // be what keeps the archive total unchanged.
    gSampleData[0]->GetCurNode()->Archived = 0;
    ProcessStep(false, false);
    QCOMPARE(gOrgSampleData[0]->SampleTotal, orgSteps);
}

// The archive must hold each step's wave as it was first stored, one archive step for each
// processed step, at the same index in both lists.
void TestAcqStep::archivesFirstStoredWaves()
{
    StepFixture::NewLists();
    SetRunState(RUN_AUTO);
    auto a = StepFixture::Buffer(2048, [](int p, int) { return 100 + p; });
    auto b = StepFixture::Buffer(2048, [](int p, int) { return 200 + p; });
    StoreSamples(a.data(), int(a.size()), 100, false);
    ProcessStep(false, false);
    StoreSamples(b.data(), int(b.size()), 200, false);
    ProcessStep(false, false);
    for (int k = 0; k < 4; ++k) {
        QCOMPARE(gOrgSampleData[k]->SampleTotal, 2);
        QCOMPARE(int(gOrgSampleData[k]->GetNode(0)->SamData[0]), 100 + k);
        QCOMPARE(int(gOrgSampleData[k]->GetNode(1)->SamData[0]), 200 + k);
        QVERIFY(gSampleData[k]->GetCurNode()->Archived);
    }
    QCOMPARE(gOrgSampleData[4]->SampleTotal, 0);   // the fifth section is not archived
    // A re-store of the same step overwrites its original.
    StoreSamples(a.data(), int(a.size()), 200, false);
    // The store at 200 mm replaced the step at index 1, so its original is replaced there too and
    // the total stays at 2.
    ProcessStep(false, false);
    QCOMPARE(gOrgSampleData[0]->SampleTotal, 2);
    QCOMPARE(int(gOrgSampleData[0]->GetNode(1)->SamData[0]), 100);
}

// Passes count from 0 here. The curve is built in the first two, the difference wave stays zero up
// to pass 2, and pass 3 is the first to show an enhanced wave.
void TestAcqStep::enhancementStartsAfterTwoPasses()
{
    StepFixture::NewLists();
    SetRunState(RUN_AUTO);
    gEnhanceLevel[0] = 1;
    // Points at the engine's own array rather than a copy, so each look in the loop sees the state
    // after the latest pass.
    const float *diff = EnhanceDiffWave(0);
    std::vector<float> curveAfterSecond;
    for (int pass = 0; pass < 4; ++pass) {
        // A wave that changes from pass to pass, so the difference wave is not flat.
        auto buf = StepFixture::Buffer(2048, [pass](int, int i) { return 2048 + ((i * (pass + 3)) % 200) - 100; });
        // Every pass is stored 100 mm further up and is therefore a new step, not a replacement.
        StoreSamples(buf.data(), int(buf.size()), 100 * (pass + 1), false);
        if (pass == 2)
            gCtrlInfo.m_iHoleDiameter = 500;   // would move the curve if it were still being built
        ProcessStep(false, false);
        if (pass <= 2) {
            QCOMPARE(*std::max_element(diff, diff + 2048), 0.0f);
            QCOMPARE(*std::min_element(diff, diff + 2048), 0.0f);
        }
        // Copied after the second pass, before the hole diameter changes, to be compared with the
        // curve after the last pass.
        if (pass == 1)
            curveAfterSecond.assign(EnhanceCurve(), EnhanceCurve() + 2048);
    }
    QVERIFY(*std::max_element(diff, diff + 2048) > 0.0f);
    QCOMPARE(std::vector<float>(EnhanceCurve(), EnhanceCurve() + 2048), curveAfterSecond);
    // Normalised difference around mid-scale, shaped by the curve (at most 1800 counts off 2048).
    const SampleNode *node = gSampleData[0]->GetCurNode();
    int lo = 4095, hi = 0;
    for (int i = 0; i < 2048; ++i) {
        lo = std::min<int>(lo, node->SamData[i]);
        hi = std::max<int>(hi, node->SamData[i]);
    }
    QVERIFY(lo >= 2048 - 1800 && hi <= 2048 + 1800);
    // A flat wave at 2048 would also lie within the limits above, so a real swing is asked for
    // too.
    QVERIFY(hi - lo > 100);
    QCOMPARE(gPassCount.load(), 4);
    // Another section at level 0 keeps its wave.
    QCOMPARE(int(gSampleData[1]->GetCurNode()->SamData[10]), 2048 + ((10 * 6) % 200) - 100);
}

// The difference wave of each pass, against the rule as it reads: one walk over the wave that
// moves the last pass's sample aside and takes the new one, so that at index i the entries beyond
// i still hold the last pass's wave (and the last sample the new one). The edges are where a
// faster form of the walk would go wrong.
void TestAcqStep::differenceWaveFollowsTheLastPass_data()
{
    QTest::addColumn<int>("waveLen");
    QTest::newRow("2048 samples") << 2048;
    // Five samples is the shortest wave in which one index, 2, has both neighbours two samples
    // away without being held at an edge.
    QTest::newRow("5 samples") << 5;
    QTest::newRow("3 samples") << 3;
    QTest::newRow("2 samples") << 2;
    // Both neighbours are sample 0 itself: the earlier one is the last pass's value, the later one
    // the new value, so the difference is (new - last) / 3.
    QTest::newRow("1 sample") << 1;
}

void TestAcqStep::differenceWaveFollowsTheLastPass()
{
    QFETCH(int, waveLen);
    gCtrlInfo.m_iWaveLen = waveLen;
    StepFixture::NewLists();
    SetRunState(RUN_AUTO);
    // These live across the passes, because the last pass's wave is what each new difference is
    // taken against.
    std::vector<float> prev(size_t(waveLen), 0.0f), cur(size_t(waveLen), 0.0f), diff(size_t(waveLen), 0.0f);
    const float *got = EnhanceDiffWave(0);
    for (int pass = 0; pass < 5; ++pass) {
        // The last term grows with both the index and the pass, so the wave changes its shape and
        // not only its position from pass to pass.
        auto buf = StepFixture::Buffer(waveLen, [pass](int, int i) {
            return 2048 + ((i * 37 + pass * 101) % 400) - 200 + 13 * (i % 16) * pass;
        });
        StoreSamples(buf.data(), int(buf.size()), 100 * (pass + 1), false);
        ProcessStep(false, false);
        const int n = waveLen;
        for (int i = 0; i < n; ++i) {
            const double w = double(quint16(buf[size_t(i)]));
            // The order matters: the old sample is moved aside before the new one overwrites it.
            // At five samples, index 3 still reads the last pass's sample 4, while index 4 has
            // just replaced it and reads the new one.
            prev[size_t(i)] = cur[size_t(i)];
            cur[size_t(i)] = float(w);
            // Passes 0 to 2 leave the expected difference at zero, as the engine starts with the
            // fourth.
            if (pass > 2)
                diff[size_t(i)] = float(w - (double(prev[size_t(std::max(i - 2, 0))])
                                             + double(cur[size_t(std::min(i + 2, n - 1))]) + w) / 3.0);
        }
        for (int i = 0; i < n; ++i) {
            // Compared without a tolerance: a faster way of computing it must give the same float
            // to the last bit.
            if (got[i] != diff[size_t(i)])
                QFAIL(qPrintable(QStringLiteral("pass %1, sample %2: %3, not %4")
                                     .arg(pass)
                                     .arg(i)
                                     .arg(got[i])
                                     .arg(diff[size_t(i)])));
        }
    }
}

// The enhancement curve is 2048 samples long whatever the wave length; its full-gain part (centre
// and about a fifth of the half width on each side) stays on it.
void TestAcqStep::enhancementCentreInsideTheCurve_data()
{
    QTest::addColumn<int>("waveLen");
    QTest::addColumn<int>("holeDiameter");
    QTest::addColumn<int>("fullFrom");
    QTest::addColumn<int>("fullTo");
    // 20 m at 2 us and 1.5 km/s: the centre lies beyond every wave and is held 10 samples in.
    QTest::newRow("2048 samples, centre beyond") << 2048 << 20000 << 2016 << 2047;
    // 20000 mm at 1.5 mm per us and 2 us a sample, halved neither way, is about 6667 samples. The
    // centre is held at 2038, ten before the curve's end, and the full part reaches 22 samples
    // down to 2016 but is cut off at 2047.
    QTest::newRow("4096 samples, centre beyond") << 4096 << 20000 << 2016 << 2047;
    // Here the wave is shorter than the curve, so the centre is held ten samples before the wave's
    // end, at 1014, and 1014 - 22 = 992.
    QTest::newRow("1024 samples, centre beyond") << 1024 << 20000 << 992 << 1023;
    // 1.5 m: 500 + 50 samples.
    QTest::newRow("4096 samples, centre on the curve") << 4096 << 1500 << 528 << 572;
}

void TestAcqStep::enhancementCentreInsideTheCurve()
{
    QFETCH(int, waveLen);
    QFETCH(int, holeDiameter);
    QFETCH(int, fullFrom);
    QFETCH(int, fullTo);
    gCtrlInfo.m_iWaveLen = waveLen;
    gCtrlInfo.m_fInterval = 2.0f;
    gCtrlInfo.m_fMudSpeed = 1.5f;
    gCtrlInfo.m_iHoleDiameter = holeDiameter;
    StepFixture::NewLists();
    SetRunState(RUN_AUTO);
    auto buf = StepFixture::Buffer(waveLen, [](int, int i) { return 2048 + (i % 300) - 150; });
    StoreSamples(buf.data(), int(buf.size()), 100, false);
    ProcessStep(false, false);
    QCOMPARE(gSampleData[0]->GetCurNode()->Velocity, 1.5f);
    const float *curve = EnhanceCurve();
    const int n = std::min(waveLen, 2048);
    int from = -1, to = -1;
    // Finds the first and last sample with a gain of exactly 1. Only as much of the curve as the
    // wave covers is searched.
    for (int j = 0; j < n; ++j) {
        if (curve[j] == 1.0f) {
            if (from < 0)
                from = j;
            to = j;
        }
    }
    QCOMPARE(from, fullFrom);
    QCOMPARE(to, fullTo);
}

void TestAcqStep::longWavesStayInsideTheDisplayArrays()
{
    gCtrlInfo.m_iWaveLen = 4096;
    StepFixture::NewLists();
    SetRunState(RUN_AUTO);
    // All sections are enhanced, and four passes are run because the enhanced wave first appears
    // in the fourth.
    for (auto &level : gEnhanceLevel)
        level = 5;
    auto buf = StepFixture::Buffer(4096, [](int, int i) { return 2048 + (i % 300) - 150; });
    for (int pass = 0; pass < 4; ++pass) {
        StoreSamples(buf.data(), int(buf.size()), 100 * (pass + 1), false);
        ProcessStep(false, false);   // the sanitizers catch any write past the 2048-entry arrays
    }
    // Beyond the display arrays the wave is left as stored.
    QCOMPARE(int(gSampleData[0]->GetCurNode()->SamData[3000]), 2048 + (3000 % 300) - 150);
}

void TestAcqStep::amplitudeIsStoredWithTheStep_data()
{
    QTest::addColumn<int>("sample");
    QTest::addColumn<float>("mv");
    QTest::addColumn<float>("db");
    // gain 200: mV = 2.5 (s - 2048) / 2048 / 200 x 1000; dB = 20 log10(|mV| / 0.000025)
    QTest::newRow("3072") << 3072 << 6.25f << 107.9588f;
    // Half of full scale below the middle: 2.5 x -0.5 / 200 x 1000 = -6.25 mV. The sign is kept in
    // the millivolts, but the decibels take the absolute value, so they equal those of 3072.
    QTest::newRow("1024") << 1024 << -6.25f << 107.9588f;
    // The logarithm of 0 does not exist, so the value is raised to 0.01 mV first: 0.01 / 0.000025
    // = 400, which is 52.04 dB.
    QTest::newRow("mid-scale floors at 0.01 mV") << 2048 << 0.0f << 52.0412f;
}

void TestAcqStep::amplitudeIsStoredWithTheStep()
{
    QFETCH(int, sample);
    QFETCH(float, mv);
    QFETCH(float, db);
    StepFixture::NewLists();
    SetRunState(RUN_AUTO);
    auto buf = StepFixture::Buffer(2048, [sample](int, int i) { return i == 321 ? sample : 2048; });
    StoreSamples(buf.data(), int(buf.size()), 100, false);
    SampleNode *node = gSampleData[2]->GetCurNode();
    // Peak and gain are set by hand, and processing without a pick must use them as they stand.
    node->PeakIndex = 321;
    node->Gain = 200.0f;
    ProcessStep(false, false);
    QVERIFY(std::fabs(node->SpareF - mv) < 1e-3);
    QVERIFY2(std::fabs(node->Amplitude - db) < 1e-3, qPrintable(QString::number(node->Amplitude)));
    // A peak index outside the wave reads mid-scale instead of memory beyond it.
    node->PeakIndex = 5000;
    ProcessStep(false, false);
    QVERIFY(std::fabs(node->Amplitude - 52.0412f) < 1e-3);
}

void TestAcqStep::setSampleNode()
{
    SampleNode src, dst;
    QVERIFY(!SetSampleNode(&dst, nullptr, 16));
    // The source has no wave yet, so the copy is refused, and the destination must not be left
    // with a buffer of its own.
    QVERIFY(!SetSampleNode(&dst, &src, 16));   // no wave
    QVERIFY(!dst.SamData);
    src.SamData = new quint16[16];
    src.SamLen = 16;
    std::fill(src.SamData, src.SamData + 16, quint16(1234));
    QVERIFY(!SetSampleNode(&dst, &src, 0));
    src.Depth = 3.5f;
    src.ArrivalIndex = 42;
    src.Seconds = 9;
    src.Archived = 1;
    SampleNode other;
    // The link and the second wave are set only to show that they are not copied. The link is the
    // source's place in its list, and a copied SamData2 pointer would leave two nodes owning one
    // buffer.
    src.Next = &other;
    src.SamData2 = new quint16[16];
    QVERIFY(SetSampleNode(&dst, &src, 16));
    QCOMPARE(int(dst.SamData[15]), 1234);
    QCOMPARE(dst.Depth, 3.5f);
    QCOMPARE(dst.ArrivalIndex, 42);
    QCOMPARE(int(dst.Seconds), 9);
    QCOMPARE(int(dst.Archived), 1);
    QVERIFY(!dst.Next);
    QVERIFY(!dst.SamData2);
    // Empties the destination so that it can take part in the shared-wave case below.
    FreeNodeBuffers(&dst);

    // A destination whose wave is shared with another node (a read file's) gets its own copy.
    CSampleDataList kept;
    kept.SetSampleLen(16);
    SampleWaveFiller waves(16);
    quint16 *room = waves.Next();
    std::fill(room, room + 16, quint16(77));
    QVERIFY(kept.AppendSharedWaveNode(room, 16, waves.Block(), 1.0f));
    dst.SharedWave = waves.Block();
    // The destination now uses the block besides the list, so it needs a reference of its own to
    // give up when it gets a separate wave.
    dst.SharedWave->Retain();
    dst.SamData = room;
    dst.SamLen = 16;
    QVERIFY(SetSampleNode(&dst, &src, 16));
    QVERIFY(!dst.SharedWave);
    QCOMPARE(int(dst.SamData[15]), 1234);
    // Writing through the old pointer would have changed the list's wave as well, so its 77 must
    // still be there.
    QCOMPARE(int(kept.HeadNode->SamData[15]), 77);
    FreeNodeBuffers(&src);
    FreeNodeBuffers(&dst);
    QVERIFY(!src.SamData && !src.SamData2);
}

void TestAcqStep::automaticPickFindsTheWallEcho()
{
    gCtrlInfo.m_iSampleDown = 1;
    gCtrlInfo.m_strJudge = QObject::tr("自动判读");
    gCtrlInfo.m_fMudSpeed = 1.5f;
    gCtrlInfo.m_iSensorD = 0;
    gCtrlInfo.m_iTxRxSpacing = 0;
    StepFixture::NewLists();
    SetRunState(RUN_AUTO);
    const SyntheticHole hole;
    const WaveSetup setup;   // 2 us, 2048 samples, 1.5 km/s, no delay
    const double depth = 7.3;   // in the bulge
    // A fixed start value gives the same synthetic waves in every run.
    quint32 rng = 99;
    std::vector<qint16> buf(size_t(6) * setup.samples);
    for (int k = 0; k < 6; ++k) {
        const QVector<qint16> w = hole.wave(k, depth, setup, rng);
        std::copy(w.begin(), w.end(), buf.begin() + size_t(k) * setup.samples);
    }
    StoreSamples(buf.data(), int(buf.size()), int(depth * 1000), false);
    ProcessStep(false, true);
    for (int k = 0; k < 4; ++k) {
        const SampleNode *node = gSampleData[k]->GetCurNode();
        const double expected = hole.arrivalSample(k, depth, setup);
        // Four samples are 8 us, 12 mm of path there and back or 6 mm of wall distance, which fits
        // within the 8 mm allowed for the distance below.
        QVERIFY2(std::fabs(node->ArrivalIndex - expected) <= 4.0,
                 qPrintable(QString("section %1: %2 instead of %3").arg(k).arg(node->ArrivalIndex).arg(expected)));
        QVERIFY(node->PeakIndex >= node->ArrivalIndex);
        QVERIFY2(std::abs(node->Distance - hole.wallDistanceMm(k, depth)) <= 8.0,
                 qPrintable(QString("section %1: %2 mm instead of %3").arg(k).arg(node->Distance).arg(hole.wallDistanceMm(k, depth))));
        QCOMPARE(node->Gain, 200.0f);
        QCOMPARE(node->Velocity, 1.5f);
    }
}

void TestAcqStep::filteredPickAsEachWaveAlone()
{
    // The pass filters its waves together before picking them: every wave and pick must be what the
    // filter and the pick give each wave alone.
    gCtrlInfo.m_iSampleDown = 1;
    gCtrlInfo.m_strJudge = QObject::tr("自动判读");
    gCtrlInfo.m_fMudSpeed = 1.5f;
    // Every section gets another delay, 0, 4, 8 us and so on, so a pick made with a neighbour's
    // delay would show.
    for (int k = 0; k < kSectionCount; ++k)
        gCtrlInfo.ctrlProInfo[k].delay = 4.0f * float(k);
    StepFixture::NewLists();
    SetRunState(RUN_AUTO);
    const SyntheticHole hole;
    const WaveSetup setup;
    quint32 rng = 7;
    std::vector<qint16> buf(size_t(6) * setup.samples);
    for (int k = 0; k < 6; ++k) {
        const QVector<qint16> w = hole.wave(k % 4, 3.1 + 0.7 * k, setup, rng);
        std::copy(w.begin(), w.end(), buf.begin() + size_t(k) * setup.samples);
    }
    StoreSamples(buf.data(), int(buf.size()), 3100, false);
    // Copied before processing, because the filter changes the stored waves in place.
    std::vector<std::vector<quint16>> raw;
    for (int k = 0; k < kSectionCount; ++k) {
        const SampleNode *node = gSampleData[k]->GetCurNode();
        raw.emplace_back(node->SamData, node->SamData + setup.samples);
    }
    ProcessStep(true, true);
    const float interval = gCtrlInfo.m_fInterval;
    for (int k = 0; k < kSectionCount; ++k) {
        std::vector<quint16> want = raw[size_t(k)];
        // Filters the copy in place with the settings the pass is expected to use, giving the
        // reference for the wave and then for the pick.
        CAlgorithm::FilterWave(want.data(), want.data(), interval, true, 60000.0f, true, 100000.0f, setup.samples);
        int peakTime = 0, arrivalTime = 0;
        CAutoPick::PickFirstArrival(want.data(), setup.samples, interval, gCtrlInfo.ctrlProInfo[k].delay, 30000.0f,
                                    1, peakTime, arrivalTime, false, 1000.0f * gCtrlInfo.m_fHighPass, false,
                                    1000.0f * gCtrlInfo.m_fLowPass, 0);
        const SampleNode *node = gSampleData[k]->GetCurNode();
        QVERIFY2(std::equal(want.begin(), want.end(), node->SamData), qPrintable(QString("section %1").arg(k)));
        // Without this the comparison above would also pass if neither side had filtered anything.
        QVERIFY(want != raw[size_t(k)]);
        // The pick returns times, the node holds sample indexes, so the times are divided by the
        // interval and cut to whole numbers.
        QCOMPARE(node->ArrivalIndex, int(float(arrivalTime) / interval));
        QCOMPARE(node->PeakIndex, int(float(peakTime) / interval));
    }
}

void TestAcqStep::amplitudePickMode()
{
    gCtrlInfo.m_strJudge = QObject::tr("幅值判读");
    gCtrlInfo.m_fJudgeAmp = 40.0f;
    gCtrlInfo.ctrlProInfo[0].delay = 12.0f;
    StepFixture::NewLists();
    SetRunState(RUN_AUTO);
    // Flat up to 299, then 100 counts more with each sample: 303 is 2448 and 304 is 2548, so 304
    // is the first above the threshold. The ramp ends at 309 with 3048, the peak.
    auto buf = StepFixture::Buffer(2048, [](int, int i) { return i < 300 ? 2048 : (i < 310 ? 2048 + 100 * (i - 299) : 2000); });
    StoreSamples(buf.data(), int(buf.size()), 100, false);
    gSampleData[0]->GetCurNode()->Gain = 10.0f;   // the gain the step carried before: threshold 2048 + 0.02 x 10 x 2048
    ProcessStep(false, true);
    const SampleNode *node = gSampleData[0]->GetCurNode();
    QCOMPARE(node->ArrivalIndex, 304);   // first sample above 2457.6
    QCOMPARE(node->PeakIndex, 309);
    QCOMPARE(node->JudgeAmp, 40.0f);
    // The pick stores the new gain only after using the old one. With 200 the threshold would be
    // 2048 + 0.02 x 200 x 2048 = 10240, above every sample.
    QCOMPARE(node->Gain, 200.0f);
    QCOMPARE(node->ZeroTime, 12.0f);
}

void TestAcqStep::secondsSinceTheFirstStep()
{
    StepFixture::NewLists();
    auto buf = StepFixture::Buffer(2048, [](int, int) { return 2048; });
    SetRunState(RUN_START);
    StoreSamples(buf.data(), int(buf.size()), 0, true);
    ProcessStep(false, false);
    QCOMPARE(int(gSampleData[0]->GetCurNode()->Seconds), 0);
    m_clock->advance(7300);
    SetRunState(RUN_AUTO);
    StoreSamples(buf.data(), int(buf.size()), 100, false);
    ProcessStep(false, false);
    // The clock also runs with real time here, so the 7.3 s may be a little more, and one second
    // either way is accepted.
    QVERIFY(std::abs(int(gSampleData[0]->GetCurNode()->Seconds) - 7) <= 1);
    QCOMPARE(int(gSampleData[0]->GetNode(0)->Seconds), 0);
}

void TestAcqStep::fileSignalSource()
{
    // The fixture's constructor switches this off again for the next test.
    CAppModel::Instance()->m_bFileSignalSource = true;
    StepFixture::NewLists();
    {
        // A loaded file whose step at 19.9 m holds a known wave, for section X only.
        auto *file = new CSampleDataList;
        file->SetSampleLen(2048);
        std::vector<quint16> w(2048, 1234);
        file->AppendWaveNode(w.data(), 19.0f);
        file->AppendWaveNode(w.data(), 19.9f);
        // The global list array takes over the list, and the fixture's destructor deletes it with
        // the others.
        gFileSampleData[0] = file;
    }
    SetRunState(RUN_AUTO);
    // The incoming wave is flat at 2048, so neither 1234 nor a sine can come from it. Height 100
    // mm is 19.9 m, the depth of the file's second step.
    auto buf = StepFixture::Buffer(2048, [](int, int) { return 2048; });
    StoreSamples(buf.data(), int(buf.size()), 100, false);
    ProcessStep(false, false);
    const SampleNode *x = gSampleData[0]->GetCurNode();
    QCOMPARE(int(x->SamData[0]), 1234);
    QCOMPARE(int(x->SamData[2047]), 1234);
    QCOMPARE(int(gChannelWave[0][100]), 1234);
    // Without a file the wave is a sine about 2000 counts.
    const SampleNode *y = gSampleData[2]->GetCurNode();
    // Start at the far ends so that the first sample replaces both.
    int lo = 4095, hi = 0;
    for (int i = 0; i < 2048; ++i) {
        lo = std::min<int>(lo, y->SamData[i]);
        hi = std::max<int>(hi, y->SamData[i]);
    }
    QVERIFY(lo >= 1000 && hi <= 3000 && hi - lo > 1000);
}


// A step read from a file shares its wave with the file list; processing it there (filter, pick,
// blanking) changes the run list's wave only.
void TestAcqStep::processingALoadedStepLeavesTheFileWave()
{
    gCtrlInfo.m_strJudge = QObject::tr("幅值判读");
    gCtrlInfo.ctrlProInfo[1].noise = 2;
    // No pre-allocation: the steps are added below as nodes that point into a shared block.
    StepFixture::NewLists(false);
    SetRunState(RUN_AUTO);
    std::vector<quint16> read(2048);
    for (int i = 0; i < 2048; ++i)
        read[size_t(i)] = quint16(1000 + 900 * ((i / 7) % 2));   // a square wave the filter must change
    {
        // Held while the global lists are changed and released at the end of this block, before
        // ProcessStep runs.
        SampleListsLocker lock;
        SampleWaveFiller waves(2048);
        for (int k = 0; k < kSectionCount; ++k) {
            gFileSampleData[k] = new CSampleDataList;
            gFileSampleData[k]->SetSampleLen(2048);
            // Each section takes its room from the filler, fills it and then commits it, before
            // the nodes that point to it are added.
            quint16 *room = waves.Next();
            std::copy(read.begin(), read.end(), room);
            waves.Commit();
            for (CSampleDataList *list : {gSampleData[k], gFileSampleData[k]})
                QVERIFY(list->AddSharedWaveNode(room, 2048, waves.Block(), 10.0f, 0.0f, 0.0f, 200.0f));
        }
    }
    // Filter and pick are both on, so every section's wave is written to and must first be
    // separated from the file's.
    ProcessStep(true, true);
    for (int k = 0; k < kSectionCount; ++k) {
        const SampleNode *run = gSampleData[k]->GetCurNode();
        const SampleNode *file = gFileSampleData[k]->HeadNode;
        // The run's node has moved to a wave of its own, while the file's node still uses the
        // shared block.
        QVERIFY(!run->SharedWave);
        QVERIFY(file->SharedWave);
        QCOMPARE(std::vector<quint16>(file->SamData, file->SamData + 2048), read);
        QVERIFY(std::vector<quint16>(run->SamData, run->SamData + 2048) != read);
    }
    QCOMPARE(int(gSampleData[1]->GetCurNode()->SamData[0]), 2047);   // blanked in the run list only
}

// Runs the tests with a core application and no GUI. The moc file is included after it because the
// class with Q_OBJECT is declared in this source file, not in a header.
QTEST_GUILESS_MAIN(TestAcqStep)
#include "tst_acqstep.moc"
