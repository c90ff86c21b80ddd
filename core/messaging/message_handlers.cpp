// The handlers of the incoming messages that do more than acknowledge.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>

#include "core/context/global_context.h"
#include "core/logging/applet_log.h"
#include "core/messaging/home_app_bl_message_processor.h"
#include "core/messaging/user_context_features.h"
#include "notifications/notifications_manager.h"
#include "utilities/strings/leading_integer.h"
#include "utilities/xml/xml_parser.h"

namespace velmora {
namespace {

using kelvo::XMLParser;

}  // namespace

// Answers names that need no work of their own. The payload is not looked at, so an empty or
// malformed one also gets Success.
MessageReply& HomeAppBLMessageProcessor::acknowledgeMessage(MessageReply& reply,
                                                            const std::wstring& /*payload*/) {
    reply.status = kStatusSuccess;
    return reply;
}

MessageReply& HomeAppBLMessageProcessor::acknowledgeMessage(MessageReply& reply,
                                                            const AppletMessage& /*message*/) {
    reply.status = kStatusSuccess;
    return reply;
}

MessageReply& HomeAppBLMessageProcessor::onUIQuit(MessageReply& reply,
                                                  const AppletMessage& /*message*/) {
    reply.status = kStatusZero;
    return reply;
}

MessageReply& HomeAppBLMessageProcessor::onProcessCommandLine(MessageReply& reply,
                                                              const AppletMessage& message) {
    appletLog(LogLevel::Info, L"ProcessCommandLine received");
    XMLParser document;
    // An unreadable payload is answered with kStatusError here, where the other handlers that
    // parse answer kStatusFailure. A missing element is no error: it gets a default and the reply
    // is still Success.
    if (!document.initWithXMLString(message.payload)) {
        reply.status = kStatusError;
        return reply;
    }
    std::wstring closeWindow;
    if (!document.stringValueForXQuery(L"//closeWindow", closeWindow)) {
        closeWindow = L"false";
        appletLog(LogLevel::Info, L"ProcessCommandLine: No closeWindow message received");
    }
    std::wstring waitForRegistration;
    if (!document.stringValueForXQuery(L"//waitForRegistration", waitForRegistration)) {
        waitForRegistration = L"true";
        appletLog(LogLevel::Info, L"ProcessCommandLine: No waitforregistration received");
    }
    reply.status = kStatusSuccess;
    return reply;
}

MessageReply& HomeAppBLMessageProcessor::onGetTabDisplayName(MessageReply& reply,
                                                             const std::wstring& /*payload*/) {
    // The status is left as the caller set it; only the payload is filled, with an empty string
    // when the text has no translation.
    reply.payload = GlobalContext::getInstance()->localizedTexts.get(VelmoraText::TAB_DISPLAY_NAME);
    return reply;
}

MessageReply& HomeAppBLMessageProcessor::onGuideClickedFromUI(MessageReply& reply,
                                                              const std::wstring& payload) {
    // With launch false the host window is not switched. The inner reply is dropped, so the sender
    // gets the status set below and nothing that openPanelTab wrote.
    MessageReply ignored;
    openPanelTab(ignored, payload, false);
    reply.status = kStatusSuccess;
    return reply;
}

MessageReply& HomeAppBLMessageProcessor::timelineViewOSTrayAction(MessageReply& reply,
                                                                  const std::wstring& payload) {
    appletLog(LogLevel::Debug, L"HomeAppBLMessageProcessor::timelineViewOSTrayAction : %s",
              payload.c_str());
    XMLParser document;
    if (!document.initWithXMLString(payload)) {
        reply.status = kStatusFailure;
        return reply;
    }
    GlobalContext* context = GlobalContext::getInstance();
    // Set afresh for each readable payload, so one restricted action does not carry over to the
    // next, and set before the action so that it runs under its own message's choice. Only the
    // exact text RestrictPopup gives 0; restrictpopup or a missing context leaves 1. The handler
    // does not restore the flag afterwards.
    context->trayPopupAllowed = 1;
    std::wstring trayContext;
    if (document.stringValueForXQuery(L"/data/context", trayContext) &&
        trayContext == L"RestrictPopup") {
        context->trayPopupAllowed = 0;
    }
    reply.status = context->notificationsManager.takeActionOnOSTrayItem(payload) ? kStatusSuccess
                                                                                 : kStatusFailure;
    return reply;
}

MessageReply& HomeAppBLMessageProcessor::updateRequestViewOSTrayAction(
    MessageReply& reply, const std::wstring& payload) {
    appletLog(LogLevel::Debug, L"HomeAppBLMessageProcessor::updateRequestViewOSTrayAction : %s",
              payload.c_str());
    XMLParser document;
    // The parse is only a check that the payload is XML; takeActionOnOSTrayItem gets the raw text.
    // Unlike the timeline handler, this one leaves trayPopupAllowed as it was.
    if (!document.initWithXMLString(payload)) {
        reply.status = kStatusFailure;
        return reply;
    }
    reply.status =
        GlobalContext::getInstance()->notificationsManager.takeActionOnOSTrayItem(payload)
            ? kStatusSuccess
            : kStatusFailure;
    return reply;
}

MessageReply& HomeAppBLMessageProcessor::onUserContextData(MessageReply& reply,
                                                           const std::wstring& payload) {
    reply.status = applyUserContextFeatures(payload, *GlobalContext::getInstance())
                       ? kStatusSuccess
                       : kStatusFailure;
    return reply;
}

MessageReply& HomeAppBLMessageProcessor::handleMessagesFromDurnell(MessageReply& reply,
                                                                   const std::wstring& payload) {
    appletLog(LogLevel::Debug, L"HandleMessagesFromDurnell....%s", payload.c_str());
    XMLParser document;
    std::wstring propertyID;
    // Property changes arrive here because initialize names this message in its RegisterProperties
    // request. A payload that is not XML or lacks a propertyID is the only case answered with
    // Failure.
    if (!document.initWithXMLString(payload) ||
        !document.stringValueForXQuery(L"//propertyChange/propertyID", propertyID)) {
        reply.status = kStatusFailure;
        return reply;
    }
    // Set early so that each return below answers Success: an unknown property, a missing request
    // element or a missing count is a message with nothing to record. productsAppListChanged, also
    // registered in initialize, takes the first of these ways out.
    reply.status = kStatusSuccess;
    GlobalContext* context = GlobalContext::getInstance();
    NotificationHost::TrayCount kind = NotificationHost::TrayCount::Updates;
    if (propertyID == L"UpdatesRequestDone") {
        kind = NotificationHost::TrayCount::Updates;
    } else if (propertyID == L"NewAppsRequestDone") {
        kind = NotificationHost::TrayCount::NewApps;
    } else {
        return reply;
    }
    const kelvo::IXMLDOMElementPtr request =
        document.getNodeForXQuery(L"//propertyChange/data/updatesAvailableRequest");
    if (!request) {
        return reply;
    }
    const auto attributes = document.getAttrsMapOfNode(request);
    const auto count = attributes.find(L"count");
    // Without a count nothing is recorded; the gap is not taken as zero. With NewAppsRequestDone
    // and a count of 3, the call below records 3 for NewApps.
    if (count == attributes.end()) {
        return reply;
    }
    context->trayGrouping.recordRequestedCount(kind, kelvo::readLeadingInt32(count->second));
    appletLog(LogLevel::Debug, L"HandleMessagesFromDurnell....Updates count : %s",
              count->second.c_str());
    return reply;
}

MessageReply& HomeAppBLMessageProcessor::onTimelineAvailable(MessageReply& reply,
                                                             const std::wstring& payload) {
    appletLog(LogLevel::Debug, L"Received notification for available timeline notifications....%s",
              payload.c_str());
    // The manager gets the payload unparsed, and the reply is Success whatever it contains. The
    // notifications themselves arrive in the separate data message.
    GlobalContext::getInstance()->notificationsManager.onTimelineNotificationSignal(payload);
    reply.status = kStatusSuccess;
    return reply;
}

MessageReply& HomeAppBLMessageProcessor::onUpdatesRequestsAvailable(MessageReply& reply,
                                                                    const std::wstring& payload) {
    appletLog(LogLevel::Debug,
              L"Received notification for available updates and requests notifications....%s",
              payload.c_str());
    GlobalContext::getInstance()->notificationsManager.onUpdatesNotificationSignal(payload);
    reply.status = kStatusSuccess;
    return reply;
}

namespace {

constexpr const wchar_t* kTimelineDataLine =
    L"Received notification for timeline notification data....%s";
constexpr const wchar_t* kUpdatesDataLine =
    L"Received notification for updates and requests notification data....%s";
// Used only for the warning in refusedAsTooLarge. The binding has its own literals in
// registerHandlers, so a renamed message must be changed in both places.
constexpr const wchar_t* kTimelineDataName = L"tqdx.home.BL.Notifications.Timeline.Data";
constexpr const wchar_t* kUpdatesDataName = L"tqdx.home.BL.Notifications.Updates.Data";

// Refuses a data message whose payload is over the limit, answering as for one that is no batch;
// false for one within it. The payload itself is not logged: its size is the fault.
bool refusedAsTooLarge(MessageReply& reply, const wchar_t* messageName,
                       const std::wstring& payload) {
    // The size counts wide characters, not bytes: the limit is 16 * 1024 * 1024 = 16,777,216. A
    // payload of exactly that length passes and one of 16,777,217 is refused.
    if (payload.size() <= HomeAppBLMessageProcessor::kLargestNotificationData) {
        return false;
    }
    appletLog(LogLevel::Warn, L"Notification data message %s is over 16 MiB and was not read.",
              messageName);
    reply.status = kStatusFailure;
    return true;
}

}  // namespace

MessageReply& HomeAppBLMessageProcessor::onTimelineData(MessageReply& reply,
                                                        const std::wstring& payload) {
    if (refusedAsTooLarge(reply, kTimelineDataName, payload)) {
        return reply;
    }
    appletLog(LogLevel::Debug, kTimelineDataLine, payload.c_str());
    // The const payload is copied into the by-value parameter; the check above spares an oversized
    // one that copy.
    return queueNotificationData(reply, payload);
}

MessageReply& HomeAppBLMessageProcessor::takeTimelineData(MessageReply& reply,
                                                          std::wstring&& payload) {
    if (refusedAsTooLarge(reply, kTimelineDataName, payload)) {
        return reply;
    }
    // Logged before the move below, after which the string's content can no longer be relied on.
    appletLog(LogLevel::Debug, kTimelineDataLine, payload.c_str());
    return queueNotificationData(reply, std::move(payload));
}

MessageReply& HomeAppBLMessageProcessor::onUpdatesRequestsData(MessageReply& reply,
                                                               const std::wstring& payload) {
    if (refusedAsTooLarge(reply, kUpdatesDataName, payload)) {
        return reply;
    }
    appletLog(LogLevel::Debug, kUpdatesDataLine, payload.c_str());
    return queueNotificationData(reply, payload);
}

MessageReply& HomeAppBLMessageProcessor::takeUpdatesRequestsData(MessageReply& reply,
                                                                 std::wstring&& payload) {
    if (refusedAsTooLarge(reply, kUpdatesDataName, payload)) {
        return reply;
    }
    appletLog(LogLevel::Debug, kUpdatesDataLine, payload.c_str());
    return queueNotificationData(reply, std::move(payload));
}

MessageReply& HomeAppBLMessageProcessor::queueNotificationData(MessageReply& reply,
                                                               std::wstring payload) {
    // On the heap because ownership passes to the queue along with the text; on failure it is
    // freed on return.
    auto document = std::make_unique<XMLParser>();
    std::int32_t count = 0;
    // Order matters: the query needs a loaded document, and count means something only after it
    // has run. The path is absolute, so notifications must be the root. Two notification children
    // give a count of 2 and one queue entry; a root with none is well-formed yet answered with
    // Failure, and nothing is queued.
    if (!document->initWithXMLString(payload) ||
        !document->getNodeListForXQuery(L"/notifications/notification", &count) || count == 0) {
        reply.status = kStatusFailure;
        return reply;
    }
    // Loaded above: the queue need not check it again, and the worker takes this load instead of
    // making its own.
    GlobalContext::getInstance()->messageQueue.pushLoaded(std::move(payload), std::move(document));
    // Success tells the sender only that the batch was queued; what the worker makes of it later
    // cannot change this reply.
    reply.status = kStatusSuccess;
    return reply;
}

}  // namespace velmora
