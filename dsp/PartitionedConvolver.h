#pragma once

#include <cstddef>
#include <memory>
#include <utility>

// Zero-latency convolution of one channel with one response, partitioned, on FFTW.
//
// The response is cut into partitions of L samples (the next power of two of the block size, at least 64), each
// held as a spectrum of size 2L. Every call transforms what there is of the current input partition, multiplies it
// with the first response partition and adds the older input spectra times the later partitions, summed once per
// partition. So any number of samples can be processed per call, and output sample t depends on input samples up
// to t only. A long response (64 partitions or more) is split in two: the head as above, the rest in longer
// partitions that work one partition behind, which the head's length allows.
//
// init and reset allocate and plan (under one lock for the whole process: FFTW's planner is not thread-safe);
// process does neither, nor does it lock or wait.
class PartitionedConvolver
{
public:
    PartitionedConvolver();
    ~PartitionedConvolver();

    PartitionedConvolver (const PartitionedConvolver&) = delete;
    PartitionedConvolver& operator= (const PartitionedConvolver&) = delete;

    // Installs `length` samples of `response`, sized for calls of up to maxBlockSize samples (more still work,
    // split at partition edges). Starts from silence. Stays empty when maxBlockSize or length is 0 or less, or
    // response is null.
    void init (int maxBlockSize, const float* response, int length);

    // Drops the response and frees its memory: the convolver is empty.
    void reset();

    // Forgets the input heard so far, keeping the response. No allocation.
    void clearHistory() noexcept;

    // Takes over the other convolver's history (the input it heard and the output still due from it), keeping this
    // one's response: from here on this one gives what the other would give. Only between convolvers of one layout
    // (the same response length and block size), which then hold the same response; false, and nothing changed,
    // otherwise. No allocation.
    bool copyHistoryFrom (const PartitionedConvolver& other) noexcept;

    // Trades responses and histories with the other convolver. No allocation.
    void swap (PartitionedConvolver& other) noexcept
    {
        std::swap (engine, other.engine);
        std::swap (responseLength, other.responseLength);
    }

    // n samples of input to output, which may be the same memory. Silence while empty.
    void process (const float* input, float* output, int n) noexcept;

    bool isEmpty() const noexcept { return engine == nullptr; }
    int getResponseLength() const noexcept { return responseLength; }
    int getPartitionLength() const noexcept;
    // The bytes its response spectra, histories and work buffers take.
    std::size_t memoryBytes() const noexcept;

private:
    struct Engine;
    std::unique_ptr<Engine> engine;
    int responseLength = 0;
};
