#pragma once

#include <atomic>
#include <mutex>

// Process-wide instances that several threads may ask for first: made exactly once, published through an
// atomic pointer, and cleared by their own destructor.
namespace SingletonSlot
{
// One lock per class, so one singleton's constructor may create another without deadlock.
template <typename T>
std::mutex& creationLockOf()
{
    static std::mutex lock;
    return lock;
}

// The instance in slot, first creating it with make() (returning a new T*) when there is none.
template <typename T, typename Make>
T* getOrCreate (std::atomic<T*>& slot, Make&& make)
{
    if (auto* existing = slot.load (std::memory_order_acquire))
        return existing;

    const std::lock_guard<std::mutex> lock (creationLockOf<T>());

    if (auto* existing = slot.load (std::memory_order_acquire))
        return existing;

    T* created = make();
    slot.store (created, std::memory_order_release);
    return created;
}

// Empties slot when it still points at instance; other instances (made by tests) leave it alone.
template <typename T>
void release (std::atomic<T*>& slot, T* instance) noexcept
{
    slot.compare_exchange_strong (instance, nullptr);
}
} // namespace SingletonSlot
