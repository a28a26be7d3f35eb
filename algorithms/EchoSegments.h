#pragma once

// Reshapes a stored wave in place so that its echoes stand out: a coarse envelope (one maximum per
// period of 160 kHz), its peaks kept as echo segments, silence after the last segment, the first
// segment (the transmit burst, always from sample 0) turned down to a quarter and the chosen later
// echo raised toward the strongest one. Waves are 12-bit samples, mid-scale 2048. No state.

#include <QtGlobal>

#include <vector>

struct EchoEntry
{
    int index;       // sample index
    int magnitude;   // |sample - 2048|
};

struct EchoSegment
{
    int start;
    int end;
    int entry;   // the envelope entry the segment was built from
};

// Samples per 160 kHz period at the interval (us), at least 2.
int EchoWindowWidth(float interval);

void FindEchoSegments(quint16 *wave, float interval, bool keepMaxima, int count);

int FindLowPoint(const quint16 *wave, int count, int index, int width, bool backward);
void ExtendSegment(const quint16 *wave, int count, int width, int index, int previous, int next, int &start,
                   int &end);
int BuildSegments(const quint16 *wave, int count, int width, const std::vector<EchoEntry> &envelope,
                  std::vector<EchoSegment> &segments);
int KeepEnvelopePeaks(const std::vector<EchoEntry> &in, std::vector<EchoEntry> &out, bool keepMaxima);

// Kept beside the segment finder for callers of an older interface; nothing uses them.
float EchoReferenceFrequency();   // 80000.0
void ResetEchoSegments();
void ReleaseEchoSegments();
