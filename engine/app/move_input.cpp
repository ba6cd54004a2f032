/*
 * Adds up keyboard, joystick and axis into one move vector no longer than 1 and gives it to the
 * object that holds the input, or to whichever object asks while there is no holder.
 * CameraRelative turns such a vector into a level world direction.
 */
#include "engine/app/move_input.h"

#include <cmath>
#include <glm/geometric.hpp>

#include "engine/app/input.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine {

MoveInput& MoveInput::Of(Scene& scene) {
    if (MoveInput* move = scene.GetSystem<MoveInput>()) return *move;
    return scene.AddSystem<MoveInput>();
}

void MoveInput::Hold(GameObject* object) { holder_ = object; }

GameObject* MoveInput::holder() const { return holder_.get(); }

bool MoveInput::Holds(const GameObject& object) const {
    const GameObject* h = holder_.get();
    return !h || h == &object;
}

// Keeps diagonals from being faster: W and D give (1, 1), length 1.41, which becomes (0.71, 0.71).
// A NaN or infinite part gives zero, as it would spoil the division.
glm::vec2 MoveInput::Clamp(const glm::vec2& value) {
    if (!std::isfinite(value.x) || !std::isfinite(value.y)) return glm::vec2(0.0f);
    const float length = glm::length(value);
    return length > 1.0f ? value / length : value;
}

glm::vec2 MoveInput::Keyboard(Scene& scene) {
    const Input& input = Input::Of(scene);
    const auto held = [&](Key a, Key b) { return input.GetKey(a) || input.GetKey(b); };
    glm::vec2 v(0.0f);
    if (held(Key::D, Key::Right)) v.x += 1.0f;
    if (held(Key::A, Key::Left)) v.x -= 1.0f;
    if (held(Key::W, Key::Up)) v.y += 1.0f;
    if (held(Key::S, Key::Down)) v.y -= 1.0f;
    return Clamp(v);
}

glm::vec2 MoveInput::Read(Scene& scene, const GameObject& reader) const {
    if (!Holds(reader)) return glm::vec2(0.0f);
    return Clamp(Keyboard(scene) + joystick_ + axis_);
}

glm::vec3 CameraRelative(const glm::vec2& move, const Transform* view) {
    glm::vec3 forward(0.0f, 0.0f, -1.0f);
    if (view) {
        glm::vec3 f = view->forward();
        f.y = 0.0f;
        if (glm::length(f) < 1e-4f) {  // looking straight down: the top of the picture leads
            f = view->up();
            f.y = 0.0f;
        }
        if (glm::length(f) >= 1e-4f) forward = glm::normalize(f);
    }
    // With forward (0, 0, -1) this gives (1, 0, 0), so positive x moves to the right of the view.
    const glm::vec3 right = glm::cross(forward, glm::vec3(0.0f, 1.0f, 0.0f));
    return right * move.x + forward * move.y;
}

}  // namespace engine
