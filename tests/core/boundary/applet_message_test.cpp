/*
 * Checks the conversion between the host's raw, versioned message record and AppletMessage, which
 * holds its own strings. Reading is tested for each record version, for null strings and for
 * records that end early; writing is tested for the version it states and for whose strings it
 * points at.
 */
#include "core/boundary/applet_message.h"

#include <gtest/gtest.h>

#include "tools/host/raw_record.h"

namespace velmora {
namespace {

using host::IncomingMessage;
using host::RawRecord;

// The six flags all differ, so a value read from the wrong slot shows up in the comparison.
IncomingMessage fullMessage() {
    IncomingMessage message;
    message.targetKind = L"Applet";
    message.targetId = L"Velmora_BL";
    message.targetVersion = L"1.0";
    message.targetInstanceId = L"{1}";
    message.senderId = L"Durnell_BL";
    message.senderVersion = L"2.0";
    message.senderInstanceId = L"{2}";
    message.name = L"Init";
    message.payload = L"<p/>";
    message.extraText = L"extra";
    message.flags = {1, 2, 3, 4, 5, 6};
    return message;
}

TEST(AppletMessage, FreshRecordHasTheHostDefaults) {
    const AppletMessage message;
    EXPECT_EQ(message.targetKind, L"Invalid");
    EXPECT_EQ(message.name, L"");
    EXPECT_EQ(message.flag0, 0);
    EXPECT_EQ(message.flag1, 1);
    EXPECT_EQ(message.flag2, 0);
    EXPECT_EQ(message.flag3 + message.flag4 + message.flag5, 0);
}

// Version 2 adds the extra text and flag3, version 3 adds flag4 and flag5. Versions below 1 are
// read like 1, and versions above 3 like 3.
TEST(AppletMessage, VersionDecidesWhichTrailingFieldsAreRead) {
    struct Case {
        int version;
        std::wstring extraText;
        std::uint8_t flag3, flag4, flag5;
    };
    const Case cases[] = {
        {-7, L"", 0, 0, 0},     {0, L"", 0, 0, 0},      {1, L"", 0, 0, 0},
        {2, L"extra", 4, 0, 0}, {3, L"extra", 4, 5, 6}, {9, L"extra", 4, 5, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        const RawRecord record(fullMessage(), c.version);
        const AppletMessage message = AppletMessage::fromRaw(*record.get());
        EXPECT_EQ(message.senderId, L"Durnell_BL");
        EXPECT_EQ(message.payload, L"<p/>");
        EXPECT_EQ(message.flag0, 1);
        EXPECT_EQ(message.flag1, 2);
        EXPECT_EQ(message.flag2, 3);
        EXPECT_EQ(message.extraText, c.extraText);
        EXPECT_EQ(message.flag3, c.flag3);
        EXPECT_EQ(message.flag4, c.flag4);
        EXPECT_EQ(message.flag5, c.flag5);
    }
}

TEST(AppletMessage, Version1RecordEndingAfterItsFlagsIsReadWithoutTouchingMore) {
    // The record's buffer is followed by an unreadable page: reading past the flags would fault.
    const RawRecord record(fullMessage(), 1);
    const AppletMessage message = AppletMessage::fromRaw(*record.get());
    EXPECT_EQ(message.name, L"Init");
    EXPECT_EQ(message.flag2, 3);
    EXPECT_EQ(message.extraText, L"");
}

// Version 2 brings extraText into the part that is read, so its null pointer is met as well as
// that of targetKind.
TEST(AppletMessage, NullStringsReadAsEmpty) {
    RawMessage raw{};
    raw.version = 2;
    raw.name = L"Init";
    const AppletMessage message = AppletMessage::fromRaw(raw);
    EXPECT_EQ(message.name, L"Init");
    EXPECT_EQ(message.targetKind, L"");
    EXPECT_EQ(message.extraText, L"");
}

TEST(AppletMessage, ToRawWritesVersion3PointingAtOwnStrings) {
    AppletMessage message;
    message.targetKind = L"Core";
    message.name = L"UnloadApplet";
    message.flag0 = 1;
    const RawMessage* raw = message.toRaw();
    EXPECT_EQ(raw->version, 3);
    // Compares addresses, not text: the raw block borrows the message's strings, so it is usable
    // only while the message lives and those strings are unchanged.
    EXPECT_EQ(raw->targetKind, message.targetKind.c_str());
    EXPECT_EQ(std::wstring(raw->name), L"UnloadApplet");
    EXPECT_EQ(std::wstring(raw->extraText), L"");
    EXPECT_EQ(raw->flag0, 1);
    EXPECT_EQ(raw->flag1, 1);
    EXPECT_EQ(raw->flag2, 0);
}

TEST(AppletMessage, CopyGetsItsOwnRawBlock) {
    AppletMessage original;
    original.name = L"A";
    // Makes the original build its raw block before the copy, so a copy that shared that block
    // would be caught below.
    original.toRaw();
    AppletMessage copy(original);
    copy.name = L"B";
    EXPECT_EQ(std::wstring(copy.toRaw()->name), L"B");
    EXPECT_EQ(std::wstring(original.toRaw()->name), L"A");
    EXPECT_NE(copy.toRaw(), original.toRaw());
}

}  // namespace
}  // namespace velmora
