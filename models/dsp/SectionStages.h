#pragma once

#include "models/dsp/FilterSection.h"

// A single-precision section as one stage of Stages::run: it rounds the value coming in and widens its result.
template <int N>
inline double floatStage (FilterSection<float, N>& section, double x) noexcept
{
    return static_cast<double> (section.process (static_cast<float> (x)));
}
