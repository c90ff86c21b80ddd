#include "notifications/kinds/fonts_notification_base.h"

#include <cstddef>
#include <cstdint>
#include <utility>

#include "notifications/kinds/notification_payload.h"
#include "notifications/model/notification_text.h"
#include "utilities/xml/xml_reading.h"

namespace velmora {

// The user's locale ("fr_FR") and the two tags a font's localized names may stand under: the
// locale itself, its script for the two Chinese ones, and the bare language.
struct FontsNotificationBase::FontLocale {
    std::wstring userLocale;
    std::wstring tag;
    // Empty for a locale without "_".
    std::wstring language;

    explicit FontLocale(std::wstring locale) : userLocale(std::move(locale)) {
        const std::size_t separator = userLocale.find(L'_');
        if (separator != std::wstring::npos) {
            language = userLocale.substr(0, separator);
        }
        if (userLocale == L"zh_TW") {
            tag = L"zh-Hant";
        } else if (userLocale == L"zh_CN") {
            tag = L"zh-Hans";
        } else {
            tag = userLocale;
        }
    }

    bool matches(const std::wstring& ianaTag) const {
        return ianaTag == tag || ianaTag == language;
    }
};

namespace {

// Reads `query` into `field`, XML-escaped; `field` stays as it is when the query finds nothing.
void readEscaped(const kelvo::XMLParser& font, const wchar_t* query, std::wstring& field) {
    if (font.stringValueForXQuery(query, field)) {
        // Always true.
        static_cast<void>(xmlEscape(field));
    }
}

}  // namespace

FontsNotificationBase::FontsNotificationBase(NotificationHost& host) : NotificationBase(host) {}
FontsNotificationBase::~FontsNotificationBase() = default;

bool FontsNotificationBase::parseNotification(const NotificationDocument& document) {
    return NotificationBase::parseNotification(document) && readFonts(document);
}

bool FontsNotificationBase::readFonts(const NotificationDocument& document) {
    kelvo::XMLParser payload;
    std::wstring payloadText;
    if (!loadNotificationPayload(host(), document, parsedPayload(), payload, PayloadQuote::Payload,
                                 &payloadText)) {
        return false;
    }
    // Asked once: the locale is the same for every font of one notification.
    const FontLocale locale(host().userLocale());

    bool accepted = true;
    std::int32_t index = 0;
    // A payload without fonts is no failure here: the messages then find nothing to report.
    kelvo::forEachSelected(payload, L"//fontsInfo/font", [&](const kelvo::IXMLDOMElementPtr& node) {
        const std::int32_t i = index++;
        std::wstring fontXml;
        if (!payload.getXMLStringOfNode(node, fontXml)) {
            log(LogLevel::Warn, L"Unable to get xmlstring of font node at index : %d, .. %s", i,
                payloadText.c_str());
            return true;
        }
        // Loaded on its own, so that "//id" is the first id anywhere inside this font.
        kelvo::XMLParser font;
        if (!font.initWithXMLString(fontXml)) {
            log(LogLevel::Warn, L"Unable to init xmlstring of font .. %s", fontXml.c_str());
            return true;
        }
        accepted = readFont(font, fontXml, locale);
        return accepted;
    });
    return accepted;
}

bool FontsNotificationBase::readFont(const kelvo::XMLParser& font, const std::wstring& fontXml,
                                     const FontLocale& locale) {
    FontInfo info;
    if (!font.stringValueForXQuery(L"//id", info.id)) {
        log(LogLevel::Error, L"failed to get notification fonts id.. %s", fontXml.c_str());
        return true;
    }
    // Always true.
    static_cast<void>(xmlEscape(info.id));
    if (!font.stringValueForXQuery(L"//status", info.status)) {
        log(LogLevel::Error, L"failed to get notification font status.. %s", fontXml.c_str());
        return true;
    }
    // Always true.
    static_cast<void>(xmlEscape(info.status));
    readEscaped(font, L"//properties/variationName", info.variationName);
    readEscaped(font, L"//properties/sortOrder", info.sortOrder);
    // Stays empty when the document does not hold it.
    static_cast<void>(font.stringValueForXQuery(L"//properties/familyURL", info.familyURL));

    log(LogLevel::Trace, L"Current OS Locale: %s", locale.userLocale.c_str());
    // A later matching locale overwrites an earlier one.
    kelvo::forEachSelected(font, L"//properties/i18n/locales/locale",
                           [&](const kelvo::IXMLDOMElementPtr& entry) {
                               const kelvo::XMLParser::StringMap names = font.getMapFromNode(entry);
                               if (locale.matches(kelvo::valueOrEmpty(names, L"ianaTag"))) {
                                   info.fullName = kelvo::valueOrEmpty(names, L"fullName");
                                   info.familyName = kelvo::valueOrEmpty(names, L"familyName");
                               }
                           });
    if (info.fullName.empty() || info.familyName.empty()) {
        if (!font.stringValueForXQuery(L"//properties/familyName", info.familyName)) {
            log(LogLevel::Error, L"failed to get fonts property familyname from notification.. %s",
                fontXml.c_str());
            return false;
        }
        // Stays empty when the document does not hold it.
        static_cast<void>(font.stringValueForXQuery(L"//properties/fullName", info.fullName));
    }
    info.rawFullName = info.fullName;
    // Always true.
    static_cast<void>(xmlEscape(info.familyName));
    static_cast<void>(xmlEscape(info.fullName));
    std::wstring status = info.status;
    fontsByStatus_[status].push_back(std::move(info));
    return true;
}

}  // namespace velmora
