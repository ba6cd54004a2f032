#pragma once
// A sprite (or a plain colour where it has none) tinted by a colour and shown in part by a fill
// amount: from the left, from the bottom, or as a clockwise pie from the top. Main thread only.

#include <glm/vec4.hpp>
#include <memory>

#include "engine/core/ref.h"
#include "engine/reflect/type_of.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "engine/ui/sprite_codec.h"
#include "engine/ui/ui_element.h"
#include "engine/ui/ui_fill.h"

namespace engine {

class UiImage : public UiElement {
public:
    /// None: a plain rectangle of `color`.
    std::shared_ptr<Texture> sprite;
    /// A camera with a textureSize: its live picture is shown instead of the sprite (a 3D view
    /// of a model, such as the finished car on the job panel), while it draws one.
    Ref<Camera> camera;
    /// Multiplies the sprite, rgba 0..1.
    glm::vec4 color{1.0f};
    /// 0..1 (data refuses others; code's values are clamped when drawn).
    float fillAmount = 1.0f;
    UiFillMethod fillMethod = UiFillMethod::Horizontal;

    static void Reflect(auto& r) {
        UiElement::Reflect(r);
        r.Field("sprite", &UiImage::sprite);
        r.Field("camera", &UiImage::camera);
        r.Field("color", &UiImage::color);
        r.Field("fillAmount", &UiImage::fillAmount).Range(0.0, 1.0);
        r.Field("fillMethod", &UiImage::fillMethod);
    }
};

}  // namespace engine

ENGINE_EXTERN_TYPE(engine::UiImage);
