/*
 * Runs one dent on a car from being pushed in to being hammered out. Trigger contacts start and
 * pause the work, physics steps raise a whole-number goal while it runs, and frame updates ease
 * the slider toward that goal until it is nearly full and the repair ends. The active flag gates
 * the whole path, and the bay's state is checked again at each stage, so progress halts when the
 * bay is no longer repairing this car.
 */
#include "game/garage/deform_point.h"

#include <algorithm>

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/data/mesh_deform_points.h"
#include "game/garage/garage_character.h"
#include "game/garage/garage_manager.h"
#include "game/garage/garage_room.h"

namespace garage {

void DeformPoint::Start() {
    if (engine::UiSlider* slider = sliderFix.get()) {
        slider->value = 0.0f;
        // The slider's range is counted in hammer steps, not seconds: its goal rises by one each
        // time updateTime has passed.
        slider->maxValue = durationToFix;
    }
}

void DeformPoint::Push(const glm::vec3& velocity) {
    if (MeshDeformPoints* dents = meshDeformer.get())
        dents->DeformMesh(transform().position(), &gameObject(), velocity);
}

void DeformPoint::AddDeform() {
    // A dent already pushed in is left alone, so repeated calls do not deepen it.
    if (isDeformActive) return;
    // Without its dent set there is no centre to push toward and no car it belongs to.
    MeshDeformPoints* dents = meshDeformer.get();
    if (!dents) return;
    // The push scales with the distance to the dent set's centre: an intensity of 2 and an offset
    // of 0.5 give a velocity of 1 toward the centre.
    Push(deformIntensityX * (dents->transform().position() - transform().position()));
    isDeformActive = true;
}

// Pushes the opposite way, outward from the centre, with an intensity of its own. The dent stops
// being active even if its dent set is gone and nothing can be pushed.
void DeformPoint::ReturnToOriginal() {
    if (!isDeformActive) return;
    if (MeshDeformPoints* dents = meshDeformer.get())
        Push(deformOrigIntensityX * (transform().position() - dents->transform().position()));
    isDeformActive = false;
}

void DeformPoint::SetTarget(bool enabled) {
    if (engine::OffscreenIndicator* indicator = target.get()) indicator->SetEnabled(enabled);
}

GarageRoom* DeformPoint::RepairingBay() const {
    GarageManager* manager = GarageManager::Instance();
    GarageRoom* bay = manager ? manager->CurrentFocusedGarage.get() : nullptr;
    if (!bay || !bay->IsWorking() || bay->CurrentFix() != Upgrades::Repair) return nullptr;
    // The bay's car, not merely a car somewhere in the yard: a dent on a car waiting in a lot
    // must not be hammered out and counted for the car in the bay.
    const engine::GameObject* car = bay->CurrentCar();
    const MeshDeformPoints* dents = meshDeformer.get();
    if (!car || !dents || !dents->transform().IsChildOf(car->transform())) return nullptr;
    return bay;
}

// Accepts any collider beneath the main worker's transform, so one worker may enter and leave
// several times over; the callers count his colliders for that reason.
GarageCharacter* DeformPoint::WorkerOf(const engine::Collider& collider) const {
    GarageManager* manager = GarageManager::Instance();
    GarageCharacter* worker = manager ? manager->mainCharacter.get() : nullptr;
    if (!worker || !collider.transform().IsChildOf(worker->transform())) return nullptr;
    return worker;
}

void DeformPoint::OnTriggerEnter(engine::Collider& other) {
    GarageCharacter* worker = WorkerOf(other);
    if (!worker) return;
    // Refs to destroyed colliders are dropped first, so that an empty list means no live collider
    // of the worker is inside.
    std::erase_if(workerInside,
                  [](const engine::Ref<engine::Collider>& inside) { return !inside; });
    const bool firstIn = workerInside.empty();
    if (std::find(workerInside.begin(), workerInside.end(), &other) == workerInside.end())
        workerInside.emplace_back(&other);
    // A second collider of a worker already hammering here changes nothing.
    if (!firstIn && isFixing) return;
    // Being inside is recorded before this check, but work starts only on an entry: a worker who
    // picks up the hammer while already standing here must bring a collider in again.
    if (!isDeformActive || !worker->IsHoldingHammer() || !RepairingBay()) return;
    // The step timer restarts on entry, so time spent away earns nothing. Steps already earned
    // remain in sliderTarget, and the repair resumes from there.
    lastCheck = static_cast<float>(time().time);
    isFixing = true;
    engine::PlayIfSet(feedbackOnFixResume);
    worker->StartFix(Upgrades::Repair);
    SetTarget(false);
}

void DeformPoint::OnTriggerExit(engine::Collider& other) {
    GarageCharacter* worker = WorkerOf(other);
    if (!worker) return;
    std::erase_if(workerInside, [&other](const engine::Ref<engine::Collider>& inside) {
        return !inside || inside.get() == &other;
    });
    // The work pauses only when the worker's last collider has left, not when one of several does.
    if (!workerInside.empty()) return;
    if (!isDeformActive || !RepairingBay()) return;
    isFixing = false;
    engine::PlayIfSet(feedbackOnFixPause);
    worker->PauseFix(Upgrades::Repair);
    SetTarget(true);
}

void DeformPoint::FixedUpdate() {
    if (!isDeformActive) return;
    if (toReturnOrig) {
        toReturnOrig = false;
        ReturnToOriginal();
    }
    if (!isFixing || !RepairingBay()) return;
    const double now = time().time;
    if (engine::DurationReached(now - static_cast<double>(lastCheck), updateTime)) {
        ++sliderTarget;
        // Counting restarts from now, so a late check earns one step and the excess is not carried
        // over.
        lastCheck = static_cast<float>(now);
        engine::PlayIfSet(feedbackOnFixStep);
    }
}

void DeformPoint::Update() {
    if (!isDeformActive || !isFixing) return;
    engine::UiSlider* slider = sliderFix.get();
    if (!slider || !RepairingBay()) return;
    const auto goal = static_cast<float>(sliderTarget);
    if (slider->value == goal) return;
    // Covers a fraction of the remaining gap: from 2 toward 4 at speed 0.5 the slider goes to 3,
    // then 3.5. The clamp keeps it from overshooting or moving away.
    slider->value += (goal - slider->value) * std::clamp(speedSlider, 0.0f, 1.0f);
    // Easing may only approach its goal, so less than one step from full counts as done. With a
    // maximum of 5 the value must pass 4, which takes the fifth step.
    if (slider->maxValue - slider->value < 1.0f) EndFix();
}

// The bay is told first, because its answer decides how the dent ends. Either branch clears
// isDeformActive, which keeps Update from ending the same repair twice.
void DeformPoint::EndFix() {
    GarageRoom* bay = RepairingBay();
    if (!bay) return;
    // The last dent: the bay has already swapped in the clean body, so nothing is pushed.
    if (bay->RepairCarDeform())
        isDeformActive = false;
    else
        ReturnToOriginal();
    engine::PlayIfSet(feedbackOnFixEnd);
    GarageManager* manager = GarageManager::Instance();
    if (GarageCharacter* worker = manager ? manager->mainCharacter.get() : nullptr)
        worker->PauseFix(Upgrades::Repair);
}

void DeformPoint::Reflect(engine::TypeBuilder<DeformPoint>& r) {
    r.Field("sliderFix", &DeformPoint::sliderFix);
    r.Field("speedSlider", &DeformPoint::speedSlider);
    r.Field("target", &DeformPoint::target);
    r.Field("durationToFix", &DeformPoint::durationToFix);
    r.Field("meshDeformer", &DeformPoint::meshDeformer);
    r.Field("deformIntensityX", &DeformPoint::deformIntensityX);
    r.Field("toReturnOrig", &DeformPoint::toReturnOrig).ReadOnly();
    r.Field("deformOrigIntensityX", &DeformPoint::deformOrigIntensityX);
    r.Field("feedbackOnFixResume", &DeformPoint::feedbackOnFixResume);
    r.Field("feedbackOnFixPause", &DeformPoint::feedbackOnFixPause);
    r.Field("feedbackOnFixEnd", &DeformPoint::feedbackOnFixEnd);
    r.Field("feedbackOnFixStep", &DeformPoint::feedbackOnFixStep);
    r.Property("IsDeformActive", &DeformPoint::IsDeformActive);
    r.Property("IsFixing", &DeformPoint::IsFixing);
    r.Field("sliderTarget", &DeformPoint::sliderTarget).ReadOnly();
    r.Field("lastCheck", &DeformPoint::lastCheck).ReadOnly();
    // Fixed at construction: shown, never set from data.
    r.Property("updateTime", &DeformPoint::UpdateTime);
    r.Method("AddDeform", &DeformPoint::AddDeform);
    r.Method("ReturnToOriginal", &DeformPoint::ReturnToOriginal);
    r.Method("SetTarget", &DeformPoint::SetTarget);
}

}  // namespace garage
