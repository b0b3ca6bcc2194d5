#include "ModelTestUtils.h"

#include "ModelTables.h"
#include "SignalHelpers.h"

#include <algorithm>
#include <cmath>

namespace ModelTest
{
namespace
{
constexpr double PI = 3.14159265358979323846;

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

Complex prototypeResponse (const Prototype& p, double freq, double fs)
{
    const Complex s (0.0, fs * std::tan (PI * freq / fs));
    return poly (p.num, s) / poly (p.den, s);
}

Complex oversamplerResponse (double freq, double fs)
{
    // Output at base sample n: sum over taps j of g_j times the sub-sample at oversampled time 8n - j, the
    // sub-sample at 8(q - 1) + k being c[q - 1] + k/8 (c[q] - c[q - 1]). For c[n] = e^{i w n}, relative to c[n].
    const double w = 2.0 * PI * freq / fs;
    const double b = 30000.0 / (8.0 * fs);
    const float* window = ModelTables::hanmmingWin();
    Complex sum = 0.0;
    for (int j = 0; j < 40; ++j)
    {
        const double x = (j - 19.5) * PI * b;
        const double g = std::sin (x) * b / x * window[j];
        const int m = -j;                            // oversampled time relative to 8n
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
    std::vector<float> v = values;
    model.audioInit (fs, v.data(), 1, 0, 0);
    for (int i = 0; i < static_cast<int> (values.size()); ++i)
        model.setParameter (i, values[static_cast<size_t> (i)]);
    model.setSwitchFootState (0);
}

std::vector<float> processInBlocks (IAudioProcessor& model, std::vector<float> signal, int blockSize)
{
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
    processInBlocks (model, std::vector<float> (static_cast<size_t> (settleSamples), 0.0f));

    // Let the sine's start-up transient die out, then measure over whole periods.
    const int periods = std::max (20, static_cast<int> (freq * 0.1));
    const int measured = static_cast<int> (std::round (periods * fs / freq));
    const int lead = static_cast<int> (fs * 0.2);
    auto out = processInBlocks (model, makeSine (freq, fs, lead + measured, amplitude));
    return goertzelMagnitude (out.data() + lead, measured, freq, fs) / amplitude;
}
} // namespace ModelTest
