#include "dsp/IRConvolver.h"

#include <cmath>

IRConvolver::IRConvolver() = default;

void IRConvolver::reset() { convolver.reset(); }

void IRConvolver::init (int blockSize, const float* response, int length, double sampleRate)
{
    reset();
    if (blockSize <= 0 || ! (sampleRate > 0.0) || response == nullptr)
        return;

    // A long silent tail only costs partitions.
    int kept = length;
    while (kept > 0 && std::abs (response[kept - 1]) < 0.000001f)
        --kept;
    // Starts from silence with the new response alone: no crossfade from the one before.
    convolver.init (blockSize, response, kept);
}

void IRConvolver::clearHistory() noexcept { convolver.clearHistory(); }

void IRConvolver::process (float* samples, int n) noexcept { convolver.process (samples, samples, n); }
