#include "notifications/kinds/apps_notification_update_request.h"

#include <optional>
#include <vector>

#include "notifications/host/analytics_event.h"
#include "notifications/model/analytics_kind_names.h"
#include "notifications/model/notification_kinds.h"
#include "notifications/model/notification_text.h"
#include "utilities/strings/leading_integer.h"
#include "utilities/strings/string_utils.h"
#include "utilities/xml/request_document.h"
#include "utilities/xml/xml_parser.h"

namespace velmora {
namespace {

using kelvo::IXMLDOMElementPtr;
using kelvo::XMLParser;

constexpr const wchar_t* kApplicationsPanelLogic = L"Durnell_BL";
constexpr const wchar_t* kApplicationsTab = L"Durnell_UI";

// Item indexes of the entry's buttons.
enum Item : std::int32_t {
    kIgnore = 0,
    kInstall = 1,
    kCancel = 3,
    kApplicationsTabItem = 12,
    kReleaseNotes = 15,
    kClose = 16,
    kMoreInformation = 17,
};

// The "UserAction" document; `componentMode` null: none.
std::wstring userActionDocument(const wchar_t* propertyId, const std::wstring& context,
                                const wchar_t* componentMode) {
    // Named rather than braced in the condition: the sanitizer build warns about the temporaries.
    const std::vector<kelvo::TextChild> property = {{L"propertyID", propertyId}};
    std::vector<kelvo::TextChild> arguments = {{L"context", context}, {L"event", L"click"}};
    if (componentMode != nullptr) {
        arguments.push_back({L"componentMode", componentMode});
    }
    XMLParser document;
    IXMLDOMElementPtr root;
    IXMLDOMElementPtr data;
    IXMLDOMElementPtr applet;
    IXMLDOMElementPtr commandLine;
    std::wstring xml;
    if (!kelvo::startRequestDocument(document, L"<propertyChange/>", property, root) ||
        !document.addTextChildToNodeAndGet(L"data", L"", root, data) ||
        !document.addTextChildToNodeAndGet(L"applet", L"", data, applet) ||
        !document.addTextChildToNodeAndGet(L"CommandLineArguments", L"", applet, commandLine) ||
        !kelvo::appendTextChildren(document, commandLine, arguments) ||
        !document.getXMLString(xml)) {
        return {};
    }
    return xml;
}

void sendUserAction(NotificationHost& host, const std::wstring& document) {
    host.sendToApplet(kApplicationsPanelLogic, L"UserAction", document);
}

void sendActionEvent(NotificationHost& host, const wchar_t* newsFeedType, const wchar_t* action) {
    AnalyticsEvent event;
    event.eventCode = L"TQDX_UC_ACTION_TYPE";
    // Keys and values are never null here.
    static_cast<void>(event.addParam(L"TQDX_newsFeed_type", newsFeedType));
    static_cast<void>(event.addParam(L"TQDX_ActionOnApps", action));
    static_cast<void>(event.addParam(L"TQDX_NotificationType", L"RequestForAction"));
    static_cast<void>(event.addParam(L"TQDX_CollabType", L"App_Updates"));
    host.sendAnalyticsEvent(event);
}

// Loads the UI document `xml` into `shown` and moves its `state` element, with `stateText`, to
// the end of the root. False when it does not load.
bool loadShownDocument(const std::wstring& xml, const wchar_t* stateText, XMLParser& shown) {
    IXMLDOMElementPtr root;
    if (!shown.initWithXMLString(xml) || !shown.getRootNode(root) || !root) {
        return false;
    }
    if (const IXMLDOMElementPtr old = shown.getNodeForXQuery(L"//state")) {
        // Fixed, valid names on a node of this document: the append does not fail.
        static_cast<void>(shown.deleteNode(old));
        static_cast<void>(shown.addTextChildToNode(L"state", stateText, root));
    }
    return true;
}

// loadShownDocument, and `payload` = its payload element. False when either is missing.
bool loadShownPayload(const std::wstring& xml, const wchar_t* stateText, XMLParser& shown,
                      IXMLDOMElementPtr& payload) {
    if (!loadShownDocument(xml, stateText, shown)) {
        return false;
    }
    payload = shown.getNodeForXQuery(L"//Notification/payload");
    return static_cast<bool>(payload);
}

// The pending requests' header for the message processor, and the dock badge that goes with it.
void sendHeaderAndDock(NotificationHost& host) {
    std::wstring header;
    std::uint32_t count = 0;
    DockData dock;
    if (host.getPendingRequestsHeader(header, count)) {
        host.sendHeaderText(header);
        notificationLog(host, LogLevel::Debug,
                        L"Request to switch view to timeline view. Sending header text to "
                        L"container : %s",
                        header.c_str());
        dock.showCount = true;
        dock.count = static_cast<std::int32_t>(count);
    } else {
        host.sendHeaderText(header);
        notificationLog(host, LogLevel::Debug,
                        L"Request to switch view to timeline view. Sending NONE state to "
                        L"container...");
    }
    host.updateDock(dock);
}

// The message that renders `shown` in the panel, logged. False when `shown` does not load.
bool composeUiMessage(const NotificationHost& host, const std::wstring& shown) {
    XMLParser message;
    IXMLDOMElementPtr root;
    if (!message.initWithXMLString(
            L"<htmlContent><htmlData><Notifications></Notifications></htmlData></htmlContent>") ||
        !message.getRootNode(root) || !root) {
        return false;
    }
    // Fixed, valid names on a node of this document: the append does not fail.
    static_cast<void>(message.addTextChildToNode(L"messageName", L"UpdateNotification", root));
    const IXMLDOMElementPtr list = message.getNodeForXQuery(L"//Notifications");
    XMLParser notification;
    IXMLDOMElementPtr notificationRoot;
    if (!list || !notification.initWithXMLString(shown) ||
        !notification.getRootNode(notificationRoot) || !notificationRoot ||
        !message.addChildToNode(notificationRoot, list)) {
        return false;
    }
    std::wstring text;
    static_cast<void>(message.getXMLString(text));
    notificationLog(host, LogLevel::Debug, L"sending data to render on UI....%s", text.c_str());
    return true;
}

}  // namespace

AppsNotificationUpdateRequest::AppsNotificationUpdateRequest(NotificationHost& host,
                                                             const UpdateRequestKind& kind)
    : AppsNotificationBase(host), kind_(kind) {
    markStateFinal();
}

AppsNotificationUpdateRequest::~AppsNotificationUpdateRequest() = default;

bool AppsNotificationUpdateRequest::parseRequest(const NotificationDocument& document,
                                                 XMLParser& payloadDocument) {
    if (!parseProduct(document, payloadDocument)) {
        return false;
    }
    // The engine's state replaces whatever the common rules kept, except that an expired request
    // does not become complete again.
    std::wstring documentState;
    const bool hasState = document.field(L"state", documentState);
    if (getState() == kStateExpired && hasState && documentState == kStateComplete) {
        if (kind_.logsRefusedComplete) {
            log(LogLevel::Trace, L"Ignoring Notification %s", document.text().c_str());
        }
        return false;
    }
    setState(hasState ? documentState : std::wstring(kStateNew));

    if (!payloadDocument.stringValueForXQuery(L"//product/updateContext", appContext_)) {
        log(LogLevel::Error, L"failed to get update context from notification payload... %s",
            getPayload().c_str());
        return false;
    }
    if (kind_.refusesEmptyContext && appContext_.empty()) {
        log(LogLevel::Error, L"Update context should not be empty... %s", getPayload().c_str());
        return false;
    }
    if (host().isIgnoredUpdate(appContext_)) {
        // Its tray notification will not come, so the grouping stops waiting for it.
        host().lowerExpectedTrayCount(kind_.ignoredCount);
        log(LogLevel::Warn, L"Update ignored earlier : %s", appContext_.c_str());
        return false;
    }
    return true;
}

void AppsNotificationUpdateRequest::escapeAppContext() {
    // Always true.
    static_cast<void>(xmlEscape(appContext_));
}

std::wstring AppsNotificationUpdateRequest::getTrayContext() {
    return appContext_;
}

bool AppsNotificationUpdateRequest::getPendingState(std::uint32_t& kind, bool& pending) {
    pending = false;
    if (getState() == kStateNew) {
        pending = true;
        kind = 0;
    }
    return true;
}

bool AppsNotificationUpdateRequest::shouldShowOSTrayNotification() {
    const std::wstring state = getState();
    return state != kStateExpired && state != kStateComplete && state != kStateInProgress;
}

bool AppsNotificationUpdateRequest::takeActionOnOSTrayItem(const std::wstring& /*actionDocument*/) {
    openApplicationsTab();
    return true;
}

std::wstring AppsNotificationUpdateRequest::moreInformationUrl() const {
    return {};
}

void AppsNotificationUpdateRequest::finishDoneReport(const XMLParser& /*object*/,
                                                     XMLParser& /*shown*/) {}

bool AppsNotificationUpdateRequest::takeActionOnTimelineItem(const std::wstring& actionDocument) {
    XMLParser action;
    std::wstring indexText;
    if (!action.initWithXMLString(actionDocument) ||
        !action.stringValueForXQuery(L"//actionMessage/itemIndex", indexText)) {
        return false;
    }
    // Each action reads what it needs of the object before its first host call and nothing after.
    switch (kelvo::readLeadingInt32(indexText)) {
        case kIgnore:
            ignore();
            break;
        case kInstall:
            install();
            break;
        case kCancel:
            cancel();
            break;
        case kApplicationsTabItem:
            host().openPanelTabNamed(kApplicationsTab);
            break;
        case kReleaseNotes:
            openReleaseNotes();
            break;
        case kClose:
        case kMoreInformation:
            informOrClose(kelvo::readLeadingInt32(indexText));
            break;
        default:
            break;
    }
    return true;
}

void AppsNotificationUpdateRequest::ignore() {
    NotificationHost& host = this->host();
    const wchar_t* newsFeedType = analyticsKindName(kAppsNotificationType, kind_.subType);
    const std::wstring message =
        userActionDocument(kind_.ignorePropertyId, getUpdateContext(), nullptr);
    // The list starts with "," when it was empty.
    const std::wstring ignored = host.getIgnoredUpdatesList() + L"," + getUpdateContext();
    setState(kStateInProgress);
    sendUserAction(host, message);
    notificationLog(host, LogLevel::Debug,
                    L"user selected to ignore an update...Sending message to Apps BL : %s.",
                    message.c_str());
    // The ignore goes on as sent whether or not the list is stored.
    static_cast<void>(host.updateGettingStartedState(L"IgnoredUpdates", ignored));
    sendActionEvent(host, newsFeedType, L"Ignore");
}

void AppsNotificationUpdateRequest::install() {
    NotificationHost& host = this->host();
    if (getState() == kStateInProgress) {
        log(LogLevel::Debug, kind_.installInProgressLine, getNotificationId().c_str());
        return;
    }
    // A failure reported earlier left its text in the UI payload: ask for another try.
    XMLParser shown;
    const bool failedBefore = shown.initWithXMLString(getNotificationXml()) &&
                              shown.nodeExistsXQuery(L"//payload/errorText");
    const wchar_t* sendingLine = kind_.installSendingLine;
    const std::wstring message = userActionDocument(L"userActionProperty", getUpdateContext(),
                                                    failedBefore ? L"retry" : kind_.installMode);
    setState(kStateInProgress);
    sendUserAction(host, message);
    notificationLog(host, LogLevel::Debug, sendingLine, message.c_str());
}

void AppsNotificationUpdateRequest::cancel() {
    NotificationHost& host = this->host();
    const wchar_t* newsFeedType = analyticsKindName(kAppsNotificationType, kind_.subType);
    const wchar_t* cancelAction = kind_.cancelAction;
    const std::wstring message =
        userActionDocument(L"userActionProperty", getUpdateContext(), L"cancel");
    setState(kStateInProgress);
    sendUserAction(host, message);
    notificationLog(host, LogLevel::Debug,
                    L"user selected to cancel an update...Sending message to Apps BL : %s.",
                    message.c_str());
    sendActionEvent(host, newsFeedType, cancelAction);
}

void AppsNotificationUpdateRequest::openReleaseNotes() {
    NotificationHost& host = this->host();
    const wchar_t* newsFeedType = analyticsKindName(kAppsNotificationType, kind_.subType);
    const bool byType = kind_.releaseNotesByUpdateType;
    const bool bugFixes = byType && updateType_ == UpdateType::BugFixes;
    const bool opensProductPage = !byType || updateType_ == UpdateType::AppUpdate;
    const std::wstring url = opensProductPage ? getProdInfoURL() : std::wstring();
    if (!url.empty()) {
        openJumpAddress(url, L"code");
    }
    sendActionEvent(host, newsFeedType, bugFixes ? L"BugFix" : L"What'sNew");
}

void AppsNotificationUpdateRequest::informOrClose(std::int32_t index) {
    if (!kind_.closesAndInforms) {
        return;
    }
    NotificationHost& host = this->host();
    const wchar_t* newsFeedType = analyticsKindName(kAppsNotificationType, kind_.subType);
    if (index == kClose) {
        sendActionEvent(host, newsFeedType, L"Close");
        return;
    }
    const std::wstring url = moreInformationUrl();
    if (!url.empty()) {
        openJumpAddress(url, L"code");
    }
    sendActionEvent(host, newsFeedType, L"MoreInformation");
}

bool AppsNotificationUpdateRequest::handleProgressMessage(const std::wstring& progressDocument) {
    NotificationHost& host = this->host();
    if (getState() == kStateExpired) {
        return false;
    }
    log(LogLevel::Debug, L"Received progress message for update : %s.", progressDocument.c_str());
    if (host.isIgnoredUpdate(getUpdateContext())) {
        log(LogLevel::Warn, L"Update ignored earlier : %s. Ignoring the update progress.",
            appContext_.c_str());
        return false;
    }
    XMLParser progress;
    if (!progress.initWithXMLString(progressDocument) ||
        !progress.getNodeForXQuery(L"//productsInfo/actionDetails/UpdateProducts")) {
        return false;
    }
    const IXMLDOMElementPtr objectNode =
        progress.getNodeForXQuery(L"//productsInfo/objects/object[0]");
    std::wstring objectXml;
    XMLParser object;
    std::wstring mode;
    if (!objectNode || !progress.getXMLStringOfNode(objectNode, objectXml) ||
        !object.initWithXMLString(objectXml) || !object.stringValueForXQuery(L"//mode", mode)) {
        return false;
    }
    std::wstring activity;
    if (kind_.passesOverUninstall) {
        // Stays empty when the document does not hold it.
        static_cast<void>(object.stringValueForXQuery(L"//currUIActivity", activity));
    }
    // Rebuilt from the fields, so that what an earlier report added is gone.
    setNotificationXml({});
    if (!generateNotificationXML()) {
        return false;
    }

    std::wstring shown;
    Report report = Report::Refused;
    if (mode == L"update" ||
        (kind_.cancelledOnInstallModes && (mode == L"install" || mode == L"Try"))) {
        report = onCancelled(shown);
    } else if (mode == L"error") {
        report = onError(activity, shown);
    } else if (mode == L"progress") {
        report = onProgress(object, activity, shown);
    } else if (mode == L"uptodate") {
        report = onDone(object, shown);
    }
    switch (report) {
        case Report::Refused:
            return false;
        case Report::PassedOver:
            return true;
        case Report::Taken:
            break;
    }
    // The object may be gone by now (the branches called the host): only `shown` is read.
    return composeUiMessage(host, shown);
}

bool AppsNotificationUpdateRequest::storeShown(const XMLParser& document, std::wstring& shown) {
    if (!document.getXMLString(shown)) {
        return false;
    }
    setNotificationXml(shown);
    return true;
}

AppsNotificationUpdateRequest::Report AppsNotificationUpdateRequest::onCancelled(
    std::wstring& shown) {
    NotificationHost& host = this->host();
    setState(kStateNew);
    XMLParser document;
    if (!loadShownDocument(getNotificationXml(), kStateNew, document) ||
        !storeShown(document, shown)) {
        return Report::Refused;
    }
    sendHeaderAndDock(host);
    notificationLog(host, LogLevel::Debug, L"Update cancelled ... Sending COMPLETE to container");
    return Report::Taken;
}

AppsNotificationUpdateRequest::Report AppsNotificationUpdateRequest::onError(
    const std::wstring& activity, std::wstring& shown) {
    if (activity == L"Uninstall") {
        return Report::PassedOver;
    }
    NotificationHost& host = this->host();
    setState(kStateNew);
    XMLParser document;
    IXMLDOMElementPtr payloadElement;
    if (!loadShownPayload(getNotificationXml(), kStateNew, document, payloadElement)) {
        return Report::Refused;
    }
    // Fixed, valid names on a node of this document: the append does not fail.
    static_cast<void>(document.addTextChildToNode(
        L"errorText", host.localizedText(kind_.failureText), payloadElement));
    if (!storeShown(document, shown)) {
        return Report::Refused;
    }
    sendHeaderAndDock(host);
    notificationLog(host, LogLevel::Debug, L"Update error ... Sending COMPLETE to container");
    return Report::Taken;
}

AppsNotificationUpdateRequest::Report AppsNotificationUpdateRequest::onProgress(
    const XMLParser& object, const std::wstring& activity, std::wstring& shown) {
    if (activity == L"Uninstall") {
        return Report::PassedOver;
    }
    // The notification's own state stays; the UI document shows the request as still offered.
    XMLParser document;
    IXMLDOMElementPtr payloadElement;
    if (!loadShownPayload(getNotificationXml(), kStateNew, document, payloadElement)) {
        return Report::Refused;
    }
    std::wstring text;
    std::wstring percent;
    std::wstring cancelEnabled = L"true";
    // Stays empty when the document does not hold it.
    static_cast<void>(object.stringValueForXQuery(L"//progressText", text));
    static_cast<void>(object.stringValueForXQuery(L"//progress", percent));
    static_cast<void>(object.stringValueForXQuery(L"//isCanceledEnabled", cancelEnabled));
    // Fixed, valid names on a node of this document: the append does not fail.
    static_cast<void>(
        document.addTextChildToNode(L"isCanceledEnabled", cancelEnabled, payloadElement));

    std::optional<VelmoraText> named;
    if (text == L"Waiting") {
        named = VelmoraText::Waiting;
    } else if (text == L"Cancelling") {
        named = VelmoraText::Cancelling;
    } else if (text == L"Finishing") {
        named = VelmoraText::Finishing;
    } else if (kind_.hasExtractingText && text == L"Extracting") {
        named = VelmoraText::Extracting;
    }
    if (named) {
        // Fixed, valid names on a node of this document: the append does not fail.
        static_cast<void>(document.addTextChildToNode(L"progressText", host().localizedText(*named),
                                                      payloadElement));
        static_cast<void>(
            document.addTextChildToNode(L"progressPercentage", L"-1", payloadElement));
    } else if (percent.empty()) {
        // Nothing to show: the freshly rebuilt document stays.
        return Report::Refused;
    } else {
        std::wstring percentText = host().localizedText(VelmoraText::ProgPercent);
        // A text without the placeholder stays as it is.
        static_cast<void>(kelvo::StringUtils::replaceFirst(percentText, L"{0}", percent));
        // Fixed, valid names on a node of this document: the append does not fail.
        static_cast<void>(
            document.addTextChildToNode(L"progressPercentage", percent, payloadElement));
        static_cast<void>(
            document.addTextChildToNode(L"progressText", percentText, payloadElement));
    }
    if (!storeShown(document, shown)) {
        return Report::Refused;
    }
    return Report::Taken;
}

AppsNotificationUpdateRequest::Report AppsNotificationUpdateRequest::onDone(const XMLParser& object,
                                                                            std::wstring& shown) {
    setState(kStateExpired);
    XMLParser document;
    if (!loadShownDocument(getNotificationXml(), kStateExpired, document)) {
        return Report::Refused;
    }
    finishDoneReport(object, document);
    if (!storeShown(document, shown)) {
        return Report::Refused;
    }
    log(LogLevel::Debug, L"Update complete ... Sending COMPLETE to container: %s", shown.c_str());
    return Report::Taken;
}

}  // namespace velmora
