/*
 * Queues boxes and spheres and draws them as blended copies of two unit meshes. Each call bakes
 * the current matrix, the centre and the size into one model matrix, so a later SetMatrix does not
 * move shapes already queued. Flush draws in queue order, without sorting by depth, and ends in
 * Clear even when nothing was queued.
 */
#include "engine/render/gl_debug_draw.h"

#include <epoxy/gl.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/mesh/primitives.h"
#include "engine/render/gpu_mesh_cache.h"
#include "engine/render/lit_shader.h"

namespace engine {
namespace {

// Debug shapes glow a little, so that their colours read on the shaded side too.
constexpr float kEmission = 0.6f;

}  // namespace

GlDebugDraw::GlDebugDraw()
    : unitBox_(primitives::MakeBox(glm::vec3(1.0f), glm::ivec3(1))),
      unitSphere_(primitives::MakeSphere(1.0f, 16, 10)) {}

GlDebugDraw::~GlDebugDraw() = default;

void GlDebugDraw::DrawSolidBox(const glm::vec3& center, const glm::vec3& size,
                               const glm::vec4& rgba) {
    // The scale applies first, then the move, then matrix_: with an identity matrix, centre (5, 0,
    // 0) and size (2, 2, 2), the point (0.5, 0, 0) lands at (6, 0, 0).
    shapes_.push_back({glm::scale(glm::translate(matrix_, center), size), rgba, false});
}

void GlDebugDraw::DrawSphere(const glm::vec3& center, float radius, const glm::vec4& rgba) {
    shapes_.push_back({glm::scale(glm::translate(matrix_, center), glm::vec3(radius)), rgba, true});
}

void GlDebugDraw::Flush(const LitShader& shader, GpuMeshCache& cache) {
    if (!shapes_.empty()) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // With depth writes off, a shape cannot hide another that is drawn later but lies behind
        // it.
        glDepthMask(GL_FALSE);
        // Only the near side: with both, every shape would cover twice what its alpha says.
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CCW);
        const MeshBuffers& box = cache.Acquire(*unitBox_);
        const MeshBuffers& sphere = cache.Acquire(*unitSphere_);
        for (const Shape& s : shapes_) {
            shader.SetModel(s.model);
            shader.SetSurface(s.rgba, 0.0f, kEmission);
            (s.sphere ? sphere : box).Draw(0);
        }
        glDisable(GL_CULL_FACE);
        // glClear obeys the depth mask too, so leaving it off would keep the next depth clear from
        // working.
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    }
    Clear();
}

void GlDebugDraw::Clear() {
    shapes_.clear();
    matrix_ = glm::mat4(1.0f);
}

}  // namespace engine
