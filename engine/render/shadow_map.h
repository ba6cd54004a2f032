#pragma once
// The directional light's shadow map: a depth picture of the shadow casters as the light sees
// them, over a square region around a focus point, which the lit shader compares against.
//
// It holds two depth pictures of the same size: a cached one of the casters that stay put,
// drawn only when they or the fit change, and the frame's, which is the cached one with the
// moving casters on top (the part they spoilt last frame copied back first). Main thread, with the
// GL context current.

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>

#include "engine/render/shader_program.h"

namespace engine {

class ShadowMap {
public:
    /// Bounds of the edge of the depth pictures, texels.
    static constexpr int kMinSize = 512;
    static constexpr int kMaxSize = 1024;

    /// Which depth picture to draw into or sample.
    enum class Layer { Cached, Frame };

    ShadowMap() = default;
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    /// About one texel per pixel of a viewport: the largest power of two not above its longer
    /// edge, within kMinSize..kMaxSize.
    static int SizeFor(const glm::ivec2& viewport);

    /// Builds the depth-only program; false (with the reason in `error`) when it does not build.
    bool Create(std::string& error);
    /// Makes both depth pictures `size` texels square (nothing to do when they are); false,
    /// with the reason in `error`, when the driver refuses the framebuffers.
    bool Resize(int size, std::string& error);
    /// Edge of the depth pictures, 0 before Resize.
    int size() const { return size_; }

    /// World to the map's clip space for a light travelling along `lightDirection`, covering at
    /// least a square of half-edge `radius` around `focus`. The square is placed on a grid of
    /// an eighth of its edge (whole texels of a `size` map), so while the focus moves within a
    /// cell the fit stays the same, the cached picture stays good and edges do not crawl.
    static glm::mat4 FitLight(const glm::vec3& lightDirection, const glm::vec3& focus, float radius,
                              int size);

    /// Starts drawing casters into `layer`, cleared: binds its framebuffer and the depth program.
    void BeginCasters(Layer layer, const glm::mat4& lightViewProjection);
    /// Starts drawing casters into the frame's picture, first copying the cached one's texels
    /// in `copied` (x0, y0, x1, y1; the rest is taken to be the same in both already).
    void BeginOverCached(const glm::mat4& lightViewProjection, const glm::ivec4& copied);
    /// Draws with the depth program for an object at `model`.
    void SetModel(const glm::mat4& model) const;
    /// Back to the framebuffer and viewport that were bound before BeginCasters.
    void EndCasters();

    /// Binds `layer`'s depth picture to texture unit `unit` for the lit shader.
    void BindTexture(Layer layer, int unit) const;

    /// Forgets the GL objects without deleting them: their context is gone and took them along.
    void Abandon();

private:
    struct Target {
        unsigned int framebuffer = 0, texture = 0;
    };
    void Reset();
    void DeleteTargets();
    void Bind(const Target& target, const glm::mat4& lightViewProjection);

    Target targets_[2];  // by Layer
    int size_ = 0;
    ShaderProgram depthProgram_;
    int model_ = -1, lightViewProjection_ = -1;
    int previousFramebuffer_ = 0;
    int previousViewport_[4] = {0, 0, 0, 0};
};

}  // namespace engine
