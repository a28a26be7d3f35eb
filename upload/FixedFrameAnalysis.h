#pragma once
// The criterion values of the fixed-frame criterion records: per selected section a velocity and an
// amplitude criterion, and for the Guangdong building code each section's own critical values and the
// grade of every step. The work is done on copies of the section lists, under the lists' lock, so the
// acquisition and the views never see a list change; only the critical values are written back.
#include <QVector>

struct FixedFrameCriteria {
    bool ok = false;              // false: the first selected section had no steps
    int firstSection = 0;
    float ampCritical[5] = {};    // Guangdong only: AmpCritical of the section
    float speedCritical[5] = {};  // Guangdong only: SpeedCritical of the section
    float uploadAmp[5] = {};      // AmpCritical2: the record's amplitude criterion
    float uploadSpeed[5] = {};    // SpeedCritical2: the record's velocity criterion x 1 000 000
    QVector<float> grades[5];     // Guangdong only, one per step
};

// Computes the values for the test in gCtrlInfo and gSampleData and stores AmpCritical, SpeedCritical
// (Guangdong only), AmpCritical2 and SpeedCritical2 into the selected lists. Nodes, totals, indexes
// and arrays of the lists stay as they were.
FixedFrameCriteria CountAnalysisInfo();
