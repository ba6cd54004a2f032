#include "game/garage/fix_status_panel.h"

namespace garage {

void FixStatusPanel::Show(bool enabled, engine::FeedbackPlayer* onShow,
                          engine::FeedbackPlayer* onHide) {
    if (shown_ == enabled) return;
    shown_ = enabled;
    if (engine::FeedbackPlayer* player = enabled ? onShow : onHide) player->Play();
}

void FixStatusPanel::SetStatus(const Rows& rows, Upgrades fix, FixStatus status) {
    UIFixStatus* row = nullptr;
    if (fix == Upgrades::Repair) row = rows.repair;
    if (fix == Upgrades::Paint) row = rows.paint;
    if (fix == Upgrades::Wheels) row = rows.wheels;
    if (fix == Upgrades::Spoiler) row = rows.spoiler;
    if (fix == Upgrades::BumperFront) row = rows.bumperFront;
    if (fix == Upgrades::BumperBack) row = rows.bumperBack;
    if (row) row->SetStatus(status);
}

}  // namespace garage
