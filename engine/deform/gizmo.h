#pragma once
// Debug shapes the deformer can be asked to draw (filled by hand while debugging; nothing in
// the game fills them).

#include <glm/vec3.hpp>

namespace MeshDeformer {

enum class MG_GizmoType { None = 0, Bounds = 1, Chunk = 2 };

struct MG_GizmoCube {
    glm::vec3 m_pos{0.0f};  ///< box centre, mesh-local space
    glm::vec3 m_size{0.0f};
    MG_GizmoType m_gizType = MG_GizmoType::None;

    MG_GizmoCube() = default;
    MG_GizmoCube(const glm::vec3& pos, const glm::vec3& size, MG_GizmoType type)
        : m_pos(pos), m_size(size), m_gizType(type) {}
};

}  // namespace MeshDeformer
