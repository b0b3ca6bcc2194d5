/*
 * Checks that an AllocationCounter reports the heap allocations its own thread makes while it is
 * alive, whichever allocation function is called. The fixture skips the tests where counting is
 * unavailable. A table pairs each way to allocate with its release and expects a count of one; the
 * remaining tests cover growing containers, scope limits, nesting and a second thread.
 */
#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Keeps the compiler from proving an allocation unused and removing it.
void escape (void* p) { asm volatile("" : : "g"(p) : "memory"); }

class AllocationCounterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // GTEST_SKIP in SetUp also keeps the test body from running, so no expectation is judged
        // without a working counter.
        if (! allocationCountingAvailable())
            GTEST_SKIP() << "allocation counting is compiled out in sanitizer builds";
    }
};

// An alignment of 64 is above what plain operator new guarantees on common platforms, so new and
// delete pick their aligned overloads for this type.
struct alignas (64) OverAligned
{
    float values[16];
};

void* viaPosixMemalign()
{
    void* p = nullptr;
    // Failure is reported by the return value, not through p, so it is turned into the null that
    // the table's test checks for.
    return posix_memalign (&p, 64, 128) == 0 ? p : nullptr;
}

struct AllocationCase
{
    const char* name;
    // Plain function pointers, which lambdas without captures convert to. Each release must match
    // its allocate: delete, delete[] or free.
    void* (*allocate)();
    void (*release) (void*);
};

void releaseWithFree (void* p) { std::free (p); }

// Each case makes exactly one allocation.
const AllocationCase ALLOCATION_CASES[] = {
    { "new", []() -> void* { return new int (7); }, [] (void* p) { delete static_cast<int*> (p); } },
    { "new[]", []() -> void* { return new float[64]; }, [] (void* p) { delete[] static_cast<float*> (p); } },
    { "nothrow new", []() -> void* { return new (std::nothrow) int (7); },
      [] (void* p) { delete static_cast<int*> (p); } },
    { "nothrow new[]", []() -> void* { return new (std::nothrow) int[9]; },
      [] (void* p) { delete[] static_cast<int*> (p); } },
    { "aligned new", []() -> void* { return new OverAligned(); },
      [] (void* p) { delete static_cast<OverAligned*> (p); } },
    { "aligned new[]", []() -> void* { return new OverAligned[3]; },
      [] (void* p) { delete[] static_cast<OverAligned*> (p); } },
    { "aligned nothrow new", []() -> void* { return new (std::nothrow) OverAligned(); },
      [] (void* p) { delete static_cast<OverAligned*> (p); } },
    { "malloc", []() -> void* { return std::malloc (100); }, releaseWithFree },
    { "calloc", []() -> void* { return std::calloc (10, 10); }, releaseWithFree },
    { "realloc", []() -> void* { return std::realloc (nullptr, 100); }, releaseWithFree },
    { "aligned_alloc", []() -> void* { return std::aligned_alloc (64, 128); }, releaseWithFree },
    { "posix_memalign", viaPosixMemalign, releaseWithFree },
    { "memalign", []() -> void* { return memalign (32, 100); }, releaseWithFree },
};

TEST_F (AllocationCounterTest, EveryAllocationFunctionCountsOnce)
{
    for (const auto& c : ALLOCATION_CASES)
    {
        // A new counter for each case starts from zero. It is read after the release, so a release
        // that was counted would show as 2.
        AllocationCounter counter;
        void* p = c.allocate();
        escape (p);
        EXPECT_NE (p, nullptr) << c.name;
        c.release (p);
        EXPECT_EQ (counter.count(), 1) << c.name;
    }
}

TEST_F (AllocationCounterTest, ContainersThatGrowAreCaught)
{
    // Both containers are built before the counter, leaving only their growth in its scope.
    std::vector<int> values;
    std::string text;
    AllocationCounter counter;

    values.push_back (1);
    escape (values.data());
    // At least one, because how often a container allocates as it grows is up to the library.
    EXPECT_GE (counter.count(), 1);

    // The counter keeps running, so the string's growth is judged against this reading instead of
    // against zero.
    const long afterVector = counter.count();
    text.assign (100, 'x'); // past the short-string buffer
    escape (text.data());
    EXPECT_GT (counter.count(), afterVector);
}

TEST_F (AllocationCounterTest, OnlyTheScopeIsCounted)
{
    // Allocated before any counter exists and released inside one: neither step counts.
    auto* early = new int (1);
    escape (early);
    {
        AllocationCounter finished;
        auto* inside = new int (2);
        escape (inside);
        delete inside;
        EXPECT_EQ (finished.count(), 1);
    }

    for (int i = 0; i < 10; ++i)
    {
        auto* between = new int (i);
        escape (between);
        delete between;
    }

    // Twelve allocations came before this point (early, inside and ten in the loop), yet a new
    // counter must start at zero.
    AllocationCounter counter;
    EXPECT_EQ (counter.count(), 0);
    delete early;
    std::vector<int> reserved;
    EXPECT_EQ (counter.count(), 0); // freeing and empty containers do not allocate
}

TEST_F (AllocationCounterTest, NestedCountersEachSeeTheirOwnScope)
{
    AllocationCounter outer;
    auto first = std::make_unique<int> (1);
    escape (first.get());
    {
        AllocationCounter inner;
        auto second = std::make_unique<int> (2);
        escape (second.get());
        EXPECT_EQ (inner.count(), 1);
    }
    // The outer scope holds both allocations, first and second: a nested counter neither hides its
    // count from the outer one nor resets it.
    EXPECT_EQ (outer.count(), 2);
}

TEST_F (AllocationCounterTest, OtherThreadsAreNotCounted)
{
    // Hands the turn over: 1 lets the worker allocate, 2 says it has finished. The main thread's
    // counter is alive from before the 1 until after the 2, so it spans all three worker
    // allocations.
    std::atomic<int> stage { 0 };
    // Starts at a value no count can have, so a worker that stored nothing cannot pass.
    long countedOnWorker = -1;

    // The thread is started before the counter: starting it allocates on this thread.
    std::thread worker ([&] {
        while (stage.load() != 1)
            std::this_thread::yield();

        AllocationCounter own;
        for (int i = 0; i < 3; ++i)
        {
            auto* p = new int (i);
            escape (p);
            delete p;
        }
        countedOnWorker = own.count();
        stage.store (2);
    });

    {
        AllocationCounter counter;
        stage.store (1);
        while (stage.load() != 2)
            std::this_thread::yield();
        EXPECT_EQ (counter.count(), 0);
    }

    worker.join();
    EXPECT_EQ (countedOnWorker, 3);
}
} // namespace
