#pragma once
// Tells the controls once, at the start, in the words of the device in use (InputDevice): the
// touch text once a finger has touched (or drags the stick), the keys text once a key or the
// mouse has been used, the both text before either (InputDevice::WordsFor). It is a second line
// under the first step's hint (`label`) while that shows for the first time; once it has hidden,
// the hint keeps its own text for good. Main thread only.

#include <optional>
#include <string>

#include "engine/core/ref.h"
#include "engine/reflect/type_of.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/ui/ui_label.h"
#include "game/garage/input_device.h"

namespace garage {

class ControlsHint : public engine::Component {
public:
    using Device = InputDevice::Kind;

    engine::Ref<engine::UiLabel> label;  ///< the first step's hint
    std::string keysText = "WASD / arrows to walk";
    std::string touchText = "Drag the stick to walk";
    std::string bothText = "Drag the stick or use WASD / arrows to walk";

    /// The device the words are for: the last one used.
    Device device() const { return device_; }
    bool done() const { return done_; }

    void Start() override;
    void Update() override;

    static void Reflect(engine::TypeBuilder<ControlsHint>& r);

private:
    Device device_ = Device::Unknown;
    bool done_ = false;
    bool seen_ = false;              // the hint was shown
    std::string ownText_;            // the hint's text in the data
    std::optional<Device> written_;  // the device whose words the label holds
};

}  // namespace garage

ENGINE_EXTERN_TYPE(garage::ControlsHint);
