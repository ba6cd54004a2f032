// The ledger on its own: exact totals past the kept entries, a lot's run of single units read
// as one purchase, and nothing booked for a change of nothing.

#include "game/business/ledger.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace garage {
namespace {

TEST(LedgerTest, TotalsStayExactPastTheKeptEntries) {
    Ledger ledger;
    constexpr int kChanges = static_cast<int>(Ledger::kKeptEntries) * 3 + 5;
    long long purse = 0;
    for (int i = 0; i < kChanges; ++i) {
        // Alternating payouts and upgrades of uneven sizes, so a dropped entry shows in the sum.
        const int amount = i % 2 == 0 ? 1000 + i : -(7 + i);
        purse += amount;
        const LedgerKind kind = i % 2 == 0 ? LedgerKind::Payout : LedgerKind::BayUpgrade;
        ledger.Record(kind, amount, static_cast<int>(purse), static_cast<std::uint64_t>(i), i * 0.5,
                      "deal " + std::to_string(i));
    }
    EXPECT_EQ(ledger.sum(), purse);
    EXPECT_EQ(ledger.count(), kChanges);
    ASSERT_EQ(ledger.recent().size(), Ledger::kKeptEntries);
    const LedgerEntry& oldest = ledger.recent().front();
    const int first = kChanges - static_cast<int>(Ledger::kKeptEntries);
    EXPECT_EQ(oldest.frame, static_cast<std::uint32_t>(first)) << "the oldest go first";
    EXPECT_EQ(oldest.source, "deal " + std::to_string(first));
    EXPECT_EQ(ledger.recent().back().purseAfter, purse);

    ledger.Clear();
    EXPECT_EQ(ledger.sum(), 0);
    EXPECT_EQ(ledger.count(), 0);
    EXPECT_TRUE(ledger.recent().empty());
}

TEST(LedgerTest, ALotsRunOfUnitsIsOnePurchase) {
    struct Step {
        LedgerKind kind;
        int amount;
        const char* source;
        int entriesAfter;  // entries kept after this step
        int lastAmount;    // the last entry's amount after this step
    };
    const Step steps[] = {
        {LedgerKind::MoneyAdded, 100, "", 1, 100},
        {LedgerKind::LotPurchase, -1, "Lot 2", 2, -1},
        {LedgerKind::LotPurchase, -1, "Lot 2", 2, -2},
        {LedgerKind::LotPurchase, -1, "Lot 2", 2, -3},
        {LedgerKind::LotPurchase, -1, "Lot 3", 3, -1},  // another lot: its own entry
        {LedgerKind::LotPurchase, -1, "Lot 2", 4, -1},  // back to lot 2: a new run
        {LedgerKind::Payout, 50, "Deal", 5, 50},
        {LedgerKind::LotPurchase, -1, "Lot 2", 6, -1},  // a payout ended the run
        {LedgerKind::MoneyTaken, -1, "", 7, -1},        // only lot units merge
        {LedgerKind::MoneyTaken, -1, "", 8, -1},
        {LedgerKind::Payout, 0, "Deal", 8, -1},  // a change of nothing is not booked
    };
    Ledger ledger;
    int purse = 0;
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const Step& step = steps[i];
        SCOPED_TRACE("step " + std::to_string(i));
        purse += step.amount;
        ledger.Record(step.kind, step.amount, purse, 10 + i, 0.0, step.source);
        ASSERT_EQ(ledger.recent().size(), static_cast<std::size_t>(step.entriesAfter));
        EXPECT_EQ(ledger.count(), step.entriesAfter);
        EXPECT_EQ(ledger.recent().back().amount, step.lastAmount);
        EXPECT_EQ(ledger.recent().back().purseAfter, purse);
        EXPECT_EQ(ledger.sum(), purse);
    }
    EXPECT_EQ(ledger.recent()[1].frame, 13u) << "a run's entry carries its latest frame";
}

TEST(LedgerTest, ARunThatWouldPassAnIntStartsANewEntry) {
    Ledger ledger;
    const int big = std::numeric_limits<int>::min() + 1;
    ledger.Record(LedgerKind::LotPurchase, big, 0, 1, 0.0, "Lot");
    ledger.Record(LedgerKind::LotPurchase, -2, 0, 2, 0.0, "Lot");
    ASSERT_EQ(ledger.recent().size(), 2u);
    EXPECT_EQ(ledger.recent().front().amount, big);
    EXPECT_EQ(ledger.recent().back().amount, -2);
    EXPECT_EQ(ledger.sum(), static_cast<long long>(big) - 2) << "the sum is wider than an entry";
}

TEST(LedgerTest, FramesPastAUint32AreHeldAtItsLargest) {
    Ledger ledger;
    ledger.Record(LedgerKind::MoneyAdded, 1, 1, std::uint64_t{1} << 40, 0.0, "");
    EXPECT_EQ(ledger.recent().back().frame, std::numeric_limits<std::uint32_t>::max());
}

}  // namespace
}  // namespace garage
