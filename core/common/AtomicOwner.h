#pragma once

#include <atomic>
#include <memory>

// An owning pointer that other threads may read while it is replaced: the new object is complete before it is
// published, and the previous one comes back to the caller, who decides where it is deleted.
template <typename T>
class AtomicOwner
{
public:
    AtomicOwner() = default;
    ~AtomicOwner() { delete pointer.exchange (nullptr); }

    T* get() const noexcept { return pointer.load (std::memory_order_acquire); }
    T* operator->() const noexcept { return get(); }
    T& operator*() const noexcept { return *get(); }
    explicit operator bool() const noexcept { return get() != nullptr; }

    // Publishes next and hands back what was there.
    [[nodiscard]] std::unique_ptr<T> exchange (std::unique_ptr<T> next) noexcept
    {
        return std::unique_ptr<T> (pointer.exchange (next.release(), std::memory_order_acq_rel));
    }

    AtomicOwner (const AtomicOwner&) = delete;
    AtomicOwner& operator= (const AtomicOwner&) = delete;

private:
    std::atomic<T*> pointer { nullptr };
};
