/*
 * Turns the JSON payload of a notification into fields, builds the notification's XML document
 * from them, and answers clicks on the tray popup and on the timeline item. Parsing runs in a
 * fixed order: the base class reads the document, the walk fills the fields, script tags are
 * stripped, the view type is checked, and the XML is generated last. Everything after that, the
 * visibility answers and both click handlers, reads the fields the parse left behind. Switches
 * such as the single sign-on ones are kept as text and count as on only when that text is exactly
 * "true".
 */
#include "notifications/kinds/custom_notification.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string_view>

#include "notifications/kinds/custom_json_payload.h"
#include "notifications/model/analytics_kind_names.h"
#include "notifications/model/notification_kinds.h"
#include "notifications/model/notification_text.h"
#include "notifications/model/pallix_notification_base.h"
#include "notifications/model/quendel_jump_address.h"
#include "utilities/strings/string_utils.h"
#include "utilities/xml/xml_parser.h"

namespace velmora {
namespace {

using custom_json::PayloadField;

// View types and actions are compared exactly and with case, unlike the payload's member names, so
// "OpenURL" as an action matches nothing.
constexpr const wchar_t* kSimpleView = L"simpletimeline1";
constexpr const wchar_t* kCommentView = L"commenttimeline";
constexpr const wchar_t* kOpenUrlAction = L"openURL";

struct PanelRow {
    std::wstring_view panelName;
    const wchar_t* tabId;
};

// Exact and case-sensitive; any other panel name does nothing.
constexpr PanelRow kPanels[] = {
    {L"Apps", L"Durnell_UI"},    {L"Files", L"Cobbet_UI"},    {L"Fonts", L"Ferrin_UI"},
    {L"Pallix", L"Pallixen_UI"}, {L"Sorvan", L"Sorvanel_UI"}, {L"Tressel", L"Tresselin_UI"},
};

// The result points to a string literal from the table, so it stays valid for the life of the
// program and must not be freed. "Files" gives "Cobbet_UI", while "files" gives null, which
// callers have to check for.
const wchar_t* tabForPanel(const std::wstring& panelName) {
    for (const PanelRow& row : kPanels) {
        if (row.panelName == panelName) {
            return row.tabId;
        }
    }
    return nullptr;
}

// The address a timeline item carries in its index: Base64 of the address's UTF-8 bytes. False
// when a step of the decoding fails.
bool decodeItemAddress(const std::wstring& itemIndex, std::wstring& address) {
    std::string encoded;
    if (!kelvo::StringUtils::utilNativeToUTF8(itemIndex.c_str(), encoded)) {
        return false;
    }
    // The decoder takes a signed 32-bit length. Capping the size before the cast keeps a huge text
    // from turning into a negative length.
    const auto length = static_cast<std::int32_t>(
        std::min<std::size_t>(encoded.size(), std::numeric_limits<std::int32_t>::max()));
    std::string bytes;
    return kelvo::StringUtils::utilDecodeBase64Data(encoded.c_str(), length, bytes) &&
           kelvo::StringUtils::utilUTF8ToNative(bytes.c_str(), address);
}

}  // namespace

CustomNotification::CustomNotification(NotificationHost& host) : CustomNotificationBase(host) {}
CustomNotification::~CustomNotification() = default;

// False means the notification could not be used: the base parse failed, the walk threw or met an
// integer without a text, the view type is unknown, or the XML could not be built. Fields filled
// before a failure keep their values.
bool CustomNotification::parseNotification(const NotificationDocument& document) {
    if (!CustomNotificationBase::parseNotification(document)) {
        return false;
    }
    // Receives the text of the root value itself, which is not used; the walk delivers its results
    // through the sink. The empty starting path makes the first members ".name", the form the path
    // table expects.
    std::wstring rootText;
    if (!custom_json::guardJson(
            [&] { return traverseJsonValue(getJsonRoot(), std::string(), rootText); })) {
        log(LogLevel::Error, L"failed to traverse json value from notification.. %s",
            document.text().c_str());
        return false;
    }
    // Must come after the walk has set both texts and before the XML is generated, since the
    // message and the quoted comment are taken from these fields.
    stripScriptTags(host(), comment_);
    stripScriptTags(host(), message_);
    // An empty view type is accepted and goes on as an empty viewType element. Any other text than
    // the two known names, a different letter case included, rejects the whole notification.
    if (!viewType_.empty() && viewType_ != kSimpleView && viewType_ != kCommentView) {
        return false;
    }
    return generateNotificationXML();
}

// Each found text is written straight to its field during the walk, so when the walk stops early,
// say at the integer 4294967296, the fields reached before it are already changed.
bool CustomNotification::traverseJsonValue(const Json::Value& value, std::string path,
                                           std::wstring& text) {
    return custom_json::traverse(value, path, text,
                                 [this](PayloadField field, const std::wstring& found) {
                                     switch (field) {
                                         case PayloadField::WalkOnly:
                                             break;
                                         case PayloadField::Avatar:
                                             avatar_ = found;
                                             break;
                                         case PayloadField::AvatarURL:
                                             avatarURL_ = found;
                                             break;
                                         case PayloadField::Service:
                                             service_ = found;
                                             break;
                                         // Two paths share one field: the one the walk reaches
                                         // later wins, even when its text is empty, as it is for a
                                         // JSON null.
                                         case PayloadField::Content:
                                         case PayloadField::Title:
                                             message_ = found;
                                             break;
                                         case PayloadField::Comment:
                                             comment_ = found;
                                             break;
                                         case PayloadField::CommentURL:
                                             commentURL_ = found;
                                             break;
                                         case PayloadField::ViewType:
                                             viewType_ = found;
                                             break;
                                         case PayloadField::TimelineSSO:
                                             timelineSSO_ = found;
                                             break;
                                         case PayloadField::TrayTitle:
                                             trayTitle_ = found;
                                             break;
                                         case PayloadField::TrayMessage:
                                             trayMessage_ = found;
                                             break;
                                         case PayloadField::ShowWhenMachineActive:
                                             // Both the JSON boolean true and the string "true"
                                             // arrive here as the same text. Anything else, such
                                             // as the number 1 or "True", turns the setting off.
                                             setShowWhenMachineActive(found == L"true");
                                             break;
                                         case PayloadField::ClickAction:
                                             clickAction_ = found;
                                             break;
                                         case PayloadField::PanelName:
                                             panelName_ = found;
                                             break;
                                         case PayloadField::WebURL:
                                             webURL_ = found;
                                             break;
                                         case PayloadField::TraySSO:
                                             traySSO_ = found;
                                             break;
                                         case PayloadField::AppSapCode:
                                             appSapCode_ = found;
                                             break;
                                         case PayloadField::TrackingSystemPayload:
                                             // The one from the notification's metadata comes
                                             // first.
                                             if (getTrackingSystemPayload().empty()) {
                                                 setTrackingSystemPayload(found);
                                             }
                                             break;
                                     }
                                 });
}

// A missing text is not an error: it clears the flag for the place where it would have appeared,
// and the result stays true. The two places are independent, so a notification may show in the
// timeline only, in the tray only, or in neither.
bool CustomNotification::generateMessage() {
    if (!message_.empty()) {
        setMsgHTML(message_);
    } else {
        showInTimeline_ = false;
    }
    // The title alone does not make a popup: without a tray message it is not passed on either.
    if (trayMessage_.empty()) {
        showInOSTray_ = false;
        return true;
    }
    setTrayMessage(trayMessage_);
    setTrayTitle(trayTitle_);
    return true;
}

// The callbacks capture this object and read the fields when they run, so the fields must have
// their final values before the document is built. In each callback the first element that cannot
// be added ends the chain and gives false.
bool CustomNotification::generateNotificationXML() {
    NotificationDocumentParts parts;
    parts.kindName = L"CustomNotification";
    parts.appendIcons = [this](kelvo::XMLParser& document, const kelvo::IXMLDOMElementPtr& root) {
        // The avatar and view type elements are written even when empty; the service icon is left
        // out when there is none.
        return document.addTextChildToNode(L"avatarIcon", avatar_, root) &&
               document.addTextChildToNode(L"viewType", viewType_, root) &&
               (service_.empty() || document.addTextChildToNode(L"serviceIcon", service_, root));
    };
    parts.appendAfterMessage = [this](kelvo::XMLParser& document,
                                      const kelvo::IXMLDOMElementPtr& root) {
        return document.addTextChildToNode(L"readMoreText",
                                           host().localizedText(VelmoraText::ReadMoreText), root) &&
               document.addTextChildToNode(L"readLessText",
                                           host().localizedText(VelmoraText::ReadLessText), root);
    };
    parts.appendPayload = [this](kelvo::XMLParser& document, const kelvo::IXMLDOMElementPtr& root) {
        // The other view types have no payload element, which counts as success.
        if (viewType_ != kCommentView) {
            return true;
        }
        // With a localized text of "{0}" in quotation marks and the comment Nice, the element
        // holds Nice in quotation marks.
        std::wstring quoted = host().localizedText(VelmoraText::Quotes);
        // A text without the placeholder stays as it is.
        static_cast<void>(kelvo::StringUtils::replaceFirst(quoted, L"{0}", comment_));
        kelvo::XMLParser payloadDocument;
        kelvo::IXMLDOMElementPtr payloadRoot;
        // The payload is built as a small document of its own, and its root is then added under
        // the root of the notification's document.
        return payloadDocument.initWithXMLString(L"<payload/>") &&
               payloadDocument.getRootNode(payloadRoot) && payloadRoot &&
               payloadDocument.addTextChildToNode(L"comment", quoted, payloadRoot) &&
               document.addChildToNode(payloadRoot, root);
    };
    return buildNotificationDocument(parts);
}

// Only the action that opens a web address gives a context; a panel switch or no action gives an
// empty text.
std::wstring CustomNotification::getTrayContext() {
    return clickAction_ == kOpenUrlAction ? L"RestrictPopup" : L"";
}

bool CustomNotification::shouldShowInTimeline() {
    return showInTimeline_;
}

// The popup needs both the new state and a tray message, so it is no longer offered once the state
// has moved on.
bool CustomNotification::shouldShowOSTrayNotification() {
    return getState() == kStateNew && showInOSTray_;
}

// An unknown action, an unknown panel name and an address that is not opened all still count as
// handled. The analytics mark is set only when the panel name has a tab.
bool CustomNotification::takeActionOnOSTrayItem(const std::wstring& /*actionDocument*/) {
    if (clickAction_ == L"panelSwitch") {
        if (const wchar_t* tabId = tabForPanel(panelName_)) {
            host().markAnalyticsSentByAction();
            host().openPanelTabNamed(tabId);
        }
    } else if (clickAction_ == kOpenUrlAction) {
        if (webURL_.empty()) {
            // The order of these checks matters: the address must be present and allowed by the
            // host before either way of opening it is tried.
            log(LogLevel::Error,
                L"CustomNotification : URL to open afer clicking OS notification is empty");
        } else if (!host().isAllowedUrl(webURL_)) {
            log(LogLevel::Warn,
                L"GenericNotification URL launch : URL not whitelisted. Cancelling url launch : %s",
                webURL_.c_str());
        } else if (traySSO_ == L"true") {
            // The click is handled whether or not the page opens.
            static_cast<void>(openQuendelJumpAddress(host(), webURL_, L"code"));
        } else {
            // The click is handled whether or not the page opens.
            static_cast<void>(host().openInDefaultBrowser(webURL_));
        }
    }
    return true;
}

// The item index is either one of the fixed values "10", "5" and "0" or an encoded address. The
// fixed values are tested first, because anything left over goes to the decoder.
bool CustomNotification::takeActionOnTimelineItem(const std::wstring& actionDocument) {
    kelvo::XMLParser action;
    if (!action.initWithXMLString(actionDocument)) {
        return false;
    }
    std::wstring itemIndex;
    const bool indexRead = action.stringValueForXQuery(L"//actionMessage/itemIndex", itemIndex);
    // This index opens the avatar's address and returns at once, so no feed read event is sent
    // from here for it.
    if (indexRead && itemIndex == L"10") {
        if (avatarURL_.empty()) {
            return false;
        }
        // The click is handled whether or not the page opens.
        static_cast<void>(PallixNotificationBase::launchPallixJumpUrl(host(), avatarURL_));
        return true;
    }
    std::wstring address;
    if (indexRead && itemIndex == L"5") {
        address = commentURL_;
    } else if (!indexRead) {
        log(LogLevel::Error, L"CustomNotification : Failed To Parse URL");
        return false;
    } else if (itemIndex.empty() || itemIndex == L"0") {
        log(LogLevel::Error, L"CustomNotification : URL is empty");
        return false;
    } else if (!decodeItemAddress(itemIndex, address)) {
        return false;
    }
    // The outcome is kept while the read event is sent, so the event goes out even when the
    // address did not open, and the caller still learns of the failure.
    const bool opened = openTimelineAddress(address);
    sendFeedReadEvent(host(), kCustomNotificationType, nullptr);
    return opened;
}

bool CustomNotification::openTimelineAddress(const std::wstring& address) {
    if (timelineSSO_ == L"true") {
        return openQuendelJumpAddress(host(), address, L"token");
    }
    return host().openInDefaultBrowser(address);
}

}  // namespace velmora
