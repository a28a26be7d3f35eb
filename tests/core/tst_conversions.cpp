// Conversions and wave helpers of the control record, as one table of cases.
#include "core/AppPaths.h"
#include "core/CtrlInfo.h"
#include "core/SampleDataList.h"

#include <QtTest>

#include <vector>

using Args = QList<double>;
// Lets the argument list travel through a data column, where Qt Test stores values as variants and
// fetches them by type.
Q_DECLARE_METATYPE(Args)

class TestConversions : public QObject
{
    Q_OBJECT

    static double Evaluate(const QString &op, const Args &a)
    {
        // A new record for each evaluation, so that a field set for one row can't influence
        // another. Fields that an operation doesn't set keep the values a new record starts with.
        CCtrlInfo r;
        if (op == "IndexToTime")
            return CCtrlInfo::IndexToTime(int(a[0]), 0, float(a[1]), float(a[2]));
        if (op == "TimeToIndex")
            return CCtrlInfo::TimeToIndex(float(a[0]), 0, int(a[1]), float(a[2]), float(a[3]));
        if (op == "TimeToDistance")
            return CCtrlInfo::TimeToDistance(float(a[0]), float(a[1]));
        if (op == "DistanceToTime")
            return CCtrlInfo::DistanceToTime(float(a[0]), int(a[1]));
        if (op == "DistanceToTimeInMud") {
            r.m_fMudSpeed = float(a[0]);
            return r.DistanceToTimeInMud(int(a[1]));
        }
        if (op == "AdcToMv") {
            r.m_fMvScale = float(a[2]);
            // Starts at a value that no row expects, so an output the method leaves unwritten is
            // noticed. The other output variables here begin at -1 for the same reason.
            float mv = -1;
            r.AdcToMv(float(a[0]), int(a[1]), mv);
            return mv;
        }
        if (op == "SetSegScale") {
            r.SetSegScale(int(a[0]));
            return r.m_fSegScale;
        }
        if (op == "CalcRateFactor") {
            r.m_fInterval = float(a[0]);
            const double f = r.CalcRateFactor();
            // The method also changes the record, so a second argument in the row selects the
            // interval left behind in place of the factor. That is how the repair of a zero
            // interval to 1 is seen.
            return a.size() > 1 ? r.m_fInterval : f;
        }
        if (op == "GetStepCount") {
            r.m_fPipeDepth = float(a[0]);
            r.m_iStep = int(a[1]);
            return r.GetStepCount();
        }
        if (op == "ConvertTimeSpeed") {
            // index, section, zero time, section delay, section diameter, interval; result: speed
            r.ctrlProInfo[int(a[1]) - 1].delay = float(a[3]);
            r.ctrlProInfo[int(a[1]) - 1].diameter = int(a[4]);
            r.m_fInterval = float(a[5]);
            float speed = -1;
            const int next = r.ConvertTimeSpeed(int(a[0]), int(a[1]), speed, float(a[2]));
            // A seventh argument, whatever its value, selects the returned index instead of the
            // speed.
            return a.size() > 6 ? next : speed;
        }
        if (op == "ConvertSample.time" || op == "ConvertSample.mv" || op == "ConvertSample.speed") {
            // gain, index, sample, section, zero time, interval
            r.m_fInterval = float(a[5]);
            float t = -1, mv = -1, v = -1;
            r.ConvertSample(float(a[0]), int(a[1]), int(a[2]), int(a[3]), float(a[4]), t, mv, v);
            return op.endsWith("time") ? t : op.endsWith("mv") ? mv : v;
        }
        if (op == "FindPeakNear") {
            // position, count, then (index, value) pairs on a flat 2048 wave
            std::vector<unsigned short> wave(4096, 2048);
            // Pairs begin behind the position and the count. Indexes must stay below 4096, the
            // length of the buffer, which is larger than the counts used so that a row can also
            // place values beyond the searched part.
            for (int i = 2; i + 1 < a.size(); i += 2)
                wave[size_t(a[i])] = quint16(a[i + 1]);
            return CCtrlInfo::FindPeakNear(int(a[0]), wave.data(), int(a[1]));
        }
        if (op == "BlendWave") {
            // a, b, ratio -> destination[0]
            unsigned short x = quint16(a[0]), y = quint16(a[1]), d = 7;
            CCtrlInfo::BlendWave(&d, &x, &y, float(a[2]), 1);
            return d;
        }
        if (op == "ScaleWave") {
            // sample value, its index, count, n -> the sample afterwards
            std::vector<unsigned short> wave(size_t(a[2]), 2047);
            wave[size_t(a[1])] = quint16(a[0]);
            CCtrlInfo::ScaleWave(wave.data(), int(a[2]), int(a[3]));
            return wave[size_t(a[1])];
        }
        // Ends the program, so that a mistyped operation name in the table can't pass as a result;
        // the return only satisfies the signature.
        qFatal("unknown operation");
        return 0;
    }

private slots:
    void table_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<Args>("args");
        QTest::addColumn<double>("expected");
        QTest::addColumn<double>("tolerance");

        // Sample 0 lies one interval after the zero time: (0 + 1) x 2 + 5 = 7. TimeToIndex turns
        // this round, (7 - 5) / 2 - 1 = 0.
        QTest::newRow("index 0 -> 7 us") << "IndexToTime" << Args{0, 2.0, 5.0} << 7.0 << 0.0;
        QTest::newRow("index 99 -> 200 us") << "IndexToTime" << Args{99, 2.0, 0.0} << 200.0 << 0.0;
        QTest::newRow("7 us -> index 0") << "TimeToIndex" << Args{7.0, 2048, 2.0, 5.0} << 0.0 << 0.0;
        QTest::newRow("beyond the wave -> count-1") << "TimeToIndex" << Args{1e6, 2048, 2.0, 0.0} << 2047.0 << 0.0;
        // 2050 / 2 - 1 = 1024 is one past the last sample and is held at 1023. There is no such
        // limit at the lower end: the next row gives (0 - 10) / 2 - 1 = -6, which a caller has to
        // expect.
        QTest::newRow("exactly count -> count-1") << "TimeToIndex" << Args{2050.0, 1024, 2.0, 0.0} << 1023.0 << 0.0;
        QTest::newRow("before zero time -> negative") << "TimeToIndex" << Args{0.0, 2048, 2.0, 10.0} << -6.0 << 0.0;
        // 1 / 2 - 1 is -0.5, which becomes 0 and not -1.
        QTest::newRow("truncates toward zero") << "TimeToIndex" << Args{1.0, 2048, 2.0, 0.0} << 0.0 << 0.0;
        QTest::newRow("zero interval -> last sample") << "TimeToIndex" << Args{5.0, 512, 0.0, 0.0} << 511.0 << 0.0;
        // The time covers the way there and back, so the distance is half the product: 1.5 x 1000
        // / 2 = 750. The two rows after it double the distance instead.
        QTest::newRow("distance of a round trip") << "TimeToDistance" << Args{1.5, 1000.0} << 750.0 << 0.0;
        QTest::newRow("round-trip time") << "DistanceToTime" << Args{1.5, 750} << 1000.0 << 1e-3;
        QTest::newRow("time in mud") << "DistanceToTimeInMud" << Args{2.0, 1000} << 1000.0 << 0.0;
        QTest::newRow("gain 0: mid level 0 mV") << "AdcToMv" << Args{0.0, 2048, 1.0} << 0.0 << 0.0;
        QTest::newRow("gain 0: sample 0 -2500 mV") << "AdcToMv" << Args{0.0, 0, 1.0} << -2500.0 << 0.0;
        // The gain is cut to a whole number first, so 0.9 is treated as 0. That case gives 2499
        // for sample 4095, where gain 1 gives 2047 x 2500 / 2048 = 2498.78.
        QTest::newRow("gain 0.9 truncates to 0") << "AdcToMv" << Args{0.9, 4095, 1.0} << 2499.0 << 0.0;
        QTest::newRow("gain 1: 4095 -> 2498.78") << "AdcToMv" << Args{1.0, 4095, 1.0} << 2498.779296875 << 1e-3;
        // Gain and scale both divide: -2500 / (10 x 2) = -125.
        QTest::newRow("gain 10, scale 2") << "AdcToMv" << Args{10.0, 0, 2.0} << -125.0 << 1e-4;
        QTest::newRow("scale of 0 mm") << "SetSegScale" << Args{0} << 112.5 << 0.0;
        QTest::newRow("scale of 99 mm") << "SetSegScale" << Args{99} << 112.5 << 0.0;
        // Full hundreds plus one, times 112.5: 2000 gives 21 x 112.5 = 2362.5. Sizes below 100 and
        // negative ones give a single 112.5, and from 99999 upwards the result stays at 1000 x
        // 112.5 = 112500.
        QTest::newRow("scale of 2000 mm") << "SetSegScale" << Args{2000} << 2362.5 << 0.0;
        QTest::newRow("scale of negative size") << "SetSegScale" << Args{-500} << 112.5 << 0.0;
        QTest::newRow("scale of 99999 mm") << "SetSegScale" << Args{99999} << 112500.0 << 0.0;
        QTest::newRow("scale of 100000 mm") << "SetSegScale" << Args{100000} << 112500.0 << 0.0;
        QTest::newRow("scale of 5000000 mm") << "SetSegScale" << Args{5000000} << 112500.0 << 0.0;
        QTest::newRow("rate factor at 2 us") << "CalcRateFactor" << Args{2.0}
                                             << (500000.0 * 0.005024 * 0.25 * 0.5 / 1500.0) << 1e-6;
        QTest::newRow("rate factor repairs a zero interval") << "CalcRateFactor" << Args{0.0, 1} << 1.0 << 0.0;
        QTest::newRow("step count, no step") << "GetStepCount" << Args{20.0, 0} << 0.0 << 0.0;
        // Both ends count: 20 / 10 + 1 = 3. A step of 0 gives 0 in the row before instead of a
        // division by zero.
        QTest::newRow("step count 20 / 10") << "GetStepCount" << Args{20.0, 10} << 3.0 << 0.0;
        // A zero time of exactly -1 means that the section's own delay is used: (9 + 1) x 2 + 5 =
        // 25. The next row passes 0, which is a real zero time, and the delay of 5 is ignored,
        // leaving 20.
        QTest::newRow("speed from delay when zero time is -1")
            << "ConvertTimeSpeed" << Args{9, 2, -1.0, 5.0, 2000, 2.0} << (2000.0 / 25.0 * 1e6) << 1.0;
        QTest::newRow("speed from the zero time given")
            << "ConvertTimeSpeed" << Args{9, 2, 0.0, 5.0, 2000, 2.0} << (2000.0 / 20.0 * 1e6) << 1.0;
        // (0 + 1) x 2 - 2 is 0, which would divide by zero, so the time is taken as 1. The zero
        // time is -2 because -1 would select the delay.
        QTest::newRow("time 0 taken as 1") << "ConvertTimeSpeed" << Args{0, 1, -2.0, 0.0, 1000, 2.0} << 1e9 << 1.0;
        QTest::newRow("returns index + 1") << "ConvertTimeSpeed" << Args{41, 1, 0.0, 0.0, 1000, 2.0, 1} << 42.0 << 0.0;
        QTest::newRow("sample time") << "ConvertSample.time" << Args{1.0, 4, 4095, 3, 1.0, 2.0} << 11.0 << 0.0;
        QTest::newRow("sample time 0 stored as 1") << "ConvertSample.time" << Args{1.0, 0, 2048, 3, -2.0, 2.0} << 1.0 << 0.0;
        QTest::newRow("sample millivolts") << "ConvertSample.mv" << Args{0.0, 4, 0, 3, 1.0, 2.0} << -2500.0 << 0.0;
        // The time is (4 + 1) x 2 = 10. No diameter is set for this operation, so 2e8 = 2000 / 10
        // x 1e6 rests on a new record having 2000 for section 3.
        QTest::newRow("sample speed") << "ConvertSample.speed" << Args{1.0, 4, 2048, 3, 0.0, 2.0} << 2e8 << 1.0;
        QTest::newRow("peak near 500") << "FindPeakNear" << Args{500, 2048, 450, 3000, 550, 2900} << 450.0 << 0.0;
        // The search runs from 100 before the position to 99 after it, here 400 to 599, so the
        // higher value at 600 is not seen.
        QTest::newRow("peak: end index not examined")
            << "FindPeakNear" << Args{500, 2048, 600, 4000, 599, 2500} << 599.0 << 0.0;
        QTest::newRow("peak: ties keep the earlier") << "FindPeakNear" << Args{500, 2048, 420, 3000, 480, 3000} << 420.0 << 0.0;
        QTest::newRow("peak at 0 searches 0..99") << "FindPeakNear" << Args{0, 2048, 99, 3000, 100, 4000} << 99.0 << 0.0;
        // The last sample of the wave is left out as well: with a count of 50 the search ends at
        // 48, and the higher value at 49 is passed over.
        QTest::newRow("peak with count 50 searches 0..48")
            << "FindPeakNear" << Args{0, 50, 48, 3000, 49, 4000} << 48.0 << 0.0;
        QTest::newRow("peak: flat wave keeps the start") << "FindPeakNear" << Args{300, 2048} << 200.0 << 0.0;
        // 3000 - 100 = 2900 lies behind a wave of 2048 samples, so the start is moved to the last
        // index, 2047.
        QTest::newRow("peak: start held inside the wave") << "FindPeakNear" << Args{3000, 2048} << 2047.0 << 0.0;
        // The ratio is the share of the second wave: 1000 x 0.75 + 2000 x 0.25 = 1250. The next
        // row gets 1000.5 and drops the fraction.
        QTest::newRow("blend 0.25") << "BlendWave" << Args{1000, 2000, 0.25} << 1250.0 << 0.0;
        QTest::newRow("blend truncates") << "BlendWave" << Args{1000, 1001, 0.5} << 1000.0 << 0.0;
        // Samples before n move to a third of their distance from 2047: (4095 - 2047) / 3 is 682,
        // which gives 2729. From n on the distance is tripled: 2100 becomes 2047 + 3 x 53 = 2206,
        // and results outside 0 to 4095 are clipped.
        QTest::newRow("scale head shrinks") << "ScaleWave" << Args{4095, 0, 10, 5} << 2729.0 << 0.0;
        QTest::newRow("scale head below mid") << "ScaleWave" << Args{0, 4, 10, 5} << 1365.0 << 0.0;
        QTest::newRow("scale tail grows") << "ScaleWave" << Args{2100, 5, 10, 5} << 2206.0 << 0.0;
        QTest::newRow("scale tail clipped high") << "ScaleWave" << Args{3000, 9, 10, 5} << 4095.0 << 0.0;
        QTest::newRow("scale tail clipped low") << "ScaleWave" << Args{1000, 9, 10, 5} << 0.0 << 0.0;
        // With n at 50 all ten samples belong to the head, so the last one shrinks as well and
        // nothing behind the wave is touched.
        QTest::newRow("scale n beyond count stays inside") << "ScaleWave" << Args{4095, 9, 10, 50} << 2729.0 << 0.0;
    }
    void table()
    {
        QFETCH(QString, op);
        QFETCH(Args, args);
        QFETCH(double, expected);
        QFETCH(double, tolerance);
        const double got = Evaluate(op, args);
        // Without a tolerance QCOMPARE decides, which for doubles allows for a tiny relative
        // error. Otherwise the limit is an absolute difference in the unit of the result.
        if (tolerance == 0.0)
            QCOMPARE(got, expected);
        else
            QVERIFY2(qAbs(got - expected) <= tolerance, qPrintable(QString("%1 vs %2").arg(got, 0, 'g', 12).arg(expected)));
    }

    // The text is cut at its first blank, unless that blank is the very first character. " ZK12 x"
    // then comes back whole: the later blank isn't used either.
    void cutName_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("blank after first char") << "A B C" << "A";
        QTest::newRow("name and date") << "ZK12 2023-01-01" << "ZK12";
        QTest::newRow("leading blank") << " ZK12 x" << " ZK12 x";
        QTest::newRow("no blank") << "ZK12" << "ZK12";
        QTest::newRow("empty") << "" << "";
    }
    void cutName()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(CCtrlInfo::CutName(text), expected);
    }

    // Checks after each step that one file alone isn't enough. Empty files do, so the test covers
    // their presence and not their content.
    void pinyinResourcesNeedBothFiles()
    {
        QTemporaryDir dir;
        AppPaths::setProgramDir(dir.path());
        QVERIFY(!CCtrlInfo::HasPinyinRes());
        QVERIFY(QDir(dir.path()).mkpath("plugins/pinyininput"));
        QFile idx(dir.filePath("plugins/pinyininput/pinyinres.idx"));
        QVERIFY(idx.open(QIODevice::WriteOnly));
        idx.close();
        QVERIFY(!CCtrlInfo::HasPinyinRes());
        QFile dat(dir.filePath("plugins/pinyininput/pinyinres.dat"));
        QVERIFY(dat.open(QIODevice::WriteOnly));
        dat.close();
        QVERIFY(CCtrlInfo::HasPinyinRes());
        AppPaths::setProgramDir(QString());
    }

    void nodeTimeOfAStoredStep()
    {
        CCtrlInfo r;
        r.m_fInterval = 2.0f;
        QCOMPARE(r.GetNodeTime(0, 0), 0.0f); // no lists yet
        QCOMPARE(r.GetNodeTime(7, 0), 0.0f);

        // Three counted steps in section 1: (arrival + 1) x interval + zero time of the step asked.
        auto *list = new CSampleDataList;
        list->SetSampleLen(16);
        for (int i = 0; i < 3; ++i)
            QVERIFY(list->AddNode());
        // The list is put into a global slot that other code reads too, so the old pointer is kept
        // and put back before the list is deleted; otherwise the slot would point to freed memory.
        CSampleDataList *const kept = gSampleData[1];
        gSampleData[1] = list;
        SampleNode *second = list->GetNode(1);
        QVERIFY(second);
        second->ArrivalIndex = 99;
        second->ZeroTime = 4.5f;
        // (99 + 1) x 2 + 4.5 = 204.5. Step 0 was not changed and still has arrival 0 and zero time
        // 0, so it gives (0 + 1) x 2 = 2.
        QCOMPARE(r.GetNodeTime(1, 1), 204.5f);
        QCOMPARE(r.GetNodeTime(1, 0), 2.0f);
        // One past the last step has no node.
        QCOMPARE(r.GetNodeTime(1, 3), 0.0f);
        QCOMPARE(r.GetNodeTime(-1, 1), 0.0f);
        gSampleData[1] = kept;
        delete list;
    }
};

// Needs no GUI application, as nothing here uses a screen, so the test also runs where there is no
// display.
QTEST_GUILESS_MAIN(TestConversions)
#include "tst_conversions.moc"
