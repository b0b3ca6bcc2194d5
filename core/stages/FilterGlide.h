#pragma once

#include "core/stages/SampleProcessorDuplicator.h"

#include <array>

// The per-sample glides of the cabinet and impulse-response filters: a value moves a fixed step toward its target
// every sample, and each sample in which it moved rebuilds the coefficients its holder's filters share.
namespace FilterGlide
{
constexpr float PRESENCE_STEP_DB = 0.0032f;
constexpr float HIGH_CUT_STEP_HZ = 1.9f;
constexpr float LOW_CUT_STEP_HZ = 0.099999994f; // the float just below 0.1

// Moves current one step toward target, landing exactly on it when the step would reach or pass it.
// False when it was already there.
inline bool glide (float& current, float target, float step) noexcept
{
    if (current == target)
        return false;
    if (current < target)
        current = current + step >= target ? target : current + step;
    else
        current = current - step <= target ? target : current - step;
    return true;
}

inline void setCoefficients (IIRDuplicator& holder, const std::array<float, 6>& values) noexcept
{
    // Assigning into the existing object reuses its storage: no allocation once it has held six values.
    *holder.sharedCoefficients = values;
}
} // namespace FilterGlide
