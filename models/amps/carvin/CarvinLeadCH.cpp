/*
 * Feeds a high-gain preamp through six fixed sections into a hard clip, then through the tone
 * stack, the presence network and the master gain. The first group of stages fills drive, the
 * oversampler clips it into shaped, and the second group writes the output. Tone handling comes
 * from the base class through calcEqFilterCoeff and toneStage, while the preamp and master values
 * are stepped here. computeCoefficients prepares the fixed sections, the tone stack and the taps,
 * so it has to run before processRun.
 */
#include "models/amps/carvin/CarvinLeadCH.h"

#include "models/dsp/PresenceNetwork.h"
#include "models/dsp/SectionStages.h"
#include "models/dsp/Stages.h"
#include "models/dsp/Tapers.h"
#include "models/dsp/Waveshapers.h"

const char* const CarvinLeadCH::PARAM_NAMES[NUM_PARAMS] = { "Presence", "Master Volume", "Preamp Volume",
                                                            "Bass",     "Middle",        "Treble" };

void CarvinLeadCH::deriveTargets (const float* raw)
{
    presenceTarget = Taper::rtaper7 (raw[0], 0.1, 0.9);
    master.target = Taper::taper7 (raw[1], 0.5, 0.5);
    preamp.target = Taper::raw (raw[2]);
    tone.bass.target = Taper::taper7 (raw[3], 0.25, 0.75);
    tone.middle.target = Taper::raw (raw[4]);
    tone.treble.target = Taper::taper7 (raw[5], 0.25, 0.75);
}

void CarvinLeadCH::computeCoefficients()
{
    const double fs = samplerate;
    // This section and section4 are low-passes with a gain of -1 at DC. The two inversions cancel,
    // so removing only one of them would flip the output's polarity.
    static constexpr double S2_NUM[2] = { -31250.0, 0.0 };
    static constexpr double S2_DEN[2] = { 31250.0, 1.0 };
    static constexpr double S3_NUM[3] = { 150.175, 1068.0, 1.004 };
    static constexpr double S3_DEN[3] = { 242975.0, 1296.0, 1.0 };
    // Of the four first-order low-passes this has the lowest corner: 2976 against 14285, 31250 and
    // 45455.
    static constexpr double S4_NUM[2] = { -2976.0, 0.0 };
    static constexpr double S4_DEN[2] = { 2976.0, 1.0 };
    static constexpr double S5_NUM[2] = { 45455.0, 0.0 };
    static constexpr double S5_DEN[2] = { 45455.0, 1.0 };
    static constexpr double S6_NUM[3] = { 205.6, 982.0, 0.758 };
    static constexpr double S6_DEN[3] = { 696250.0, 2507.0, 1.0 };
    static constexpr double S7_NUM[2] = { 14285.0, 0.0 };
    static constexpr double S7_DEN[2] = { 14285.0, 1.0 };
    section2.setFromPrototype (S2_NUM, S2_DEN, fs);
    section3.setFromPrototype (S3_NUM, S3_DEN, fs);
    section4.setFromPrototype (S4_NUM, S4_DEN, fs);
    section5.setFromPrototype (S5_NUM, S5_DEN, fs);
    section6.setFromPrototype (S6_NUM, S6_DEN, fs);
    section7.setFromPrototype (S7_NUM, S7_DEN, fs);
    // The stack's mapping depends on the sample rate, so it is rebuilt here even when no tone
    // control has moved.
    calcEqFilterCoeff();
    updatePresence();
    oversampler.computeTaps (samplerate);
}

void CarvinLeadCH::computePresence() { computeSharedPresence (presence, presenceTarget, samplerate, SHARED_PRESENCE); }

void CarvinLeadCH::processRun (const float* in, float* out, int n)
{
    // A run may hold at most MAX_RUN samples, the size of both buffers.
    float drive[MAX_RUN] {}, shaped[MAX_RUN]; // zeroed only to quiet a false warning of the compiler
    Stages::run (
        n, in, drive,
        [this] (double u) {
            preamp.step();
            // At a preamp value of 0.5 the gain is 300, so an input of 0.01 enters the sections as
            // 3.
            return floatStage (section2, static_cast<double> (static_cast<float> (u) * 600.0f * preamp.value));
        },
        [this] (double x) { return floatStage (section3, x); }, [this] (double x) { return floatStage (section4, x); },
        [this] (double x) { return floatStage (section5, x); }, [this] (double x) { return floatStage (section6, x); },
        [this] (double x) { return floatStage (section7, x); });

    // The limits are symmetric. The master gain follows the clip, so lowering it makes the sound
    // quieter without making it cleaner.
    oversampler.process (drive, shaped, n, Waveshaper::HardClip { -0.6f, 0.6f });

    Stages::run (
        n, shaped, out, [this] (double x) { return toneStage (x); },
        [this] (double x) {
            master.step();
            return static_cast<double> (presence.process (static_cast<float> (x)) * 2.0f * master.value);
        });
}
