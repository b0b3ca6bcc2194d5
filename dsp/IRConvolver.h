#pragma once

#include "dsp/PartitionedConvolver.h"

// Zero-latency convolution of one channel with one response, on the partitioned convolver.
// Empty after construction and after reset(): an empty convolver outputs silence.
class IRConvolver
{
public:
    IRConvolver();

    // Drops the response and all state: the convolver is empty.
    void reset();

    // Installs `length` samples of `response` for blocks of up to blockSize samples at sampleRate. Trailing
    // samples whose magnitude is below 0.000001 are ignored; leading samples are kept. Nothing is installed
    // (the convolver stays empty) when blockSize is 0 or less, sampleRate is not above 0, or nothing is left of
    // the response. The response is heard from the next process() call, with zero latency. Not for the audio
    // thread: it allocates.
    void init (int blockSize, const float* response, int length, double sampleRate);

    // Forgets the input heard so far and keeps the response. No allocation.
    void clearHistory() noexcept;

    // Takes over the other convolver's history, keeping this one's response; only between convolvers of one layout
    // (false, and nothing changed, otherwise). No allocation.
    bool copyHistoryFrom (const IRConvolver& other) noexcept { return convolver.copyHistoryFrom (other.convolver); }

    // Trades responses and histories with the other convolver. No allocation.
    void swap (IRConvolver& other) noexcept { convolver.swap (other.convolver); }

    // In place over n samples, any n. Silence while empty. No allocation.
    void process (float* samples, int n) noexcept;

    bool isEmpty() const noexcept { return convolver.isEmpty(); }
    int getResponseLength() const noexcept { return convolver.getResponseLength(); }
    std::size_t memoryBytes() const noexcept { return convolver.memoryBytes(); }

private:
    PartitionedConvolver convolver;
};
