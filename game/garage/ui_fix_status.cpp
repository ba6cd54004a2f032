/*
 * Switches the row by clearing all three looks and then turning on the one asked for, so the
 * previous status need not be known.
 */
#include "game/garage/ui_fix_status.h"

namespace garage {
namespace {}  // namespace

void UIFixStatus::SetStatus(FixStatus status) {
    // An earlier Disabled may have hidden the row, so it is shown again before the status is
    // applied.
    gameObject().SetActive(true);
    engine::SetActive(parentNext, false);
    engine::SetActive(parentCurrent, false);
    engine::SetActive(parentFinished, false);
    switch (status) {
        case FixStatus::Disabled:
            gameObject().SetActive(false);
            break;
        case FixStatus::Next:
            engine::SetActive(parentNext, true);
            break;
        case FixStatus::Current:
            engine::SetActive(parentCurrent, true);
            break;
        case FixStatus::Finished:
            engine::SetActive(parentFinished, true);
            break;
    }
}

}  // namespace garage
