/*
 * Switches a row to a new status by clearing all three looks and then showing the one that fits.
 */
#include "game/garage/ui_fix_status.h"

namespace garage {
namespace {

void Show(const engine::Ref<engine::GameObject>& look, bool shown) {
    if (engine::GameObject* o = look.get()) o->SetActive(shown);
}

}  // namespace

void UIFixStatus::SetStatus(FixStatus status) {
    // Comes first so that a row hidden by an earlier Disabled returns, even for a status that
    // matches no case.
    gameObject().SetActive(true);
    Show(parentNext, false);
    Show(parentCurrent, false);
    Show(parentFinished, false);
    switch (status) {
        case FixStatus::Disabled:
            gameObject().SetActive(false);
            break;
        case FixStatus::Next:
            Show(parentNext, true);
            break;
        case FixStatus::Current:
            Show(parentCurrent, true);
            break;
        case FixStatus::Finished:
            Show(parentFinished, true);
            break;
    }
}

}  // namespace garage
