#include "notifications/kinds/notification_payload.h"

#include <utility>

#include "notifications/notification_host.h"

namespace velmora {

bool loadNotificationPayload(const NotificationHost& host, const NotificationDocument& document,
                             kelvo::XMLParser& payload, PayloadQuote quote,
                             std::wstring* payloadText) {
    std::wstring text;
    if (!document.field(L"payload", text)) {
        notificationLog(host, LogLevel::Error, L"failed to get payload from notification.. %s",
                        document.text().c_str());
        return false;
    }
    const bool loaded = payload.initWithXMLString(text);
    if (!loaded) {
        notificationLog(host, LogLevel::Error, L"failed to parse payload from notification.. %s",
                        quote == PayloadQuote::Payload ? text.c_str() : document.text().c_str());
    }
    if (payloadText != nullptr) {
        *payloadText = std::move(text);
    }
    return loaded;
}

}  // namespace velmora
