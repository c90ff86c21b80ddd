#include "notifications/kinds/fonts_notification_live_type.h"

#include <utility>

#include "notifications/model/analytics_kind_names.h"
#include "notifications/model/notification_kinds.h"
#include "utilities/strings/string_utils.h"

namespace velmora {
namespace {

using kelvo::StringUtils;

// `text` with its first "{0}" replaced by `first`.
std::wstring filled(std::wstring text, const std::wstring& first) {
    // A text without the placeholder stays as it is.
    static_cast<void>(StringUtils::replaceFirst(text, L"{0}", first));
    return text;
}

// The texts of one group of fonts in one place (timeline or tray).
struct GroupTexts {
    // For one font, and for several.
    const std::wstring& single;
    const std::wstring& several;
};

}  // namespace

FontsNotificationLiveType::FontsNotificationLiveType(NotificationHost& host)
    : FontsNotificationBase(host) {}

FontsNotificationLiveType::~FontsNotificationLiveType() {
    clearFonts();
}

bool FontsNotificationLiveType::parseNotification(const NotificationDocument& document) {
    clearFonts();
    return FontsNotificationBase::parseNotification(document) && generateNotificationXML();
}

const std::vector<FontInfo>& FontsNotificationLiveType::fontsOf(const wchar_t* status) const {
    static const std::vector<FontInfo> none;
    const auto found = getFontsByStatus().find(status);
    return found != getFontsByStatus().end() ? found->second : none;
}

bool FontsNotificationLiveType::generateMessage() {
    clickOpensPanel_ = false;
    showInTimeline_ = false;
    showInOSTray_ = false;
    setMsgHTML({});

    const std::vector<FontInfo>& activated = fontsOf(L"activated");
    const std::vector<FontInfo>& deactivated = fontsOf(L"deactivated");
    const std::vector<FontInfo>& conflicts = fontsOf(L"conflict");

    // A group's name: its one font's name, or the number of its fonts. The timeline's is escaped
    // HTML text inside a link; the tray's is plain text.
    const auto name = [this](const std::vector<FontInfo>& fonts, bool forTray) {
        if (fonts.size() == 1) {
            return forTray ? fonts.front().rawFullName : fonts.front().fullName;
        }
        return filled(host().localizedText(VelmoraText::NumFonts), std::to_wstring(fonts.size()));
    };
    const auto link = [&](const std::vector<FontInfo>& fonts, const wchar_t* id) {
        return L"<a id=\"" + std::wstring(id) + L"\">" + name(fonts, false) + L"</a>";
    };
    const auto sentence = [](const std::vector<FontInfo>& fonts, const GroupTexts& texts,
                             const std::wstring& groupName) {
        return filled(fonts.size() == 1 ? texts.single : texts.several, groupName);
    };
    const std::wstring& multipleAdded = host().localizedText(VelmoraText::MultipleFontsAdded);
    const std::wstring& multipleRemoved = host().localizedText(VelmoraText::MultipleFontsRemoved);

    if (!activated.empty()) {
        clickOpensPanel_ = true;
        showInTimeline_ = true;
        showInOSTray_ = true;
        setMsgHTML(sentence(activated,
                            {host().localizedText(VelmoraText::FontsAdded), multipleAdded},
                            link(activated, L"0")));
        setTrayMessage(sentence(activated,
                                {host().localizedText(TrayText::FontsAdded), multipleAdded},
                                name(activated, true)));
        if (!deactivated.empty()) {
            std::wstring timeline =
                filled(host().localizedText(VelmoraText::FontsAddedRemoved), getMsgHTML());
            // A text without the placeholder stays as it is.
            static_cast<void>(StringUtils::replaceFirst(
                timeline, L"{1}",
                sentence(deactivated,
                         {host().localizedText(VelmoraText::FontsRemovedSmall), multipleRemoved},
                         link(deactivated, L"1"))));
            std::wstring tray =
                filled(host().localizedText(TrayText::FontsAddedRemoved), getTrayMessage());
            // A text without the placeholder stays as it is.
            static_cast<void>(StringUtils::replaceFirst(
                tray, L"{1}",
                sentence(deactivated,
                         {host().localizedText(TrayText::FontsRemovedSmall), multipleRemoved},
                         name(deactivated, true))));
            setMsgHTML(std::move(timeline));
            setTrayMessage(std::move(tray));
        }
        return true;
    }
    if (!deactivated.empty()) {
        showInOSTray_ = true;
        setMsgHTML(sentence(deactivated,
                            {host().localizedText(VelmoraText::FontsRemoved), multipleRemoved},
                            link(deactivated, L"0")));
        setTrayMessage(sentence(deactivated,
                                {host().localizedText(TrayText::FontsRemoved), multipleRemoved},
                                name(deactivated, true)));
        return true;
    }
    if (!conflicts.empty()) {
        clickOpensPanel_ = true;
        showInOSTray_ = true;
        setTrayMessage(host().localizedText(TrayText::FontsConflict));
        return true;
    }
    log(LogLevel::Trace,
        L"FontsNotificationLiveType : Ignoring Notification as this notification status is not "
        L"supported");
    return false;
}

bool FontsNotificationLiveType::generateNotificationXML() {
    NotificationDocumentParts parts;
    parts.kindName = L"FontsNotificationLiveType";
    return buildNotificationDocument(parts);
}

bool FontsNotificationLiveType::shouldShowInTimeline() {
    return showInTimeline_;
}

bool FontsNotificationLiveType::shouldShowOSTrayNotification() {
    return showInOSTray_ && getState() == kStateNew;
}

bool FontsNotificationLiveType::supportsGroupedTrayNotification() {
    return true;
}

void FontsNotificationLiveType::openFontsPanel() {
    host().markAnalyticsSentByAction();
    host().openPanelTabNamed(L"Ferrin_UI");
}

bool FontsNotificationLiveType::takeActionOnOSTrayItem(const std::wstring& /*actionDocument*/) {
    openFontsPanel();
    return true;
}

bool FontsNotificationLiveType::takeActionOnTimelineItem(const std::wstring& /*actionDocument*/) {
    if (!clickOpensPanel_) {
        return true;
    }
    openFontsPanel();
    sendFeedReadEvent(host(), kFontsNotificationType, kLiveTypeSubType);
    return true;
}

}  // namespace velmora
