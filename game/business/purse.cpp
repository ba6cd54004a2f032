/*
 * Keeps a balance whose changes go through Book, which records them in the ledger and refreshes
 * the overlay line. Restart resets balance, ledger and display together so that they stay in step.
 * StepDisplay stands apart: it reads the balance and moves the shown number after it.
 */
#include "game/business/purse.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/app/overlay_lines.h"
#include "engine/scene/scene.h"
#include "engine/ui/ui_label.h"

namespace garage {
namespace {

constexpr double kDisplaySnapGap = 5.0;  // the display jumps to the total below this gap

}  // namespace

void Purse::RemoveOverlay() {
    if (overlay_)
        if (engine::OverlayLines* lines = overlay_->GetSystem<engine::OverlayLines>())
            lines->Remove(kOverlayKey);
    overlay_ = nullptr;
}

void Purse::Restart() {
    money_ = 0;
    ledger_.Clear();
    displayed_ = 0.0;
    PublishOverlay();
}

bool Purse::Add(int money, LedgerKind kind, std::string_view source, const engine::Time& now) {
    if (money < 0) return false;
    // The room is worked out before adding, since signed overflow is undefined: with 10 left to
    // the limit, Add(25) adds and books 10 and still returns true.
    const int room = std::numeric_limits<int>::max() - money_;
    const int added = std::min(money, room);
    money_ += added;
    Book(kind, added, source, now);
    return true;
}

int Purse::Take(int money, LedgerKind kind, std::string_view source, const engine::Time& now) {
    const int taken = std::clamp(money, 0, money_);
    money_ -= taken;
    Book(kind, -taken, source, now);
    return taken;
}

bool Purse::Pay(int price, LedgerKind kind, std::string_view source, const engine::Time& now) {
    if (money_ < price) return false;
    money_ -= price;
    Book(kind, -price, source, now);
    return true;
}

void Purse::StepDisplay(float speed, engine::UiLabel* label) {
    const double target = money_;
    if (displayed_ == target) return;
    const float t = std::isnan(speed) ? 1.0f : std::clamp(speed, 0.0f, 1.0f);
    const double x = displayed_ + (target - displayed_) * t;
    // From 0 toward 100 at speed 0.5 the label shows 50, 75, 87, 93, then 100, as 96.875 is within
    // the gap. A total below the display gives a negative difference, so the display drops to it
    // in one step.
    displayed_ = target - x < kDisplaySnapGap ? target : x;
    if (label) label->text = std::to_string(static_cast<long long>(std::trunc(displayed_)));
}

// Callers change money_ first, because the entry stores the balance after the change.
void Purse::Book(LedgerKind kind, int amount, std::string_view source, const engine::Time& now) {
    if (amount == 0) return;
    ledger_.Record(kind, amount, money_, now.frameCount, now.time, source);
    PublishOverlay();
}

void Purse::PublishOverlay() {
    // A duplicate manager on its way out has no overlay: it must not cover the real purse.
    if (!overlay_) return;
    engine::OverlayLines::Of(*overlay_).Set(
        kOverlayKey, "purse " + std::to_string(money_) + ", ledger " +
                         std::to_string(ledger_.sum()) + " in " + std::to_string(ledger_.count()));
}

}  // namespace garage
