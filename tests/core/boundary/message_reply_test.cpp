/*
 * Checks how a MessageReply becomes the pointer and release slot a host receives: a status or an
 * empty text goes out with a null slot, a payload as a heap copy with releaseReply in the slot.
 * Two tests prefill the slot with sentinelRelease to prove that it is cleared.
 */
#include "core/boundary/message_reply.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

// A value the module must overwrite; never called.
bool sentinelRelease(const wchar_t*) {
    return false;
}

TEST(MessageReply, StatusIsReturnedAsTheVeryLiteral) {
    MessageReply reply;
    reply.status = kStatusSuccess;
    ReleaseFn slot = &sentinelRelease;
    EXPECT_EQ(reply.toHost(&slot), kStatusSuccess);
    EXPECT_EQ(slot, nullptr);
}

TEST(MessageReply, EmptyPayloadIsAStaticEmptyText) {
    const MessageReply reply;
    ReleaseFn slot = &sentinelRelease;
    const wchar_t* first = reply.toHost(&slot);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(std::wstring(first), L"");
    // Both sides are pointers, so this compares addresses: a second call must give the same static
    // text, not a new one.
    EXPECT_EQ(reply.toHost(&slot), first);
}

TEST(MessageReply, PayloadIsAHeapCopyFreedByReleaseReply) {
    MessageReply reply;
    reply.payload = L"Home";
    ReleaseFn slot = nullptr;
    const wchar_t* text = reply.toHost(&slot);
    // Stops the test on a wrong slot, because the last line calls through it.
    ASSERT_EQ(slot, &releaseReply);
    EXPECT_NE(text, reply.payload.c_str());
    EXPECT_EQ(std::wstring(text), L"Home");
    EXPECT_TRUE(slot(text));
}

TEST(MessageReply, ReleaseOfNullSucceeds) {
    EXPECT_TRUE(releaseReply(nullptr));
}

TEST(MessageReply, PayloadWithoutReleaseSlotIsNotHandedOver) {
    // Without a slot the host could never free a copy.
    MessageReply reply;
    reply.payload = L"Home";
    EXPECT_EQ(std::wstring(reply.toHost(nullptr)), L"");
}

}  // namespace
}  // namespace velmora
