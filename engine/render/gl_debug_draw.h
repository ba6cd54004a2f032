#pragma once
// The renderer's DebugDraw: shapes asked for during a frame are queued and drawn by the next
// Renderer::Render after the world, lit like it but glowing a little, blended by their alpha
// and without hiding what lies behind them (only their near sides); then the queue empties.
// Queuing needs no GL context (shapes can be asked for from Update); drawing does. Main
// thread only.

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/render/debug_draw.h"

namespace engine {

class GpuMeshCache;
class LitShader;
class Mesh;

class GlDebugDraw final : public DebugDraw {
public:
    GlDebugDraw();
    ~GlDebugDraw() override;

    void SetMatrix(const glm::mat4& localToWorld) override { matrix_ = localToWorld; }
    void DrawSolidBox(const glm::vec3& center, const glm::vec3& size,
                      const glm::vec4& rgba) override;
    void DrawSphere(const glm::vec3& center, float radius, const glm::vec4& rgba) override;

    /// Shapes waiting for the next draw.
    std::size_t queuedCount() const { return shapes_.size(); }

    /// Draws the queued shapes with `shader`, which must be in use with the frame set, then
    /// empties the queue and sets the matrix back to identity.
    void Flush(const LitShader& shader, GpuMeshCache& cache);
    /// Empties the queue without drawing.
    void Clear();

private:
    struct Shape {
        glm::mat4 model;
        glm::vec4 rgba;
        bool sphere;
    };
    glm::mat4 matrix_{1.0f};
    std::vector<Shape> shapes_;
    std::shared_ptr<Mesh> unitBox_;
    std::shared_ptr<Mesh> unitSphere_;
};

}  // namespace engine
