/*
 * Tests audio models by comparing two independently obtained numbers: the gain that analog
 * prototypes, a waveshaper and an oversampler kernel imply on paper, and the gain a running model
 * shows for a sine. The prediction side evaluates polynomials at a warped frequency and multiplies
 * the magnitudes of the chain's parts. The measuring side initialises a model, feeds it silence,
 * then a sine in blocks, and reads one frequency from the output. The expect functions join both
 * sides and judge mostly by ratio. A model keeps its state between calls, so initialisation has to
 * come before any measurement.
 */
#include "ModelTestUtils.h"

#include "SignalHelpers.h"
#include "models/dsp/ModelTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace ModelTest
{
namespace
{
constexpr double PI = 3.14159265358979323846;

// Coefficients run from s^0 upward, so power starts at 1 and gains a factor s after each term; an
// empty list gives 0.
Complex poly (const std::vector<double>& c, Complex s)
{
    Complex sum = 0.0, power = 1.0;
    for (double coefficient : c)
    {
        sum += coefficient * power;
        power *= s;
    }
    return sum;
}
} // namespace

// With a + b = 1 the ends 0 and 1 stay put: for a = b = 0.5, x = 0.5 gives 0.25 + 0.5 / 128 =
// 0.2539.
double taper7 (double x, double a, double b) { return a * x + b * std::pow (x, 7.0); }

// The same curve hung from the point (1, 1): x = 1 always gives 1, and x = 0 gives 1 - a - b.
double rtaper7 (double x, double a, double b) { return a * (x - 1.0) + b * std::pow (x - 1.0, 7.0) + 1.0; }

Prototype presenceNetwork (double p, const PresenceCoefficients& c)
{
    return { { 0.0, 1.0, c.c1 - c.c2 * p }, { -27.77777778, c.c4 * p - c.c5, c.c2 * p - c.c3 } };
}

Prototype toneStackFromTerms (const std::vector<ToneTerm>& terms, double bass, double middle, double treble)
{
    // num[0] stays 0 because a term has no share for it, so the numerator vanishes at DC.
    Prototype p { { 0.0, 0.0, 0.0, 0.0 }, { 0.0, 0.0, 0.0, 0.0 } };
    for (const auto& term : terms)
    {
        // A zero exponent makes its factor 1 even for a knob at 0, so terms without that knob
        // survive there.
        const double k = std::pow (bass, term.b) * std::pow (middle, term.m) * std::pow (treble, term.t);
        p.num[1] += term.n1 * k;
        p.num[2] += term.n2 * k;
        p.num[3] += term.n3 * k;
        p.den[0] += term.d0 * k;
        p.den[1] += term.d1 * k;
        p.den[2] += term.d2 * k;
        p.den[3] += term.d3 * k;
    }
    return p;
}

void expectToneStackMatchesTerms (const ToneStackFunction& toneStack, const std::vector<ToneTerm>& terms,
                                  const std::vector<double>& grid, const std::vector<double>& middles)
{
    for (double bass : grid)
        for (double middle : middles)
            for (double treble : grid)
            {
                double num[4], den[4];
                // The arrays start uninitialised, so the function under test must write all eight
                // coefficients.
                toneStack (bass, middle, treble, 44100.0, num, den);
                const Prototype expected = toneStackFromTerms (terms, bass, middle, treble);
                for (int k = 0; k < 4; ++k)
                {
                    // The added 1 keeps the tolerance at 1e-12 or more when a coefficient is 0,
                    // where a purely relative bound would demand equality.
                    EXPECT_NEAR (num[k], expected.num[static_cast<size_t> (k)], 1.0e-12 * (1.0 + std::fabs (num[k])))
                        << "N" << k << " at B " << bass << ", M " << middle << ", T " << treble;
                    EXPECT_NEAR (den[k], expected.den[static_cast<size_t> (k)], 1.0e-12 * (1.0 + std::fabs (den[k])))
                        << "D" << k << " at B " << bass << ", M " << middle << ", T " << treble;
                }
            }
}

Complex prototypeResponse (const Prototype& p, double freq, double fs)
{
    // The bilinear map bends the frequency axis: at fs / 4 the tangent is 1 and s = j fs. Meant
    // for freq below fs / 2, where the tangent has its pole.
    const Complex s (0.0, fs * std::tan (PI * freq / fs));
    return poly (p.num, s) / poly (p.den, s);
}

Complex oversamplerResponse (double freq, double fs)
{
    // Output at base sample n: sum over taps j of g_j times the sub-sample at oversampled time 8n - j, the
    // sub-sample at 8(q - 1) + k being c[q - 1] + k/8 (c[q] - c[q - 1]). For c[n] = e^{i w n}, relative to c[n].
    const double w = 2.0 * PI * freq / fs;
    // Bandwidth as a fraction of the oversampled rate: the sinc below cuts off at b / 2 cycles per
    // sub-sample, which is 15 kHz at any fs.
    const double b = 30000.0 / (8.0 * fs);
    const float* window = ModelTables::hanmmingWin();
    Complex sum = 0.0;
    for (int j = 0; j < 40; ++j)
    {
        // The centre 19.5 lies between taps 19 and 20, so x is never 0 and the division below
        // needs no special case.
        const double x = (j - 19.5) * PI * b;
        const double g = std::sin (x) * b / x * window[j];
        const int m = -j;                            // oversampled time relative to 8n
        // Integer division truncates toward zero, so the offset keeps the dividend positive. Tap 0
        // gives q = 0, k = 8; tap 7 gives q = 0, k = 1; tap 8 gives q = -1, k = 8; tap 39 gives q
        // = -4, k = 1.
        const int q = (m + 8 * 1000 + 7) / 8 - 1000; // ceil(m / 8)
        const int k = m - 8 * (q - 1);
        const Complex prev = std::polar (1.0, w * (q - 1));
        const Complex cur = std::polar (1.0, w * q);
        sum += g * (prev + (k / 8.0) * (cur - prev));
    }
    return sum;
}

void initModel (IAudioProcessor& model, float fs, const std::vector<float>& values)
{
    // audioInit takes a pointer to mutable floats, so it gets a copy, and the loop below stores
    // the caller's untouched values.
    std::vector<float> v = values;
    model.audioInit (fs, v.data(), 1, 0, 0);
    for (int i = 0; i < static_cast<int> (values.size()); ++i)
        model.setParameter (i, values[static_cast<size_t> (i)]);
    model.setSwitchFootState (0);
}

std::vector<float> processInBlocks (IAudioProcessor& model, std::vector<float> signal, int blockSize)
{
    // blockSize must be positive, or start would not advance. The last block may be short: 300
    // samples in blocks of 128 run as 128, 128 and 44.
    for (size_t start = 0; start < signal.size(); start += static_cast<size_t> (blockSize))
    {
        const int n = static_cast<int> (std::min (signal.size() - start, static_cast<size_t> (blockSize)));
        float* p = signal.data() + start;
        model.audioProcess (p, p, p, p, n);
    }
    return signal;
}

double measureGain (IAudioProcessor& model, double freq, double fs, float amplitude, int settleSamples)
{
    // The output is dropped; the silence lets glides finish and an earlier sine ring out of the
    // same model.
    processInBlocks (model, std::vector<float> (static_cast<size_t> (settleSamples), 0.0f));

    // Let the sine's start-up transient die out, then measure over whole periods.
    const int periods = std::max (20, static_cast<int> (freq * 0.1));
    // At 1000 Hz and 44.1 kHz this is 100 periods, 4410 samples; at 100 Hz the minimum of 20
    // periods applies, 8820 samples.
    const int measured = static_cast<int> (std::round (periods * fs / freq));
    const int lead = static_cast<int> (fs * 0.2);
    auto out = processInBlocks (model, makeSine (freq, fs, lead + measured, amplitude));
    return goertzelMagnitude (out.data() + lead, measured, freq, fs) / amplitude;
}

void expectGainFollowsChain (const ModelFactory& makeModel, const std::vector<GainCase>& cases,
                             const std::vector<double>& freqs, float amplitude, const ExpectedGain& expected,
                             double tolerance, KnobStart start, int settleSamples)
{
    for (const auto& c : cases)
    {
        // A new model per case keeps filter and glide state from leaking between cases; the
        // frequencies of one case share it.
        const auto model = makeModel();
        const float fs = static_cast<float> (c.fs);
        if (start == KnobStart::AT_INIT)
            initModel (*model, fs, c.knobs);
        else
        {
            initModel (*model, fs, std::vector<float> (c.knobs.size(), 0.5f));
            for (int i = 0; i < static_cast<int> (c.knobs.size()); ++i)
                model->setParameter (i, c.knobs[static_cast<size_t> (i)]);
        }
        // This silence comes on top of the default settling that measureGain runs before every
        // frequency.
        if (settleSamples > 0)
            processInBlocks (*model, std::vector<float> (static_cast<size_t> (settleSamples), 0.0f));

        std::ostringstream knobs;
        for (float k : c.knobs)
            knobs << " " << k;
        for (double freq : freqs)
        {
            const double want = expected (c.knobs, freq, c.fs);
            const double measured = measureGain (*model, freq, c.fs, amplitude);
            // Comparing the ratio with 1 makes the tolerance relative, so the expected gain must
            // not be 0.
            EXPECT_NEAR (measured / want, 1.0, tolerance)
                << freq << " Hz at " << c.fs << " Hz, knobs" << knobs.str() << ": expected " << want;
        }
    }
}

// First Fourier sine coefficient by the midpoint rule over half a period, which suffices for an
// odd shaper. The identity shaper returns v, as sin squared averages one half.
double shapedFundamental (Shaper shaper, double v)
{
    const int steps = 20000;
    double sum = 0.0;
    for (int i = 0; i < steps; ++i)
    {
        const double theta = PI * (i + 0.5) / steps;
        sum += shaper (static_cast<float> (v * std::sin (theta))) * std::sin (theta);
    }
    return 2.0 * sum / steps;
}

DrivenFundamental drivenFundamental (IAudioProcessor& model, Shaper shaper, double drive, double freq, double fs,
                                     Complex beforeShaper, Complex afterShaper)
{
    // Undoes the gain in front of the shaper: a drive of 30 behind a gain of 200 needs an input of
    // 0.15.
    const double amplitude = drive / std::abs (beforeShaper);
    const double expected = shapedFundamental (shaper, drive) * std::abs (oversamplerResponse (freq, fs) * afterShaper);
    // The shaper is nonlinear, so the gain depends on level; multiplying by the amplitude turns it
    // back into an output level.
    const double measured = amplitude * measureGain (model, freq, fs, static_cast<float> (amplitude));
    return { measured, expected };
}

ExpectedGain smallSignalGainOf (Shaper shaper, ChainPart before, ChainPart after)
{
    // Captures by value, because the returned function outlives this call's parameters.
    return [=] (const std::vector<float>& knobs, double freq, double fs) {
        return std::abs (before (knobs.data(), freq, fs)) * slopeAtZero (shaper)
               * std::abs (oversamplerResponse (freq, fs) * after (knobs.data(), freq, fs));
    };
}

std::vector<double> expectDrivenFundamentalFollowsShaper (const ModelFactory& makeModel, Shaper shaper,
                                                          const ChainPart& before, const ChainPart& after,
                                                          const std::vector<std::vector<float>>& settings,
                                                          const std::vector<double>& drives)
{
    // One period is exactly 100 samples, so the measurement of 44 periods spans 4400 samples
    // without rounding.
    const double freq = 441.0, fs = 44100.0;
    std::vector<double> measured;
    for (const auto& knobs : settings)
        for (double drive : drives)
        {
            auto model = makeModel();
            initModel (*model, static_cast<float> (fs), knobs);
            const auto out = drivenFundamental (*model, shaper, drive, freq, fs, before (knobs.data(), freq, fs),
                                                after (knobs.data(), freq, fs));
            std::ostringstream where;
            for (float k : knobs)
                where << " " << k;
            EXPECT_NEAR (out.measured / out.expected, 1.0, 0.005)
                << "shaper input amplitude " << drive << ", knobs" << where.str();
            // A failed EXPECT doesn't stop the loop, so the result holds one entry per setting and
            // drive even then.
            measured.push_back (out.measured);
        }
    return measured;
}

void expectParameterNames (IAudioProcessor& model, const std::vector<std::string>& names)
{
    EXPECT_EQ (model.getParamNum(), static_cast<int> (names.size()));
    for (int i = 0; i < static_cast<int> (names.size()); ++i)
    {
        // Zeroed for each index, so a name the model doesn't write compares as empty, not as
        // leftover characters.
        char name[IAudioProcessor::NAME_BUFFER_SIZE] = {};
        model.getParamName (i, name);
        EXPECT_STREQ (name, names[static_cast<size_t> (i)].c_str()) << i;
    }
}

void expectSilentOnALoudPluck (IAudioProcessor& model, const std::vector<float>& values, unsigned pluckSeed)
{
    initModel (model, 44100.0f, values);
    auto loud = makePluck (44100.0, 44100, pluckSeed);
    for (auto& v : loud)
        v *= 2.0f;
    const auto out = processInBlocks (model, loud);
    // No tolerance: a single nonzero sample, however small, fails the test.
    EXPECT_EQ (peakAbs (out.data(), static_cast<int> (out.size())), 0.0f);
}
} // namespace ModelTest
