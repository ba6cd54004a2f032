#pragma once
// The world's shader: per-vertex normals lit by one directional light (diffuse and a
// highlight), a sky/ground ambient, the light's shadow map, up to kMaxPointLights lamps, up to
// kMaxContactShadows soft contact shadows, and distance fog towards the sky colour. Surface
// colours and texels are authored in sRGB: the shader makes them linear, lights in linear and
// writes sRGB (color_space.h), so the Frame's light and fog colours are linear. The surface colour
// is the draw's colour times its base texture at the vertex uvs (bind a white texel for a flat
// colour), with an optional paint texture over it (premultiplied rgba at the same uvs; off unless
// SetPaint turns it on). Main thread, with the GL context current.

#include <array>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>

#include "engine/render/shader_program.h"

namespace engine {

class LitShader {
public:
    static constexpr int kMaxPointLights = 4;
    static constexpr int kMaxContactShadows = 4;

    /// What stays the same for every draw of a frame. Colours here are linear.
    struct Frame {
        glm::mat4 viewProjection{1.0f};
        glm::vec3 cameraPosition{0.0f};
        glm::vec3 towardsLight{0.0f, 1.0f, 0.0f};  ///< unit vector pointing at the light
        glm::vec3 lightColor{1.0f};                ///< colour times intensity
        glm::vec3 ambientSky{0.3f};                ///< ambient from above
        glm::vec3 ambientGround{0.15f};            ///< ambient from below
        glm::vec3 fogColor{0.6f, 0.7f, 0.8f};
        float fogDensity = 0.0f;  ///< per world unit; 0: no fog
        bool shadows = false;
        glm::mat4 lightViewProjection{1.0f};  ///< world to the shadow map's clip space
        float shadowTexel = 1.0f / 1024.0f;   ///< edge of a shadow map texel, 0..1 units
        int shadowTextureUnit = 0;
        int baseTextureUnit = 0;   ///< the unit the draws bind their base texture to
        int paintTextureUnit = 0;  ///< the unit the draws bind their paint texture to
        int pointLights = 0;       ///< how many of the lamp arrays are used
        std::array<glm::vec4, kMaxPointLights> pointLight{};  ///< position, range (> 0)
        std::array<glm::vec3, kMaxPointLights> pointColor{};  ///< times intensity
        int contactShadows = 0;                               ///< how many of the arrays are used
        std::array<glm::vec4, kMaxContactShadows> contact{};  ///< base position, radius (> 0)
        std::array<float, kMaxContactShadows> contactStrength{};
    };

    /// Compiles the program; false (with the driver's log in `error`) when it does not build.
    bool Build(std::string& error);

    /// Makes the program current and sets the frame's values.
    void Begin(const Frame& frame) const;
    /// The object's local-to-world matrix (normals follow its inverse transpose).
    void SetModel(const glm::mat4& model) const;
    /// Colour (rgba, 0..1), highlight strength (0..1) and glow (share of the colour shown
    /// whatever the light; debug shapes use it to stay readable in shade) of the next draws.
    void SetSurface(const glm::vec4& color, float specular, float emission = 0.0f) const;
    /// Whether the next draws lay the texture on the paint unit over their colour (Begin turns
    /// it off).
    void SetPaint(bool on) const;

    void Abandon() { program_.Abandon(); }

private:
    ShaderProgram program_;
    int model_ = -1, normalMatrix_ = -1, viewProjection_ = -1, color_ = -1, specular_ = -1,
        emission_ = -1;
    int cameraPosition_ = -1, towardsLight_ = -1, lightColor_ = -1, ambientSky_ = -1,
        ambientGround_ = -1, fogColor_ = -1, fogDensity_ = -1;
    int shadows_ = -1, lightViewProjection_ = -1, shadowMap_ = -1, shadowTexel_ = -1;
    int baseTexture_ = -1, paintTexture_ = -1, paint_ = -1;
    int pointLight_ = -1, pointColor_ = -1, contact_ = -1, contactStrength_ = -1;
};

}  // namespace engine
