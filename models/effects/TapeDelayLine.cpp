/*
 * Turns an input run into one channel's echo in two steps: the requested delays are first wobbled
 * by the modulators, then each sample is written into the ring with the fed-back output and read
 * back between two neighbours. The single-sample tick takes the same path with a run of one. Write
 * position, feedback and last output carry over between calls, so cutting a block into runs does
 * not change the sound. A rate change ends in a reset; reserving beforehand keeps that reset from
 * allocating.
 */
#include "models/effects/TapeDelayLine.h"

#include <algorithm>
#include <array>
#include <cmath>

const float* SineModulator::table()
{
    // Filled once, on the first call, which a modulator's construction already makes.
    static const std::array<float, TABLE_SIZE> values = [] {
        std::array<float, TABLE_SIZE> t {};
        // The argument in single precision; its sine in double, rounded once, so that every build and compiler
        // fills the same table.
        for (int i = 0; i < TABLE_SIZE; ++i)
        {
            const float x = static_cast<float> (i) * 6.2831855f * (1.0f / 4096.0f);
            t[static_cast<size_t> (i)] = static_cast<float> (std::sin (static_cast<double> (x)));
        }
        return t;
    }();
    return values.data();
}

TapeDelayLine::TapeDelayLine (float rate) : samplerate (EffectCommon::usableRate (rate, 44100.0f))
{
    modulator1.frequency = 1.0f;
    modulator2.frequency = 10.0f;
    reset();
}

float TapeDelayLine::tick (float x)
{
    float a, y;
    modulate (&delay, &a, 1);
    run (&x, &a, &feedback, &y, 1);
    return y;
}

void TapeDelayLine::modulate (const float* d, float* a, int n)
{
    SineModulator m1 = modulator1, m2 = modulator2;
    for (int i = 0; i < n; ++i)
    {
        const float o1 = m1.next();
        const float o2 = m2.next();
        a[i] = d[i] - o1 - o2;
    }
    modulator1 = m1;
    modulator2 = m2;
}

bool TapeDelayLine::modulatesLike (const TapeDelayLine& other) const
{
    return modulator1.standsLike (other.modulator1) && modulator2.standsLike (other.modulator2);
}

void TapeDelayLine::followModulation (const TapeDelayLine& other)
{
    modulator1 = other.modulator1;
    modulator2 = other.modulator2;
}

void TapeDelayLine::run (const float* x, const float* a, const float* fb, float* y, int n)
{
    float* const b = buffer.get();
    const int len = length;
    const float longest = static_cast<float> (len - 1);
    int w = writePosition;
    float fbInUse = feedback;
    float last = lastOutput;
    for (int i = 0; i < n; ++i)
    {
        // Whatever the model asks for, the read stays inside the buffer and behind the write position.
        float ai = a[i];
        // Written as a negated test so that NaN also becomes 1; converting NaN to int would be
        // undefined.
        if (! (ai >= 1.0f))
            ai = 1.0f;
        else if (ai > longest)
            ai = longest;
        const int ia = static_cast<int> (ai);
        const float f = ai - static_cast<float> (ia);

        b[w] = x[i] + fbInUse * last;
        if (++w >= len)
            w = 0;

        // w has already moved on, so a delay of 1 reads the sample just written. With len 10, a
        // write at 9 and ai 2.25, r is 8 and r2 is 7, giving 0.75 b[8] + 0.25 b[7].
        int r = w - ia;
        if (r < 0)
            r += len;
        const int r2 = r == 0 ? len - 1 : r - 1;
        last = EffectCommon::flushTiny ((1.0f - f) * b[r] + f * b[r2]);
        y[i] = last;
        // Takes effect from the next sample's write.
        fbInUse = fb[i];
    }
    writePosition = w;
    feedback = fbInUse;
    lastOutput = last;
}

void TapeDelayLine::setSamplerate (float rate)
{
    samplerate = EffectCommon::usableRate (rate, samplerate);
    reset();
}

int TapeDelayLine::bufferLengthFor (float rate)
{
    const float r = EffectCommon::usableRate (rate, 44100.0f);
    return static_cast<int> (LENGTH_SECONDS * r);
}

void TapeDelayLine::allocate (int capacityNeeded, bool keepContent)
{
    auto grown = std::make_unique<float[]> (static_cast<size_t> (capacityNeeded)); // zeroed
    // Indices and length stay as they were, so the write position remains valid.
    if (keepContent && buffer != nullptr)
        std::copy (buffer.get(), buffer.get() + length, grown.get());
    buffer = std::move (grown);
    capacity = capacityNeeded;
}

void TapeDelayLine::reserve (float rate)
{
    const int needed = bufferLengthFor (rate);
    if (needed > capacity)
        allocate (needed, true);
}

void TapeDelayLine::reset()
{
    writePosition = 0;
    feedback = 0.0f;
    lastOutput = 0.0f;
    length = bufferLengthFor (samplerate);
    // A lower rate keeps the larger buffer and uses only its first length samples.
    if (length > capacity)
        allocate (length, false);
    else
        std::fill (buffer.get(), buffer.get() + length, 0.0f);

    modulator1.restart (samplerate);
    modulator2.restart (samplerate);
    // Scaled by the rate so the wobble lasts equally long at any rate: about 40.2 samples here and
    // 1.5 below at 44100.
    modulator1.depth = samplerate * 0.011401361f * 0.08f;
    modulator2.depth = samplerate * 0.00113379f * 0.03f;
}
