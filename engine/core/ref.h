#pragma once
// Ref<T>: a reference to a scene object or component that reads as none once its target has
// been destroyed. Cheap to copy (8 bytes); resolving it is one table lookup. Main thread only.

#include <cstddef>
#include <type_traits>

#include "engine/core/handle.h"

namespace engine {

/// Untyped part of a Ref, so that cloning can remap references without knowing their type.
class RefBase {
public:
    RefBase() = default;
    explicit RefBase(Handle handle) : handle_(handle) {}

    Handle handle() const { return handle_; }
    /// Repoints this reference; used by template copies. The new target must have the
    /// same dynamic type as the old one.
    void Rebind(Handle handle) { handle_ = handle; }

    Object* object() const { return Object::Resolve(handle_); }
    explicit operator bool() const { return object() != nullptr; }

    /// Identity comparison: two references to the same object are equal; a reference whose
    /// target is gone equals none.
    friend bool operator==(const RefBase& a, const RefBase& b) { return a.object() == b.object(); }
    friend bool operator==(const RefBase& a, std::nullptr_t) { return a.object() == nullptr; }

protected:
    Handle handle_;
};

template <class T>
class Ref : public RefBase {
    static_assert(!std::is_pointer_v<T>);

public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT: reads naturally as `Ref<T> r = nullptr`
    Ref(T* target)
        : RefBase(target ? static_cast<const Object*>(target)->handle() : Handle{}) {}  // NOLINT
    template <class U>
    requires std::is_base_of_v<T, U> Ref(const Ref<U>& other)
        : RefBase(other.handle()) {}  // NOLINT: upcast like a pointer

    /// The target, or nullptr once it has been destroyed.
    T* get() const { return static_cast<T*>(object()); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }

    /// Downcast: the target as U, or none if it is not a U.
    template <class U>
    Ref<U> As() const {
        return Ref<U>(dynamic_cast<U*>(get()));
    }

    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
};

}  // namespace engine
