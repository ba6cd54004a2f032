#pragma once
// Values made from one version of a mesh (and from `Extra`: whatever else they depend on), for
// caches shared by every copy of a template. The mesh is held weakly, so a mesh that dies frees
// its entry (at the next Keep or size), and an entry of another version is never found. Not
// locked: the cache that owns it locks when it is used from more than one thread.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <utility>

#include "engine/mesh/mesh.h"

namespace engine {

template <class Extra, class Value>
class MeshKeyedMap {
public:
    /// The value kept for `mesh` at `version` with `extra`, or null.
    Value* Find(const std::shared_ptr<const Mesh>& mesh, std::uint64_t version,
                const Extra& extra) {
        if (!mesh) return nullptr;
        const auto it = entries_.find(Key{mesh->GetInstanceID(), extra});
        if (it == entries_.end()) return nullptr;
        Entry& entry = it->second;
        // Identity numbers are never reused, but the weak reference is what says it is this mesh.
        if (entry.version != version || entry.mesh.lock() != mesh) return nullptr;
        return &entry.value;
    }

    /// Keeps `value` for the mesh numbered `id` at `version` with `extra`, in place of an older
    /// version's; an entry of that version or a newer one stays. Returns whether it kept it.
    /// Takes the mesh weakly so that a thread storing never holds the last owner of it.
    bool Keep(std::weak_ptr<const Mesh> mesh, std::uint64_t id, std::uint64_t version,
              const Extra& extra, Value value) {
        DropDeadMeshes();
        const Key key{id, extra};
        if (const auto it = entries_.find(key); it != entries_.end()) {
            if (it->second.version >= version) return false;
            it->second = Entry{std::move(mesh), version, std::move(value)};
            return true;
        }
        entries_.emplace(key, Entry{std::move(mesh), version, std::move(value)});
        return true;
    }

    /// Entries of meshes still alive.
    std::size_t size() {
        DropDeadMeshes();
        return entries_.size();
    }

private:
    struct Entry {
        std::weak_ptr<const Mesh> mesh;
        std::uint64_t version = 0;
        Value value;
    };
    using Key = std::pair<std::uint64_t, Extra>;  // mesh identity, what else the value is for

    void DropDeadMeshes() {
        std::erase_if(entries_, [](const auto& item) { return item.second.mesh.expired(); });
    }

    std::map<Key, Entry> entries_;
};

}  // namespace engine
