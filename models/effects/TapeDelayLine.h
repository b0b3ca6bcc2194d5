#pragma once

#include "models/framework/EffectCommon.h"

#include <memory>

// A slow sine that moves the read position of a tape delay line: a 4096-point table read with linear
// interpolation, the phase advancing before each read.
class SineModulator
{
public:
    static constexpr int TABLE_SIZE = 4096;

    // t[i] = sin (i * 6.2831855 / 4096), the argument in single precision; every modulator reads the same table.
    static const float* table();

    float frequency = 0.0f; // Hz
    float depth = 0.0f;     // samples

    bool standsLike (const SineModulator& other) const
    {
        return phase == other.phase && increment == other.increment && frequency == other.frequency
               && depth == other.depth;
    }

    void restart (float rate)
    {
        phase = 0.0f;
        increment = static_cast<float> (TABLE_SIZE) / rate;
    }

    inline float next()
    {
        phase += frequency * increment;
        if (phase >= static_cast<float> (TABLE_SIZE))
            phase -= static_cast<float> (TABLE_SIZE);
        // The mask changes nothing for a usable rate; it keeps a rounding accident inside the table.
        const int k = static_cast<int> (phase) & (TABLE_SIZE - 1);
        const float* t = sineTable;
        return (t[k] + (t[(k + 1) & (TABLE_SIZE - 1)] - t[k]) * (phase - static_cast<float> (k))) * depth;
    }

private:
    const float* sineTable = table();
    float phase = 0.0f;
    float increment = 0.0f;
};

// One channel of the tape delay: a three-second circular buffer written with the input plus the fed-back last
// output, and read at a fractional position that two sine modulators (1 Hz and 10 Hz) wobble by less than a
// millisecond.
class TapeDelayLine
{
public:
    static constexpr float LENGTH_SECONDS = 3.0f;

    explicit TapeDelayLine (float rate);

    // The line's rate, then reset(): a new rate always empties the line.
    void setSamplerate (float rate);
    float getSamplerate() const { return samplerate; }

    // Write position, feedback and last output to 0, a buffer of trunc(3 * rate) zeros, both modulators restarted
    // with their depths for the rate. Allocates only when the buffer must grow.
    void reset();

    // Makes room for the buffer of a rate ahead of time, keeping what the line holds, so that giving the line
    // that rate later allocates nothing. For use where no block runs.
    void reserve (float rate);

    static int bufferLengthFor (float rate);
    int bufferLength() const { return length; }

    float delay = 0.0f;      // samples, set by the model before each tick
    float feedback = 0.0f;   // set by the model after each tick
    float lastOutput = 0.0f; // set by the model after each tick

    // One sample with the delay and feedback as set; the last output becomes its result.
    float tick (float x);

    // A run of ticks in two steps. modulate() steps both modulators once per sample and gives the modulated
    // delays a[i] = d[i] - o1 - o2; run() ticks x[i] with them, after which the feedback becomes fb[i] and the
    // last output y[i], the way the model sets them sample by sample. The modulators do not depend on the
    // audio, so a line whose modulators stand where another's do can take over that line's delays with
    // followModulation().
    void modulate (const float* d, float* a, int n);
    void run (const float* x, const float* a, const float* fb, float* y, int n);
    bool modulatesLike (const TapeDelayLine& other) const;
    void followModulation (const TapeDelayLine& other);

private:
    void allocate (int capacityNeeded, bool keepContent);

    int length = 0;
    int writePosition = 0;
    std::unique_ptr<float[]> buffer;
    int capacity = 0;
    float samplerate;
    SineModulator modulator1, modulator2;
};
