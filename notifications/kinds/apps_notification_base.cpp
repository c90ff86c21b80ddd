#include "notifications/kinds/apps_notification_base.h"

#include <algorithm>
#include <array>

#include "notifications/host/analytics_event.h"
#include "notifications/kinds/notification_payload.h"
#include "notifications/model/notification_text.h"
#include "notifications/model/quendel_jump_address.h"
#include "platform/utf8_codec.h"
#include "utilities/strings/string_utils.h"
#include "utilities/xml/xml_parser.h"

namespace velmora {
namespace {

// Around the escaped product name in the messages' markup, as wide text and in UTF-8.
constexpr std::wstring_view kOpen = L"<span class=\"prodName\">";
constexpr std::wstring_view kClose = L"</span>";
constexpr std::string_view kOpenUtf8 = "<span class=\"prodName\">";
constexpr std::string_view kCloseUtf8 = "</span>";
// Where the product goes in the wordings.
constexpr std::wstring_view kPlaceholder = L"{0}";

}  // namespace

AppsNotificationBase::AppsNotificationBase(NotificationHost& host) : NotificationBase(host) {}
AppsNotificationBase::~AppsNotificationBase() = default;

bool AppsNotificationBase::parseNotification(const NotificationDocument& document) {
    kelvo::XMLParser product;
    return parseProduct(document, product);
}

bool AppsNotificationBase::parseProduct(const NotificationDocument& document,
                                        kelvo::XMLParser& product,
                                        std::span<kelvo::XMLParser::ChildText> kindFields) {
    if (!NotificationBase::parseNotification(document)) {
        return false;
    }
    if (!loadNotificationPayload(host(), document, parsedPayload(), product)) {
        return false;
    }
    // The product's fields in one pass, applied in the order in which they are checked. The
    // held texts are read as the payload holds them.
    std::string name;
    std::string version;
    std::wstring language;
    // The two attributes of "iconInfo", empty without the element.
    std::wstring iconId;
    std::string iconPath;
    std::array<kelvo::XMLParser::AttributeText, 2> icon{
        {{L"iconId", &iconId}, {L"iconPath", nullptr, false, &iconPath}}};
    std::wstring context;
    std::string infoUrl;
    constexpr std::size_t kProductFields = 6;
    // The kind's fields come after the product's, their texts held here until the parse is known
    // to succeed.
    constexpr std::size_t kMostKindFields = 4;
    std::array<kelvo::XMLParser::ChildText, kProductFields + kMostKindFields> all{{
        {L"productName", nullptr, false, nullptr, &name},
        {L"version", nullptr, false, nullptr, &version},
        {L"productLanguage", &language},
        {L"iconInfo", nullptr, false, nullptr, nullptr, icon},
        {L"updateContext", &context},
        {L"ProdInfoURL", nullptr, false, nullptr, &infoUrl},
    }};
    std::array<std::wstring, kMostKindFields> kindTexts;
    std::array<std::string, kMostKindFields> kindUtf8;
    const std::size_t kindCount = std::min(kindFields.size(), kMostKindFields);
    for (std::size_t i = 0; i < kindCount; ++i) {
        const kelvo::XMLParser::ChildText& field = kindFields[i];
        all[kProductFields + i] = {field.name, field.text != nullptr ? &kindTexts[i] : nullptr,
                                   false, nullptr, field.utf8 != nullptr ? &kindUtf8[i] : nullptr};
    }
    readProductFields(product, std::span(all).first(kProductFields + kindCount));
    const std::span<kelvo::XMLParser::ChildText> fields = std::span(all).first(kProductFields);
    if (!fields[0].found) {
        log(LogLevel::Error, L"failed to get product name from notification.. %s",
            document.text().c_str());
        return false;
    }
    // Escaped as read: a re-parse that lacks an element keeps the earlier value, escaped once.
    // The version is escaped in UTF-8, which decodes to the escaped wide text: the escaped
    // characters are ASCII, which no multi-byte sequence holds.
    if (fields[1].found) {
        // Always true.
        static_cast<void>(xmlEscape(version));
        version_.assignUtf8(std::move(version));
    }
    if (fields[2].found) {
        // Always true.
        static_cast<void>(xmlEscape(language));
        productLanguage_ = std::move(language);
    }
    iconId_ = std::move(iconId);
    iconPath_.assignUtf8(std::move(iconPath));

    if (fields[4].found) {
        updateContext_ = std::move(context);
    } else {
        log(LogLevel::Warn, L"No App context exist in notification. Ignoring... %s",
            document.text().c_str());
    }
    if (fields[5].found) {
        ProdInfoURL_.assignUtf8(std::move(infoUrl));
    } else {
        log(LogLevel::Warn, L"No App Info URL exist in notification. Ignoring... %s",
            document.text().c_str());
    }
    rawName_.assignUtf8(std::move(name));
    // Always true.
    static_cast<void>(xmlEscape(iconId_));
    for (std::size_t i = 0; i < kindCount; ++i) {
        kelvo::XMLParser::ChildText& field = kindFields[i];
        if (!field.found && all[kProductFields + i].found) {
            field.found = true;
            if (field.text != nullptr) {
                *field.text = std::move(kindTexts[i]);
            }
            if (field.utf8 != nullptr) {
                *field.utf8 = std::move(kindUtf8[i]);
            }
        }
    }
    // More fields than the pass holds are read on their own.
    if (kindFields.size() > kindCount) {
        readProductFields(product, kindFields.subspan(kindCount));
    }
    return true;
}

void AppsNotificationBase::openApplicationsTab() {
    host().markAnalyticsSentByAction();
    host().openPanelTabNamed(L"Durnell_UI");
}

void AppsNotificationBase::openJumpAddress(const std::wstring& url,
                                           const std::wstring& responseType) {
    // The click is handled whether or not the page opens.
    static_cast<void>(openQuendelJumpAddress(host(), url, responseType));
}

std::wstring AppsNotificationBase::getProductName() const {
    std::wstring name = rawName_.wide();
    // Always true.
    static_cast<void>(xmlEscape(name));
    return name;
}

std::wstring AppsNotificationBase::productMarkup(std::wstring_view before,
                                                 std::wstring_view after) const {
    const std::wstring name = getProductName();
    std::wstring markup;
    markup.reserve(before.size() + kOpen.size() + name.size() + kClose.size() + after.size());
    markup.append(before).append(kOpen).append(name).append(kClose).append(after);
    return markup;
}

void AppsNotificationBase::setProductMessage(std::wstring_view wording, std::string_view before,
                                             std::string_view after,
                                             std::span<const HeldText::Piece> tail) {
    const std::size_t at = wording.find(kPlaceholder);
    if (at == std::wstring_view::npos) {
        // A text without the placeholder stays as it is.
        const HeldText::Piece whole[] = {wording};
        setJoinedMsgHTML(whole, tail);
        return;
    }
    // The escaped name as the payload holds it (rawName_ is set in UTF-8).
    std::string utf8Name;
    std::wstring wideName;
    HeldText::Piece name;
    if (const std::string* raw = rawName_.utf8()) {
        utf8Name = *raw;
        // Always true.
        static_cast<void>(xmlEscape(utf8Name));
        name = utf8Name;
    } else {
        wideName = getProductName();
        name = wideName;
    }
    const HeldText::Piece pieces[] = {
        wording.substr(0, at),
        before,
        kOpenUtf8,
        name,
        kCloseUtf8,
        after,
        wording.substr(at + kPlaceholder.size()),
    };
    setJoinedMsgHTML(pieces, tail);
}

std::wstring AppsNotificationBase::trayProductName(std::uint32_t maximum) const {
    return truncateWithEllipsis(rawName_.wide(), maximum);
}

std::wstring AppsNotificationBase::trayTextWithName(std::wstring_view wording,
                                                    std::uint32_t maximum) const {
    const std::string* raw = rawName_.utf8();
    if (raw == nullptr || raw->size() > maximum || !platform::isAscii(std::string_view(*raw))) {
        // A text without the placeholder stays as it is.
        return kelvo::StringUtils::withFirstReplaced(wording, kPlaceholder,
                                                     trayProductName(maximum));
    }
    const std::size_t at = wording.find(kPlaceholder);
    if (at == std::wstring_view::npos) {
        return std::wstring(wording);
    }
    const std::wstring_view rest = wording.substr(at + kPlaceholder.size());
    std::wstring text;
    text.resize(at + raw->size() + rest.size());
    auto out =
        std::copy(wording.begin(), wording.begin() + static_cast<std::ptrdiff_t>(at), text.begin());
    // One character a byte: no cut applies, since the name is not longer than `maximum`.
    out = std::copy(raw->begin(), raw->end(), out);
    std::copy(rest.begin(), rest.end(), out);
    return text;
}

void AppsNotificationBase::readProductFields(const kelvo::XMLParser& payload,
                                             std::span<kelvo::XMLParser::ChildText> fields) {
    static const std::wstring kProduct = L"product";
    payload.readTextsUnder(kProduct, fields);
}

void AppsNotificationBase::warnWhenMissing(const kelvo::XMLParser::ChildText& field,
                                           const wchar_t* missingWarning,
                                           const NotificationDocument& document) const {
    if (!field.found) {
        log(LogLevel::Warn, missingWarning, document.text().c_str());
    }
}

bool AppsNotificationBase::generateWithServiceIcon(const wchar_t* kindName) {
    NotificationDocumentParts parts;
    parts.kindName = kindName;
    parts.appendIcons = [this](kelvo::XMLParser& document, const kelvo::IXMLDOMElementPtr& root) {
        return document.addTextChildToNode(L"serviceIcon", iconPath_.wide(), root);
    };
    return buildNotificationDocument(parts);
}

bool AppsNotificationBase::openTutorialFromTimeline(const std::wstring& actionDocument,
                                                    const wchar_t* tutorialIndex,
                                                    const std::wstring& tutorialUrl,
                                                    const wchar_t* newsFeedType,
                                                    bool alwaysReportProductDetails) {
    kelvo::XMLParser action;
    std::wstring index;
    if (!action.initWithXMLString(actionDocument) ||
        !action.stringValueForXQuery(L"//actionMessage/itemIndex", index)) {
        return false;
    }
    if (index != tutorialIndex || tutorialUrl.empty()) {
        return true;
    }
    openJumpAddress(tutorialUrl, L"code");
    AnalyticsEvent event;
    event.eventCode = L"TQDX_LEARN_TUT";
    // Keys and values are never null here.
    static_cast<void>(event.addParam(L"TQDX_LearnTut_Source", L"Home"));
    static_cast<void>(event.addParam(L"TQDX_NotificationType", L"TimeLineEntry"));
    static_cast<void>(event.addParam(L"TQDX_newsFeed_type", newsFeedType));
    static_cast<void>(event.addParam(L"Product_ID", getProductName().c_str()));
    if (alwaysReportProductDetails || !version_.empty()) {
        // Keys and values are never null here.
        static_cast<void>(event.addParam(L"Product_Version", version_.wide().c_str()));
    }
    if (alwaysReportProductDetails || !productLanguage_.empty()) {
        // Keys and values are never null here.
        static_cast<void>(event.addParam(L"Product_Language", productLanguage_.c_str()));
    }
    host().sendAnalyticsEvent(event);
    return true;
}

}  // namespace velmora
