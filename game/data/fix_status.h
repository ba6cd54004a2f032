#pragma once
// How one treatment stands for the car in a bay, as the fix-status panel shows it.

#include <cstdint>
#include <span>

#include "engine/reflect/json_codec.h"

namespace garage {

enum class FixStatus : std::int32_t {
    Disabled = 0,  ///< the owner did not ask for it
    Next = 1,      ///< asked for, not done, not under way
    Current = 2,   ///< the stage under way
    Finished = 3,
};

inline constexpr engine::EnumEntry<FixStatus> kFixStatusNames[] = {
    {"Disabled", FixStatus::Disabled},
    {"Next", FixStatus::Next},
    {"Current", FixStatus::Current},
    {"Finished", FixStatus::Finished},
};
constexpr std::span<const engine::EnumEntry<FixStatus>> EnumEntries(FixStatus) {
    return kFixStatusNames;
}

}  // namespace garage
