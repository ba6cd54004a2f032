/*
 * Computes the shape of a partly filled image in unit coordinates: a rectangle for straight fills,
 * a list of edge points for a radial one. Both clamp the amount through ClampFill first.
 */
#include "engine/ui/ui_fill.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

float ClampFill(float amount) { return std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f); }

UnitRect LinearFillRect(UiFillMethod method, float amount) {
    const float a = ClampFill(amount);
    // y runs down, so a fill of 0.25 covers y from 0.75 to 1.
    if (method == UiFillMethod::Vertical) return {{0.0f, 1.0f - a}, {1.0f, 1.0f}};
    return {{0.0f, 0.0f}, {a, 1.0f}};
}

std::vector<glm::vec2> RadialFillOutline(float amount) {
    const float a = ClampFill(amount);
    std::vector<glm::vec2> out;
    if (a <= 0.0f) return out;
    // The point on the square's edge at a clockwise angle from straight up (y runs down).
    auto edgePoint = [](float turns) {
        const float angle = turns * 2.0f * std::numbers::pi_v<float>;
        const glm::vec2 d(std::sin(angle), -std::cos(angle));
        // Stretches the direction until its larger component is 0.5, which lands on the square's
        // edge.
        const float reach = 0.5f / std::max(std::abs(d.x), std::abs(d.y));
        return glm::vec2(0.5f) + d * reach;
    };
    constexpr glm::vec2 kCorners[] = {{1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}, {0.0f, 0.0f}};
    out.push_back({0.5f, 0.0f});
    for (int i = 0; i < 4; ++i) {
        // Corners sit at 0.125, 0.375, 0.625 and 0.875 turns. A fill of 0.3 passes only the first,
        // giving top centre, top-right corner and the end point on the right edge.
        const float cornerTurns = 0.125f + 0.25f * static_cast<float>(i);
        if (cornerTurns >= a) break;
        out.push_back(kCorners[i]);
    }
    // A full fill closes on the exact starting point, free of sine and cosine rounding.
    out.push_back(a >= 1.0f ? glm::vec2(0.5f, 0.0f) : edgePoint(a));
    return out;
}

}  // namespace engine
