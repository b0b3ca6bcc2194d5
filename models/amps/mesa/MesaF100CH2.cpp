/*
 * Runs an input section, the tone stack and two more sections into drive, shapes that buffer at
 * the raised rate, and sends the result through three last sections. The whole input run is read
 * before the first output sample is written, as the two chains meet only in the local buffers. The
 * sections and glides are members and carry their state from one run to the next, so runs must be
 * processed in signal order.
 */
#include "models/amps/mesa/MesaF100CH2.h"

#include "models/dsp/SectionStages.h"
#include "models/dsp/Stages.h"
#include "models/dsp/Waveshapers.h"

void MesaF100CH2::computeCoefficients()
{
    const double fs = samplerate;
    // The zero first and last numerator terms make this a band-pass: its gain vanishes at DC and
    // toward infinite frequency. The denominator spans about fifteen orders of magnitude, so
    // single precision would cost this fourth-order section accuracy.
    static constexpr double S2_NUM[5] = { 0.0, 0.000369, 1.5078447e-6, 1.4466276e-11, 0.0 };
    static constexpr double S2_DEN[5] = { 0.25, 0.000655075, 4.398618e-7, 2.62743156e-11, 4.05055728e-16 };
    static constexpr double S4_NUM[3] = { 1394750.0, 14930.0, 0.7828 };
    static constexpr double S4_DEN[3] = { 3567500.0, 11770.0, 1.0 };
    static constexpr double S5_NUM[3] = { 2.283e9, 75050.0, 0.5495 };
    static constexpr double S5_DEN[3] = { 8.0575e8, 60150.0, 1.0 };
    static constexpr double S7_NUM[3] = { 445000.0, 2289.5, 0.9947 };
    static constexpr double S7_DEN[3] = { 152200.0, 748.5, 1.0 };
    static constexpr double S8_NUM[3] = { 3730000.0, 2539.0, 1.079 };
    static constexpr double S8_DEN[3] = { 7552500.0, 3218.0, 1.0 };
    static constexpr double S9_NUM[3] = { 2.35675e7, 5825.0, 1.161 };
    static constexpr double S9_DEN[3] = { 2.5675e7, 5970.0, 1.0 };
    section2.setFromPrototype (S2_NUM, S2_DEN, fs);
    calcEqFilterCoeff();
    section4.setFromPrototype (S4_NUM, S4_DEN, fs);
    section5.setFromPrototype (S5_NUM, S5_DEN, fs);
    section7.setFromPrototype (S7_NUM, S7_DEN, fs);
    section8.setFromPrototype (S8_NUM, S8_DEN, fs);
    section9.setFromPrototype (S9_NUM, S9_DEN, fs);
    updatePresence();
    oversampler.computeTaps (samplerate);
}

void MesaF100CH2::processRun (const float* in, float* out, int n)
{
    float drive[MAX_RUN] {}, shaped[MAX_RUN]; // zeroed only to quiet a false warning of the compiler
    Stages::run (
        n, in, drive,
        [this] (double u) {
            preamp.step();
            // With a preamp value of 0.5, an input of 0.001 enters section2 as 0.3.
            return section2.process (static_cast<double> (static_cast<float> (u) * 600.0f * preamp.value));
        },
        [this] (double x) { return toneStage (x); }, [this] (double x) { return floatStage (section4, x); },
        [this] (double x) { return floatStage (section5, x); });

    // Positive sub-samples saturate toward 1.7 * 0.491, negative ones toward -0.8277.
    const Waveshaper::AsymmetricRational shaper { 1.7f,
                                                  { 0.3867f, 0.491f, 2.395f, 0.009055f },
                                                  { 0.08613f, 0.8277f, 0.2683f, 0.001434f } };
    oversampler.process (drive, shaped, n, shaper);

    Stages::run (
        n, shaped, out, [this] (double x) { return floatStage (section7, x); },
        [this] (double x) { return floatStage (section8, x); },
        [this] (double x) {
            master.step();
            // Toward high frequencies section9 passes 1.161, so a master value of 1 gives 1.161 *
            // 0.4, about 0.46.
            return static_cast<double> (section9.process (static_cast<float> (x)) * 0.4f * master.value);
        });
}
