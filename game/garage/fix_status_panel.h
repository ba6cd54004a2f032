#pragma once
// The fix-status panel: a row for each of Repair, Paint, Wheels and the body parts, shown and
// hidden with feedback. A request for what it already shows plays nothing; before the first request
// it is neither, so the first one always plays. The rows and feedback are the manager's scene
// fields, passed in. Main thread only.

#include <optional>
#include <utility>
#include <vector>

#include "engine/fx/feedback_player.h"
#include "game/data/fix_status.h"
#include "game/data/upgrades.h"
#include "game/garage/ui_fix_status.h"

namespace garage {

class FixStatusPanel {
public:
    struct Rows {
        UIFixStatus* repair = nullptr;
        UIFixStatus* paint = nullptr;
        UIFixStatus* wheels = nullptr;
        UIFixStatus* spoiler = nullptr;
        UIFixStatus* bumperFront = nullptr;
        UIFixStatus* bumperBack = nullptr;
    };

    /// Plays `onShow` or `onHide` (either may be none) when `enabled` changes what it shows.
    void Show(bool enabled, engine::FeedbackPlayer* onShow, engine::FeedbackPlayer* onHide);
    /// Passes `status` to the row for `fix`; other fixes have none.
    static void SetStatus(const Rows& rows, Upgrades fix, FixStatus status);
    /// Moves the shown rows (in the order of Rows) onto the rows' places in the data, top
    /// down, so a row the car does not need leaves no gap. A row's place is its first child's
    /// height; its children move together (their own children stay where they are).
    void Pack(const Rows& rows);

    bool shown() const { return shown_.value_or(false); }

private:
    std::optional<bool> shown_;                           // none until the first request
    std::vector<std::pair<UIFixStatus*, float>> places_;  // each row's height in the data
};

}  // namespace garage
