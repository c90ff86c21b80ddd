#include "notifications/kinds/notification_payload.h"

#include <utility>

#include "notifications/notification_host.h"

namespace velmora {

bool loadNotificationPayload(const NotificationHost& host, const kelvo::XMLParser& notification,
                             const std::wstring& document, kelvo::XMLParser& payload,
                             PayloadQuote quote, std::wstring* payloadText) {
    std::wstring text;
    if (!notification.stringValueForXQuery(L"/notification/payload", text)) {
        notificationLog(host, LogLevel::Error, L"failed to get payload from notification.. %s",
                        document.c_str());
        return false;
    }
    const bool loaded = payload.initWithXMLString(text);
    if (!loaded) {
        notificationLog(host, LogLevel::Error, L"failed to parse payload from notification.. %s",
                        quote == PayloadQuote::Payload ? text.c_str() : document.c_str());
    }
    if (payloadText != nullptr) {
        *payloadText = std::move(text);
    }
    return loaded;
}

}  // namespace velmora
