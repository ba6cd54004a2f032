/*
 * Keeps the slot table behind every Object. Construction takes the last freed index or appends a
 * slot, and destruction clears the slot and pushes its index back. Resolve compares generations,
 * since an index alone may already belong to a newer object.
 */
#include "engine/core/handle.h"

#include <vector>

namespace engine {
namespace {

struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};

struct HandleTable {
    std::vector<Slot> slots;
    std::vector<std::uint32_t> freeList;
};

HandleTable& Table() {
    static HandleTable table;
    return table;
}

}  // namespace

Object::Object() {
    HandleTable& table = Table();
    std::uint32_t index;
    if (!table.freeList.empty()) {
        index = table.freeList.back();
        table.freeList.pop_back();
    } else {
        index = static_cast<std::uint32_t>(table.slots.size());
        table.slots.emplace_back();
    }
    Slot& slot = table.slots[index];
    slot.object = this;
    handle_ = Handle{index, slot.generation};
}

Object::~Object() {
    HandleTable& table = Table();
    Slot& slot = table.slots[handle_.index];
    slot.object = nullptr;
    // Skip 0 on wrap-around: generation 0 is the "no object" handle.
    if (++slot.generation == 0) slot.generation = 1;
    table.freeList.push_back(handle_.index);
}

Object* Object::Resolve(Handle handle) {
    if (!handle) return nullptr;
    const HandleTable& table = Table();
    if (handle.index >= table.slots.size()) return nullptr;
    const Slot& slot = table.slots[handle.index];
    // If the object at {5, 1} dies, the next to take slot 5 gets {5, 2}; the old handle then
    // compares 2 with 1 and gives nullptr.
    return slot.generation == handle.generation ? slot.object : nullptr;
}

}  // namespace engine
