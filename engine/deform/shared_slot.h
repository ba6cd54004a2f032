#pragma once
// A shared_ptr that one thread publishes and another reads, replaced whole. Any thread.
//
// Built on the std::atomic_load/atomic_store overloads for shared_ptr rather than
// std::atomic<std::shared_ptr>: g++ 12's atomic<shared_ptr> guards its pointer with a lock bit
// that ThreadSanitizer cannot see and reports as a race; the free functions use a mutex that
// it can.

#include <atomic>
#include <memory>
#include <utility>

namespace MeshDeformer {

template <class T>
class SharedSlot {
public:
    std::shared_ptr<const T> load() const { return std::atomic_load(&value_); }
    std::shared_ptr<const T> exchange(std::shared_ptr<const T> value) {
        return std::atomic_exchange(&value_, std::move(value));
    }

    /// Stores `value` unless the slot already holds one of a later or equal `generation`
    /// (T must have one). Returns whether it was stored.
    bool StoreIfNewer(std::shared_ptr<const T> value) {
        std::shared_ptr<const T> current = load();
        while (!current || current->generation < value->generation)
            if (std::atomic_compare_exchange_weak(&value_, &current, value)) return true;
        return false;
    }

private:
    std::shared_ptr<const T> value_;
};

}  // namespace MeshDeformer
