/*
 * Each Update writes the share to the assigned image, else to this object's own UiImage, if any.
 */
#include "engine/paint/channel_counter_fill.h"

#include "engine/scene/game_object.h"

namespace engine {

void ChannelCounterFill::Update() {
    UiImage* target = image ? image.get() : gameObject().GetComponent<UiImage>();
    if (target) target->fillAmount = Fraction();
}

}  // namespace engine
