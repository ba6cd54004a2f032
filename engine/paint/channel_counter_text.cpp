/*
 * Turns the share into percentage text and writes it to the assigned label, or else to this
 * object's own.
 */
#include "engine/paint/channel_counter_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/scene/game_object.h"

namespace engine {

// A NaN share is tested for before the clamp, since std::clamp would pass it through.
std::string ChannelCounterText::Format(float fraction) const {
    const int digits = std::clamp(decimals, 0, 3);
    const double scale = std::pow(10.0, digits);
    const double share =
        std::isnan(fraction) ? 0.0 : std::clamp(static_cast<double>(fraction), 0.0, 1.0);
    // A hair added before rounding down, so 0.29 (stored as 0.28999...) still reads 29%.
    const double percent = std::floor(share * 100.0 * scale + 1e-6) / scale;
    char text[32];
    // With one decimal, 0.4267 gives floor(426.7) / 10 = 42.6; the clamped digits keep the text
    // well within the buffer.
    std::snprintf(text, sizeof text, "%.*f%%", digits, percent);
    return prefix + text;
}

void ChannelCounterText::Update() {
    UiLabel* target = label ? label.get() : gameObject().GetComponent<UiLabel>();
    if (target) target->text = Format(Fraction());
}

}  // namespace engine
