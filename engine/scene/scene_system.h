#pragma once
// A subsystem the scene drives alongside its components (the physics world, later the
// renderer's bookkeeping). Systems are owned by the scene and outlive every component in it.

namespace engine {

class Scene;

class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    /// After every component's FixedUpdate in a physics step.
    virtual void FixedStep(Scene& /*scene*/, float /*dt*/) {}
    /// After every component's LateUpdate in a frame, before the destroy queue is flushed.
    virtual void LateUpdate(Scene& /*scene*/) {}
};

}  // namespace engine
