// What a tray click leaves with the notifications' host: the announcement to every panel (one
// "BroadCastMessageToAllPanels" to the container carrying "tqdx.onOSTrayClicked" and the
// notification's data) and the click's analytics event.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/fake_notification_host.h"
#include "utilities/xml/xml_parser.h"

namespace velmora::test_support {

inline constexpr const wchar_t* kTrayClickEventCode = L"TQDX_ALL_PANELS_OS_NOTIFICATION";

// One announcement of a tray click, read back from its message.
struct TrayClickAnnouncement {
    std::wstring targetId;
    std::wstring message;
    // The "<NotificationData/>" document it carries.
    std::wstring data;
};

// The tray-click announcements the host was asked to send, in order.
inline std::vector<TrayClickAnnouncement> trayClickAnnouncements(const FakeNotificationHost& host) {
    std::vector<TrayClickAnnouncement> announcements;
    for (const AppletSend& send : host.appletSendsNamed(L"BroadCastMessageToAllPanels")) {
        TrayClickAnnouncement announcement;
        announcement.targetId = send.targetId;
        kelvo::XMLParser document;
        if (document.initWithXMLString(send.payload)) {
            static_cast<void>(
                document.stringValueForXQuery(L"/xmlData/message", announcement.message));
            static_cast<void>(
                document.stringValueForXQuery(L"/xmlData/payload", announcement.data));
        }
        announcements.push_back(std::move(announcement));
    }
    return announcements;
}

// The host was asked for exactly one tray-click announcement, to the container, naming the
// notification `id`.
inline testing::AssertionResult announcedOneTrayClick(const FakeNotificationHost& host,
                                                      const std::wstring& id) {
    const auto announcements = trayClickAnnouncements(host);
    if (announcements.size() != 1) {
        return testing::AssertionFailure()
               << announcements.size() << " tray-click announcements, not one";
    }
    const TrayClickAnnouncement& only = announcements[0];
    if (only.targetId != L"Z3Container_BL" || only.message != L"tqdx.onOSTrayClicked" ||
        only.data.find(L"<notificationID>" + id + L"</notificationID>") == std::wstring::npos) {
        return testing::AssertionFailure()
               << "announcement to " << testing::PrintToString(only.targetId) << " of "
               << testing::PrintToString(only.message) << " with "
               << testing::PrintToString(only.data);
    }
    return testing::AssertionSuccess();
}

// The host reported exactly one analytics event, the tray click's, with exactly `params`.
inline testing::AssertionResult reportedOneTrayClick(
    const FakeNotificationHost& host,
    const std::vector<std::pair<std::wstring, std::wstring>>& params) {
    const auto events = host.analyticsEvents();
    if (events.size() != 1) {
        return testing::AssertionFailure() << events.size() << " analytics events, not one";
    }
    if (events[0].eventCode != kTrayClickEventCode || events[0].params != params) {
        return testing::AssertionFailure()
               << "event " << testing::PrintToString(events[0].eventCode) << " with "
               << testing::PrintToString(events[0].params);
    }
    return testing::AssertionSuccess();
}

}  // namespace velmora::test_support
