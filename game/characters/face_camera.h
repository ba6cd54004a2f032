#pragma once
// A billboard: keeps its object turned the way the main camera looks, every frame. Its
// behaviour comes with the presentation helpers; until then it leaves its object as it is.

#include "engine/core/ref.h"
#include "engine/render/camera.h"
#include "engine/scene/component.h"

namespace garage {

class FaceCamera : public engine::Component {
public:
    static void Reflect(auto& r) { r.Field("camera", &FaceCamera::camera); }

private:
    engine::Ref<engine::Camera> camera;  ///< the scene's main camera, taken at start
};

}  // namespace garage
