/*
 * Pins down what a map from wide strings to values promises: `tryEmplace` adds a key at most once,
 * `find` gives a pointer to the stored value or null, and growth leaves stored values in place.
 * Each test fills maps of its own through `tryEmplace` and reads them back through `find`, so no
 * test depends on another. The value types are chosen for what they reveal: a number shows which
 * value is held, a move-only pointer shows who owns it, and a counting type shows when it is
 * destroyed.
 */
#include "utilities/containers/flat_string_map.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kelvo {
namespace {

TEST(FlatStringMapTest, AddsAKeyOnceAndKeepsItsFirstValue) {
    FlatStringMap<int> map;
    EXPECT_EQ(map.find(L"a"), nullptr);
    EXPECT_TRUE(map.empty());

    const auto [added, inserted] = map.tryEmplace(L"a", 1);
    ASSERT_NE(added, nullptr);
    EXPECT_TRUE(inserted);
    EXPECT_EQ(*added, 1);

    const auto [held, again] = map.tryEmplace(L"a", 2);
    EXPECT_FALSE(again);
    EXPECT_EQ(held, added);
    EXPECT_EQ(*map.find(L"a"), 1);
    EXPECT_EQ(map.size(), 1u);
}

TEST(FlatStringMapTest, AHeldKeyLeavesTheOfferedValueWithTheCaller) {
    FlatStringMap<std::unique_ptr<int>> map;
    ASSERT_TRUE(map.tryEmplace(L"id", std::make_unique<int>(1)).second);

    auto offered = std::make_unique<int>(2);
    // `std::move` is only a cast, so a refused key has to leave the pointer unmoved; a map that
    // built its entry before looking the key up would empty `offered` here.
    EXPECT_FALSE(map.tryEmplace(L"id", std::move(offered)).second);
    ASSERT_NE(offered, nullptr);
    EXPECT_EQ(*offered, 2);
    EXPECT_EQ(**map.find(L"id"), 1);
}

TEST(FlatStringMapTest, KeysThatAreAlikeStayApart) {
    FlatStringMap<int> map;
    // The explicit length 5 keeps the embedded null character, so this key differs from "n-1" only
    // past the point where a null-terminated comparison stops. Other pairs differ only by case, a
    // trailing space or a longer tail.
    const std::vector<std::wstring> keys = {
        L"",        L"n",    L"n-1",           L"n-10",   std::wstring(L"n-1\0x", 5),
        L"N-1",     L"n-1 ", L"\u00e9t\u00e9", L"\u00e9", L"\U0001F600",
        L"n-100000"};
    for (std::size_t i = 0; i < keys.size(); ++i) {
        ASSERT_TRUE(map.tryEmplace(keys[i], static_cast<int>(i)).second) << i;
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(i);
        const int* value = map.find(keys[i]);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(*value, static_cast<int>(i));
    }
    EXPECT_EQ(map.find(L"n-2"), nullptr);
    EXPECT_EQ(map.find(L"n-1000000"), nullptr);
}

// Many keys make the slots grow several times; every key is still found, and a value found before
// the growth is still where it was.
TEST(FlatStringMapTest, FindsEveryKeyAcrossGrowthAndNeverMovesAValue) {
    FlatStringMap<long> map;
    constexpr long kKeys = 20000;
    const long* first = map.tryEmplace(L"n-0", 0L).first;
    for (long i = 1; i < kKeys; ++i) {
        ASSERT_TRUE(map.tryEmplace(L"n-" + std::to_wstring(i), i).second) << i;
    }
    EXPECT_EQ(map.size(), static_cast<std::size_t>(kKeys));
    EXPECT_EQ(map.find(L"n-0"), first);
    for (long i = 0; i < kKeys; ++i) {
        const long* value = map.find(L"n-" + std::to_wstring(i));
        ASSERT_NE(value, nullptr) << i;
        ASSERT_EQ(*value, i);
    }
    for (long i = kKeys; i < 2 * kKeys; ++i) {
        ASSERT_EQ(map.find(L"n-" + std::to_wstring(i)), nullptr) << i;
    }
}

TEST(FlatStringMapTest, ClearDestroysEveryValueOnceAndTheMapServesAgain) {
    auto counter = std::make_shared<int>(0);
    struct Counted {
        std::shared_ptr<int> destroyed;
        explicit Counted(std::shared_ptr<int> count) : destroyed(std::move(count)) {}
        // Moving a `shared_ptr` leaves its source null, so a moved-from `Counted` adds nothing to
        // the count and only values that still held the counter are counted: 100 keys give exactly
        // 100.
        Counted(Counted&&) = default;
        ~Counted() {
            if (destroyed) {
                ++*destroyed;
            }
        }
    };
    FlatStringMap<Counted> map;
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(map.tryEmplace(std::to_wstring(i), counter).second);
    }
    map.clear();
    EXPECT_EQ(*counter, 100);
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(map.find(L"1"), nullptr);

    ASSERT_TRUE(map.tryEmplace(L"1", counter).second);
    EXPECT_NE(map.find(L"1"), nullptr);
}

TEST(FlatStringMapTest, SwapExchangesTheWholeContents) {
    FlatStringMap<int> full;
    FlatStringMap<int> other;
    ASSERT_TRUE(full.tryEmplace(L"a", 1).second);
    full.swap(other);
    EXPECT_TRUE(full.empty());
    EXPECT_EQ(full.find(L"a"), nullptr);
    ASSERT_NE(other.find(L"a"), nullptr);
    EXPECT_EQ(*other.find(L"a"), 1);
    ASSERT_TRUE(full.tryEmplace(L"a", 2).second);
    EXPECT_EQ(*full.find(L"a"), 2);
}

}  // namespace
}  // namespace kelvo
