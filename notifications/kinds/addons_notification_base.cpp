/*
 * Loads a notification's payload and reads the add-on fields from it. A kind either takes the
 * plain parse or calls parseAddOn with its own parser, reads its further elements from there, and
 * then escapes the name and icon id for its document.
 */
#include "notifications/kinds/addons_notification_base.h"

#include <utility>

#include "notifications/kinds/notification_payload.h"
#include "notifications/model/notification_text.h"
#include "utilities/xml/xml_reading.h"

namespace velmora {

AddOnsNotificationBase::AddOnsNotificationBase(NotificationHost& host) : NotificationBase(host) {}
AddOnsNotificationBase::~AddOnsNotificationBase() = default;

bool AddOnsNotificationBase::parseNotification(const NotificationDocument& document) {
    // Lives only for this call, as nothing beyond the add-on fields is needed from it.
    kelvo::XMLParser payload;
    return parseAddOn(document, payload);
}

bool AddOnsNotificationBase::parseAddOn(const NotificationDocument& document,
                                        kelvo::XMLParser& payload) {
    // The order matters: each step runs only when the one before succeeded, and readAddOn needs
    // the payload that the middle step loads.
    return NotificationBase::parseNotification(document) &&
           loadNotificationPayload(host(), document, parsedPayload(), payload) &&
           readAddOn(payload, document);
}

bool AddOnsNotificationBase::readAddOn(const kelvo::XMLParser& payload,
                                       const NotificationDocument& document) {
    if (!payload.stringValueForXQuery(L"//add-on/name", name_)) {
        log(LogLevel::Error, L"failed to get add-on name from notification.. %s",
            document.text().c_str());
        return false;
    }
    // Covers a name that was found but holds no text.
    if (name_.empty()) {
        log(LogLevel::Error, L"Add-On name should not be empty...%s", document.text().c_str());
        return false;
    }
    // Escaped as read, so that a later delivery without a version keeps it escaped once.
    std::wstring readVersion;
    if (payload.stringValueForXQuery(L"//add-on/version", readVersion)) {
        // Always true.
        static_cast<void>(xmlEscape(readVersion));
        version_ = std::move(readVersion);
    } else {
        log(LogLevel::Warn, L"No add-on version exists in notification. Ignoring... %s",
            document.text().c_str());
    }
    // Without the element the map is empty, so both icon fields become empty instead of failing
    // the parse.
    const kelvo::IXMLDOMElementPtr iconInfo = payload.getNodeForXQuery(L"//add-on/iconInfo");
    const auto icon =
        iconInfo ? payload.getAttrsMapOfNode(iconInfo) : kelvo::XMLParser::StringMap{};
    iconId_ = kelvo::valueOrEmpty(icon, L"iconId");
    iconPath_ = kelvo::valueOrEmpty(icon, L"iconPath");
    if (iconPath_.empty()) {
        log(LogLevel::Warn, L"No add-on icon path exist in notification. Ignoring... %s",
            document.text().c_str());
    }
    if (!payload.stringValueForXQuery(L"//add-on/addOnURL", addOnURL_)) {
        log(LogLevel::Warn, L"No add-on Info URL exist in notification. Ignoring... %s",
            document.text().c_str());
    }
    return true;
}

// Call once per parse, after the raw name has been copied. A second call would escape the
// ampersands that the first one produced; the next parse starts again from a freshly read name.
void AddOnsNotificationBase::escapeNameAndIconId() {
    // Always true.
    static_cast<void>(xmlEscape(name_));
    static_cast<void>(xmlEscape(iconId_));
}

}  // namespace velmora
