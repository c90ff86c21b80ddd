// Test support for the notification kinds and their stores: a minimal kind built on the common UI
// document, a builder of incoming notification documents, a fixed clock, and a fixture with a fake
// host of its own that holds the English texts.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "notifications/model/notification_base.h"
#include "notifications/model/notification_clock.h"
#include "notifications/model/notification_kinds.h"
#include "tests/support/fake_notification_host.h"
#include "tests/support/log_filters.h"
#include "utilities/xml/xml_parser.h"

namespace velmora::test_support {

// The children of an incoming notification document; an empty optional leaves the element out.
// Texts are written as element text, so the builder escapes them.
struct NotificationFields {
    std::optional<std::wstring> notificationId = L"n-1";
    std::optional<std::wstring> type = kAppsNotificationType;
    std::optional<std::wstring> subType = kAppInstallSubType;
    std::optional<std::wstring> state;
    std::optional<std::wstring> sourceContext;
    std::optional<std::wstring> origin;
    std::optional<std::wstring> payload;
    std::optional<std::wstring> timestamp = L"1700000000000";
    std::optional<std::wstring> isPinned;
    std::optional<std::wstring> metaData;
};

inline std::wstring notificationDocument(const NotificationFields& fields) {
    kelvo::XMLParser document;
    static_cast<void>(document.initWithXMLString(L"<notification/>"));
    kelvo::IXMLDOMElementPtr root;
    static_cast<void>(document.getRootNode(root));
    const std::pair<const wchar_t*, const std::optional<std::wstring>*> children[] = {
        {L"notification-id", &fields.notificationId},
        {L"type", &fields.type},
        {L"sub-type", &fields.subType},
        {L"state", &fields.state},
        {L"source-context", &fields.sourceContext},
        {L"origin", &fields.origin},
        {L"payload", &fields.payload},
        {L"timestamp", &fields.timestamp},
        {L"isPinned", &fields.isPinned},
        {L"metaData", &fields.metaData},
    };
    for (const auto& [name, value] : children) {
        if (value->has_value()) {
            static_cast<void>(document.addTextChildToNode(name, **value, root));
        }
    }
    std::wstring xml;
    static_cast<void>(document.getXMLString(xml));
    return xml;
}

// A leaf kind of the simplest shape: its parse is the base parse followed by the UI document, which
// it builds through the common skeleton with a `serviceIcon` and a one-child `payload`.
class TestNotification : public NotificationBase {
  public:
    explicit TestNotification(NotificationHost& host) : NotificationBase(host) {}

    bool parseNotification(const NotificationDocument& document) override {
        return NotificationBase::parseNotification(document) && generateNotificationXML();
    }

    bool generateMessage() override {
        ++messageCalls;
        if (!messageSucceeds) {
            return false;
        }
        setMsgHTML(L"<b>" + getNotificationId() + L"</b>");
        setTrayMessage(L"Message of " + getNotificationId());
        setTrayTitle(L"Title");
        return true;
    }

    bool generateNotificationXML() override {
        NotificationDocumentParts parts;
        parts.kindName = kindName;
        parts.appendIcons = [this](kelvo::XMLParser& document,
                                   const kelvo::IXMLDOMElementPtr& root) {
            static_cast<void>(document.addTextChildToNode(L"serviceIcon", serviceIcon, root));
            return iconsSucceed;
        };
        parts.appendAfterMessage = afterMessage;
        if (withPayload) {
            parts.appendPayload = [](kelvo::XMLParser& document,
                                     const kelvo::IXMLDOMElementPtr& root) {
                kelvo::IXMLDOMElementPtr payloadElement;
                return document.addTextChildToNodeAndGet(L"payload", L"", root, payloadElement) &&
                       document.addTextChildToNode(L"detail", L"D", payloadElement);
            };
        }
        return buildNotificationDocument(parts);
    }

    // A stored UI document of the test's choosing, as a kind's progress report leaves one.
    using NotificationBase::setNotificationXml;

    // Knobs for the failure paths of the document.
    const wchar_t* kindName = L"TestNotification";
    std::wstring serviceIcon = L"icon.png";
    bool iconsSucceed = true;
    bool messageSucceeds = true;
    bool withPayload = true;
    DocumentHook afterMessage;
    int messageCalls = 0;
};

// Holds the notifications' clock at a chosen time while it lives.
class ScopedNotificationClock {
  public:
    explicit ScopedNotificationClock(std::int64_t nowMilliseconds) {
        now().store(nowMilliseconds);
        previous_ = setNotificationClock([] { return now().load(); });
    }
    ~ScopedNotificationClock() { setNotificationClock(previous_); }
    ScopedNotificationClock(const ScopedNotificationClock&) = delete;
    ScopedNotificationClock& operator=(const ScopedNotificationClock&) = delete;

    void set(std::int64_t nowMilliseconds) { now().store(nowMilliseconds); }

  private:
    static std::atomic<std::int64_t>& now() {
        static std::atomic<std::int64_t> value{0};
        return value;
    }
    NotificationClock previous_ = nullptr;
};

// A fake host with the English texts and the pinned feature off, and a clock held at `kNow`.
class NotificationFixture : public ::testing::Test {
  protected:
    static constexpr std::int64_t kNow = 1700000000000;

    // The log lines of the applet's own component, as formatted by the host.
    std::vector<std::wstring> appletLogLines() const { return appletLogTexts(host); }

    // Whether a line of the applet's own component at `level` starts with `start`.
    bool loggedStartingWith(int level, const std::wstring& start) const {
        const auto lines = test_support::appletLogLines(host);
        return std::any_of(lines.begin(), lines.end(), [&](const auto& line) {
            return line.first == level && line.second.starts_with(start);
        });
    }

    FakeNotificationHost host;
    ScopedNotificationClock clock{kNow};
};

}  // namespace velmora::test_support
