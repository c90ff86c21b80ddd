#include "notifications/kinds/custom_notification_base.h"

#include "notifications/kinds/custom_json_payload.h"
#include "utilities/strings/string_utils.h"

namespace velmora {

CustomNotificationBase::CustomNotificationBase(NotificationHost& host) : NotificationBase(host) {}
CustomNotificationBase::~CustomNotificationBase() = default;

bool CustomNotificationBase::parseNotification(const NotificationDocument& document) {
    return NotificationBase::parseNotification(document) && readJsonPayload(document);
}

bool CustomNotificationBase::readJsonPayload(const NotificationDocument& document) {
    std::wstring payloadWide;
    std::string payloadText;
    if (!document.field(L"payload", payloadWide) ||
        !kelvo::StringUtils::utilNativeToUTF8(payloadWide.c_str(), payloadText)) {
        log(LogLevel::Error, L"failed to get payload from notification.. %s",
            document.text().c_str());
        return false;
    }
    if (!custom_json::guardJson(
            [&] { return custom_json::readPayload(payloadText, readerFeatures_, jsonRoot_); })) {
        std::wstring decoded;
        static_cast<void>(kelvo::StringUtils::utilUTF8ToNative(payloadText.c_str(), decoded));
        log(LogLevel::Error, L"failed to parse Json payload Custom Notification.. %s",
            decoded.c_str());
        return false;
    }
    return true;
}

}  // namespace velmora
