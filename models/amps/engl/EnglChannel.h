#pragma once

#include "models/amps/engl/EnglToneStack.h"
#include "models/dsp/FilterSection.h"
#include "models/dsp/Oversampler.h"
#include "models/dsp/PresenceNetwork.h"
#include "models/dsp/Stages.h"
#include "models/dsp/Tapers.h"
#include "models/dsp/ToneControls.h"
#include "models/dsp/Waveshapers.h"
#include "models/framework/AmpSkeleton.h"

#include <cstddef>
#include <utility>

// A fixed second-order prototype, coefficients from s^0 upward.
struct EnglSection
{
    double num[3], den[3];
};

// What EnglSavage120 and the three EnglPowerball channels share: the six knobs and their tapers (the master taper
// aside), the tone stack, the presence network, and one shape of chain:
//   input gain, FRONT fixed sections, the 8x soft clipper, the tone stack, MID fixed sections, the presence
//   network, the output step with the master value, TAIL fixed sections.
// Each model keeps its own sections, gains, shaper and master taper.
//
// Derived supplies:
//   static constexpr double INPUT_GAIN;
//   static constexpr Waveshaper::SoftClip SHAPER;
//   static constexpr EnglSection SECTIONS[FRONT + MID + TAIL];   // in chain order
//   static float masterTarget (float x);
//   static float output (float presence, float master);          // presence output, smoothed master value
template <class Derived, int FRONT, int MID, int TAIL>
class EnglChannel : public AmpSkeleton<Derived, 6>
{
    using Skeleton = AmpSkeleton<Derived, 6>;

public:
    static constexpr int NUM_PARAMS = 6;
    static constexpr const char* PARAM_NAMES[NUM_PARAMS] = { "Presence", "Master Volume", "Preamp Volume",
                                                             "Bass",     "Middle",        "Treble" };
    static constexpr int NUM_SECTIONS = FRONT + MID + TAIL;

    static constexpr int TONE_ORDER = EnglToneStack::ORDER;

    static void toneStackPrototype (double bass, double middle, double treble, double fs, double* num, double* den)
    {
        EnglToneStack::prototype (bass, middle, treble, fs, num, den);
    }

    void calcEqFilterCoeff() { EnglToneStack::calcEqFilterCoeff (toneStack, tone, samplerate); }

private:
    static_assert (FRONT >= 1, "the input gain feeds the first fixed section");

    friend Skeleton;
    using Skeleton::MAX_RUN;
    using Skeleton::presenceTarget;
    using Skeleton::samplerate;
    using Skeleton::updatePresence;

    void deriveTargets (const float* raw)
    {
        presenceTarget = Taper::rtaper7 (raw[0], 0.1, 0.9);
        master.target = Derived::masterTarget (raw[1]);
        preamp.target = Taper::raw (raw[2]);
        tone.bass.target = Taper::taper7 (raw[3], 0.08, 0.92);
        tone.middle.target = Taper::taper7 (raw[4], 0.5, 0.5);
        tone.treble.target = Taper::raw (raw[5]);
    }

    void computeCoefficients()
    {
        for (int i = 0; i < NUM_SECTIONS; ++i)
            sections[i].setFromPrototype (Derived::SECTIONS[i].num, Derived::SECTIONS[i].den,
                                          static_cast<double> (samplerate));
        calcEqFilterCoeff();
        updatePresence();
        oversampler.computeTaps (samplerate);
    }

    void computePresence() { computeSharedPresence (presence, presenceTarget, samplerate, SHARED_PRESENCE); }

    void processRun (const float* in, float* out, int n)
    {
        float drive[MAX_RUN], shaped[MAX_RUN];
        runFront (in, drive, n, std::make_index_sequence<FRONT - 1> {});
        oversampler.process (drive, shaped, n, Derived::SHAPER);
        runBack (shaped, out, n, std::make_index_sequence<MID> {}, std::make_index_sequence<TAIL> {});
    }

    // Every fixed section is a stage of its own, so neighbouring samples overlap in the long chains.
    template <std::size_t I>
    auto fixed()
    {
        return [this] (double x) { return static_cast<double> (sections[I].process (static_cast<float> (x))); };
    }

    template <std::size_t... I>
    void runFront (const float* in, float* out, int n, std::index_sequence<I...>)
    {
        Stages::run (
            n, in, out,
            [this] (double u) {
                preamp.step();
                const float x = static_cast<float> (u * Derived::INPUT_GAIN * static_cast<double> (preamp.value));
                return static_cast<double> (sections[0].process (x));
            },
            fixed<I + 1>()...);
    }

    template <std::size_t... J, std::size_t... K>
    void runBack (const float* in, float* out, int n, std::index_sequence<J...>, std::index_sequence<K...>)
    {
        Stages::run (
            n, in, out,
            [this] (double x) {
                if (tone.step())
                    calcEqFilterCoeff();
                return static_cast<double> (static_cast<float> (toneStack.process (x)));
            },
            fixed<FRONT + J>()...,
            [this] (double x) {
                master.step();
                return static_cast<double> (Derived::output (presence.process (static_cast<float> (x)), master.value));
            },
            fixed<FRONT + MID + K>()...);
    }

    SmoothedValue master, preamp;
    ToneControls tone;
    Oversampler oversampler;
    FilterSection<float, 2> sections[NUM_SECTIONS];
    FilterSection<double, 3> toneStack;
    FilterSection<float, 2> presence;
};
