/*
 * Writes the point total into a label, again only when the total differs from the one last shown
 * or when asked.
 */
#include "engine/character/points_display.h"

#include "engine/character/game_points.h"
#include "engine/ui/ui_label.h"

namespace engine {
namespace {

int Total() {
    const GamePoints* points = GamePoints::Instance();
    return points ? points->points() : 0;
}

}  // namespace

std::string PointsDisplay::Format(const std::string& format, int points) {
    const std::string number = std::to_string(points);
    std::string text;
    bool placed = false;
    for (std::size_t i = 0; i < format.size(); ++i) {
        // A lone "{" at the end is copied as text, since compare stops at the end of the string.
        // With 5 points, "{}/{}" gives "5/5".
        if (format.compare(i, 2, "{}") == 0) {
            text += number;
            placed = true;
            ++i;
        } else {
            text += format[i];
        }
    }
    return placed ? text : text + number;
}

void PointsDisplay::RefreshPoints() {
    // Stored even when there is no label, so LateUpdate does not look for one again every frame.
    shown_ = Total();
    if (UiLabel* label = gameObject().GetComponent<UiLabel>()) label->text = Format(format, shown_);
}

void PointsDisplay::LateUpdate() {
    if (Total() != shown_) RefreshPoints();
}

}  // namespace engine
