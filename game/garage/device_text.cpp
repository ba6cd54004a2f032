#include "game/garage/device_text.h"

#include "game/garage/input_device.h"

namespace garage {

void DeviceText::Apply() {
    engine::UiLabel* line = label.get();
    if (!line) return;
    const InputDevice::Kind kind = InputDevice::Of(scene()).Last(scene());
    const std::string& words = kind == InputDevice::Kind::Touch ? touchText
                               : kind == InputDevice::Kind::Keys
                                   ? keysText
                                   : (bothText.empty() ? touchText : bothText);
    line->text = words;
}

void DeviceText::Reflect(engine::TypeBuilder<DeviceText>& r) {
    r.Field("label", &DeviceText::label).Required();
    r.Field("keysText", &DeviceText::keysText);
    r.Field("touchText", &DeviceText::touchText);
    r.Field("bothText", &DeviceText::bothText);
}

}  // namespace garage
