#pragma once
// The fix-status panel: a row for each of Repair, Paint, Wheels and the body parts, shown and
// hidden with feedback. A request for what it already shows plays nothing; before the first request
// it is neither, so the first one always plays. The rows and feedback are the manager's scene
// fields, passed in. Main thread only.

#include <optional>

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

    bool shown() const { return shown_.value_or(false); }

private:
    std::optional<bool> shown_;  // none until the first request
};

}  // namespace garage
