/*
 * Keeps non-owning camera pointers per scene: Of creates the list when absent, while Find only
 * looks.
 */
#include "engine/render/camera_list.h"

#include <algorithm>

#include "engine/scene/scene.h"

namespace engine {

CameraList& CameraList::Of(Scene& scene) {
    if (auto* list = scene.GetSystem<CameraList>()) return *list;
    return scene.AddSystem<CameraList>();
}

const CameraList* CameraList::Find(const Scene& scene) { return scene.GetSystem<CameraList>(); }

void CameraList::Add(Camera& camera) {
    // A duplicate would make Camera::FindMain count two candidates and walk the scene needlessly.
    if (std::find(cameras_.begin(), cameras_.end(), &camera) == cameras_.end())
        cameras_.push_back(&camera);
}

void CameraList::Remove(Camera& camera) { std::erase(cameras_, &camera); }

}  // namespace engine
