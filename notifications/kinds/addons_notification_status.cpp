/*
 * Handles the outcome of an add-on operation: installed, updated, removed or failed. Parsing reads
 * the add-on, keeps its raw name, escapes the stored one, reads the status with its error details,
 * and then builds the document. The messages come from two tables, one keyed by status and one by
 * error type. The status and error fields read during the parse also decide what a click on the
 * tray or timeline item does, so the other methods rely on a parse that succeeded.
 */
#include "notifications/kinds/addons_notification_status.h"

#include <cstdint>

#include "notifications/model/analytics_kind_names.h"
#include "notifications/model/notification_kinds.h"
#include "notifications/model/notification_text.h"
#include "notifications/model/quendel_jump_address.h"
#include "utilities/strings/string_utils.h"
#include "utilities/xml/xml_parser.h"

namespace velmora {
namespace {

// Separates the two paths: this status needs error details and the error table, any other is
// looked up among the success rows.
constexpr const wchar_t* kErrorStatus = L"error";
// Limits for the raw name in tray texts: 60 for a success, 20 for the AppRequired error.
constexpr std::uint32_t kTrayNameLength = 60;
constexpr std::uint32_t kAppRequiredNameLength = 20;
// Must equal the id of the link that generateMessage puts around the name, since a click reports
// that id as its item index.
constexpr const wchar_t* kAddOnPageItemIndex = L"0";

// The messages of a successful operation.
struct SuccessRow {
    const wchar_t* status;
    VelmoraText timelineText;
    TrayText trayText;
};

// Matched exactly, including case: "Installed" would not be found. A new status needs a row here,
// or generateMessage fails for it.
constexpr SuccessRow kSuccessRows[] = {
    {L"installed", VelmoraText::AddOnInstalled, TrayText::AddOnInstalled},
    {L"updated", VelmoraText::AddOnUpdated, TrayText::AddOnUpdated},
    {L"removed", VelmoraText::AddOnRemoved, TrayText::AddOnRemoved},
};

// What stands for "{1}" in an error's tray text.
enum class SecondPlaceholder : std::uint8_t { None, ErrorCode, ConflictingApp };

struct ErrorRow {
    const wchar_t* errorType;
    TrayText trayText;
    // 0: the name is not cut.
    std::uint32_t nameLength;
    SecondPlaceholder second;
};

// A row that uses ErrorCode must have its type in isInstallError, and one that uses ConflictingApp
// in isConflictError. Those two functions decide whether readOutcome fetches the value that the
// row puts in place of "{1}".
constexpr ErrorRow kErrorRows[] = {
    {L"AppRequired", TrayText::AddOnErrorAppRequired, kAppRequiredNameLength,
     SecondPlaceholder::ErrorCode},
    {L"AppConflicting", TrayText::AddOnErrorAppConflicting, 0, SecondPlaceholder::ConflictingApp},
    {L"InstallFailed", TrayText::AddOnErrorInstallFailed, 0, SecondPlaceholder::ErrorCode},
    {L"RemoveFailed", TrayText::AddOnErrorRemoveFailed, 0, SecondPlaceholder::None},
    {L"Retry1", TrayText::AddOnErrorRetry1, 0, SecondPlaceholder::None},
    {L"Retry2", TrayText::AddOnErrorRetry2, 0, SecondPlaceholder::None},
    {L"Retry3", TrayText::AddOnErrorRetry3, 0, SecondPlaceholder::None},
    {L"RemoveFailedAppConflicting", TrayText::AddOnErrorRemoveFailedAppConflicting, 0,
     SecondPlaceholder::ConflictingApp},
};

bool isConflictError(const std::wstring& errorType) {
    return errorType == L"AppConflicting" || errorType == L"RemoveFailedAppConflicting";
}

// The error types whose tray notification leads to the error page, and which carry an error code.
bool isInstallError(const std::wstring& errorType) {
    return errorType == L"InstallFailed" || errorType == L"AppRequired";
}

// Reads the required `query` into `field`: false, with the line for its absence or for its empty
// text, when it is missing or empty.
template <typename Log>
bool readRequired(const kelvo::XMLParser& payload, const wchar_t* query, std::wstring& field,
                  const wchar_t* missingLine, const wchar_t* emptyLine, const Log& log) {
    if (!payload.stringValueForXQuery(query, field)) {
        log(missingLine);
        return false;
    }
    if (field.empty()) {
        log(emptyLine);
        return false;
    }
    return true;
}

}  // namespace

AddOnsNotificationStatus::AddOnsNotificationStatus(NotificationHost& host)
    : AddOnsNotificationBase(host) {}
AddOnsNotificationStatus::~AddOnsNotificationStatus() = default;

bool AddOnsNotificationStatus::parseNotification(const NotificationDocument& document) {
    kelvo::XMLParser payload;
    if (!parseAddOn(document, payload)) {
        return false;
    }
    // Copied before the escaping below: tray texts show the plain name, while the timeline markup
    // needs the escaped one. A name such as "A & B" therefore exists in both forms.
    rawName_ = getName();
    escapeNameAndIconId();
    if (!readOutcome(payload, document)) {
        return false;
    }
    // Comes last, when the name, status and error fields are all set.
    return generateNotificationXML();
}

bool AddOnsNotificationStatus::readOutcome(const kelvo::XMLParser& payload,
                                           const NotificationDocument& document) {
    // Each line passed here must hold exactly one "%s", which the text of the incoming document
    // fills.
    const auto logError = [&](const wchar_t* line) {
        log(LogLevel::Error, line, document.text().c_str());
    };
    if (!readRequired(payload, L"//add-on/state/status", status_,
                      L"No add-on status found in notification.. %s",
                      L"Add-On status should not be empty.. %s", logError)) {
        return false;
    }
    // Statuses are not checked against the table here: an unknown one passes this step and is
    // rejected in generateMessage.
    if (status_ != kErrorStatus) {
        return true;
    }
    if (!readRequired(payload, L"//add-on/state/errorInfo/errorType", errorType_,
                      L"No errorType found in notification.. %s",
                      L"Add-On errorType should not be empty.. %s", logError)) {
        return false;
    }
    // The name is queried only for conflict errors; for other types the left side ends the test
    // and a missing name is no failure.
    if (isConflictError(errorType_) &&
        !readRequired(payload, L"//add-on/state/errorInfo/conflictingAppName", conflictingAppName_,
                      L"No conflicting app name found in notification.. %s",
                      L"Conflicting app name should not be empty.. %s", logError)) {
        return false;
    }
    // Optional, hence the debug level. An error without it still gets its tray message, but a
    // click on that message is reported as not handled.
    if (!payload.stringValueForXQuery(L"//add-on/state/errorInfo/errorURL", errorURL_)) {
        log(LogLevel::Debug, L"No error url found in notification.. %s", document.text().c_str());
    }
    if (isInstallError(errorType_) &&
        !readRequired(payload, L"//add-on/state/errorInfo/errorCode", errorCode_,
                      L"No error code in notification.. %s", L"errorCode should not be empty.. %s",
                      logError)) {
        return false;
    }
    return true;
}

bool AddOnsNotificationStatus::generateNotificationXML() {
    NotificationDocumentParts parts;
    parts.kindName = L"AddOnsNotificationStatus";
    // Reads the icon path when the builder calls it, so it depends on this object still being
    // there. An empty path still adds the element.
    parts.appendIcons = [this](kelvo::XMLParser& document, const kelvo::IXMLDOMElementPtr& root) {
        return document.addTextChildToNode(L"serviceIcon", getIconPath(), root);
    };
    return buildNotificationDocument(parts);
}

bool AddOnsNotificationStatus::generateMessage() {
    // Set before the branch, so that success and error messages share the title.
    setTrayTitle(host().localizedText(VelmoraText::Quendel));
    if (status_ == kErrorStatus) {
        showInTimeline_ = false;
        return generateErrorMessage();
    }
    for (const SuccessRow& row : kSuccessRows) {
        if (status_ != row.status) {
            continue;
        }
        showInTimeline_ = true;
        // Uses the escaped name, as it becomes part of markup. With a web address the name is a
        // link with id 0, which takeActionOnTimelineItem recognises; without one there is nothing
        // to open, so it is only bold.
        const std::wstring nameMarkup = getAddOnURL().empty()
                                            ? L"<strong>" + getName() + L"</strong>"
                                            : L"<a id=\"0\">" + getName() + L"</a>";
        std::wstring html = host().localizedText(row.timelineText);
        // A text without the placeholder stays as it is.
        static_cast<void>(kelvo::StringUtils::replaceFirst(html, L"{0}", nameMarkup));
        setMsgHTML(std::move(html));
        // The tray takes the raw name, cut before it is inserted, so the localized words around it
        // stay whole.
        std::wstring tray = host().localizedText(row.trayText);
        // A text without the placeholder stays as it is.
        static_cast<void>(kelvo::StringUtils::replaceFirst(
            tray, L"{0}", truncateWithEllipsis(rawName_, kTrayNameLength)));
        setTrayMessage(std::move(tray));
        return true;
    }
    // Reached when no row matched: neither message has been set by this call, and the item stays
    // out of the timeline.
    showInTimeline_ = false;
    log(LogLevel::Error, L"Undefined Add-On Status");
    return false;
}

// Fills the tray text of the matching error row; no timeline text is set. For InstallFailed with
// the name Foo and the code 12, "{0}" becomes Foo and "{1}" becomes 12.
bool AddOnsNotificationStatus::generateErrorMessage() {
    for (const ErrorRow& row : kErrorRows) {
        if (errorType_ != row.errorType) {
            continue;
        }
        std::wstring message = host().localizedText(row.trayText);
        // A text without the placeholder stays as it is.
        static_cast<void>(kelvo::StringUtils::replaceFirst(
            message, L"{0}",
            row.nameLength == 0 ? rawName_ : truncateWithEllipsis(rawName_, row.nameLength)));
        if (row.second == SecondPlaceholder::ErrorCode) {
            // A text without the placeholder stays as it is.
            static_cast<void>(kelvo::StringUtils::replaceFirst(message, L"{1}", errorCode_));
        } else if (row.second == SecondPlaceholder::ConflictingApp) {
            // A text without the placeholder stays as it is.
            static_cast<void>(
                kelvo::StringUtils::replaceFirst(message, L"{1}", conflictingAppName_));
        }
        setTrayMessage(std::move(message));
        return true;
    }
    // An error type without a row passes the parse and fails only here.
    log(LogLevel::Error, L"Undefined Add-On Errortype");
    return false;
}

std::wstring AddOnsNotificationStatus::getTrayContext() {
    return status_ == kErrorStatus ? L"RestrictPopup" : L"";
}

// The answer is the one the latest generateMessage left, so it means something only after that
// call.
bool AddOnsNotificationStatus::shouldShowInTimeline() {
    return showInTimeline_;
}

bool AddOnsNotificationStatus::takeActionOnOSTrayItem(const std::wstring& /*actionDocument*/) {
    // For a success the click opens the panel tab when the status is in the table; it counts as
    // handled either way.
    if (status_ != kErrorStatus) {
        for (const SuccessRow& row : kSuccessRows) {
            if (status_ == row.status) {
                host().openPanelTabNamed(L"Velmora_UI");
                break;
            }
        }
        return true;
    }
    if (errorURL_.empty()) {
        return false;
    }
    if (isInstallError(errorType_)) {
        log(LogLevel::Debug,
            L"AddOnsNotificationStatus::takeActionOnOSTrayItem : launching url : %s",
            errorURL_.c_str());
        // The click is handled whether or not the page opens.
        static_cast<void>(host().openInDefaultBrowser(errorURL_));
    } else if (errorType_ == L"Retry3") {
        log(LogLevel::Debug,
            L"AddOnsNotificationStatus::takeActionOnOSTrayItem : launching url : %s",
            getAddOnURL().c_str());
        // The click is handled whether or not the page opens.
        static_cast<void>(openQuendelJumpAddress(host(), getAddOnURL(), L"code"));
    }
    // Also reached for types such as RemoveFailed, which open nothing yet count as handled.
    return true;
}

bool AddOnsNotificationStatus::takeActionOnTimelineItem(const std::wstring& actionDocument) {
    kelvo::XMLParser action;
    std::wstring index;
    // A click document that does not parse or lacks the index is the one case reported as not
    // handled.
    if (!action.initWithXMLString(actionDocument) ||
        !action.stringValueForXQuery(L"//actionMessage/itemIndex", index)) {
        return false;
    }
    // Another index, or an add-on without a web address, is accepted with no page opened and no
    // event sent.
    if (index != kAddOnPageItemIndex || getAddOnURL().empty()) {
        return true;
    }
    // The click is handled whether or not the page opens.
    static_cast<void>(openQuendelJumpAddress(host(), getAddOnURL(), L"code"));
    // Sent whatever the launch returned. The name and version go out in their escaped form, and
    // their pointers refer to strings this object owns, so they stay valid during the call.
    sendFeedReadEvent(
        host(), kAddOnNotificationType, kAddOnStatusSubType,
        {{L"Product_ID", getName().c_str()}, {L"Product_Version", getVersion().c_str()}});
    return true;
}

}  // namespace velmora
