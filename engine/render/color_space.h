#pragma once
// Colours as authored (sRGB, the values a designer types and the interface draws) and as lit
// (linear, where light adds up). The lit shader decodes surface colours and texture samples,
// lights in linear and encodes what it writes, so the framebuffer holds sRGB on GL 3.3 and
// ES 3.0 alike without an sRGB framebuffer. The shader's copies of these formulas must match.

#include <cmath>
#include <glm/vec3.hpp>

namespace engine {

inline float SrgbToLinear(float c) {
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

inline float LinearToSrgb(float c) {
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

inline glm::vec3 SrgbToLinear(const glm::vec3& c) {
    return {SrgbToLinear(c.r), SrgbToLinear(c.g), SrgbToLinear(c.b)};
}

inline glm::vec3 LinearToSrgb(const glm::vec3& c) {
    return {LinearToSrgb(c.r), LinearToSrgb(c.g), LinearToSrgb(c.b)};
}

}  // namespace engine
