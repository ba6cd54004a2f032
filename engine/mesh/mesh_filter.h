#pragma once
// The mesh holder: names the shared mesh an object draws and hands out the object's own copy.

#include <memory>

#include "engine/mesh/mesh.h"
#include "engine/mesh/mesh_codec.h"
#include "engine/reflect/type_of.h"
#include "engine/scene/component.h"

namespace engine {

class MeshFilter : public Component {
public:
    /// The mesh as set in the scene, possibly shared with other objects. Never changed by mesh().
    const std::shared_ptr<Mesh>& sharedMesh() const { return sharedMesh_; }
    /// Sets the shared mesh and forgets any own copy.
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);

    /// This object's own copy, made from the shared mesh on the first call; from then on the
    /// object draws the copy. Null when there is no shared mesh.
    const std::shared_ptr<Mesh>& mesh();
    /// What the object draws: its own copy if it has one, otherwise the shared mesh.
    const std::shared_ptr<Mesh>& drawnMesh() const { return ownMesh_ ? ownMesh_ : sharedMesh_; }

    static void Reflect(auto& r) { r.Field("sharedMesh", &MeshFilter::sharedMesh_); }

private:
    std::shared_ptr<Mesh> sharedMesh_;
    std::shared_ptr<Mesh> ownMesh_;  // run-time state: not copied into template copies
};

}  // namespace engine

ENGINE_EXTERN_TYPE(engine::MeshFilter);
