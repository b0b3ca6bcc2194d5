#include "models/effects/SilverLinings.h"

#include "models/dsp/Lanes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>

namespace
{
using namespace Lanes;
using EffectCommon::flushTiny;

constexpr int RING = SilverLinings::RING_SIZE;

// trunc (c * fs) in double precision, limited to the ring.
int ringLength (double c, float fs)
{
    const double v = c * static_cast<double> (fs);
    return static_cast<int> (std::clamp (v, 0.0, static_cast<double> (RING)));
}

// trunc (fs * c * s), the tank's lengths for the size s, limited to the ring.
int tankLength (float fs, double c, float s)
{
    const double v = static_cast<double> (fs) * c * static_cast<double> (s);
    return static_cast<int> (std::clamp (v, 0.0, static_cast<double> (RING)));
}

// A tap as it is used: 0 reads as 1, and nothing reaches further back than the ring holds.
int usableTap (int t) { return std::clamp (t, 1, RING); }

// (i mod size) for i in (-size, 2 size).
inline int wrap (int i, int size) { return i < 0 ? i + size : (i >= size ? i - size : i); }

// n values of a ring of the given size from index start (in (-size, 2 size)) on, wrapping at its end.
void readSpan (const float* ring, int size, int start, int n, float* out)
{
    start = wrap (start, size);
    const int first = std::min (n, size - start);
    std::copy (ring + start, ring + start + first, out);
    std::copy (ring, ring + (n - first), out + first);
}

// The same values where they lie when they do not wrap; copied into scratch when they do.
const float* viewSpan (const float* ring, int size, int start, int n, float* scratch)
{
    start = wrap (start, size);
    if (start + n <= size)
        return ring + start;
    readSpan (ring, size, start, n, scratch);
    return scratch;
}

// n values into a ring of the given size from index start (in [0, size)) on, wrapping at its end.
void writeSpan (float* ring, int size, int start, const float* in, int n)
{
    const int first = std::min (n, size - start);
    std::copy (in, in + first, ring + start);
    std::copy (in + first, in + n, ring);
}

inline int advance (int i, int length) { return i + 1 >= length ? 0 : i + 1; }

inline float clampf (float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

} // namespace

// ---- elements ------------------------------------------------------------------------------------------

void SilverLinings::Diffuser::run (float* x, int n)
{
    int k = index;
    for (int i = 0; i < n;)
    {
        // Up to the end of the ring: every position is touched once.
        const int count = std::min (n - i, length - k);
        forLanes (count, true, [&] (auto lanes, int j) {
            const auto in = load (x + i + j, lanes);
            const auto y = load (ring + k + j, lanes) - g * in;
            store (ring + k + j, flushTiny (in + g * y));
            store (x + i + j, y);
        });
        i += count;
        k += count;
        if (k >= length)
            k = 0;
    }
    index = k;
}

void SilverLinings::TankAllpass::run (const float* x, const float* gains, float* y, int n)
{
    runStart = write;
    int w = advance (write, size);
    int r = wrap (w - mainTap, size);
    for (int i = 0; i < n;)
    {
        const int count = std::min ({ n - i, size - w, size - r });
        // Four lanes read what the sample before them wrote only when the tap is shorter than four.
        forLanes (count, mainTap >= 4, [&] (auto lanes, int j) {
            const auto in = load (x + i + j, lanes);
            const auto g = load (gains + i + j, lanes);
            const auto out = load (ring + r + j, lanes) - g * in;
            store (ring + w + j, flushTiny (in + g * out));
            store (y + i + j, out);
        });
        i += count;
        w = w + count >= size ? 0 : w + count;
        r = r + count >= size ? 0 : r + count;
    }
    write = (runStart + n) % size;
}

const float* SilverLinings::TankAllpass::tapValues (int t, int n, float* scratch) const
{
    return viewSpan (ring, size, runStart + 1 - t, n, scratch);
}

void SilverLinings::TankDelay::run (const float* x, float* y, int n)
{
    // Written first, then read: the tap reaches the run's own samples when it is shorter than the run.
    writeRun (x, n);
    readSpan (ring, size, runStart + 1 - mainTap, n, y);
}

void SilverLinings::TankDelay::readRun (float* y, int n) const { readSpan (ring, size, write + 1 - mainTap, n, y); }

void SilverLinings::TankDelay::writeRun (const float* x, int n)
{
    runStart = write;
    writeSpan (ring, size, write, x, n);
    write = (write + n) % size;
}

const float* SilverLinings::TankDelay::tapValues (int t, int n, float* scratch) const
{
    return viewSpan (ring, size, runStart + 1 - t, n, scratch);
}

void SilverLinings::Predelay::run (const float* l, const float* r, float* y, int n)
{
    float in[RUN];
    forLanes (n, true, [&] (auto lanes, int j) { store (in + j, (load (l + j, lanes) + load (r + j, lanes)) * 0.5f); });
    writeSpan (ring, size, write, in, n);
    readSpan (ring, size, write + 1 - length, n, y);
    write = (write + n) % size;
}

void SilverLinings::EarlyLine::run (const float* in, const float* l, const float* r, double a, double b, float* sum,
                                    int n)
{
    const int len = length;
    // Where each reader reads the first sample of the run, counted on into the second copy.
    const float* h1 = ring + readers[1] + 1;
    const float* h2 = ring + readers[2] + 1;
    const float* h3 = ring + readers[3] + 1;
    const float* h4 = ring + readers[4] + 1;
    const float* h5 = ring + readers[5] + 1;
    const float* h6 = ring + readers[6] + 1;
    int w = write;
    for (int i = 0; i < n;)
    {
        const int count = std::min (n - i, len - w);
        // Everything is read before the lanes write: no reader is less than four samples behind the writer.
        forLanes (count, lanesOk, [&] (auto lanes, int j) {
            const int k = i + j;
            const auto oldest = load (ring + w + j, lanes);
            const auto x = load (in + k, lanes);
            const auto e = 0.6 * wide (load (h1 + k, lanes)) + wide (oldest) + 0.4 * wide (load (h2 + k, lanes))
                           + 0.3 * wide (load (h3 + k, lanes)) + 0.3 * wide (load (h4 + k, lanes))
                           + 0.1 * wide (load (h5 + k, lanes)) + 0.1 * wide (load (h6 + k, lanes))
                           + (a * wide (load (l + k, lanes)) + b * wide (load (r + k, lanes))) * 0.5;
            store (ring + w + j, x);
            store (ring + w + len + j, x);
            store (sum + k, narrow (e));
        });
        i += count;
        w += count;
        if (w >= len)
            w = 0;
    }
    write = w;
    for (int& p : readers)
        p = p + n >= len ? p + n - len : p + n; // n is at most the length
}

void SilverLinings::Filter::clear (float rate)
{
    c = {};
    x1 = x2 = y1 = y2 = 0.0f;
    fs = rate;
    frequency = std::numeric_limits<float>::quiet_NaN(); // recompute at the first sample
}

SilverLinings::Filter::Coefficients SilverLinings::Filter::coefficientsFor (float f) const
{
    // Beyond Nyquist the tangent turns negative and the section would blow up; no usable rate gets there
    // with the fixed cut-offs except the very lowest.
    const float used = std::min (f, 0.45f * fs);
    const float k = std::tan (static_cast<float> (3.141592653589793 * static_cast<double> (used) / fs));
    const float k2 = k * k;
    const float n = 1.0f / (k + k2 * q + q);
    Coefficients r;
    if (lowCut)
    {
        r.b0 = q * n;
        r.b1 = -2.0f * q * n;
        r.b2 = q * n;
    }
    else
    {
        r.b0 = k2 * q * n;
        r.b1 = 2.0f * k2 * q * n;
        r.b2 = k2 * q * n;
    }
    r.a1 = 2.0f * q * (k2 - 1.0f) * n;
    r.a2 = (k2 * q - k + q) * n;
    return r;
}

namespace
{
// The left and right filters of one kind share their coefficients: one vector holds both channels (lanes 0
// and 1), so their recursions run side by side in registers.
struct BiquadPair
{
    Float4 b0, b1, b2, a1, a2;
    Float4 x1, x2, y1, y2;

    template <typename Coefficients>
    void setCoefficients (const Coefficients& c)
    {
        b0 = Float4 { c.b0, c.b0, c.b0, c.b0 };
        b1 = Float4 { c.b1, c.b1, c.b1, c.b1 };
        b2 = Float4 { c.b2, c.b2, c.b2, c.b2 };
        a1 = Float4 { c.a1, c.a1, c.a1, c.a1 };
        a2 = Float4 { c.a2, c.a2, c.a2, c.a2 };
    }

    inline Float4 process (Float4 x)
    {
        const Float4 y = flushTiny (b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2);
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};
} // namespace

void SilverLinings::runFilters (float* left, float* right, const float* lowHz, const float* highHz, int n)
{
    float lowFrequency = lowCutLeft.frequency, highFrequency = highCutLeft.frequency;
    Filter::Coefficients lc = lowCutLeft.c, hc = highCutLeft.c;
    BiquadPair low, high;
    low.setCoefficients (lc);
    high.setCoefficients (hc);
    low.x1 = Float4 { lowCutLeft.x1, lowCutRight.x1, 0.0f, 0.0f };
    low.x2 = Float4 { lowCutLeft.x2, lowCutRight.x2, 0.0f, 0.0f };
    low.y1 = Float4 { lowCutLeft.y1, lowCutRight.y1, 0.0f, 0.0f };
    low.y2 = Float4 { lowCutLeft.y2, lowCutRight.y2, 0.0f, 0.0f };
    high.x1 = Float4 { highCutLeft.x1, highCutRight.x1, 0.0f, 0.0f };
    high.x2 = Float4 { highCutLeft.x2, highCutRight.x2, 0.0f, 0.0f };
    high.y1 = Float4 { highCutLeft.y1, highCutRight.y1, 0.0f, 0.0f };
    high.y2 = Float4 { highCutLeft.y2, highCutRight.y2, 0.0f, 0.0f };
    for (int i = 0; i < n; ++i)
    {
        if (lowHz[i] != lowFrequency)
        {
            lowFrequency = lowHz[i];
            lc = lowCutLeft.coefficientsFor (lowFrequency);
            low.setCoefficients (lc);
        }
        if (highHz[i] != highFrequency)
        {
            highFrequency = highHz[i];
            hc = highCutLeft.coefficientsFor (highFrequency);
            high.setCoefficients (hc);
        }
        const Float4 y = high.process (low.process (Float4 { left[i], right[i], 0.0f, 0.0f }));
        left[i] = y[0];
        right[i] = y[1];
    }
    auto keep = [] (Filter& f, const BiquadPair& p, int lane, const Filter::Coefficients& c, float frequency) {
        f.x1 = p.x1[lane];
        f.x2 = p.x2[lane];
        f.y1 = p.y1[lane];
        f.y2 = p.y2[lane];
        f.c = c;
        f.frequency = frequency;
    };
    keep (lowCutLeft, low, 0, lc, lowFrequency);
    keep (lowCutRight, low, 1, lc, lowFrequency);
    keep (highCutLeft, high, 0, hc, highFrequency);
    keep (highCutRight, high, 1, hc, highFrequency);
}

// ---- the model -----------------------------------------------------------------------------------------

SilverLinings::SilverLinings() : rings (std::make_unique<float[]> (static_cast<size_t> (RING_COUNT) * RING))
{
    float* next = rings.get();
    auto take = [&next] {
        float* r = next;
        next += RING;
        return r;
    };
    for (auto& d : diffusers)
        d.ring = take();
    for (auto* a : { &leftAllpass1, &leftAllpass2, &rightAllpass1, &rightAllpass2 })
        a->ring = take();
    predelayLine.ring = take();
    for (auto* d : { &leftDelay1, &leftDelay2, &rightDelay1, &rightDelay2 })
        d->ring = take();
    earlyLeft.ring = take();
    earlyRight.ring = take();

    lowCutLeft.lowCut = lowCutRight.lowCut = true;
    highCutLeft.lowCut = highCutRight.lowCut = false;
    reset();
}

SilverLinings::~SilverLinings() = default;

void SilverLinings::reset()
{
    const float fs = samplerate;
    networkRate = fs;
    crossToRight = 0.0f;
    crossToLeft = 0.0f;

    updatePredelay();

    for (auto* f : { &lowCutLeft, &lowCutRight })
    {
        f->clear (fs);
        f->q = lowCutQ;
    }
    for (auto* f : { &highCutLeft, &highCutRight })
    {
        f->clear (fs);
        f->q = highCutQ;
    }

    static constexpr double DIFFUSER_SECONDS[4] = { 0.0048, 0.0036, 0.0127, 0.0093 };
    static constexpr float DIFFUSER_GAINS[4] = { 0.75f, 0.75f, 0.625f, 0.625f };
    for (int i = 0; i < 4; ++i)
    {
        auto& d = diffusers[i];
        d.index = 0;
        d.length = std::max (ringLength (DIFFUSER_SECONDS[i], fs), 1);
        d.g = DIFFUSER_GAINS[i];
        // Its index never leaves 0..length - 1, so nothing beyond is ever read.
        std::fill (d.ring, d.ring + d.length, 0.0f);
    }

    leftAllpass1.mainTap = usableTap (tankLength (fs, 0.02, size.value));
    rightAllpass1.mainTap = usableTap (tankLength (fs, 0.03, size.value));
    setTankTaps();

    // Nothing in the predelay or the tank reads further back than its longest tap: wrapped just beyond that
    // (and a run), those rings give what rings of 96000 give, and keep the network small enough for the cache.
    const int farthest =
        std::max ({ longestTankTap, predelayLine.length, leftAllpass1.mainTap, rightAllpass1.mainTap });
    ringSpan = std::min (RING, farthest + RUN + 1);
    predelayLine.write = 0;
    predelayLine.size = ringSpan;
    std::fill (predelayLine.ring, predelayLine.ring + ringSpan, 0.0f);
    for (auto* a : { &leftAllpass1, &leftAllpass2, &rightAllpass1, &rightAllpass2 })
    {
        a->write = 0;
        a->size = ringSpan;
        std::fill (a->ring, a->ring + ringSpan, 0.0f);
    }
    for (auto* d : { &leftDelay1, &leftDelay2, &rightDelay1, &rightDelay2 })
    {
        d->write = 0;
        d->size = ringSpan;
        std::fill (d->ring, d->ring + ringSpan, 0.0f);
    }

    struct EarlySetting
    {
        EarlyLine* line;
        double length;
        double readers[7];
    };
    const EarlySetting earlySettings[2] = {
        { &earlyLeft, 0.089, { 0.0199, 0.0219, 0.0354, 0.0389, 0.0414, 0.0692, 0.0 } },
        { &earlyRight, 0.069, { 0.0099, 0.011, 0.0182, 0.0189, 0.0213, 0.0431, 0.0 } },
    };
    for (const auto& e : earlySettings)
    {
        e.line->write = 0;
        // Both copies fit: at the highest usable rate the left line needs 2 x 34176 samples.
        e.line->length = std::clamp (ringLength (e.length, fs), 1, RING / 2);
        for (int j = 0; j < 7; ++j)
            e.line->readers[j] =
                std::min (static_cast<int> (e.readers[j] * static_cast<double> (fs)), e.line->length - 1);
        std::fill (e.line->ring, e.line->ring + 2 * e.line->length, 0.0f);
        const int nearest = *std::max_element (e.line->readers + 1, e.line->readers + 7);
        e.line->lanesOk = e.line->length - 1 - nearest >= 4;
    }

    // A run reads the second delays' outputs before it writes its own inputs, reads the output taps after the
    // whole run, and reads each early line without wrapping: it must be shorter than the second delays, leave
    // the tapped values unwritten and stay within the early lines' second copies.
    longestRun = std::max (1, std::min ({ RUN, leftDelay2.mainTap - 1, rightDelay2.mainTap - 1,
                                          ringSpan - longestTankTap, earlyLeft.length, earlyRight.length }));
}

void SilverLinings::updatePredelay()
{
    const double v = static_cast<double> (predelay.value) * static_cast<double> (samplerate) * 0.3;
    const int length = static_cast<int> (std::clamp (v, 0.0, static_cast<double> (RING)));
    predelayLine.length = std::max (length, 1);
}

void SilverLinings::setTankTaps()
{
    const float fs = samplerate;
    const float s = size.value;
    auto t = [fs, s] (double c) { return tankLength (fs, c, s); };

    leftAllpass2.tapCount = rightAllpass2.tapCount = 2;
    leftDelay1.tapCount = rightDelay1.tapCount = 3;
    leftDelay2.tapCount = rightDelay2.tapCount = 2;
    leftAllpass2.mainTap = t (0.06);
    leftAllpass2.taps[0] = leftAllpass2.mainTap - t (0.006);
    leftAllpass2.taps[1] = leftAllpass2.mainTap - t (0.041);
    rightAllpass2.mainTap = t (0.089);
    rightAllpass2.taps[0] = rightAllpass2.mainTap - t (0.031);
    rightAllpass2.taps[1] = rightAllpass2.mainTap - t (0.011);
    leftDelay1.mainTap = t (0.15);
    leftDelay1.taps[0] = leftDelay1.mainTap - t (0.067);
    leftDelay1.taps[1] = leftDelay1.mainTap - t (0.011);
    leftDelay1.taps[2] = leftDelay1.mainTap - t (0.121);
    leftDelay2.mainTap = t (0.12);
    leftDelay2.taps[0] = leftDelay2.mainTap - t (0.036);
    leftDelay2.taps[1] = leftDelay2.mainTap - t (0.089);
    rightDelay1.mainTap = t (0.14);
    rightDelay1.taps[0] = rightDelay1.mainTap - t (0.0089);
    rightDelay1.taps[1] = rightDelay1.mainTap - t (0.099);
    rightDelay1.taps[2] = rightDelay1.mainTap;
    rightDelay2.mainTap = t (0.11);
    rightDelay2.taps[0] = rightDelay2.mainTap - t (0.067);
    rightDelay2.taps[1] = rightDelay2.mainTap - t (0.0041);

    // Main and output taps of the second allpasses and the delays, as they are used.
    int longestTap = 0;
    auto use = [&longestTap] (int& mainTap, int* taps, int tapCount) {
        mainTap = usableTap (mainTap);
        longestTap = std::max (longestTap, mainTap);
        for (int k = 0; k < tapCount; ++k)
        {
            taps[k] = usableTap (taps[k]);
            longestTap = std::max (longestTap, taps[k]);
        }
    };
    for (auto* a : { &leftAllpass2, &rightAllpass2 })
        use (a->mainTap, a->taps, a->tapCount);
    for (auto* d : { &leftDelay1, &leftDelay2, &rightDelay1, &rightDelay2 })
        use (d->mainTap, d->taps, d->tapCount);
    longestTankTap = longestTap;
}

SilverLinings::Geometry SilverLinings::getGeometry() const
{
    Geometry g {};
    for (int i = 0; i < 4; ++i)
        g.diffusers[i] = diffusers[i].length;
    g.predelay = predelayLine.length;
    g.tankAllpasses[0] = leftAllpass1.mainTap;
    g.tankAllpasses[1] = leftAllpass2.mainTap;
    g.tankAllpasses[2] = rightAllpass1.mainTap;
    g.tankAllpasses[3] = rightAllpass2.mainTap;
    g.tankDelays[0] = leftDelay1.mainTap;
    g.tankDelays[1] = leftDelay2.mainTap;
    g.tankDelays[2] = rightDelay1.mainTap;
    g.tankDelays[3] = rightDelay2.mainTap;
    g.earlyLines[0] = earlyLeft.length;
    g.earlyLines[1] = earlyRight.length;
    return g;
}

void SilverLinings::audioInit (float rate, float*, char newChannelState, int footWord, char newTrailState)
{
    // The value is not read: the caller sets "Mix" next.
    channelState = newChannelState;
    fade.initWord (footWord);
    trailState = newTrailState;
    samplerate = EffectCommon::usableRate (rate, samplerate);
    pendingSamplerate = samplerate;
    // A network built for another rate would run its delays and filters at the wrong lengths.
    if (samplerate != networkRate)
        reset();
}

void SilverLinings::setSamplerate (float rate)
{
    fade.applyRequest();
    pendingSamplerate = EffectCommon::usableRate (rate, pendingSamplerate);
    fade.startFadeOut();
    reset();
}

void SilverLinings::audioProcess (const float* in1, const float* in2, float* out1, float* out2, int count) noexcept
{
    const float mixKnob = EffectCommon::unitRange (mixParam.load (std::memory_order_relaxed));
    predelay.target = 0.2f;
    early.target = 0.2f;
    decay.target = 0.55f;
    size.target = 0.7f;
    lowCut.target = 0.0f;
    highCut.target = 0.7f;
    outputGain.target = 1.0f;
    mix.target = mixKnob * mixKnob;
    fade.applyRequest();
    if (count <= 0)
        return;

    const float c = 1.0f / (samplerate * 0.1f);
    for (auto* v : { &predelay, &early, &decay, &size, &lowCut, &highCut, &mix, &outputGain })
        v->startBlock (c);
    const bool active = isActiveWord (fade.word());

    float decays[RUN], gains1[RUN], gains2[RUN], lowHz[RUN], highHz[RUN], earlies[RUN], mixes[RUN], outGains[RUN];
    float fadeGains[RUN], unused[RUN];
    EffectFade::Output outputs[RUN];
    float earlyL[RUN], earlyR[RUN], inL[RUN], inR[RUN], d[RUN], a[RUN], b[RUN], yL[RUN], yR[RUN], left[RUN], right[RUN];
    constexpr int TAPS = 14;
    float scratch[TAPS][RUN];

    int i = 0;
    while (i < count)
    {
        // The controls of the run: they do not depend on the audio. The run ends on the sample where a fade-out
        // ends, since the network is emptied there. The predelay and the size never leave their constructed
        // values (their targets are those values), so the lengths they give are set by reset() alone.
        bool ended;
        const int n = fade.run (active, std::min (longestRun, count - i), outputs, fadeGains, ended);
        predelay.run (unused, n);
        size.run (unused, n);
        decay.run (decays, n);
        for (int k = 0; k < n; ++k)
        {
            const float e = decays[k] + 0.05f;
            gains1[k] = clampf (e, 0.25f, 0.75f);
            gains2[k] = clampf (e, 0.25f, 0.625f);
        }
        lowCut.run (lowHz, n);
        for (int k = 0; k < n; ++k)
            lowHz[k] = lowCutRange[0] + (lowCutRange[1] - lowCutRange[0]) * lowHz[k];
        highCut.run (highHz, n);
        for (int k = 0; k < n; ++k)
            highHz[k] = highCutRange[0] + (highCutRange[1] - highCutRange[0]) * highHz[k];
        early.run (earlies, n);
        mix.run (mixes, n);
        outputGain.run (outGains, n);

        const float* l = in1 + i;
        const float* r = in2 + i;
        forLanes (n, true, [&] (auto lanes, int k) {
            const auto ld = wide (load (l + k, lanes));
            const auto rd = wide (load (r + k, lanes));
            store (inL + k, narrow (0.5 * ld + 0.3 * rd));
            store (inR + k, narrow (0.3 * ld + 0.5 * rd));
        });
        earlyLeft.run (inL, l, r, 0.4, 0.2, earlyL, n);
        earlyRight.run (inR, l, r, 0.2, 0.4, earlyR, n);

        predelayLine.run (l, r, d, n);
        for (auto& diffuser : diffusers)
            diffuser.run (d, n);

        // The ends of both halves first: their second delays give this run's outputs from before it.
        leftDelay2.readRun (yL, n);
        rightDelay2.readRun (yR, n);
        runFilters (yL, yR, lowHz, highHz, n);

        // Each half takes the other's crossing of the sample before.
        a[0] = d[0] + crossToLeft;
        b[0] = d[0] + crossToRight;
        forLanes (n - 1, true, [&] (auto lanes, int j) {
            const int k = j + 1;
            const auto dk = load (d + k, lanes);
            const auto decay = load (decays + j, lanes);
            store (a + k, dk + load (yR + j, lanes) * decay);
            store (b + k, dk + load (yL + j, lanes) * decay);
        });
        crossToRight = yL[n - 1] * decays[n - 1];
        crossToLeft = yR[n - 1] * decays[n - 1];

        leftAllpass1.run (a, gains1, a, n);
        leftDelay1.run (a, a, n);
        leftAllpass2.run (a, gains2, a, n);
        leftDelay2.writeRun (a, n);
        rightAllpass1.run (b, gains1, b, n);
        rightDelay1.run (b, b, n);
        rightAllpass2.run (b, gains2, b, n);
        rightDelay2.writeRun (b, n);

        // The late sums read the output taps as each sample of the run left them.
        const float* taps[TAPS] = {
            leftDelay1.tapValues (leftDelay1.taps[1], n, scratch[0]),
            leftDelay1.tapValues (leftDelay1.taps[2], n, scratch[1]),
            leftAllpass2.tapValues (leftAllpass2.taps[1], n, scratch[2]),
            leftDelay2.tapValues (leftDelay2.taps[1], n, scratch[3]),
            rightDelay1.tapValues (rightDelay1.taps[2], n, scratch[4]),
            rightAllpass2.tapValues (rightAllpass2.taps[1], n, scratch[5]),
            rightDelay2.tapValues (rightDelay2.taps[1], n, scratch[6]),
            rightDelay1.tapValues (rightDelay1.taps[0], n, scratch[7]),
            rightDelay1.tapValues (rightDelay1.taps[1], n, scratch[8]),
            rightAllpass2.tapValues (rightAllpass2.taps[0], n, scratch[9]),
            rightDelay2.tapValues (rightDelay2.taps[0], n, scratch[10]),
            leftDelay1.tapValues (leftDelay1.taps[0], n, scratch[11]),
            leftAllpass2.tapValues (leftAllpass2.taps[0], n, scratch[12]),
            leftDelay2.tapValues (leftDelay2.taps[0], n, scratch[13]),
        };

        forLanes (n, true, [&] (auto lanes, int k) {
            auto tap = [&] (int t) { return wide (load (taps[t] + k, lanes)); };
            const auto lateRight = narrow (0.6 * tap (0) + 0.6 * tap (1) - 0.6 * tap (2) + 0.6 * tap (3) - 0.6 * tap (4)
                                           - 0.6 * tap (5) - 0.6 * tap (6));
            const auto lateLeft = narrow (0.6 * tap (7) + 0.6 * tap (8) - 0.6 * tap (9) + 0.6 * tap (10)
                                          - 0.6 * tap (11) - 0.6 * tap (12) - 0.6 * tap (13));
            const auto e = load (earlies + k, lanes);
            const auto wetL = flushTiny (e * load (earlyL + k, lanes) + (1.0f - e) * lateLeft);
            const auto wetR = flushTiny (e * load (earlyR + k, lanes) + (1.0f - e) * lateRight);
            const auto level = 0.7f * load (mixes + k, lanes);
            const auto gain = load (outGains + k, lanes);
            store (left + k, gain * (level * wetL + load (l + k, lanes)));
            store (right + k, gain * (level * wetR + load (r + k, lanes)));
        });
        EffectFade::select (outputs, fadeGains, left, right, l, r, n);
        routeEffectOutput (channelState, left, right, l, r, out1 + i, out2 + i, n);

        if (ended)
        {
            samplerate = pendingSamplerate;
            reset(); // switching off cuts the tail; a new rate takes effect here
        }
        i += n;
    }
}

void SilverLinings::audioProcessMono (const float*, float*, int) noexcept {}

void SilverLinings::setParameter (int index, float value)
{
    if (index == 0)
        mixParam.store (value, std::memory_order_relaxed);
}

float SilverLinings::getParameter (int index) { return index == 0 ? mixParam.load (std::memory_order_relaxed) : 0.0f; }

void SilverLinings::getParamName (int index, char* text)
{
    if (index == 0 && text != nullptr)
        std::strcpy (text, "Mix");
}
