/*
 * Watches the ledger for new payout entries and moves a row of coins from a start object to a
 * target element. Starting a flight only parks the coins and stamps the time; each frame then
 * works out every coin's place from the time elapsed, so no progress is stored per coin and a new
 * start simply restarts the flight.
 */
#include "game/garage/coin_flight.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/transform.h"

namespace garage {

void CoinFlight::Play() {
    const engine::GameObject* start = from.get();
    if (!start) return;
    const glm::vec3 at = start->transform().position() + fromOffset;
    for (const engine::Ref<engine::UiElement>& ref : coins)
        if (engine::UiElement* coin = ref.get()) {
            coin->transform().SetPosition(at);
            coin->offset = glm::vec2(0.0f);
            coin->gameObject().SetActive(false);
        }
    startTime_ = time().time;
    flying_ = true;
}

void CoinFlight::Update() {
    if (const GarageManager* m = manager.get()) {
        const Ledger& ledger = m->ledger();
        const long long count = ledger.count();
        // The count starts at -1, so entries booked before the first frame launch nothing. Later,
        // a count going from 12 to 15 with only 2 entries kept gives fresh = min(3, 2) = 2, which
        // keeps the iterator below inside the list.
        if (seenEntries_ >= 0 && count > seenEntries_) {
            // The entries booked since the last frame are the newest ones kept.
            const auto fresh = static_cast<std::size_t>(std::min<long long>(
                count - seenEntries_, static_cast<long long>(ledger.recent().size())));
            const auto& recent = ledger.recent();
            if (std::any_of(recent.end() - static_cast<std::ptrdiff_t>(fresh), recent.end(),
                            [](const LedgerEntry& e) { return e.kind == LedgerKind::Payout; }))
                Play();
        }
        seenEntries_ = count;
    }
    if (!flying_) return;

    const std::optional<engine::UiRect> target = to ? to->ScreenRect() : std::nullopt;
    bool any = false;
    for (std::size_t i = 0; i < coins.size(); ++i) {
        engine::UiElement* coin = coins[i].get();
        if (!coin) continue;
        // Each coin runs from 0 to 1 on its own clock. With stagger 0.07 and duration 0.8, coin 2
        // starts at 0.14 s and is halfway at 0.54 s. The floor on the duration prevents a division
        // by zero.
        const float t = static_cast<float>(time().time - startTime_ -
                                           static_cast<double>(stagger) * static_cast<double>(i)) /
                        std::max(duration, 1e-3f);
        coin->gameObject().SetActive(t >= 0.0f && t < 1.0f && target);
        // A coin still waiting for its turn (t below 0) counts as well, so the flight ends only
        // when the last one has landed and been hidden.
        any = any || t < 1.0f;
        if (t < 0.0f || t >= 1.0f || !target) continue;
        const std::optional<engine::UiPlacement> placed = coin->Placement();
        if (!placed || placed->scale <= 0.0f) continue;
        // Where the start point is on screen now, without the coin's own shift.
        const glm::vec2 start = placed->rect.center() - coin->offset * placed->scale;
        // Divided by the scale because offsets are in the element's own units, while both points
        // are on screen.
        const glm::vec2 way = (target->center() - start) / placed->scale;
        // Slow at both ends: t = 0.25 gives about 0.16, t = 0.5 gives 0.5. The bow is highest at
        // that midpoint and zero at either end.
        const float eased = t * t * (3.0f - 2.0f * t);
        coin->offset = way * eased - glm::vec2(0.0f, arc * std::sin(3.14159265f * t));
    }
    flying_ = any;
}

void CoinFlight::Reflect(engine::TypeBuilder<CoinFlight>& r) {
    r.Field("manager", &CoinFlight::manager).Required();
    r.Field("from", &CoinFlight::from);
    r.Field("to", &CoinFlight::to);
    r.Field("coins", &CoinFlight::coins);
    r.Field("fromOffset", &CoinFlight::fromOffset);
    r.Field("duration", &CoinFlight::duration).Range(0.05, 10);
    r.Field("stagger", &CoinFlight::stagger).Range(0, 2);
    r.Field("arc", &CoinFlight::arc);
    r.Property("flying", &CoinFlight::flying);
    r.Method("Play", &CoinFlight::Play);
}

}  // namespace garage
