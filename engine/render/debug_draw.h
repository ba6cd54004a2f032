#pragma once
// Debug drawing of simple shapes (editor gizmos). Components describe what they want drawn
// through this interface; the renderer implements it and decides when to call them (for
// example only for the selected object). Main thread only.

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

class DebugDraw {
public:
    virtual ~DebugDraw() = default;

    /// Space of the shapes that follow: `localToWorld` maps their coordinates to world space.
    /// Identity until set; a caller sets it before drawing in an object's local space.
    virtual void SetMatrix(const glm::mat4& localToWorld) = 0;
    /// A filled, axis-aligned (in the current space) box. `rgba` in 0..1, alpha blends.
    virtual void DrawSolidBox(const glm::vec3& center, const glm::vec3& size,
                              const glm::vec4& rgba) = 0;
    /// A filled sphere of `radius` (in the current space's units).
    virtual void DrawSphere(const glm::vec3& center, float radius, const glm::vec4& rgba) = 0;
};

}  // namespace engine
