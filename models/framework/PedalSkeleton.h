#pragma once

#include "models/dsp/FilterSection.h"
#include "models/framework/AmpSkeleton.h"
#include "models/framework/EffectCommon.h"

// The drive pedals' protocol: each instance of the mono pair runs one channel through audioProcessMono, the
// stereo entry writes nothing, and the channel state is stored but never read. Targets are derived at every
// block start; each processed sample steps the ramps, rebuilds the sections whose value still glides, and runs
// the fade step and the chain in the order the pedal asks for:
//   FADES_OUTPUT true:  chain (its result limited to +-0.95), fade step, output times the fade gain, so the
//                       pedal fades in and out over 256 samples;
//   FADES_OUTPUT false: fade step, chain, output as it comes, so the pedal sounds at once when switched on and
//                       keeps processing for 257 samples after it is switched off.
//
// Derived supplies, besides the parameter names:
//   static constexpr bool FADES_OUTPUT;
//   void deriveTargets (const float* raw);       // raw values already limited to 0..1
//   void computeCoefficients();                  // every coefficient set and the kernel for the rate in force
//   template <bool STEP> void runChain (const float* in, float* out, int n);
//       // n <= MAX_RUN samples through the chain; with STEP every smoothed value steps once per sample with the
//       // rebuilds its glide calls for, without it the controls are held
//   void stepControls();                         // FADES_OUTPUT false only: one step of every ramp, no rebuild
template <class Derived, int PARAM_COUNT>
class PedalSkeleton : public ModelSkeleton<Derived, PARAM_COUNT>
{
public:
    void audioInit (float rate, float* values, char newChannelState, int footWord, char newTrailState) override
    {
        this->storeInit (rate, newChannelState, footWord, newTrailState);
        if (values != nullptr)
            deriveLimited (values);
        self().computeCoefficients();
    }

    // The pedals only work on one channel at a time.
    void audioProcess (const float*, const float*, float*, float*, int) noexcept override {}

    void audioProcessMono (const float* in, float* out, int count) noexcept override
    {
        float raw[PARAM_COUNT];
        this->readParams (raw);
        deriveLimited (raw);
        this->applyFootSwitchRequest();
        if (count <= 0)
            return;

        const bool active = this->isActive();
        for (int i = 0; i < count;)
        {
            const auto run = this->nextRun (active, i, count);
            if (! run.processed)
                out[i] = in[i];
            else if constexpr (Derived::FADES_OUTPUT)
            {
                // The fade step follows the chain: a new rate serves from the next sample on.
                self().template runChain<true> (in + i, out + i, run.n);
                for (int k = 0; k < run.n; ++k)
                    out[i + k] = out[i + k] * this->runGains[k];
                if (run.newRate)
                    applyPendingRate();
            }
            else
            {
                // The fade step comes first: the sample whose fade-out applies a new rate already runs on it,
                // with its controls stepped before the rate changed.
                const int before = run.newRate ? run.n - 1 : run.n;
                if (before > 0)
                    self().template runChain<true> (in + i, out + i, before);
                if (run.newRate)
                {
                    self().stepControls();
                    applyPendingRate();
                    self().template runChain<false> (in + i + before, out + i + before, 1);
                }
            }
            i += run.n;
        }
    }

protected:
    using ModelSkeleton<Derived, PARAM_COUNT>::MAX_RUN;
    using ModelSkeleton<Derived, PARAM_COUNT>::samplerate;

private:
    Derived& self() { return static_cast<Derived&> (*this); }

    // A stored value outside 0..1 (or not a number) would drive a section past its stable range.
    void deriveLimited (const float* values) noexcept
    {
        float raw[PARAM_COUNT];
        for (int i = 0; i < PARAM_COUNT; ++i)
            raw[i] = EffectCommon::unitRange (values[i]);
        self().deriveTargets (raw);
    }

    void applyPendingRate() noexcept
    {
        samplerate = this->pendingSamplerate;
        self().computeCoefficients();
    }
};

// A section's output with its decaying tail cut to 0 below -300 dB, history included: left alone, a tail after
// loud input turns into denormals, and a single-precision one stays there for ever.
template <typename T, int N>
inline T processCut (FilterSection<T, N>& section, T x) noexcept
{
    const T y = section.process (x);
    constexpr T tiny = static_cast<T> (EffectCommon::TINY);
    if (y < tiny && y > -tiny)
    {
        section.y[0] = T (0);
        return T (0);
    }
    return y;
}

// The first-order map of Bilinear with K = fs, in single precision: prototype (n0 + n1 s) / (d0 + d1 s).
inline void setFirstOrder (FilterSection<float, 1>& section, float n0, float n1, float d0, float d1, float fs) noexcept
{
    section.b[0] = n0 + n1 * fs;
    section.b[1] = n0 - n1 * fs;
    section.a[0] = d0 + d1 * fs;
    section.a[1] = d0 - d1 * fs;
}

// The second-order map in single precision, fs squared formed in single precision too.
inline void setSecondOrder (FilterSection<float, 2>& section, const float* num, const float* den, float fs) noexcept
{
    const float fs2 = fs * fs;
    section.b[0] = num[0] + num[1] * fs + num[2] * fs2;
    section.b[1] = 2.0f * num[0] - 2.0f * num[2] * fs2;
    section.b[2] = num[0] - num[1] * fs + num[2] * fs2;
    section.a[0] = den[0] + den[1] * fs + den[2] * fs2;
    section.a[1] = 2.0f * den[0] - 2.0f * den[2] * fs2;
    section.a[2] = den[0] - den[1] * fs + den[2] * fs2;
}
