#pragma once

// Critical values of the four supported testing codes. Slot 0 (CalcSpeedCritical) works on the
// per-step velocities of a section, slot 1 (CalcAmpCritical) on its amplitudes in dB. Special results:
// -998.0 too few values, -999.0 the exclusion ran out of values; some codes give 0 instead (see each
// class). Values below -9.99e20 at the low end of a sorted series count as missing.
//
// The criteria read gSampleData (which steps hold a wave; the Guangdong velocity reads every used
// section's VelocityArray), so build the per-step arrays first and hold SampleListsLocker if the
// acquisition may be running.

#include "algorithms/Algorithm.h"

#include <QString>

// Building code JGJ 106-2003: velocity by one-sided exclusion with lambda, amplitude mean - 6.
class CAlgorithm_JGJ106_2003 : public CAlgorithm
{
public:
    float CalcSpeedCritical(const float *values, int count, int section, int mode) override;
    float CalcAmpCritical(const float *values, int count, int section, int mode) override;
};

// Railway code TB 10218-2008: velocity mean - 2 s, amplitude by one-sided exclusion with 2.0.
class CAlgorithm_TB10218_2008 : public CAlgorithm
{
public:
    float CalcSpeedCritical(const float *values, int count, int section, int mode) override;
    float CalcAmpCritical(const float *values, int count, int section, int mode) override;
};

// Highway code JTG/T F81-01-2004: velocity by one-sided exclusion with 2.0, amplitude mean - 6.
class CAlgorithm_JTGF81012004 : public CAlgorithm
{
public:
    float CalcSpeedCritical(const float *values, int count, int section, int mode) override;
    float CalcAmpCritical(const float *values, int count, int section, int mode) override;
};

// Guangdong building code DBJ 15-60-2008: velocity from the two-sided exclusion of every used
// section (its own values, count and section are not used), amplitude mean - 6.
class CAlgorithm_DBJ15_60_2008 : public CAlgorithm
{
public:
    float CalcSpeedCritical(const float *values, int count, int section, int mode) override;
    float CalcAmpCritical(const float *values, int count, int section, int mode) override;
};

// The criterion for a testing-code name (m_strStandard): highway, railway, Guangdong, else building.
// Without `knowsGuangdong` (the older analysis views) the Guangdong name also gives the building code.
CAlgorithm *NewCriterionForStandard(const QString &standard, bool knowsGuangdong = true);

namespace Criteria {

// Entries of the lambda table used by the building code and by the Guangdong code.
constexpr int kBuildingLambdaCount = 60;
constexpr int kGuangdongLambdaCount = 70;
float Lambda(int count, int tableSize);

// Descending quicksort with the middle element as pivot.
void SortDescending(float *values, int count);

// One-sided exclusion of a series (sorted here); factor <= 0 takes lambda of the building table.
float OneSidedExclusion(float *values, int count, float factor);

// Two-sided exclusion of a descending series: 1 accepted, 0 a single value left, -998/-999 failed.
float TwoSidedExclusion(const float *sorted, int count, float &lower, float &upper);

// Keeps the values of the steps 0..LastIndex-FirstIndex of the section's list that hold a wave and
// drops the last one kept when the series covers the whole list (mode > 0: unchanged).
void GuangdongReduce(float *values, int &count, int section, int mode);

} // namespace Criteria
