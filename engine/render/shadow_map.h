#pragma once
// The directional light's shadow map: a depth picture of the shadow casters as the light sees
// them, over a square region around a focus point, which the lit shader compares against.
// Main thread, with the GL context current.

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>

#include "engine/render/shader_program.h"

namespace engine {

class ShadowMap {
public:
    /// Edge of the depth texture, pixels.
    static constexpr int kSize = 2048;

    ShadowMap() = default;
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    /// Creates the texture, the framebuffer and the depth-only program; false (with the reason
    /// in `error`) when the driver refuses one of them.
    bool Create(std::string& error);

    /// World to the map's clip space for a light travelling along `lightDirection`, covering a
    /// square of half-edge `radius` around `focus`, which is snapped to whole texels so that
    /// shadow edges do not crawl while the camera moves.
    static glm::mat4 FitLight(const glm::vec3& lightDirection, const glm::vec3& focus,
                              float radius);

    /// Starts drawing casters: binds the map's framebuffer and the depth program.
    void BeginCasters(const glm::mat4& lightViewProjection);
    /// Draws with the depth program for an object at `model`.
    void SetModel(const glm::mat4& model) const;
    /// Back to the framebuffer and viewport that were bound before BeginCasters.
    void EndCasters();

    /// Binds the depth texture to texture unit `unit` for the lit shader.
    void BindTexture(int unit) const;

    /// Forgets the GL objects without deleting them: their context is gone and took them along.
    void Abandon();

private:
    void Reset();

    unsigned int framebuffer_ = 0, texture_ = 0;
    ShaderProgram depthProgram_;
    int model_ = -1, lightViewProjection_ = -1;
    int previousFramebuffer_ = 0;
    int previousViewport_[4] = {0, 0, 0, 0};
};

}  // namespace engine
