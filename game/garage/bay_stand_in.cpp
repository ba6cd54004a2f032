/*
 * Polls the bay each frame and runs a countdown keyed on the current car and its number of
 * executed fixes; reaching zero calls FinishCurrentFix on the room.
 */
#include "game/garage/bay_stand_in.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/time.h"
#include "game/data/upgrades.h"

namespace garage {
namespace {

std::string_view NameOf(Upgrades fix) {
    for (const auto& entry : EnumEntries(fix))
        if (entry.value == fix) return entry.name;
    return "Work";
}

}  // namespace

void BayStandIn::Start() {
    if (!bay) bay = gameObject().GetComponent<GarageRoom>();
    ShowLabel(false);
}

void BayStandIn::Update() {
    GarageRoom* room = bay.get();
    const bool timed = room && room->IsWorking() &&
                       (stages.empty() || std::find(stages.begin(), stages.end(),
                                                    room->CurrentFix()) != stages.end());
    if (!timed) {
        // Forgetting the car makes the same stage start again with its full time if work stops and
        // later resumes.
        timedCar = nullptr;
        ShowLabel(false);
        return;
    }
    const double now = time().time;
    engine::GameObject* car = room->CurrentCar();
    const std::size_t stage = room->FixesExecuted().size();
    // The count, not the fix's name, marks a new stage, so two equal fixes in a row are timed
    // separately.
    if (timedCar.get() != car || timedStage != stage) {
        timedCar = car;
        timedStage = stage;
        stageStart = now;
    }
    const double seconds = secondsPerStage > 0.0f ? secondsPerStage : 0.0;  // NaN reads as 0
    const double left = seconds - (now - stageStart);
    if (engine::UiLabel* text = label.get()) {
        const std::string_view name = NameOf(room->CurrentFix());
        // Rounds up: with 3 seconds per stage and 1.2 elapsed, 1.8 are left and the label reads
        // 2s.
        text->text =
            std::string(name) + " " + std::to_string(static_cast<int>(std::ceil(left))) + "s";
    }
    ShowLabel(true);
    if (left <= 0.0) room->FinishCurrentFix();
}

void BayStandIn::ShowLabel(bool shown) {
    if (engine::UiLabel* text = label.get()) text->gameObject().SetActive(shown);
}

}  // namespace garage
