/*
 * Keeps running totals of money changes beside a short queue of the latest entries. Record adds to
 * the sum first, then either extends the newest entry or appends one and drops the oldest, so the
 * totals do not depend on what the queue still holds.
 */
#include "game/business/ledger.h"

#include <algorithm>
#include <limits>

namespace garage {

void Ledger::Record(LedgerKind kind, int amount, int purseAfter, std::uint64_t frame, double time,
                    std::string_view source) {
    if (amount == 0) return;
    sum_ += amount;
    // Held at the top instead of wrapping: frame 4294967296 is stored as 4294967295, not as 0.
    const auto frame32 = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(frame, std::numeric_limits<std::uint32_t>::max()));
    if (kind == LedgerKind::LotPurchase && !recent_.empty()) {
        LedgerEntry& last = recent_.back();
        // The lot's run goes on; a run longer than an int can hold starts a new entry.
        const long long merged = static_cast<long long>(last.amount) + amount;
        // Two units of -1 for the same lot become one entry of -2 and count_ rises once; an entry
        // of another kind or source in between ends the run.
        if (last.kind == kind && last.source == source &&
            merged >= std::numeric_limits<int>::min() &&
            merged <= std::numeric_limits<int>::max()) {
            last.amount = static_cast<int>(merged);
            last.purseAfter = purseAfter;
            last.frame = frame32;
            last.time = static_cast<float>(time);
            return;
        }
    }
    ++count_;
    recent_.push_back(LedgerEntry{kind, amount, purseAfter, frame32, static_cast<float>(time),
                                  std::string(source)});
    if (recent_.size() > kKeptEntries) recent_.pop_front();
}

void Ledger::Clear() {
    sum_ = 0;
    count_ = 0;
    recent_.clear();
}

}  // namespace garage
