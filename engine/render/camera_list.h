#pragma once
// The scene's enabled cameras, kept by the cameras themselves as they are enabled and disabled,
// so that finding the main one each frame (the renderer, every interface element placed in the
// world) need not walk the whole scene. Main thread.

#include <vector>

#include "engine/scene/scene_system.h"

namespace engine {

class Camera;
class Scene;

class CameraList final : public SceneSystem {
public:
    /// The scene's list, made on first use.
    static CameraList& Of(Scene& scene);
    /// The scene's list, or null while no camera was ever enabled in it.
    static const CameraList* Find(const Scene& scene);

    void Add(Camera& camera);
    void Remove(Camera& camera);
    /// In the order they were enabled.
    const std::vector<Camera*>& cameras() const { return cameras_; }

private:
    std::vector<Camera*> cameras_;
};

}  // namespace engine
