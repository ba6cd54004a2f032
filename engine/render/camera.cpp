#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/render/camera_list.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_walk.h"
#include "engine/scene/transform.h"

namespace engine {
glm::vec3 Camera::eyePosition() const {
    const Transform& t = transform();
    if (pixelSize_.x <= 0 || pixelSize_.y <= 0) return t.position();
    const float back = pixelSize_.y > pixelSize_.x ? portraitPullBack : landscapePullBack;
    if (back > 0.0f) return t.position() - t.forward() * back;
    return t.position();
}

glm::mat4 Camera::viewMatrix() const {
    // Forward is local -z, where GL's view space looks already: only the placement is undone.
    return glm::transpose(glm::mat4_cast(transform().rotation())) *
           glm::translate(glm::mat4(1.0f), -eyePosition());
}

glm::mat4 Camera::projectionMatrix(float aspect) const {
    const float nearPlane = std::max(nearClipPlane, 1e-4f);
    const float farPlane = std::max(farClipPlane, nearPlane * 1.001f);
    aspect = std::isfinite(aspect) ? std::clamp(aspect, 1e-4f, 1e4f) : 1.0f;
    // A phone held upright keeps the width a square picture would show, instead of narrowing
    // the view to a slit: the vertical angle opens until the horizontal one is fieldOfView.
    const float half =
        glm::radians(std::isfinite(fieldOfView) ? std::clamp(fieldOfView, 1.0f, 170.0f) : 60.0f) *
        0.5f;
    const float vertical = aspect < 1.0f ? 2.0f * std::atan(std::tan(half) / aspect) : 2.0f * half;
    return glm::perspective(std::min(vertical, glm::radians(170.0f)), aspect, nearPlane, farPlane);
}

Ray Camera::ScreenPointToRay(const glm::vec2& pixel, const glm::ivec2& viewportSize) const {
    const glm::vec2 size = glm::max(glm::vec2(viewportSize), glm::vec2(1.0f));
    const glm::vec2 ndc(2.0f * pixel.x / size.x - 1.0f, 1.0f - 2.0f * pixel.y / size.y);
    const glm::mat4 inverse = glm::inverse(projectionMatrix(size.x / size.y) * viewMatrix());
    glm::vec4 nearPoint = inverse * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 farPoint = inverse * glm::vec4(ndc, 1.0f, 1.0f);
    nearPoint /= nearPoint.w;
    farPoint /= farPoint.w;
    return Ray{glm::vec3(nearPoint), glm::normalize(glm::vec3(farPoint - nearPoint))};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world, const glm::ivec2& viewportSize) const {
    const glm::vec2 size = glm::max(glm::vec2(viewportSize), glm::vec2(1.0f));
    const glm::vec4 clip =
        projectionMatrix(size.x / size.y) * viewMatrix() * glm::vec4(world, 1.0f);
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    const float depth = glm::dot(world - eyePosition(), transform().forward());
    return glm::vec3((ndc.x + 1.0f) * 0.5f * size.x, (1.0f - ndc.y) * 0.5f * size.y, depth);
}

bool Camera::rendersToTexture() const { return texturePixels().x > 0; }

glm::ivec2 Camera::texturePixels() const {
    constexpr float kMaxSide = 2048.0f;
    // NaN and sizes below one pixel count as none: the camera draws to the screen.
    if (!(textureSize.x >= 1.0f) || !(textureSize.y >= 1.0f)) return {0, 0};
    return {static_cast<int>(std::min(textureSize.x, kMaxSide)),
            static_cast<int>(std::min(textureSize.y, kMaxSide))};
}

void Camera::OnEnable() { CameraList::Of(scene()).Add(*this); }

void Camera::OnDisable() {
    if (CameraList* list = scene().GetSystem<CameraList>()) list->Remove(*this);
}

Camera* Camera::FindMain(const Scene& scene) {
    // Usually one camera draws to the screen: then the list answers without a walk. With more,
    // the walk gives the first in the scene's order, as it always has.
    const CameraList* list = CameraList::Find(scene);
    if (!list) return nullptr;
    Camera* only = nullptr;
    int candidates = 0;
    for (Camera* camera : list->cameras())
        if (camera->isActiveAndEnabled() && !camera->rendersToTexture()) {
            only = camera;
            ++candidates;
        }
    if (candidates <= 1) return only;
    Camera* found = nullptr;
    ForEachActiveObject(scene, [&](GameObject& object) {
        for (const auto& component : object.components()) {
            if (found) return;
            if (auto* camera = dynamic_cast<Camera*>(component.get());
                camera && camera->isActiveAndEnabled() && !camera->rendersToTexture())
                found = camera;
        }
    });
    return found;
}

}  // namespace engine
