/*
 * Both ways of changing the total pass through one clamp, worked out in long long before narrowing
 * to int.
 */
#include "engine/character/game_points.h"

#include <algorithm>
#include <limits>

namespace engine {

void GamePoints::SetPoints(long long points) {
    points_ = static_cast<int>(std::clamp<long long>(points, 0, std::numeric_limits<int>::max()));
}

void GamePoints::AddPoints(int amount) { SetPoints(static_cast<long long>(points_) + amount); }

}  // namespace engine
