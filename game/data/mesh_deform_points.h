#pragma once
// The dent points of one car body and its deformer, acting on all dents at once: the waiting
// car dents them all when the car needs Repair, the bay marks them all when the worker takes
// the hammer. Empty entries in deformPoints are skipped. Main thread only.

#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/ref.h"
#include "engine/deform/mesh_deformer.h"
#include "engine/reflect/type_of.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "game/data/dent_point.h"

namespace garage {

class MeshDeformPoints : public engine::Component {
public:
    engine::Ref<MeshDeformer::MeshDeformer> deformer;
    /// In the order they are dented, shown and pushed back.
    std::vector<engine::Ref<DentPoint>> deformPoints;

    /// Dents each point, in order; a point already dented stays as it is.
    void Init();
    /// Switches on every point's indicator, repaired or not.
    void ShowTargets();
    /// Pushes every dented point back out, in order.
    void ReturnAllToOriginal();
    /// Passes a dent to the deformer, if there is one.
    void DeformMesh(const glm::vec3& point, engine::Ref<engine::GameObject> cause,
                    const glm::vec3& velocity) {
        if (auto* d = deformer.get()) d->AddDeformPoint(point, cause, velocity);
    }
    int NumOfPoints() const { return static_cast<int>(deformPoints.size()); }

    static void Reflect(auto& r) {
        r.Field("deformer", &MeshDeformPoints::deformer);
        r.Field("deformPoints", &MeshDeformPoints::deformPoints);
        r.Method("Init", &MeshDeformPoints::Init);
        r.Method("ShowTargets", &MeshDeformPoints::ShowTargets);
        r.Method("ReturnAllToOriginal", &MeshDeformPoints::ReturnAllToOriginal);
        r.Method("DeformMesh", &MeshDeformPoints::DeformMesh);
        r.Property("NumOfPoints", &MeshDeformPoints::NumOfPoints);
    }
};

}  // namespace garage

ENGINE_EXTERN_TYPE(garage::MeshDeformPoints);
