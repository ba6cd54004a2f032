#pragma once
// The run ability of a Character: while running, its CharacterMovement walks at runSpeed.
// RunStart / RunStop from the game or a button; with keyboardShift, holding Shift runs too
// (while the object holds control). Main thread only.

#include "engine/reflect/type_of.h"
#include "engine/scene/component.h"

namespace engine {

class CharacterRun : public Component {
public:
    float runSpeed = 5.0f;  ///< world units/s at full deflection
    bool keyboardShift = true;

    void RunStart() { running_ = true; }
    void RunStop() { running_ = false; }
    /// Running now: started and not stopped, or Shift held.
    bool running() const;

    void Update() override;

    static void Reflect(auto& r) {
        r.Field("runSpeed", &CharacterRun::runSpeed);
        r.Field("keyboardShift", &CharacterRun::keyboardShift);
        r.Method("RunStart", &CharacterRun::RunStart);
        r.Method("RunStop", &CharacterRun::RunStop);
    }

private:
    bool running_ = false;
    bool shift_ = false;
};

}  // namespace engine

ENGINE_EXTERN_TYPE(engine::CharacterRun);
