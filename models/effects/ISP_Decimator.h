#pragma once

#include <iterator> // Oversampler.h uses std::begin

#include "models/dsp/Oversampler.h"
#include "models/framework/AmpSkeleton.h"

// The noise gate. A detector follows the input's level at the eightfold rate; an envelope chases that level,
// slowly up toward 5 and more slowly down toward 0, and a gain law in decibels turns the envelope and the
// threshold into a gain of at most 1 on the input sample. Only "Threshold" acts; the five "Null" parameters are
// stored and reported.
class ISP_Decimator final : public AmpSkeleton<ISP_Decimator, 6>
{
public:
    static constexpr int NUM_PARAMS = 6;
    static const char* const PARAM_NAMES[NUM_PARAMS];

private:
    friend class AmpSkeleton<ISP_Decimator, 6>;

    // The envelope restarts an exponential segment whenever the level crosses it, so it chases the level at a
    // rate that does not depend on the distance.
    struct Envelope
    {
        float start = 3.8f; // value at the start of the segment
        float value = 3.8f;
        float previous = 3.8f; // value before the last update
        float last = 3.8f;     // value after the last update
        bool segmentStarted = false;
        bool countRestarted = false;
        float previousLevel = 3.8f; // level of the last sample that differed from the value
        int count = 0;              // samples since the segment started

        float follow (float level);
    };

    void deriveTargets (const float* raw);
    void computeCoefficients();
    void processRun (const float* in, float* out, int n);

    SmoothedValue threshold;
    Envelope envelope;
    Oversampler oversampler;
};
