#pragma once
// A hint that names controls, in the words of the device in use (InputDevice, the rule the
// controls hint follows too): `touchText` once a finger has touched, `keysText` once a key or
// the mouse has been used, `bothText` before either (the touch words when it is empty). It
// writes its `label`'s text while it is enabled. Main thread only.

#include <string>

#include "engine/core/ref.h"
#include "engine/reflect/type_of.h"
#include "engine/reflect/type_registry.h"
#include "engine/scene/component.h"
#include "engine/ui/ui_label.h"

namespace garage {

class DeviceText : public engine::Component {
public:
    engine::Ref<engine::UiLabel> label;
    std::string keysText;
    std::string touchText;
    std::string bothText;

    void OnEnable() override { Apply(); }
    void Update() override { Apply(); }

    static void Reflect(engine::TypeBuilder<DeviceText>& r);

private:
    void Apply();
};

}  // namespace garage

ENGINE_EXTERN_TYPE(garage::DeviceText);
