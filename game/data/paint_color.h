#pragma once
// The paint colours a car can be offered and the spray can holds, and the colour names of a
// coloured part (ColorType: other numbers for the same names, on purpose of the data).

#include <cstdint>
#include <span>

#include "engine/reflect/json_codec.h"

namespace garage {

enum class PaintColor : std::int32_t {
    None = 0,
    Red = 1,
    Yellow = 2,
    Black = 3,
    Blue = 4,
    Green = 5,
};

inline constexpr engine::EnumEntry<PaintColor> kPaintColorNames[] = {
    {"None", PaintColor::None},   {"Red", PaintColor::Red},   {"Yellow", PaintColor::Yellow},
    {"Black", PaintColor::Black}, {"Blue", PaintColor::Blue}, {"Green", PaintColor::Green},
};
constexpr std::span<const engine::EnumEntry<PaintColor>> EnumEntries(PaintColor) {
    return kPaintColorNames;
}

/// Only red, yellow and blue have a sprite, spray particles and a body material of their own.
constexpr bool HasOwnLook(PaintColor color) {
    return color == PaintColor::Red || color == PaintColor::Yellow || color == PaintColor::Blue;
}

enum class ColorType : std::int32_t {
    Base = 0,
    White = 1,
    Black = 2,
    Blue = 3,
    Red = 4,
    Green = 5,
    Yellow = 6,
    Silver = 7,
    Orange = 8,
};

inline constexpr engine::EnumEntry<ColorType> kColorTypeNames[] = {
    {"Base", ColorType::Base},     {"White", ColorType::White},   {"Black", ColorType::Black},
    {"Blue", ColorType::Blue},     {"Red", ColorType::Red},       {"Green", ColorType::Green},
    {"Yellow", ColorType::Yellow}, {"Silver", ColorType::Silver}, {"Orange", ColorType::Orange},
};
constexpr std::span<const engine::EnumEntry<ColorType>> EnumEntries(ColorType) {
    return kColorTypeNames;
}

}  // namespace garage
