#include "SilverLinings.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>

namespace
{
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

// (i mod RING) for i in (-RING, 2 RING).
inline int wrap (int i) { return i < 0 ? i + RING : (i >= RING ? i - RING : i); }

// n values of the ring from index start (in (-RING, 2 RING)) on, wrapping at its end.
void readSpan (const float* ring, int start, int n, float* out)
{
    start = wrap (start);
    const int first = std::min (n, RING - start);
    std::copy (ring + start, ring + start + first, out);
    std::copy (ring, ring + (n - first), out + first);
}

// n values into the ring from index start (in [0, RING)) on, wrapping at its end.
void writeSpan (float* ring, int start, const float* in, int n)
{
    const int first = std::min (n, RING - start);
    std::copy (in, in + first, ring + start);
    std::copy (in + first, in + n, ring);
}

inline int advance (int i, int length) { return i + 1 >= length ? 0 : i + 1; }

inline float clampf (float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Pairs of double lanes pass between these inline helpers only, never across a call the ABI governs.
#pragma GCC diagnostic ignored "-Wpsabi"

// Most of the network has no dependency from one sample of a run to the next, so it is worked four samples at
// a time: the same operations in the same order on each lane, so the results are those of one sample at a time.
// A body is written once for both widths; it is called with a float or a Float4 telling which.
using Float4 = float __attribute__ ((vector_size (16)));
using Double4 = double __attribute__ ((vector_size (32)));

inline float load (const float* p, float) { return *p; }
inline Float4 load (const float* p, Float4)
{
    Float4 v;
    std::memcpy (&v, p, sizeof v);
    return v;
}
inline void store (float* p, float v) { *p = v; }
inline void store (float* p, Float4 v) { std::memcpy (p, &v, sizeof v); }
inline double wide (float v) { return v; }
inline Double4 wide (Float4 v) { return __builtin_convertvector(v, Double4); }
inline float narrow (double v) { return static_cast<float> (v); }
inline Float4 narrow (Double4 v) { return __builtin_convertvector(v, Float4); }
inline float flush (float v) { return EffectCommon::flushTiny (v); }
inline Float4 flush (Float4 v)
{
    const Float4 tiny = { EffectCommon::TINY, EffectCommon::TINY, EffectCommon::TINY, EffectCommon::TINY };
    return ((v < tiny) & (v > -tiny)) ? Float4 {} : v;
}

// body (lanes, j) for j = 0, 4, 8, .. while four samples remain (only when lanesOk), then one at a time.
template <typename Body>
inline void forLanes (int n, bool lanesOk, Body&& body)
{
    int j = 0;
    if (lanesOk)
        for (; j + 4 <= n; j += 4)
            body (Float4 {}, j);
    for (; j < n; ++j)
        body (0.0f, j);
}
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
            store (ring + k + j, flush (in + g * y));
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
    int w = advance (write, RING);
    int r = wrap (w - mainTap);
    for (int i = 0; i < n;)
    {
        const int count = std::min ({ n - i, RING - w, RING - r });
        // Four lanes read what the sample before them wrote only when the tap is shorter than four.
        forLanes (count, mainTap >= 4, [&] (auto lanes, int j) {
            const auto in = load (x + i + j, lanes);
            const auto g = load (gains + i + j, lanes);
            const auto out = load (ring + r + j, lanes) - g * in;
            store (ring + w + j, flush (in + g * out));
            store (y + i + j, out);
        });
        i += count;
        w = w + count >= RING ? 0 : w + count;
        r = r + count >= RING ? 0 : r + count;
    }
    write = (runStart + n) % RING;
}

void SilverLinings::TankAllpass::readTap (int t, int n, float* out) const { readSpan (ring, runStart + 1 - t, n, out); }

void SilverLinings::TankDelay::run (const float* x, float* y, int n)
{
    // Written first, then read: the tap reaches the run's own samples when it is shorter than the run.
    writeRun (x, n);
    readSpan (ring, runStart + 1 - mainTap, n, y);
}

void SilverLinings::TankDelay::readRun (float* y, int n) const { readSpan (ring, write + 1 - mainTap, n, y); }

void SilverLinings::TankDelay::writeRun (const float* x, int n)
{
    runStart = write;
    writeSpan (ring, write, x, n);
    write = (write + n) % RING;
}

void SilverLinings::TankDelay::readTap (int t, int n, float* out) const { readSpan (ring, runStart + 1 - t, n, out); }

void SilverLinings::Predelay::run (const float* l, const float* r, float* y, int n)
{
    float in[RUN];
    forLanes (n, true, [&] (auto lanes, int j) { store (in + j, (load (l + j, lanes) + load (r + j, lanes)) * 0.5f); });
    writeSpan (ring, write, in, n);
    readSpan (ring, write + 1 - length, n, y);
    write = (write + n) % RING;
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
        p = (p + n) % len;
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
// One biquad in locals, so the two channels' recursions stay in registers.
struct BiquadState
{
    float x1, x2, y1, y2;

    inline float process (float x, float b0, float b1, float b2, float a1, float a2)
    {
        const float y = EffectCommon::flushTiny (b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2);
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
    // Both channels' filters share their frequencies and so their coefficients.
    float lowFrequency = lowCutLeft.frequency, highFrequency = highCutLeft.frequency;
    Filter::Coefficients lc = lowCutLeft.c, hc = highCutLeft.c;
    BiquadState lowL { lowCutLeft.x1, lowCutLeft.x2, lowCutLeft.y1, lowCutLeft.y2 };
    BiquadState lowR { lowCutRight.x1, lowCutRight.x2, lowCutRight.y1, lowCutRight.y2 };
    BiquadState highL { highCutLeft.x1, highCutLeft.x2, highCutLeft.y1, highCutLeft.y2 };
    BiquadState highR { highCutRight.x1, highCutRight.x2, highCutRight.y1, highCutRight.y2 };
    for (int i = 0; i < n; ++i)
    {
        if (lowHz[i] != lowFrequency)
        {
            lowFrequency = lowHz[i];
            lc = lowCutLeft.coefficientsFor (lowFrequency);
        }
        if (highHz[i] != highFrequency)
        {
            highFrequency = highHz[i];
            hc = highCutLeft.coefficientsFor (highFrequency);
        }
        left[i] = highL.process (lowL.process (left[i], lc.b0, lc.b1, lc.b2, lc.a1, lc.a2), hc.b0, hc.b1, hc.b2, hc.a1,
                                 hc.a2);
        right[i] = highR.process (lowR.process (right[i], lc.b0, lc.b1, lc.b2, lc.a1, lc.a2), hc.b0, hc.b1, hc.b2,
                                  hc.a1, hc.a2);
    }
    auto keep = [] (Filter& f, const BiquadState& st, const Filter::Coefficients& coefficients, float frequency) {
        f.x1 = st.x1;
        f.x2 = st.x2;
        f.y1 = st.y1;
        f.y2 = st.y2;
        f.c = coefficients;
        f.frequency = frequency;
    };
    keep (lowCutLeft, lowL, lc, lowFrequency);
    keep (lowCutRight, lowR, lc, lowFrequency);
    keep (highCutLeft, highL, hc, highFrequency);
    keep (highCutRight, highR, hc, highFrequency);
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

    predelayLine.write = 0;
    std::fill (predelayLine.ring, predelayLine.ring + RING, 0.0f);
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

    for (auto* a : { &leftAllpass1, &leftAllpass2, &rightAllpass1, &rightAllpass2 })
    {
        a->write = 0;
        std::fill (a->ring, a->ring + RING, 0.0f);
    }
    for (auto* d : { &leftDelay1, &leftDelay2, &rightDelay1, &rightDelay2 })
    {
        d->write = 0;
        std::fill (d->ring, d->ring + RING, 0.0f);
    }
    leftAllpass1.mainTap = usableTap (tankLength (fs, 0.02, size.value));
    rightAllpass1.mainTap = usableTap (tankLength (fs, 0.03, size.value));
    setTankTaps();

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
    longestRun = std::max (1, std::min ({ RUN, leftDelay2.mainTap - 1, rightDelay2.mainTap - 1, RING - longestTankTap,
                                          earlyLeft.length, earlyRight.length }));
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

    for (auto* a : { &leftAllpass2, &rightAllpass2 })
    {
        a->mainTap = usableTap (a->mainTap);
        for (int& tap : a->taps)
            tap = usableTap (tap);
    }
    int longestTap = 0;
    for (auto* a : { &leftAllpass2, &rightAllpass2 })
        for (int tap : a->taps)
            longestTap = std::max (longestTap, tap);
    for (auto* d : { &leftDelay1, &leftDelay2, &rightDelay1, &rightDelay2 })
    {
        d->mainTap = usableTap (d->mainTap);
        for (int& tap : d->taps)
        {
            tap = usableTap (tap);
            longestTap = std::max (longestTap, tap);
        }
    }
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

void SilverLinings::audioProcess (const float* in1, const float* in2, float* out1, float* out2, int count)
{
    const float m = EffectCommon::unitRange (mixParam.load (std::memory_order_relaxed));
    predelay.target = 0.2f;
    early.target = 0.2f;
    decay.target = 0.55f;
    size.target = 0.7f;
    lowCut.target = 0.0f;
    highCut.target = 0.7f;
    outputGain.target = 1.0f;
    mix.target = m * m;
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
    float taps[TAPS][RUN];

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
        leftDelay1.readTap (leftDelay1.taps[1], n, taps[0]);
        leftDelay1.readTap (leftDelay1.taps[2], n, taps[1]);
        leftAllpass2.readTap (leftAllpass2.taps[1], n, taps[2]);
        leftDelay2.readTap (leftDelay2.taps[1], n, taps[3]);
        rightDelay1.readTap (rightDelay1.taps[2], n, taps[4]);
        rightAllpass2.readTap (rightAllpass2.taps[1], n, taps[5]);
        rightDelay2.readTap (rightDelay2.taps[1], n, taps[6]);
        rightDelay1.readTap (rightDelay1.taps[0], n, taps[7]);
        rightDelay1.readTap (rightDelay1.taps[1], n, taps[8]);
        rightAllpass2.readTap (rightAllpass2.taps[0], n, taps[9]);
        rightDelay2.readTap (rightDelay2.taps[0], n, taps[10]);
        leftDelay1.readTap (leftDelay1.taps[0], n, taps[11]);
        leftAllpass2.readTap (leftAllpass2.taps[0], n, taps[12]);
        leftDelay2.readTap (leftDelay2.taps[0], n, taps[13]);

        forLanes (n, true, [&] (auto lanes, int k) {
            auto tap = [&] (int t) { return wide (load (taps[t] + k, lanes)); };
            const auto lateRight = narrow (0.6 * tap (0) + 0.6 * tap (1) - 0.6 * tap (2) + 0.6 * tap (3) - 0.6 * tap (4)
                                           - 0.6 * tap (5) - 0.6 * tap (6));
            const auto lateLeft = narrow (0.6 * tap (7) + 0.6 * tap (8) - 0.6 * tap (9) + 0.6 * tap (10)
                                          - 0.6 * tap (11) - 0.6 * tap (12) - 0.6 * tap (13));
            const auto e = load (earlies + k, lanes);
            const auto wetL = flush (e * load (earlyL + k, lanes) + (1.0f - e) * lateLeft);
            const auto wetR = flush (e * load (earlyR + k, lanes) + (1.0f - e) * lateRight);
            const auto level = 0.7f * load (mixes + k, lanes);
            const auto gain = load (outGains + k, lanes);
            store (left + k, gain * (level * wetL + load (l + k, lanes)));
            store (right + k, gain * (level * wetR + load (r + k, lanes)));
        });
        for (int k = 0; k < n; ++k)
            EffectFade::select (outputs[k], fadeGains[k], left[k], right[k], l[k], r[k], left[k], right[k]);
        routeEffectOutput (channelState, left, right, l, r, out1 + i, out2 + i, n);

        if (ended)
        {
            samplerate = pendingSamplerate;
            reset(); // switching off cuts the tail; a new rate takes effect here
        }
        i += n;
    }
}

void SilverLinings::audioProcessMono (const float*, float*, int) {}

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
