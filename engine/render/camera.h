#pragma once
// A perspective camera at its object's world position, looking along the object's forward()
// (local -z) with its up() towards the top and its right() towards the right of the screen.
// Scale of the object is ignored. Main thread.

#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/reflect/type_of.h"
#include "engine/scene/component.h"

namespace engine {

class Scene;

/// A half line: `origin` and the unit `direction` it runs along.
struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
public:
    /// Vertical field of view, degrees (1 to 170). In a portrait picture it is the horizontal
    /// one instead, so an upright phone sees as wide as a square screen.
    float fieldOfView = 60.0f;
    /// Metres the view stands back along the camera's forward while its picture is taller than
    /// wide (an upright phone), so a follow camera still takes in as much round its target.
    float portraitPullBack = 0.0f;
    /// The same for a picture as wide as tall or wider (a phone on its side, a desktop window):
    /// its vertical angle is the narrow one, so close round a target it needs its own distance.
    float landscapePullBack = 0.0f;
    /// Nearest and farthest distances drawn, world units, 0 < near < far.
    float nearClipPlane = 0.1f;
    float farClipPlane = 500.0f;
    /// Layers drawn: bit n for objects on layer n (all by default).
    std::uint32_t cullingMask = 0xFFFFFFFFu;
    /// Pixels of the picture this camera draws into instead of the screen (for an interface
    /// image, such as a preview of a model); 0 x 0 draws to the screen. Each side at most 2048.
    glm::vec2 textureSize{0.0f, 0.0f};
    /// What a picture-drawing camera clears to, rgba (transparent by default, so the
    /// interface shows through around the model).
    glm::vec4 backgroundColor{0.0f, 0.0f, 0.0f, 0.0f};

    /// Whether this camera draws into a picture of its own (textureSize set).
    bool rendersToTexture() const;
    /// textureSize in whole pixels, each side clamped to 1..2048; 0 x 0 for the screen.
    glm::ivec2 texturePixels() const;
    /// Whether it draws objects on `layer`.
    bool Draws(int layer) const {
        return layer >= 0 && layer < 32 && ((cullingMask >> layer) & 1u) != 0;
    }

    /// Where the view is taken from: the object's position, or portraitPullBack behind it while
    /// the last picture drawn (pixelSize) was taller than wide, landscapePullBack while it was
    /// not (none before the first picture).
    glm::vec3 eyePosition() const;
    /// World to view space (OpenGL's: looking along -z, +y up), from eyePosition.
    glm::mat4 viewMatrix() const;
    /// View to clip space for a picture `aspect` = width / height.
    glm::mat4 projectionMatrix(float aspect) const;

    /// The ray from the camera through a pixel of a viewport of `viewportSize` pixels; pixels
    /// count from the top-left corner, as mouse positions do.
    Ray ScreenPointToRay(const glm::vec2& pixel, const glm::ivec2& viewportSize) const;
    /// The same for the picture the camera was last drawn into.
    Ray ScreenPointToRay(const glm::vec2& pixel) const {
        return ScreenPointToRay(pixel, pixelSize_);
    }
    /// Where a world point lands: x, y in pixels from the top-left corner, z its distance in
    /// front of the camera (negative behind it).
    glm::vec3 WorldToScreenPoint(const glm::vec3& world, const glm::ivec2& viewportSize) const;

    /// Size of the picture the camera was last drawn into, pixels; 0 x 0 before its first.
    /// Kept up to date by the renderer.
    glm::ivec2 pixelSize() const { return pixelSize_; }
    void SetPixelSize(const glm::ivec2& size) { pixelSize_ = size; }

    /// The first active, enabled camera in the scene that draws to the screen (creation order
    /// of the objects, parents before children), or nullptr.
    static Camera* FindMain(const Scene& scene);

    void OnEnable() override;
    void OnDisable() override;

    static void Reflect(auto& r) {
        r.Field("fieldOfView", &Camera::fieldOfView);
        r.Field("portraitPullBack", &Camera::portraitPullBack).Range(0.0, 1000.0);
        r.Field("landscapePullBack", &Camera::landscapePullBack).Range(0.0, 1000.0);
        r.Field("nearClipPlane", &Camera::nearClipPlane);
        r.Field("farClipPlane", &Camera::farClipPlane);
        r.Field("cullingMask", &Camera::cullingMask);
        r.Field("textureSize", &Camera::textureSize);
        r.Field("backgroundColor", &Camera::backgroundColor);
    }

private:
    glm::ivec2 pixelSize_{0, 0};  // run-time state
};

}  // namespace engine

ENGINE_EXTERN_TYPE(engine::Camera);
