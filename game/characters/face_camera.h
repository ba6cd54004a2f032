#pragma once
// A billboard: keeps its object turned the way the main camera looks (not toward the camera's
// position), every frame, with the world's up as up. The camera is the scene's main one when
// the component starts; without one it does nothing.

#include "engine/core/ref.h"
#include "engine/reflect/type_of.h"
#include "engine/render/camera.h"
#include "engine/scene/component.h"

namespace garage {

class FaceCamera : public engine::Component {
public:
    void Start() override;
    void Update() override;

    static void Reflect(auto& r) { r.Field("camera", &FaceCamera::camera).ReadOnly(); }

private:
    engine::Ref<engine::Camera> camera;  ///< the scene's main camera, taken at start
};

}  // namespace garage

ENGINE_EXTERN_TYPE(garage::FaceCamera);
