/*
 * Keeps the Shift state apart from the RunStart flag, so releasing Shift leaves a started run
 * going.
 */
#include "engine/character/character_run.h"

#include "engine/input/input.h"
#include "engine/input/move_input.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"

namespace engine {

bool CharacterRun::running() const { return running_ || shift_; }

void CharacterRun::Update() {
    const Input& input = Input::Of(scene());
    // Worked out afresh each Update, so losing control ends it too.
    shift_ = keyboardShift && MoveInput::Of(scene()).Holds(gameObject()) &&
             (input.GetKey(Key::LeftShift) || input.GetKey(Key::RightShift));
}

}  // namespace engine
