#pragma once
// The screen the interface is laid out on: its size in pixels and the reference resolution the
// designer placed elements at. One per scene, a scene system reached through UiScreen::Of. The
// drawer sets the size every frame before drawing; tests set it by hand. Main thread only.

#include <glm/vec2.hpp>

#include "engine/scene/scene_system.h"

namespace engine {

class Scene;

class UiScreen final : public SceneSystem {
public:
    /// The scene's screen, added on first use (1280 x 720 reference, size 0 x 0).
    static UiScreen& Of(Scene& scene);

    /// Drawable size in pixels; 0 x 0 before anything was drawn.
    glm::vec2 size{0.0f};
    /// The resolution offsets and sizes are written in.
    glm::vec2 referenceSize{1280.0f, 720.0f};
    /// 0 follows the width, 1 the height, between them a blend in log space (so a portrait
    /// window neither shrinks the interface to the width alone nor overflows by the height).
    float matchWidthOrHeight = 0.5f;

    /// Pixels per reference pixel at the current size; 0 while the size is unknown.
    float scale() const { return ScaleFor(size, referenceSize, matchWidthOrHeight); }

    static float ScaleFor(glm::vec2 screen, glm::vec2 reference, float match);
};

}  // namespace engine
