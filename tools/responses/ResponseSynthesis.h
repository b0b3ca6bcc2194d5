#pragma once

#include "CabinetTable.h"

#include <cstdint>
#include <vector>

namespace ResponseSynthesis
{
// The response of one cabinet at 48000 Hz: minimum phase, its tail faded to zero, peak at -1 dBFS, rounded to
// 16-bit samples.
std::vector<std::int16_t> synthesiseCabinet (const CabinetTable::Cabinet& cabinet);

// The built-in "Default" response: 1211 samples at 44100 Hz.
std::vector<double> defaultResponse();
} // namespace ResponseSynthesis
