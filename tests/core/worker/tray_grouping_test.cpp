// The tray grouping on its own: the counts the applications panel announces, the records the
// worker holds, and when a group is complete.
#include "core/worker/tray_grouping.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace velmora {
namespace {

using Kind = TrayGrouping::Kind;

// The ends of the 32-bit range, where the sum of the counts saturates but lowering a count wraps.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// A record with a count of 1, told apart from others by its message alone.
TrayNotificationRecord record(const std::wstring& message) {
    TrayNotificationRecord held{1, {}};
    held.data.message = message;
    return held;
}

// Compares field by field without stopping, so one failure still shows the other counts.
void expectCounts(TrayGrouping& grouping, TrayGrouping::Counts expected) {
    const TrayGrouping::Counts counts = grouping.counts();
    EXPECT_EQ(counts.expected, expected.expected);
    EXPECT_EQ(counts.updates, expected.updates);
    EXPECT_EQ(counts.newApps, expected.newApps);
}

TEST(TrayGroupingTest, StartsEmpty) {
    TrayGrouping grouping;
    expectCounts(grouping, {0, 0, 0});
    EXPECT_EQ(grouping.heldCount(), 0u);
    EXPECT_FALSE(grouping.takeCompleteGroup().has_value());
}

// The sum stops at the range's ends: kMax + 1 stays kMax and kMin - 1 stays kMin, while kMax +
// kMin gives -1. Negative counts are taken as they are, so -4 and 1 give -3. The two counts by
// kind keep the numbers they were given even where their sum saturates.
TEST(TrayGroupingTest, ExpectedCountIsTheSaturatedSumOfBothRequestedCounts) {
    struct Case {
        std::int32_t updates;
        std::int32_t newApps;
        std::int32_t expected;
    };
    const Case cases[] = {
        {3, 2, 5}, {0, 2, 2}, {-4, 1, -3}, {kMax, 1, kMax}, {kMin, -1, kMin}, {kMax, kMin, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.updates << " + " << c.newApps);
        TrayGrouping grouping;
        grouping.recordRequestedCount(Kind::Updates, c.updates);
        grouping.recordRequestedCount(Kind::NewApps, c.newApps);
        expectCounts(grouping, {c.expected, c.updates, c.newApps});
    }
}

// The sum is 5 after the first two calls. Setting updates to 0 makes it 0 + 2 = 2, so a repeated
// announcement does not add to the earlier one.
TEST(TrayGroupingTest, ARequestedCountReplacesTheEarlierOneOfItsKind) {
    TrayGrouping grouping;
    grouping.recordRequestedCount(Kind::Updates, 3);
    grouping.recordRequestedCount(Kind::NewApps, 2);
    grouping.recordRequestedCount(Kind::Updates, 0);
    expectCounts(grouping, {2, 0, 2});
}

// Unlike the sum, lowering does not saturate: one below kMin becomes kMax. It does not stop at
// zero either, so 0 becomes -1, and the other kind's count is left alone.
TEST(TrayGroupingTest, LoweringTakesOneFromTheExpectedCountAndItsKindAndWraps) {
    struct Case {
        Kind kind;
        TrayGrouping::Counts before;
        TrayGrouping::Counts after;
    };
    const Case cases[] = {
        {Kind::Updates, {3, 2, 1}, {2, 1, 1}},
        {Kind::NewApps, {3, 2, 1}, {2, 2, 0}},
        {Kind::Updates, {0, 0, 0}, {-1, -1, 0}},
        {Kind::NewApps, {kMin, 0, kMin}, {kMax, 0, kMax}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.before.expected << " " << static_cast<int>(c.kind));
        TrayGrouping grouping;
        grouping.recordRequestedCount(Kind::Updates, c.before.updates);
        grouping.recordRequestedCount(Kind::NewApps, c.before.newApps);
        // The expected count cannot be given directly here, so this confirms that the two kinds
        // add up to the row's starting value before it is lowered.
        ASSERT_EQ(grouping.counts().expected, c.before.expected);
        grouping.lowerExpectedCount(c.kind);
        expectCounts(grouping, c.after);
    }
}

TEST(TrayGroupingTest, AContextAlreadyHeldKeepsItsFirstRecord) {
    TrayGrouping grouping;
    grouping.hold(L"ctx", record(L"first"));
    grouping.hold(L"ctx", record(L"second"));
    EXPECT_EQ(grouping.heldCount(), 1u);
    // An expected count of 1 completes the group, which is how the test gets to see the record
    // that was kept.
    grouping.recordRequestedCount(Kind::Updates, 1);
    const auto group = grouping.takeCompleteGroup();
    ASSERT_TRUE(group.has_value());
    EXPECT_EQ(group->first.data.message, L"first");
}

// Reaching the count is enough, so 3 records complete a group of 1 and all of them leave with it.
// An expected count of zero or below completes nothing, however many records wait.
TEST(TrayGroupingTest, AGroupIsCompleteOnlyWithAPositiveExpectedCountThatTheRecordsReach) {
    struct Case {
        std::int32_t expected;
        int held;
        bool complete;
    };
    const Case cases[] = {
        {0, 0, false}, {0, 2, false}, {-1, 2, false}, {3, 2, false},
        {2, 2, true},  {1, 3, true},  {1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.expected << " expected, " << c.held << " held");
        TrayGrouping grouping;
        grouping.recordRequestedCount(Kind::Updates, c.expected);
        for (int i = 0; i < c.held; ++i) {
            // Each record needs a context of its own, since a repeated one would not raise the
            // held count.
            grouping.hold(L"ctx" + std::to_wstring(i), record(L"m"));
        }
        const auto group = grouping.takeCompleteGroup();
        EXPECT_EQ(group.has_value(), c.complete);
        if (group) {
            EXPECT_EQ(group->count, static_cast<std::size_t>(c.held));
            EXPECT_EQ(grouping.heldCount(), 0u);
        } else {
            // Nothing changed.
            EXPECT_EQ(grouping.heldCount(), static_cast<std::size_t>(c.held));
            EXPECT_EQ(grouping.counts().expected, c.expected);
        }
    }
}

TEST(TrayGroupingTest, TakenGroupStartsAtTheSmallestContextAndKeepsTheRequestedCounts) {
    TrayGrouping grouping;
    grouping.recordRequestedCount(Kind::Updates, 2);
    grouping.recordRequestedCount(Kind::NewApps, 1);
    // Text order of the contexts, not the order they came in.
    grouping.hold(L"zeta", record(L"z"));
    // Held second but taken as the first record, because "alpha" sorts before "mid" and "zeta".
    grouping.hold(L"alpha", record(L"a"));
    grouping.hold(L"mid", record(L"m"));
    const auto group = grouping.takeCompleteGroup();
    ASSERT_TRUE(group.has_value());
    EXPECT_EQ(group->first.data.message, L"a");
    // The record's own count stays 1; the size of the group, 3, is carried beside it.
    EXPECT_EQ(group->first.count, 1);
    EXPECT_EQ(group->count, 3u);
    // Taking the group zeroes the expected count but leaves the 2 updates and 1 new application as
    // requested. The next take therefore finds nothing complete.
    expectCounts(grouping, {0, 2, 1});
    EXPECT_FALSE(grouping.takeCompleteGroup().has_value());
}

// A reset goes further than taking a group: the counts by kind return to zero as well, and the
// held record is dropped without being handed out.
TEST(TrayGroupingTest, ResetForgetsTheRecordsAndZeroesTheCounts) {
    TrayGrouping grouping;
    grouping.recordRequestedCount(Kind::Updates, 2);
    grouping.recordRequestedCount(Kind::NewApps, 1);
    grouping.hold(L"ctx", record(L"m"));
    grouping.reset();
    expectCounts(grouping, {0, 0, 0});
    EXPECT_EQ(grouping.heldCount(), 0u);
}

}  // namespace
}  // namespace velmora
