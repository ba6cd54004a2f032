#pragma once
// Which device the player used last, touch or keys, so that every hint that names controls
// speaks of the one in his hands: a finger on the screen (or dragging the stick) is touch; a
// move key, the mouse on the stick or a real mouse click is keys. Kept per scene, read in the
// frame by whoever asks first, and at the frame's end in case nobody asked. Main thread only.

#include <cstdint>
#include <string>

#include "engine/scene/scene.h"
#include "engine/scene/scene_system.h"

namespace garage {

class InputDevice final : public engine::SceneSystem {
public:
    enum class Kind { Unknown, Keys, Touch };

    static InputDevice& Of(engine::Scene& scene);

    /// The device used last, this frame's input included.
    Kind Last(engine::Scene& scene);

    void LateUpdate(engine::Scene& scene) override { Last(scene); }

    /// Which of a hint's words fit `kind`: `both` before either device was used (`touch` when
    /// `both` is empty).
    static const std::string& WordsFor(Kind kind, const std::string& keys, const std::string& touch,
                                       const std::string& both);

private:
    Kind last_ = Kind::Unknown;
    std::uint64_t readFrame_ = UINT64_MAX;
};

}  // namespace garage
