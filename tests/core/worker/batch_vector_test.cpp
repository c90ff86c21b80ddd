#include "core/worker/batch_vector.h"

#include <gtest/gtest.h>

#include <thread>
#include <utility>
#include <vector>

namespace velmora {
namespace {

// Items that count their ends, so that a test sees every one end with its vector.
struct Counted {
    explicit Counted(int* ends) : ends(ends) {}
    Counted(Counted&& other) noexcept : ends(std::exchange(other.ends, nullptr)) {}
    Counted& operator=(Counted&&) = delete;
    ~Counted() {
        if (ends != nullptr) {
            ++*ends;
        }
    }
    int* ends;
};

// Each test takes the thread's room first, so that what an earlier one left does not count.
const int* drainedRoom() {
    BatchVector<int> first;
    first.items.reserve(BatchVector<int>::kMaxKept);
    return first.items.data();
}

// The next vector on the thread takes the room the last one left, empty.
TEST(BatchVector, TheNextBatchTakesTheRoomTheLastOneLeft) {
    const int* room = drainedRoom();
    BatchVector<int> next;
    EXPECT_TRUE(next.items.empty());
    EXPECT_EQ(next.items.capacity(), BatchVector<int>::kMaxKept);
    EXPECT_EQ(next.items.data(), room);
}

// A vector taken while another holds the room is one of its own; the larger room is kept after.
TEST(BatchVector, AVectorTakenWhileAnotherHoldsTheRoomIsItsOwn) {
    const int* room = drainedRoom();
    {
        BatchVector<int> outer;
        ASSERT_EQ(outer.items.data(), room);
        outer.items.assign({1, 2, 3});
        {
            BatchVector<int> inner;
            EXPECT_EQ(inner.items.capacity(), 0u);
            inner.items.push_back(9);
        }
        EXPECT_EQ(outer.items, (std::vector<int>{1, 2, 3}));
    }
    BatchVector<int> after;
    EXPECT_EQ(after.items.data(), room);
}

// The room of a large batch is not kept idle.
TEST(BatchVector, TheRoomOfALargeBatchIsNotKept) {
    static_cast<void>(drainedRoom());
    {
        BatchVector<int> large;
        large.items.resize(BatchVector<int>::kMaxKept + 1);
    }
    BatchVector<int> next;
    EXPECT_EQ(next.items.capacity(), 0u);
}

// The items end with their vector, also those whose room is kept.
TEST(BatchVector, ItemsEndWithTheirVector) {
    int ends = 0;
    {
        BatchVector<Counted> batch;
        batch.items.reserve(4);
        batch.items.emplace_back(&ends);
        batch.items.emplace_back(&ends);
    }
    EXPECT_EQ(ends, 2);
    BatchVector<Counted> next;
    EXPECT_TRUE(next.items.empty());
    EXPECT_GE(next.items.capacity(), 4u);
}

// Each thread has a room of its own.
TEST(BatchVector, EachThreadHasItsOwnRoom) {
    const int* room = drainedRoom();
    const int* other = nullptr;
    std::thread([&] {
        BatchVector<int> there;
        other = there.items.data();
    }).join();
    EXPECT_EQ(other, nullptr);
    BatchVector<int> here;
    EXPECT_EQ(here.items.data(), room);
}

}  // namespace
}  // namespace velmora
