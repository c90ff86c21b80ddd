// An operating-system tray notification as the tray notification manager receives it, and the
// record the worker keeps per tray group.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

// The icon name of `iconType`: 1 "warning", 2 "error", 3 "app", any other value "info".
std::wstring trayIconTypeName(std::int32_t iconType);

struct TrayNotificationData {
    std::int32_t iconType = 0;
    std::wstring message;
    std::wstring title;
    // The id of the notification the tray entry shows.
    std::wstring notificationID;
    // Show only while the machine is in active use.
    bool activityRequired = false;
    // The message the host sends back to the receiver when the user clicks the entry.
    std::wstring onActionMessage;
    // XML text that comes back with the click; written as text, never as elements.
    std::wstring context;
    // `context` as toXml writes it escaped, when setTrayContext made both; toXml escapes `context`
    // itself while this is empty.
    std::wstring escapedContext;
    std::wstring receiverId;
    std::wstring receiverVersion;
    std::wstring receiverInstanceId;
    bool contextHasLocalizationInfo = false;

    // Back to a fresh record's values, keeping the storage of the texts, so that a record filled
    // again and again seldom takes a new block.
    void clear();

    // `context` = the tray context document of a notification (its id and its tray context),
    // with `escapedContext` written in the same pass.
    void setTrayContext(std::wstring_view notificationId, std::wstring_view trayContext);

    // The "<TrayNotificationData/>" document, every element present also when empty; "" when it
    // cannot be built.
    std::wstring toXml() const;
    // The same text, written into the storage of `room` (its text is dropped), for a caller that
    // sends one request after another.
    std::wstring toXml(std::wstring room) const;
};

// One entry of the worker's tray grouping.
struct TrayNotificationRecord {
    std::int32_t count = 0;
    TrayNotificationData data;
};

}  // namespace velmora
