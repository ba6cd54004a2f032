#pragma once
// The game's point total: what deaths award (Health::pointsWhenDestroyed) and what upgrades
// cost. One per scene, reached through Instance(); without one nothing is counted. The total
// never goes below 0 nor past INT_MAX: changes saturate instead of wrapping, so a huge award
// or a negative one cannot turn it into nonsense. PointsDisplay shows it. Main thread only.

#include "engine/reflect/type_of.h"
#include "engine/scene/singleton.h"

namespace engine {

class GamePoints : public Singleton<GamePoints> {
public:
    int points() const { return points_; }
    /// Held to 0..INT_MAX.
    void SetPoints(long long points);
    /// Adds `amount` (negative: takes it off), held to 0..INT_MAX.
    void AddPoints(int amount);

    static void Reflect(auto& r) {
        r.Field("points", &GamePoints::points_).Range(0, 2147483647.0);
        r.Method("AddPoints", &GamePoints::AddPoints);
    }

private:
    int points_ = 0;
};

}  // namespace engine

ENGINE_EXTERN_TYPE(engine::GamePoints);
