#include "AllocationCounter.h"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || defined(TONZIK_SANITIZE)
#define TONZIK_COUNT_ALLOCATIONS 0
#else
#define TONZIK_COUNT_ALLOCATIONS 1
#endif

namespace
{
// Plain thread-locals of the executable itself: reading them never allocates, so they are safe
// inside malloc.
__attribute__ ((tls_model ("initial-exec"))) thread_local int countingDepth = 0;
__attribute__ ((tls_model ("initial-exec"))) thread_local long allocationsOnThisThread = 0;

#if TONZIK_COUNT_ALLOCATIONS
inline void noteAllocation()
{
    if (countingDepth > 0)
        ++allocationsOnThisThread;
}
#endif
} // namespace

AllocationCounter::AllocationCounter() : start (allocationsOnThisThread) { ++countingDepth; }

AllocationCounter::~AllocationCounter() { --countingDepth; }

long AllocationCounter::count() const { return allocationsOnThisThread - start; }

bool allocationCountingAvailable() { return TONZIK_COUNT_ALLOCATIONS != 0; }

#if TONZIK_COUNT_ALLOCATIONS

// glibc's own entry points: the replacements below count, then hand over to them.
extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void __libc_free (void*);
    void* __libc_memalign (size_t, size_t);
    void* __libc_valloc (size_t);
    void* __libc_pvalloc (size_t);
}

namespace
{
bool isPowerOfTwo (size_t x) { return x != 0 && (x & (x - 1)) == 0; }

void* allocateOrThrow (size_t size, size_t alignment)
{
    if (size == 0)
        size = 1;

    for (;;)
    {
        void* p = alignment > alignof (std::max_align_t) ? __libc_memalign (alignment, size) : __libc_malloc (size);
        if (p != nullptr)
            return p;

        auto handler = std::get_new_handler();
        if (handler == nullptr)
            throw std::bad_alloc();
        handler();
    }
}

void* allocateNoThrow (size_t size, size_t alignment) noexcept
{
    try
    {
        return allocateOrThrow (size, alignment);
    }
    catch (...)
    {
        return nullptr;
    }
}
} // namespace

// ---- C allocation ----------------------------------------------------------------------------------

extern "C"
{
    void* malloc (size_t size)
    {
        noteAllocation();
        return __libc_malloc (size);
    }

    void* calloc (size_t count, size_t size)
    {
        noteAllocation();
        return __libc_calloc (count, size);
    }

    void* realloc (void* p, size_t size)
    {
        noteAllocation();
        return __libc_realloc (p, size);
    }

    void* reallocarray (void* p, size_t count, size_t size)
    {
        if (size != 0 && count > SIZE_MAX / size)
        {
            errno = ENOMEM;
            return nullptr;
        }
        return realloc (p, count * size);
    }

    void free (void* p) { __libc_free (p); }

    void* memalign (size_t alignment, size_t size)
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }

    void* aligned_alloc (size_t alignment, size_t size)
    {
        noteAllocation();
        if (! isPowerOfTwo (alignment))
        {
            errno = EINVAL;
            return nullptr;
        }
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** result, size_t alignment, size_t size)
    {
        noteAllocation();
        if (! isPowerOfTwo (alignment) || alignment % sizeof (void*) != 0)
            return EINVAL;

        void* p = __libc_memalign (alignment, size);
        if (p == nullptr)
            return ENOMEM;

        *result = p;
        return 0;
    }

    void* valloc (size_t size)
    {
        noteAllocation();
        return __libc_valloc (size);
    }

    void* pvalloc (size_t size)
    {
        noteAllocation();
        return __libc_pvalloc (size);
    }
}

// ---- C++ allocation --------------------------------------------------------------------------------

void* operator new (size_t size)
{
    noteAllocation();
    return allocateOrThrow (size, 0);
}

void* operator new[] (size_t size)
{
    noteAllocation();
    return allocateOrThrow (size, 0);
}

void* operator new (size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return allocateNoThrow (size, 0);
}

void* operator new[] (size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return allocateNoThrow (size, 0);
}

void* operator new (size_t size, std::align_val_t alignment)
{
    noteAllocation();
    return allocateOrThrow (size, static_cast<size_t> (alignment));
}

void* operator new[] (size_t size, std::align_val_t alignment)
{
    noteAllocation();
    return allocateOrThrow (size, static_cast<size_t> (alignment));
}

void* operator new (size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return allocateNoThrow (size, static_cast<size_t> (alignment));
}

void* operator new[] (size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return allocateNoThrow (size, static_cast<size_t> (alignment));
}

void operator delete (void* p) noexcept { __libc_free (p); }
void operator delete[] (void* p) noexcept { __libc_free (p); }
void operator delete (void* p, size_t) noexcept { __libc_free (p); }
void operator delete[] (void* p, size_t) noexcept { __libc_free (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { __libc_free (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { __libc_free (p); }
void operator delete (void* p, std::align_val_t) noexcept { __libc_free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { __libc_free (p); }
void operator delete (void* p, size_t, std::align_val_t) noexcept { __libc_free (p); }
void operator delete[] (void* p, size_t, std::align_val_t) noexcept { __libc_free (p); }
void operator delete (void* p, std::align_val_t, const std::nothrow_t&) noexcept { __libc_free (p); }
void operator delete[] (void* p, std::align_val_t, const std::nothrow_t&) noexcept { __libc_free (p); }

#endif
