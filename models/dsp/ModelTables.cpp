/*
 * Computes the oversampler window and most of the knob tapers once, in double precision, and hands
 * them out as plain pointers to shared float arrays; one taper is a literal table instead. The
 * first call to an accessor of a computed table builds the whole set, and later calls only return
 * an address. Readers turn a knob value into an entry with tableIndex, which keeps the index
 * inside the 256 entries. Nothing is written after construction, so instances can share the
 * arrays.
 */
#include "models/dsp/ModelTables.h"

#include <cmath>

namespace ModelTables
{
namespace
{
constexpr double PI = 3.14159265358979323846;

// Rounds to six decimals in double and only then narrows, so the float is the nearest one to the
// decimal value.
float roundSix (double v) { return static_cast<float> (std::round (v * 1.0e6) / 1.0e6); }

double clamp01 (double x) { return x < 0.0 ? 0.0 : (x > 1.0 ? 1.0 : x); }

// The end pairs stand apart from the curve: entries 0 and 1 hold 0.01 while entry 2 holds 0.001,
// and entry 253 holds 0.723504 before 0.95 in the last two. Code reading this table can't assume
// that it rises throughout. A missing value would compile and leave a zero at the end.
const float A25V3_VALUES[TAPER_TABLE_SIZE] = {
    0.01f,     0.01f,     0.001f,    0.001375f, 0.001749f, 0.002124f, 0.002498f, 0.002873f, 0.003247f, 0.003622f,
    0.003996f, 0.004371f, 0.004745f, 0.00512f,  0.005494f, 0.005869f, 0.006243f, 0.006618f, 0.006992f, 0.007367f,
    0.007741f, 0.008116f, 0.00849f,  0.008865f, 0.009239f, 0.009614f, 0.009988f, 0.010363f, 0.010737f, 0.011112f,
    0.011486f, 0.011861f, 0.012235f, 0.01261f,  0.012985f, 0.013359f, 0.013734f, 0.014109f, 0.014483f, 0.014858f,
    0.015233f, 0.015608f, 0.015982f, 0.016357f, 0.016732f, 0.017107f, 0.017483f, 0.017858f, 0.018233f, 0.018609f,
    0.018984f, 0.01936f,  0.019736f, 0.020112f, 0.020488f, 0.020864f, 0.021241f, 0.021617f, 0.021994f, 0.022372f,
    0.022749f, 0.023127f, 0.023505f, 0.023884f, 0.024263f, 0.024643f, 0.025023f, 0.025403f, 0.025784f, 0.026166f,
    0.026548f, 0.026931f, 0.027315f, 0.027699f, 0.028084f, 0.028471f, 0.028858f, 0.029246f, 0.029636f, 0.030026f,
    0.030418f, 0.030811f, 0.031206f, 0.031602f, 0.031999f, 0.032399f, 0.0328f,   0.033203f, 0.033608f, 0.034015f,
    0.034425f, 0.034837f, 0.035251f, 0.035668f, 0.036088f, 0.036511f, 0.036937f, 0.037366f, 0.037799f, 0.038235f,
    0.038676f, 0.03912f,  0.039568f, 0.040021f, 0.040479f, 0.040942f, 0.041409f, 0.041883f, 0.042361f, 0.042846f,
    0.043337f, 0.043834f, 0.044339f, 0.04485f,  0.045368f, 0.045895f, 0.046429f, 0.046972f, 0.047524f, 0.048085f,
    0.048656f, 0.049236f, 0.049827f, 0.050429f, 0.051042f, 0.051667f, 0.052304f, 0.052954f, 0.053617f, 0.054294f,
    0.054985f, 0.055691f, 0.056412f, 0.05715f,  0.057904f, 0.058676f, 0.059465f, 0.060273f, 0.061101f, 0.061948f,
    0.062817f, 0.063706f, 0.064618f, 0.065553f, 0.066512f, 0.067496f, 0.068506f, 0.069542f, 0.070605f, 0.071697f,
    0.072818f, 0.073969f, 0.075152f, 0.076367f, 0.077615f, 0.078898f, 0.080217f, 0.081573f, 0.082967f, 0.0844f,
    0.085873f, 0.087389f, 0.088947f, 0.09055f,  0.092199f, 0.093896f, 0.09564f,  0.097436f, 0.099283f, 0.101183f,
    0.103138f, 0.10515f,  0.10722f,  0.10935f,  0.111541f, 0.113796f, 0.116117f, 0.118504f, 0.120961f, 0.123489f,
    0.12609f,  0.128766f, 0.13152f,  0.134353f, 0.137268f, 0.140266f, 0.143351f, 0.146524f, 0.149788f, 0.153146f,
    0.156599f, 0.160151f, 0.163803f, 0.16756f,  0.171423f, 0.175395f, 0.179479f, 0.183678f, 0.187995f, 0.192433f,
    0.196995f, 0.201684f, 0.206503f, 0.211455f, 0.216545f, 0.221775f, 0.227148f, 0.232669f, 0.238341f, 0.244167f,
    0.250151f, 0.256298f, 0.26261f,  0.269093f, 0.275749f, 0.282584f, 0.2896f,   0.296803f, 0.304197f, 0.311786f,
    0.319575f, 0.327569f, 0.335771f, 0.344187f, 0.352822f, 0.361681f, 0.370768f, 0.380088f, 0.389648f, 0.399452f,
    0.409505f, 0.419814f, 0.430383f, 0.441218f, 0.452325f, 0.463711f, 0.47538f,  0.48734f,  0.499595f, 0.512153f,
    0.52502f,  0.538202f, 0.551706f, 0.565539f, 0.579707f, 0.594218f, 0.609078f, 0.624295f, 0.639876f, 0.655828f,
    0.67216f,  0.688877f, 0.705989f, 0.723504f, 0.95f,     0.95f,
};

struct Tables
{
    float window[WINDOW_SIZE];
    float a25[TAPER_TABLE_SIZE], b25[TAPER_TABLE_SIZE], b25v2[TAPER_TABLE_SIZE];
    float volume[TAPER_TABLE_SIZE], gain[TAPER_TABLE_SIZE], tone[TAPER_TABLE_SIZE];

    Tables()
    {
        for (int n = 0; n < WINDOW_SIZE; ++n)
            window[n] = static_cast<float> (0.54 - 0.46 * std::cos (2.0 * PI * n / 39.0));

        for (int i = 0; i < TAPER_TABLE_SIZE; ++i)
        {
            // Flat at both ends: entries 0 to 2 give x = 0 and entries 253 to 255 give x = 1.
            // Without the clamp, entry 0 would be negative and entry 255 above 1.
            const double x = clamp01 ((i - 2) / 251.0);
            a25[i] = roundSix (0.5 * x + 0.5 * std::pow (x, 7.0));
            b25[i] = roundSix (x);
            b25v2[i] = roundSix (0.6 + 0.4 * i / 255.0);
            volume[i] = roundSix (0.8 * x + 0.2 * std::pow (x, 7.0));

            // Here only entries 0 and 1 sit at 0, and 254 and 255 at 1.
            const double g = clamp01 ((i - 1) / 253.0);
            gain[i] = roundSix (0.5 * g + 0.5 * std::pow (g, 7.0));
            // Entry 0 is set apart because the cosine at i - 1 = -1 would give 0.999962; the fall
            // runs from 1 at entry 1 to 0 at entry 255.
            tone[i] = i == 0 ? 1.0f : roundSix (0.5 + 0.5 * std::cos (PI * (i - 1) / 254.0));
        }
    }
};

// The local static is initialised once even if threads race to the first call, and its arrays keep
// their addresses, which lets Oversampler store the window pointer in its constructor.
const Tables& tables()
{
    static const Tables t;
    return t;
}
} // namespace

const float* hanmmingWin() { return tables().window; }
const float* A25() { return tables().a25; }
const float* B25() { return tables().b25; }
const float* B25v2() { return tables().b25v2; }
const float* A25v3() { return A25V3_VALUES; }
const float* volumelineAB() { return tables().volume; }
const float* gainTab() { return tables().gain; }
const float* toneTab() { return tables().tone; }

// Truncates rather than rounds: 0.5 scales to 127.5 and reads entry 127.
int tableIndex (float v) noexcept
{
    const float scaled = v * 255.0f;
    // Written as a negated comparison so that NaN, which fails every ordering test, also returns
    // here. Both limits must come before the cast, since converting NaN or an out-of-range float
    // to int is undefined.
    if (! (scaled > 0.0f))
        return 0;
    if (scaled >= 255.0f)
        return 255;
    return static_cast<int> (scaled);
}
} // namespace ModelTables
