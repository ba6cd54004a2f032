#pragma once
// Shows the GamePoints total on the UiLabel of its own object: `format` with each "{}" replaced
// by the total (a format without one gets the total after it). It refreshes when asked
// (RefreshPoints, as an upgrade does after paying) and, at the latest, at the end of any frame in
// which the total changed. The latest one woken is Instance(), the interface's points display.
// Without a GamePoints it shows 0. Main thread only.

#include <string>

#include "engine/reflect/type_of.h"
#include "engine/scene/singleton.h"

namespace engine {

class PointsDisplay : public Singleton<PointsDisplay> {
public:
    std::string format = "{}";

    void RefreshPoints();

    void Start() override { RefreshPoints(); }
    void LateUpdate() override;

    /// The text `format` gives for `points`.
    static std::string Format(const std::string& format, int points);

    static void Reflect(auto& r) {
        r.Field("format", &PointsDisplay::format);
        r.Method("RefreshPoints", &PointsDisplay::RefreshPoints);
    }

private:
    int shown_ = -1;  // no total is negative: the first refresh always writes
};

}  // namespace engine

ENGINE_EXTERN_TYPE(engine::PointsDisplay);
