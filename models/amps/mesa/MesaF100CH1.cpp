/*
 * Amplifies and filters a run of samples, clips it at the raised rate and filters the result.
 * processRun works in three passes because the oversampler takes a whole buffer: the first chain
 * fills drive, the oversampler turns it into shaped, and the second chain writes out.
 * computeCoefficients must have run for the current sample rate before that, while the preamp and
 * master gains glide per sample inside the chains.
 */
#include "models/amps/mesa/MesaF100CH1.h"

#include "models/dsp/SectionStages.h"
#include "models/dsp/Stages.h"
#include "models/dsp/Waveshapers.h"

void MesaF100CH1::computeCoefficients()
{
    const double fs = samplerate;
    static constexpr double S2_NUM[3] = { 22675.0, 447.5, 0.1838 };
    static constexpr double S2_DEN[3] = { 213000.0, 1504.0, 1.0 };
    static constexpr double S3_NUM[3] = { 3.0625e9, 126200.0, 1.312 };
    static constexpr double S3_DEN[3] = { 9.2475e8, 61700.0, 1.0 };
    static constexpr double S5_NUM[3] = { 1521000.0, 3966.5, 0.3021 };
    static constexpr double S5_DEN[3] = { 7342500.0, 12490.0, 1.0 };
    static constexpr double S6_NUM[3] = { 4.2425e9, 147750.0, 1.205 };
    static constexpr double S6_DEN[3] = { 1.3425e9, 74000.0, 1.0 };
    // Sections 8 and 9 pull against each other at DC: 560500 / 71850 = 7.8 and 1467250 / 3.7375e7
    // = 0.039, about 0.31 together.
    static constexpr double S8_NUM[3] = { 560500.0, 365.2, 0.2588 };
    static constexpr double S8_DEN[3] = { 71850.0, 700.0, 1.0 };
    static constexpr double S9_NUM[3] = { 1467250.0, 20405.0, 1.412 };
    static constexpr double S9_DEN[3] = { 3.7375e7, 17270.0, 1.0 };
    static constexpr double S10_NUM[3] = { 3.2625e9, 145650.0, 1.742 };
    static constexpr double S10_DEN[3] = { 1.41125e9, 72150.0, 1.0 };
    section2.setFromPrototype (S2_NUM, S2_DEN, fs);
    section3.setFromPrototype (S3_NUM, S3_DEN, fs);
    // The tone stack depends on the sample rate as well as the knobs, so a new rate needs it
    // rebuilt even with the knobs at rest.
    calcEqFilterCoeff();
    section5.setFromPrototype (S5_NUM, S5_DEN, fs);
    section6.setFromPrototype (S6_NUM, S6_DEN, fs);
    section8.setFromPrototype (S8_NUM, S8_DEN, fs);
    section9.setFromPrototype (S9_NUM, S9_DEN, fs);
    section10.setFromPrototype (S10_NUM, S10_DEN, fs);
    updatePresence();
    oversampler.computeTaps (samplerate);
}

void MesaF100CH1::processRun (const float* in, float* out, int n)
{
    // n must not exceed MAX_RUN, the size of both buffers.
    float drive[MAX_RUN] {}, shaped[MAX_RUN]; // zeroed only to quiet a false warning of the compiler
    Stages::run (
        n, in, drive,
        [this] (double u) {
            preamp.step();
            return floatStage (section2, static_cast<double> (static_cast<float> (u) * 50.0f * preamp.value));
        },
        [this] (double x) { return floatStage (section3, x); }, [this] (double x) { return toneStage (x); },
        [this] (double x) { return floatStage (section5, x); }, [this] (double x) { return floatStage (section6, x); });

    oversampler.process (drive, shaped, n, Waveshaper::HardClip { -0.77f, 0.5f });

    Stages::run (
        n, shaped, out, [this] (double x) { return floatStage (section8, x); },
        [this] (double x) { return floatStage (section9, x); },
        [this] (double x) {
            master.step();
            return static_cast<double> (section10.process (static_cast<float> (x)) * 6.0f * master.value);
        });
}
