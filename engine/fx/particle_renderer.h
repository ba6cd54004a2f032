#pragma once
// Draws every playing ParticleSystem of a scene as camera-facing quads, one instanced draw per
// system, over the world the Renderer drew (depth tested against it, not written, alpha
// blended). Call it right after Renderer::Render, from the same camera.
//
// GL objects are made on the first Draw and belong to the context current then; a Draw with
// another context current forgets them (that context took them along) and makes them again.
// The instance buffer only grows, so a warmed-up frame allocates nothing. Main thread only,
// with a GL 3.3 core context current.

#include <cstddef>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class Camera;
class ParticleSystem;
class Scene;

/// What the GPU gets per particle: world centre and size, then colour.
struct ParticleInstance {
    float x, y, z, size;
    glm::vec4 color;
};

/// Fills `out` with the live particles of `system` (in world space, colour and size by age);
/// returns how many were written (at most out.size()).
std::size_t WriteParticleInstances(const ParticleSystem& system, std::span<ParticleInstance> out);

class ParticleRenderer {
public:
    struct Stats {
        int systemsDrawn = 0;
        int particlesDrawn = 0;
        int drawCalls = 0;
    };

    ParticleRenderer();
    ~ParticleRenderer();
    ParticleRenderer(const ParticleRenderer&) = delete;
    ParticleRenderer& operator=(const ParticleRenderer&) = delete;

    /// Draws the scene's particles from `camera` into a viewport of `viewportSize` pixels.
    /// Returns false when the shader could not be built (error()).
    bool Draw(const Scene& scene, const Camera& camera, const glm::ivec2& viewportSize);

    const Stats& stats() const { return stats_; }
    const std::string& error() const { return error_; }

private:
    struct Gpu;
    bool EnsureGpu();

    std::unique_ptr<Gpu> gpu_;
    void* context_ = nullptr;
    std::vector<ParticleInstance> instances_;  // kept between frames for its storage
    Stats stats_;
    std::string error_;
};

}  // namespace engine
