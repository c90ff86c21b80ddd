#include "notifications/kinds/notification_payload.h"

#include <utility>

#include "notifications/notification_host.h"
#include "platform/utf8_codec.h"

namespace velmora {

bool loadNotificationPayload(const NotificationHost& host, const NotificationDocument& document,
                             kelvo::XMLParser& payload, PayloadQuote quote,
                             std::wstring* payloadText) {
    // Read and loaded as the document holds it: the same document as a load of its wide text.
    std::string text;
    kelvo::XMLParser::ChildText field{L"payload", nullptr};
    field.utf8 = &text;
    document.readFields({&field, 1});
    if (!field.found) {
        notificationLog(host, LogLevel::Error, L"failed to get payload from notification.. %s",
                        document.text().c_str());
        return false;
    }
    const bool loaded = payload.initWithUTF8XMLString(text);
    if (!loaded) {
        notificationLog(host, LogLevel::Error, L"failed to parse payload from notification.. %s",
                        quote == PayloadQuote::Payload ? platform::utf8ToWide(text).c_str()
                                                       : document.text().c_str());
    }
    if (payloadText != nullptr) {
        *payloadText = platform::utf8ToWide(text);
    }
    return loaded;
}

}  // namespace velmora
