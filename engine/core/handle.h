#pragma once
// Generational handles for scene objects and components.
//
// Every engine::Object takes a slot in one process-wide table when it is constructed and gives
// it back when it is destroyed, bumping the slot's generation. A Handle taken earlier then no
// longer resolves, which is what lets Ref<T> read as none after its target is gone.
// The table is main-thread only, like the rest of the scene.

#include <compare>
#include <cstdint>

namespace engine {

/// Index + generation of an Object's slot. Generation 0 never names a live object.
struct Handle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;

    explicit operator bool() const { return generation != 0; }
    friend bool operator==(const Handle&, const Handle&) = default;
    friend auto operator<=>(const Handle&, const Handle&) = default;
};

/// Base of everything a Ref can point at (GameObject, Component). Not copyable: a copy would
/// be a different object and needs a slot of its own, which the scene's cloning takes care of.
class Object {
public:
    Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    /// This object's handle; stable for the object's lifetime.
    Handle handle() const { return handle_; }

    /// The live object behind a handle, or nullptr once it has been destroyed.
    static Object* Resolve(Handle handle);

private:
    Handle handle_;
};

}  // namespace engine
