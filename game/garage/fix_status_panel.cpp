/*
 * Shows the repair-status panel and keeps its rows free of gaps. Show plays a feedback only on a
 * change of state, SetStatus routes a status to one row, and Pack slides the active rows onto the
 * topmost places. Pack relies on heights remembered from its first successful measurement, so that
 * call has to come before anything else moves the rows.
 */
#include "game/garage/fix_status_panel.h"

#include <algorithm>

#include "engine/scene/transform.h"
#include "engine/ui/ui_element.h"

namespace garage {

void FixStatusPanel::Show(bool enabled, engine::FeedbackPlayer* onShow,
                          engine::FeedbackPlayer* onHide) {
    // An empty optional equals neither true nor false, so even a first request to hide gets
    // through and plays onHide.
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

namespace {

engine::UiElement* RowElement(const engine::Transform* child) {
    return child->gameObject().GetComponent<engine::UiElement>();
}

// The height of a row: its first child element's.
std::optional<float> RowHeight(const UIFixStatus& row) {
    for (const engine::Transform* child : row.transform().children())
        if (const engine::UiElement* e = RowElement(child)) return e->offset.y;
    return std::nullopt;
}

}  // namespace

void FixStatusPanel::Pack(const Rows& rows) {
    UIFixStatus* const order[] = {rows.repair,  rows.paint,       rows.wheels,
                                  rows.spoiler, rows.bumperFront, rows.bumperBack};
    // Measured once, before any shift: later calls would read heights this method has already
    // changed, and the original places would be lost.
    if (places_.empty())
        for (UIFixStatus* row : order)
            if (row)
                if (const std::optional<float> y = RowHeight(*row)) places_.emplace_back(row, *y);
    std::vector<float> slots;
    for (const auto& place : places_) slots.push_back(place.second);
    // Ascending, so the smallest height is handed out first. With places 0, 40 and 80 and the
    // middle row inactive, the third row takes slot 40 and shifts by -40; once the middle row is
    // active again, it shifts by +40 back to 80.
    std::sort(slots.begin(), slots.end());
    std::size_t next = 0;
    for (UIFixStatus* row : order) {
        // An inactive row uses up no slot, which is what closes the gap; it keeps its last height
        // until a later call finds it active.
        if (!row || !row->gameObject().activeSelf()) continue;
        const std::optional<float> y = RowHeight(*row);
        if (!y || next >= slots.size()) continue;
        const float shift = slots[next++] - *y;
        for (const engine::Transform* child : row->transform().children())
            if (engine::UiElement* e = RowElement(child)) e->offset.y += shift;
    }
}

}  // namespace garage
