#pragma once
// How the bot reads the scene as a player does: by the parts the scene gives its objects (the
// references a component registers, what a button's tap calls, what an object shows), never by
// object names. Main thread.

#include <functional>
#include <optional>
#include <string_view>

#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/ui/ui_button.h"

namespace engine {
class Scene;
}

namespace garage::autoplay {

/// Every object of the scene, templates and inactive ones too, parents before children.
void ForEachObject(engine::Scene& scene, const std::function<void(engine::GameObject&)>& fn);
/// The object a reference registered under `field` points to (a component's own object for a
/// reference to a component), read through the type registry: the roles a scene gives its
/// parts, without an accessor of the bot's own. None when the class registers no such field.
engine::GameObject* Registered(engine::Component* component, std::string_view field);
/// The button under `panel` whose tap calls `operation` on it (with `argument` first, when
/// given): what the button does, as its label tells a player.
engine::UiButton* ButtonCalling(const engine::Component* panel, std::string_view operation,
                                std::optional<int> argument = std::nullopt);
/// Whether `object` shows a mark on the floor: a flat piece just above floor level.
bool ShowsFloorMark(const engine::GameObject& object);
bool Shown(const engine::GameObject* object);

}  // namespace garage::autoplay
