#pragma once

// Counts the heap allocations made on the calling thread while the counter is alive: every form of
// operator new and new[] (plain, nothrow, aligned) and malloc, calloc, realloc, aligned_alloc,
// posix_memalign, memalign, valloc and pvalloc, whoever calls them (JUCE and system libraries too).
// Other threads are not counted. Create it, read and destroy it on the same thread.
//
//     AllocationCounter counter;
//     processor.process (block);
//     EXPECT_EQ (counter.count(), 0);
//
// In a sanitizer build the sanitizer's allocator stays in charge and nothing is counted: check
// allocationCountingAvailable() first and GTEST_SKIP() when it is false.
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();

    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;

    // Allocations on this thread since construction.
    long count() const;

private:
    long start;
};

bool allocationCountingAvailable();
