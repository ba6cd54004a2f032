/*
 * Writes one of three scene-authored hint texts into a label, picked by the input device last
 * used; repeating this every update lets the words follow a change of device.
 */
#include "game/garage/device_text.h"

#include "game/garage/input_device.h"

namespace garage {

void DeviceText::Apply() {
    engine::UiLabel* line = label.get();
    if (!line) return;
    line->text = InputDevice::WordsFor(InputDevice::Of(scene()).Last(scene()), keysText, touchText,
                                       bothText);
}

void DeviceText::Reflect(engine::TypeBuilder<DeviceText>& r) {
    r.Field("label", &DeviceText::label).Required();
    r.Field("keysText", &DeviceText::keysText);
    r.Field("touchText", &DeviceText::touchText);
    r.Field("bothText", &DeviceText::bothText);
}

}  // namespace garage
