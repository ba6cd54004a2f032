#pragma once
// A slot on a car. The four wheel slots come first and are used as indices (a bay's wheel-slot
// flags, a waiting car's wheel targets); a slot above 3 is a body part. The body-part names
// repeat Upgrades' but each number is one higher; nothing converts between the two.

#include <cstdint>
#include <span>

#include "engine/reflect/json_codec.h"

namespace garage {

enum class PartType : std::int32_t {
    WheelFrontRight = 0,
    WheelFrontLeft = 1,
    WheelBackRight = 2,
    WheelBackLeft = 3,
    BumperFront = 4,
    BumperBack = 5,
    Skirt = 6,
    RoofScope = 7,
    Spoiler = 8,
    Exhaust = 9,
    Hood = 10,
    SideAir = 11,
    Extra = 12,
};

inline constexpr engine::EnumEntry<PartType> kPartTypeNames[] = {
    {"WheelFrontRight", PartType::WheelFrontRight},
    {"WheelFrontLeft", PartType::WheelFrontLeft},
    {"WheelBackRight", PartType::WheelBackRight},
    {"WheelBackLeft", PartType::WheelBackLeft},
    {"BumperFront", PartType::BumperFront},
    {"BumperBack", PartType::BumperBack},
    {"Skirt", PartType::Skirt},
    {"RoofScope", PartType::RoofScope},
    {"Spoiler", PartType::Spoiler},
    {"Exhaust", PartType::Exhaust},
    {"Hood", PartType::Hood},
    {"SideAir", PartType::SideAir},
    {"Extra", PartType::Extra},
};
constexpr std::span<const engine::EnumEntry<PartType>> EnumEntries(PartType) {
    return kPartTypeNames;
}

constexpr int kWheelSlots = 4;

/// The wheel slot's index (0..3), or -1 for a body part or a number outside the list, so a body
/// part is never used as a wheel index.
constexpr int WheelIndex(PartType type) {
    const auto value = static_cast<std::int32_t>(type);
    return value >= 0 && value < kWheelSlots ? value : -1;
}

/// Which wheel a WheelInfo describes, in the order of PartType's wheels.
enum class WheelType : std::int32_t {
    FrontRight = 0,
    FrontLeft = 1,
    BackRight = 2,
    BackLeft = 3,
};

inline constexpr engine::EnumEntry<WheelType> kWheelTypeNames[] = {
    {"FrontRight", WheelType::FrontRight},
    {"FrontLeft", WheelType::FrontLeft},
    {"BackRight", WheelType::BackRight},
    {"BackLeft", WheelType::BackLeft},
};
constexpr std::span<const engine::EnumEntry<WheelType>> EnumEntries(WheelType) {
    return kWheelTypeNames;
}

}  // namespace garage
