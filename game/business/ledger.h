#pragma once
// The book of every change of the purse: what moved the money (a deal's payout, a lot bought,
// a bay upgrade, money added or taken by a call), by how much (signed), the purse after it, and
// when (frame and game clock). The sum and the count cover every change ever recorded, exactly;
// only the most recent entries are kept in full, so a long session's dump stays small.
//
// A lot is paid unit by unit, one per physics step: units that one lot takes in a row extend
// that lot's last entry instead of adding one per step, so buying a lot reads as one purchase.
// Main thread only.

#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <string_view>

#include "engine/reflect/json_codec.h"

namespace garage {

enum class LedgerKind : std::int32_t {
    Payout = 0,       ///< a finished deal's price, paid after its delay
    LotPurchase = 1,  ///< units paid into a parking lot that is being bought
    BayUpgrade = 2,   ///< a bay's next level
    MoneyAdded = 3,   ///< AddMoney called from outside (a scene event, a script)
    MoneyTaken = 4,   ///< TryGetMoney called from outside
};

inline constexpr engine::EnumEntry<LedgerKind> kLedgerKindNames[] = {
    {"Payout", LedgerKind::Payout},         {"LotPurchase", LedgerKind::LotPurchase},
    {"BayUpgrade", LedgerKind::BayUpgrade}, {"MoneyAdded", LedgerKind::MoneyAdded},
    {"MoneyTaken", LedgerKind::MoneyTaken},
};
constexpr std::span<const engine::EnumEntry<LedgerKind>> EnumEntries(LedgerKind) {
    return kLedgerKindNames;
}

struct LedgerEntry {
    LedgerKind kind = LedgerKind::MoneyAdded;
    int amount = 0;           ///< money units, positive into the purse, negative out of it
    int purseAfter = 0;       ///< the purse once this entry's change was made
    std::uint32_t frame = 0;  ///< frame of the (latest) change, held at the largest uint32
    float time = 0.0f;        ///< game clock of the (latest) change, s
    std::string source;       ///< the deal, lot or bay by object name; empty for a call

    static void Reflect(auto& r) {
        r.Field("kind", &LedgerEntry::kind);
        r.Field("amount", &LedgerEntry::amount);
        r.Field("purseAfter", &LedgerEntry::purseAfter);
        r.Field("frame", &LedgerEntry::frame);
        r.Field("time", &LedgerEntry::time);
        r.Field("source", &LedgerEntry::source);
    }
};

class Ledger {
public:
    /// Entries kept in full; older ones live on only in sum() and count().
    static constexpr std::size_t kKeptEntries = 32;

    /// Records a change of `amount` that left the purse at `purseAfter`. A zero amount changed
    /// nothing and is not recorded.
    void Record(LedgerKind kind, int amount, int purseAfter, std::uint64_t frame, double time,
                std::string_view source);
    /// Forgets everything (the purse started again).
    void Clear();

    /// Sum of every amount ever recorded; the purse is its starting value plus this.
    long long sum() const { return sum_; }
    /// Entries ever recorded (a lot's run of units counts once).
    long long count() const { return count_; }
    /// The last kKeptEntries entries, oldest first.
    const std::deque<LedgerEntry>& recent() const { return recent_; }

private:
    long long sum_ = 0;
    long long count_ = 0;
    std::deque<LedgerEntry> recent_;
};

}  // namespace garage
