#pragma once
// The garage's money: whole units in a 32-bit int, never negative. An Add that would pass the
// largest int stops there; a negative Add or Take moves nothing. Every change is booked in the
// ledger, so the purse always equals the ledger's sum, and the developer overlay shows both
// (only for a purse given a scene to show in). The money label counts up to the purse over the
// physics steps instead of jumping. Main thread only.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/time.h"
#include "game/business/ledger.h"

namespace engine {
class Scene;
class UiLabel;
}  // namespace engine

namespace garage {

class Purse {
public:
    static constexpr std::string_view kOverlayKey = "garage.purse";

    /// The scene whose overlay shows the purse's line; none shows nothing.
    void ShowOverlayIn(engine::Scene* scene) { overlay_ = scene; }
    /// Takes the purse's line off the overlay it was shown in, and shows it nowhere after that.
    void RemoveOverlay();
    /// Empty purse, empty ledger, display at 0; the overlay shows it.
    void Restart();

    /// Adds `money`, held at the largest int, booked as `kind`. False, and nothing added, for
    /// a negative amount.
    bool Add(int money, LedgerKind kind, std::string_view source, const engine::Time& now);
    /// Takes min(money, purse) and returns it; 0 for an empty purse or a negative amount.
    int Take(int money, LedgerKind kind, std::string_view source, const engine::Time& now);
    /// Takes exactly `price` (above 0) when the purse holds it; false, nothing taken, otherwise.
    bool Pay(int price, LedgerKind kind, std::string_view source, const engine::Time& now);

    /// One physics step of the display toward the purse: it closes `speed` (clamped to 0..1,
    /// not a number as 1) of the gap and jumps to the total within 5. Writes `label` when it
    /// moved.
    void StepDisplay(float speed, engine::UiLabel* label);

    int money() const { return money_; }
    /// What the money label shows now; a double so that any 32-bit purse is shown exactly.
    double displayed() const { return displayed_; }
    const Ledger& ledger() const { return ledger_; }

private:
    /// Books a change the purse has just made, and shows the new totals.
    void Book(LedgerKind kind, int amount, std::string_view source, const engine::Time& now);
    void PublishOverlay();

    int money_ = 0;
    double displayed_ = 0.0;
    Ledger ledger_;
    engine::Scene* overlay_ = nullptr;
};

}  // namespace garage
