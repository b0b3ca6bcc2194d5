#include "dsp/PartitionedConvolver.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <new>

namespace
{
constexpr int MIN_PARTITION = 64;

// A tail of long partitions pays off once the response holds this many head partitions.
constexpr int MIN_PARTITIONS_FOR_TAIL = 64;

// FFTW's planner (creating and destroying plans) must not run on two threads at once. Constant-initialised, so it
// outlives every convolver, static ones included.
std::mutex plannerMutex;

struct FftwFree
{
    void operator() (float* p) const noexcept { fftwf_free (p); }
};

using Floats = std::unique_ptr<float[], FftwFree>;

// Zeroed, aligned for FFTW's SIMD code.
Floats allocateFloats (size_t n)
{
    auto* p = static_cast<float*> (fftwf_malloc (n * sizeof (float)));
    if (p == nullptr)
        throw std::bad_alloc();
    std::fill (p, p + n, 0.0f);
    return Floats (p);
}

int partitionLengthFor (int blockSize)
{
    int length = MIN_PARTITION;
    while (length < blockSize)
        length *= 2;
    return length;
}

// Four lanes: SSE on x86-64, NEON on ARM, plain code elsewhere. Loads and stores go through memcpy, which the
// compiler turns into single vector moves without any aliasing question.
typedef float Vec4 __attribute__ ((vector_size (16)));

inline Vec4 load (const float* p) noexcept
{
    Vec4 v;
    std::memcpy (&v, p, sizeof v);
    return v;
}

inline void store (float* p, Vec4 v) noexcept { std::memcpy (p, &v, sizeof v); }

// acc += x * h over `count` spectra laid out [re: stride][im: stride] one after the other.
void multiplyAccumulate (float* accRe, float* accIm, const float* x, const float* h, int count, int stride) noexcept
{
    for (int p = 0; p < count; ++p)
    {
        const float* xr = x + (size_t) p * 2 * (size_t) stride;
        const float* xi = xr + stride;
        const float* hr = h + (size_t) p * 2 * (size_t) stride;
        const float* hi = hr + stride;
        for (int b = 0; b < stride; b += 4)
        {
            const Vec4 a = load (xr + b), c = load (xi + b), d = load (hr + b), e = load (hi + b);
            store (accRe + b, load (accRe + b) + (a * d - c * e));
            store (accIm + b, load (accIm + b) + (a * e + c * d));
        }
    }
}

// One uniformly partitioned convolution: partitions of P samples of a response, as spectra of size 2P, and a ring
// of the spectra of the last input partitions. The ring's current slot moves down by one per partition, so
// response partition j meets slot current + j: two ascending runs, no index arithmetic in the inner loop.
class Segment
{
public:
    Segment (int partitionLength, const float* response, int length)
        : partition (partitionLength),
          bins (partition + 1),
          stride ((bins + 3) & ~3),
          partitions ((length + partition - 1) / partition),
          timeIn (allocateFloats ((size_t) (2 * partition))),
          spectrum (allocateFloats ((size_t) (2 * bins))),
          timeOut (allocateFloats ((size_t) (2 * partition))),
          overlap (allocateFloats ((size_t) partition)),
          responseSpectra (allocateFloats ((size_t) partitions * 2 * (size_t) stride)),
          history (allocateFloats ((size_t) partitions * 2 * (size_t) stride)),
          older (allocateFloats (2 * (size_t) stride)),
          sum (allocateFloats (2 * (size_t) stride))
    {
        {
            const std::lock_guard<std::mutex> lock (plannerMutex);
            auto* complexSpectrum = reinterpret_cast<fftwf_complex*> (spectrum.get());
            forward = fftwf_plan_dft_r2c_1d (2 * partition, timeIn.get(), complexSpectrum, FFTW_ESTIMATE);
            inverse = fftwf_plan_dft_c2r_1d (2 * partition, complexSpectrum, timeOut.get(), FFTW_ESTIMATE);
        }
        if (forward == nullptr || inverse == nullptr)
        {
            destroyPlans();
            throw std::bad_alloc();
        }

        // FFTW leaves its transforms unscaled: 1 / 2P goes into the response once.
        const float scale = 1.0f / (float) (2 * partition);
        for (int p = 0; p < partitions; ++p)
        {
            const int start = p * partition;
            const int count = std::min (partition, length - start);
            std::fill (timeIn.get(), timeIn.get() + 2 * partition, 0.0f);
            for (int i = 0; i < count; ++i)
                timeIn[(size_t) i] = response[start + i] * scale;
            fftwf_execute (forward);
            splitSpectrum (slot (responseSpectra.get(), p));
        }
        clear();
    }

    ~Segment() { destroyPlans(); }

    Segment (const Segment&) = delete;
    Segment& operator= (const Segment&) = delete;

    void clear() noexcept
    {
        std::fill (timeIn.get(), timeIn.get() + 2 * partition, 0.0f);
        std::fill (overlap.get(), overlap.get() + partition, 0.0f);
        std::fill (history.get(), history.get() + (size_t) partitions * 2 * (size_t) stride, 0.0f);
        std::fill (older.get(), older.get() + 2 * stride, 0.0f);
        position = 0;
        current = 0;
    }

    bool laidOutLike (const Segment& other) const noexcept
    {
        return partition == other.partition && partitions == other.partitions;
    }

    // Everything clear() resets, taken from a segment of the same layout.
    void copyHistoryFrom (const Segment& other) noexcept
    {
        std::copy (other.timeIn.get(), other.timeIn.get() + 2 * partition, timeIn.get());
        std::copy (other.overlap.get(), other.overlap.get() + partition, overlap.get());
        std::copy (other.history.get(), other.history.get() + (size_t) partitions * 2 * (size_t) stride, history.get());
        std::copy (other.older.get(), other.older.get() + 2 * stride, older.get());
        position = other.position;
        current = other.current;
    }

    // Appends n samples (never past the partition's end) to the current input partition.
    void push (const float* input, int n) noexcept
    {
        std::copy (input, input + n, timeIn.get() + position);
        position += n;
    }

    // Adds older input spectra times response partitions [from, to) (1 <= from <= to <= partitions) to the sum
    // of older partitions.
    void accumulateOlder (int from, int to) noexcept
    {
        float* re = older.get();
        float* im = re + stride;
        const int wrap = partitions - current; // response partition j < wrap meets slot current + j, others wrap round
        const int firstEnd = std::min (to, wrap);
        if (from < firstEnd)
            multiplyAccumulate (re, im, slot (history.get(), current + from), slot (responseSpectra.get(), from),
                                firstEnd - from, stride);
        const int secondStart = std::max (from, wrap);
        if (secondStart < to)
            multiplyAccumulate (re, im, slot (history.get(), secondStart - wrap),
                                slot (responseSpectra.get(), secondStart), to - secondStart, stride);
    }

    // Transforms the current input partition as far as it is filled and adds it, times the first response
    // partition, to the sum of older partitions: the output of this partition and the next is in timeOut.
    void transform() noexcept
    {
        fftwf_execute (forward);
        float* x = slot (history.get(), current);
        splitSpectrum (x);

        float* re = sum.get();
        float* im = re + stride;
        std::copy (older.get(), older.get() + 2 * stride, re);
        multiplyAccumulate (re, im, x, responseSpectra.get(), 1, stride);

        float* s = spectrum.get();
        for (int b = 0; b < bins; ++b)
        {
            s[2 * b] = re[b];
            s[2 * b + 1] = im[b];
        }
        fftwf_execute (inverse);
    }

    // After the transform of a full partition: keeps what spills into the next one and starts it.
    void advance() noexcept
    {
        std::copy (timeOut.get() + partition, timeOut.get() + 2 * partition, overlap.get());
        std::fill (timeIn.get(), timeIn.get() + partition, 0.0f);
        std::fill (older.get(), older.get() + 2 * stride, 0.0f);
        current = (current + partitions - 1) % partitions;
        position = 0;
    }

    // Once transform has run: this partition's output is output() + spill(), sample by sample.
    const float* output() const noexcept { return timeOut.get(); }
    const float* spill() const noexcept { return overlap.get(); }

    std::size_t memoryBytes() const noexcept
    {
        const auto floats = (std::size_t) (5 * partition + 2 * bins)
                            + 2 * (std::size_t) partitions * 2 * (std::size_t) stride + 4 * (std::size_t) stride;
        return sizeof (float) * floats;
    }

    const int partition; // P
    const int bins;      // P + 1
    const int stride;    // bins rounded up to whole vectors
    const int partitions;
    int position = 0; // samples of the current partition already in

private:
    float* slot (float* base, int index) const noexcept { return base + (size_t) index * 2 * (size_t) stride; }

    // FFTW's interleaved bins into [re][im] halves; the padding past the last bin stays zero.
    void splitSpectrum (float* destination) const noexcept
    {
        const float* s = spectrum.get();
        float* re = destination;
        float* im = destination + stride;
        for (int b = 0; b < bins; ++b)
        {
            re[b] = s[2 * b];
            im[b] = s[2 * b + 1];
        }
    }

    void destroyPlans() noexcept
    {
        const std::lock_guard<std::mutex> lock (plannerMutex);
        if (forward != nullptr)
            fftwf_destroy_plan (forward);
        if (inverse != nullptr)
            fftwf_destroy_plan (inverse);
        forward = inverse = nullptr;
    }

    Floats timeIn, spectrum, timeOut, overlap, responseSpectra, history, older, sum;
    fftwf_plan forward = nullptr;
    fftwf_plan inverse = nullptr;
    int current = 0; // the current input partition's slot in history
};
} // namespace

// The head convolves the first part of the response with partitions of the block size, with zero latency: every
// call transforms what there is of the current partition. For long responses a tail of long partitions takes the
// rest. Its response part starts one tail partition in, so it may work a partition behind: it transforms each input
// partition once it is complete, and what it gives is due from that moment on. Its sum over older partitions is
// spread over the calls of a partition, so the call that ends one only adds two transforms.
struct PartitionedConvolver::Engine
{
    Engine (int maxBlockSize, const float* response, int length)
    {
        const int headPartition = partitionLengthFor (maxBlockSize);
        int tailPartition = 0;
        if (length >= MIN_PARTITIONS_FOR_TAIL * headPartition)
        {
            // Multiply-adds per sample: headLength / headPartition in the head, about length / tailPartition in
            // the tail; the sum is least near the geometric mean.
            const double best = std::sqrt ((double) length * headPartition);
            tailPartition = headPartition;
            while (2.0 * tailPartition <= best)
                tailPartition *= 2;
        }
        const int headLength = tailPartition > 0 ? tailPartition : length;
        head = std::make_unique<Segment> (headPartition, response, headLength);
        if (tailPartition > 0)
        {
            tail = std::make_unique<Segment> (tailPartition, response + headLength, length - headLength);
            tailOut = allocateFloats ((size_t) tailPartition);
        }
    }

    void clear() noexcept
    {
        head->clear();
        if (tail != nullptr)
        {
            tail->clear();
            std::fill (tailOut.get(), tailOut.get() + tail->partition, 0.0f);
            tailTermsDone = 1;
        }
    }

    bool laidOutLike (const Engine& other) const noexcept
    {
        if (! head->laidOutLike (*other.head) || (tail == nullptr) != (other.tail == nullptr))
            return false;
        return tail == nullptr || tail->laidOutLike (*other.tail);
    }

    void copyHistoryFrom (const Engine& other) noexcept
    {
        head->copyHistoryFrom (*other.head);
        if (tail != nullptr)
        {
            tail->copyHistoryFrom (*other.tail);
            std::copy (other.tailOut.get(), other.tailOut.get() + tail->partition, tailOut.get());
            tailTermsDone = other.tailTermsDone;
        }
    }

    // Up to the head partition's end: tail partitions are whole numbers of head partitions, so never across
    // either edge.
    void processChunk (const float* input, float* output, int n) noexcept
    {
        const int tailStart = tail != nullptr ? tail->position : 0;
        if (tail != nullptr)
            tail->push (input, n); // before the output is written: the two may be one

        Segment& h = *head;
        const int start = h.position;
        if (start == 0)
            h.accumulateOlder (1, h.partitions);
        h.push (input, n);
        h.transform();
        const float* y = h.output() + start;
        const float* o = h.spill() + start;
        for (int i = 0; i < n; ++i)
            output[i] = y[i] + o[i];
        if (h.position == h.partition)
            h.advance();

        if (tail != nullptr)
            runTail (output, tailStart, n);
    }

    void runTail (float* output, int start, int n) noexcept
    {
        Segment& t = *tail;
        const float* due = tailOut.get() + start;
        for (int i = 0; i < n; ++i)
            output[i] += due[i];

        // A share of the older partitions in proportion to the samples in; the rest when the partition is full.
        const int terms = 1 + (int) ((long long) (t.partitions - 1) * t.position / t.partition);
        t.accumulateOlder (tailTermsDone, terms);
        tailTermsDone = terms;
        if (t.position < t.partition)
            return;

        t.transform();
        const float* y = t.output();
        const float* o = t.spill();
        float* next = tailOut.get();
        for (int i = 0; i < t.partition; ++i)
            next[i] = y[i] + o[i];
        t.advance();
        tailTermsDone = 1;
    }

    std::unique_ptr<Segment> head, tail;
    Floats tailOut;        // the tail's output for the current tail partition
    int tailTermsDone = 1; // response partitions of the tail summed so far in this tail partition
};

PartitionedConvolver::PartitionedConvolver() = default;

PartitionedConvolver::~PartitionedConvolver() = default;

void PartitionedConvolver::init (int maxBlockSize, const float* response, int length)
{
    reset();
    if (maxBlockSize <= 0 || length <= 0 || response == nullptr)
        return;
    engine = std::make_unique<Engine> (maxBlockSize, response, length);
    responseLength = length;
}

void PartitionedConvolver::reset()
{
    engine.reset();
    responseLength = 0;
}

void PartitionedConvolver::clearHistory() noexcept
{
    if (engine != nullptr)
        engine->clear();
}

bool PartitionedConvolver::copyHistoryFrom (const PartitionedConvolver& other) noexcept
{
    if (engine == nullptr || other.engine == nullptr)
        return engine == other.engine;
    if (responseLength != other.responseLength || ! engine->laidOutLike (*other.engine))
        return false;
    engine->copyHistoryFrom (*other.engine);
    return true;
}

std::size_t PartitionedConvolver::memoryBytes() const noexcept
{
    if (engine == nullptr)
        return 0;
    std::size_t bytes = engine->head->memoryBytes();
    if (engine->tail != nullptr)
        bytes += engine->tail->memoryBytes() + sizeof (float) * (std::size_t) engine->tail->partition;
    return bytes;
}

int PartitionedConvolver::getPartitionLength() const noexcept
{
    return engine != nullptr ? engine->head->partition : 0;
}

void PartitionedConvolver::process (const float* input, float* output, int n) noexcept
{
    if (n <= 0)
        return;
    if (engine == nullptr)
    {
        std::fill (output, output + n, 0.0f);
        return;
    }
    for (int done = 0; done < n;)
    {
        const int chunk = std::min (n - done, engine->head->partition - engine->head->position);
        engine->processChunk (input + done, output + done, chunk);
        done += chunk;
    }
}
