#include "platform/random_source.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace platform {
namespace {

TEST(RandomSource, TwoFillsDiffer) {
    std::array<std::uint8_t, 32> first{};
    std::array<std::uint8_t, 32> second{};
    ASSERT_TRUE(fillRandomBytes(first.data(), first.size()));
    ASSERT_TRUE(fillRandomBytes(second.data(), second.size()));
    EXPECT_NE(first, second);
}

TEST(RandomSource, LargeRequestIsFilledCompletely) {
    // Zero-filled, a 1 MiB buffer that stayed partly untouched would show a long zero run at its
    // end.
    std::vector<std::uint8_t> buffer(1 << 20, 0);
    ASSERT_TRUE(fillRandomBytes(buffer.data(), buffer.size()));
    std::size_t trailingZeros = 0;
    while (trailingZeros < buffer.size() && buffer[buffer.size() - 1 - trailingZeros] == 0) {
        ++trailingZeros;
    }
    EXPECT_LT(trailingZeros, 16u);
}

TEST(RandomSource, EmptyRequestSucceeds) {
    EXPECT_TRUE(fillRandomBytes(nullptr, 0));
}

}  // namespace
}  // namespace platform
