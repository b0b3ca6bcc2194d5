#pragma once

#include "models/framework/AmpSkeleton.h"

// The bass models that also serve the mono pair. Their stereo entry is the amplifier skeleton's; in their mono
// entry each sample steps the controls, then the fade, and only then is produced, so a new rate already serves
// the sample on which its fade-out ends, and the mono output is never faded:
//   channel state 1: out[i] times the fade gain; the input is not read and the chain does not run;
//   any other:       fxProcess (in[i]).
// A model that is off and faded out passes its input and nothing moves.
//
// Derived supplies, besides the AmpSkeleton hooks:
//   void stepControls();           // one step of every smoothed value, with the rebuilds its glide calls for
//   float fxProcess (float x);     // one sample through the chain with the current values, unfaded
// processRun gives exactly what stepControls and fxProcess give sample by sample, so the mono entry works runs
// too and takes the one sample that applies a new rate on its own.
template <class Derived, int PARAM_COUNT>
class PerSampleAmp : public AmpSkeleton<Derived, PARAM_COUNT>
{
public:
    void audioProcessMono (const float* in, float* out, int count) noexcept override
    {
        float raw[PARAM_COUNT];
        this->readParams (raw);
        self().deriveTargets (raw);
        if (this->presenceTarget != this->presenceInUse)
            this->updatePresence();
        this->applyFootSwitchRequest();
        if (count <= 0)
            return;

        const bool active = this->isActive();
        const bool scaleOutput = this->channelState == 1;
        for (int i = 0; i < count;)
        {
            const auto run = this->nextRun (active, i, count);
            if (! run.processed)
                out[i] = in[i];
            else if (scaleOutput)
            {
                for (int k = 0; k < run.n; ++k)
                {
                    self().stepControls();
                    out[i + k] = out[i + k] * this->runGains[k];
                }
                if (run.newRate)
                    applyPendingRate();
            }
            else
            {
                const int before = run.newRate ? run.n - 1 : run.n;
                if (before > 0)
                    self().processRun (in + i, out + i, before);
                if (run.newRate)
                {
                    self().stepControls();
                    applyPendingRate();
                    out[i + before] = self().fxProcess (in[i + before]);
                }
            }
            i += run.n;
        }
    }

private:
    Derived& self() { return static_cast<Derived&> (*this); }

    void applyPendingRate() noexcept
    {
        this->samplerate = this->pendingSamplerate;
        self().computeCoefficients();
    }
};
