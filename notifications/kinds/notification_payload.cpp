#include "notifications/kinds/notification_payload.h"

#include "notifications/notification_host.h"
#include "platform/utf8_codec.h"

namespace velmora {

bool loadNotificationPayload(const NotificationHost& host, const NotificationDocument& document,
                             const std::string* payloadText, kelvo::XMLParser& payload,
                             PayloadQuote quote, std::wstring* wideText) {
    if (payloadText == nullptr) {
        notificationLog(host, LogLevel::Error, L"failed to get payload from notification.. %s",
                        document.text().c_str());
        return false;
    }
    // Loaded as the document holds it: the same document as a load of its wide text.
    const bool loaded = payload.initWithUTF8XMLString(*payloadText);
    if (!loaded) {
        notificationLog(host, LogLevel::Error, L"failed to parse payload from notification.. %s",
                        quote == PayloadQuote::Payload ? platform::utf8ToWide(*payloadText).c_str()
                                                       : document.text().c_str());
    }
    if (wideText != nullptr) {
        *wideText = platform::utf8ToWide(*payloadText);
    }
    return loaded;
}

}  // namespace velmora
