/*
 * Converts between the host's raw record, whose strings are borrowed pointers, and a record that
 * owns its strings. fromRaw copies each text, so its result no longer depends on the host's
 * buffer. toRaw goes the other way and lends out pointers into the record's own strings, which is
 * why copying a record leaves the raw block out.
 */
#include "core/boundary/applet_message.h"

#include <cstddef>
#include <cstring>

namespace velmora {
namespace {

std::wstring readText(const wchar_t* text) {
    return text != nullptr ? std::wstring(text) : L"";
}

// The bytes every version has: the version, nine strings and three flags.
constexpr std::size_t kVersion1Size = offsetof(RawMessage, flag2) + 1;

}  // namespace

AppletMessage::AppletMessage() = default;

// Declaring the copy operations suppresses the implicit move, so moving a record copies it too and
// cannot carry over pointers into the other one's strings.
AppletMessage::AppletMessage(const AppletMessage& other) {
    copyFieldsFrom(other);
}

AppletMessage& AppletMessage::operator=(const AppletMessage& other) {
    if (this != &other) {
        copyFieldsFrom(other);
        // The old pointers may refer to buffers that the string assignments have just replaced, so
        // toRaw has to run again before this record is sent.
        raw_ = RawMessage{};
    }
    return *this;
}

// Both copy operations rely on this list: a field added to the class but not here would be
// silently left out of copies.
void AppletMessage::copyFieldsFrom(const AppletMessage& other) {
    targetKind = other.targetKind;
    targetId = other.targetId;
    targetVersion = other.targetVersion;
    targetInstanceId = other.targetInstanceId;
    senderId = other.senderId;
    senderVersion = other.senderVersion;
    senderInstanceId = other.senderInstanceId;
    extraText = other.extraText;
    name = other.name;
    payload = other.payload;
    flag0 = other.flag0;
    flag1 = other.flag1;
    flag2 = other.flag2;
    flag3 = other.flag3;
    flag4 = other.flag4;
    flag5 = other.flag5;
}

AppletMessage AppletMessage::fromRaw(const RawMessage& raw) {
    // Copy only the bytes the record's version promises, so a short version-1 buffer is safe.
    RawMessage in{};
    // The version lies within these first bytes, so it can be tested before anything further is
    // read.
    std::memcpy(&in, &raw, kVersion1Size);
    if (in.version >= 2) {
        std::memcpy(&in, &raw, sizeof(RawMessage));
    }

    AppletMessage message;
    message.targetKind = readText(in.targetKind);
    message.targetId = readText(in.targetId);
    message.targetVersion = readText(in.targetVersion);
    message.targetInstanceId = readText(in.targetInstanceId);
    message.senderId = readText(in.senderId);
    message.senderVersion = readText(in.senderVersion);
    message.senderInstanceId = readText(in.senderInstanceId);
    message.name = readText(in.name);
    message.payload = readText(in.payload);
    message.flag0 = in.flag0;
    message.flag1 = in.flag1;
    message.flag2 = in.flag2;
    // Fields newer than the record's version keep their defaults: version 2 brings extraText and
    // flag3, while flag4 and flag5 stay 0.
    if (in.version >= 2) {
        message.extraText = readText(in.extraText);
        message.flag3 = in.flag3;
    }
    if (in.version >= 3) {
        message.flag4 = in.flag4;
        message.flag5 = in.flag5;
    }
    return message;
}

const RawMessage* AppletMessage::toRaw() {
    raw_ = RawMessage{};
    raw_.version = 3;
    raw_.targetKind = targetKind.c_str();
    raw_.targetId = targetId.c_str();
    raw_.targetVersion = targetVersion.c_str();
    raw_.targetInstanceId = targetInstanceId.c_str();
    raw_.senderId = senderId.c_str();
    raw_.senderVersion = senderVersion.c_str();
    raw_.senderInstanceId = senderInstanceId.c_str();
    raw_.name = name.c_str();
    raw_.payload = payload.c_str();
    raw_.flag0 = flag0;
    raw_.flag1 = flag1;
    raw_.flag2 = flag2;
    raw_.extraText = extraText.c_str();
    raw_.flag3 = flag3;
    raw_.flag4 = flag4;
    raw_.flag5 = flag5;
    return &raw_;
}

}  // namespace velmora
