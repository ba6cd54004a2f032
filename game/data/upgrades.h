#pragma once
// A treatment a car owner asks for and, in a garage bay, the fix stage that carries it out.
// Scene data stores these by number, so the numbers never change.

#include <cstdint>
#include <span>

#include "engine/reflect/json_codec.h"

namespace garage {

enum class Upgrades : std::int32_t {
    None = 0,
    Paint = 1,
    Wheels = 2,
    BumperFront = 3,
    BumperBack = 4,
    Skirt = 5,
    RoofScope = 6,
    Spoiler = 7,
    Exhaust = 8,
    Hood = 9,
    SideAir = 10,
    Extra = 11,
    Repair = 12,
};

inline constexpr engine::EnumEntry<Upgrades> kUpgradesNames[] = {
    {"None", Upgrades::None},
    {"Paint", Upgrades::Paint},
    {"Wheels", Upgrades::Wheels},
    {"BumperFront", Upgrades::BumperFront},
    {"BumperBack", Upgrades::BumperBack},
    {"Skirt", Upgrades::Skirt},
    {"RoofScope", Upgrades::RoofScope},
    {"Spoiler", Upgrades::Spoiler},
    {"Exhaust", Upgrades::Exhaust},
    {"Hood", Upgrades::Hood},
    {"SideAir", Upgrades::SideAir},
    {"Extra", Upgrades::Extra},
    {"Repair", Upgrades::Repair},
};
constexpr std::span<const engine::EnumEntry<Upgrades>> EnumEntries(Upgrades) {
    return kUpgradesNames;
}

}  // namespace garage
