/*
 * Copies the camera's forward direction each frame, so objects across the view stay parallel to
 * the screen.
 */
#include "game/characters/face_camera.h"

#include "engine/scene/transform.h"

namespace garage {

void FaceCamera::Start() { camera = engine::Camera::FindMain(scene()); }

void FaceCamera::Update() {
    if (engine::Camera* main = camera.get()) transform().LookAlong(main->transform().forward());
}

}  // namespace garage
