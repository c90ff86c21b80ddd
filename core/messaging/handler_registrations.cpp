// The 42 incoming message names and the handlers they are bound to, in registration order.
#include "core/messaging/home_app_bl_message_processor.h"

namespace velmora {

// Runs from initialize, after the base class's own initialize and before the localized texts are
// loaded, so registering must not depend on those texts. The three record rows and 39 payload rows
// make the 42 names; the two taking registrations at the end reuse names already bound and add
// none.
void HomeAppBLMessageProcessor::registerHandlers() {
    using P = HomeAppBLMessageProcessor;
    using RecordHandler = MessageReply& (P::*)(MessageReply&, const AppletMessage&);
    using PayloadHandler = MessageReply& (P::*)(MessageReply&, const std::wstring&);

    // Handlers here get the whole AppletMessage, those in the next table just the payload text.
    // The field's type also picks the overload of acknowledgeMessage, which has one for each form.
    // That name therefore compiles in either table, while a handler with a single form does not
    // compile in the wrong one.
    static constexpr struct {
        const wchar_t* name;
        RecordHandler handler;
    } kRecordHandlers[] = {
        {L"Init", &P::acknowledgeMessage},
        {L"OnUIQuit", &P::onUIQuit},
        {L"ProcessCommandLine", &P::onProcessCommandLine},
    };

    // SigningOut and SignedOut are only acknowledged: they neither stop the worker nor clear
    // anything. That happens in onSignInComplete, through resetForNewUser, and in onShuttingDown
    // and finalize.
    static constexpr struct {
        const wchar_t* name;
        PayloadHandler handler;
    } kPayloadHandlers[] = {
        {L"ShowView", &P::acknowledgeMessage},
        {L"GetTabDisplayName", &P::onGetTabDisplayName},
        {L"UpdatePanelsVisitedStatus", &P::acknowledgeMessage},
        {L"ZIM_NETWORK_ERROR_RETRY", &P::acknowledgeMessage},
        {L"ShuttingDown", &P::onShuttingDown},
        {L"ZIM_NETWORK_ERROR", &P::acknowledgeMessage},
        {L"onDocumentReady", &P::onDocumentReady},
        {L"OnLoadEnd", &P::acknowledgeMessage},
        {L"OnRenderProcessTerminated", &P::acknowledgeMessage},
        {L"guideClickedFromUI", &P::onGuideClickedFromUI},
        {L"skipGuideClicked", &P::acknowledgeMessage},
        {L"timelineViewOSTrayAction", &P::timelineViewOSTrayAction},
        {L"updateRequestViewOSTrayAction", &P::updateRequestViewOSTrayAction},
        {L"timelineViewAction", &P::acknowledgeMessage},
        {L"timelineViewActionForContrast", &P::acknowledgeMessage},
        {L"changePinState", &P::acknowledgeMessage},
        {L"updateRequestViewAction", &P::acknowledgeMessage},
        {L"ActivityFeedEmptyViewAction", &P::acknowledgeMessage},
        {L"DebugMessageHandler", &P::acknowledgeMessage},
        {L"UserContextData", &P::onUserContextData},
        {L"SignInComplete", &P::onSignInComplete},
        {L"SignedOut", &P::acknowledgeMessage},
        {L"SigningOut", &P::acknowledgeMessage},
        {L"UpdateCloudList", &P::acknowledgeMessage},
        {L"getHistoricalNotifications", &P::acknowledgeMessage},
        {L"ContainerMenuItemClicked", &P::acknowledgeMessage},
        {L"GetMenuList", &P::acknowledgeMessage},
        {L"HandleMessagesFromDurnell", &P::handleMessagesFromDurnell},
        {L"ShowUpdatesAndRequestsView", &P::acknowledgeMessage},
        {L"ChangeNotificationState", &P::acknowledgeMessage},
        {L"ErrorAcceptReject", &P::acknowledgeMessage},
        {L"HandleAcceptRejectViaHttp", &P::acknowledgeMessage},
        {L"UpdateAllClicked", &P::acknowledgeMessage},
        {L"UpdateAllNewAppClicked", &P::acknowledgeMessage},
        {L"proxyCredentialsUpdated", &P::acknowledgeMessage},
        {L"tqdx.home.BL.Notifications.UpdatesRequests", &P::onUpdatesRequestsAvailable},
        {L"tqdx.home.BL.Notifications.Updates.Data", &P::onUpdatesRequestsData},
        {L"tqdx.home.BL.Notifications.Timeline", &P::onTimelineAvailable},
        {L"tqdx.home.BL.Notifications.Timeline.Data", &P::onTimelineData},
    };

    for (const auto& row : kRecordHandlers) {
        registerRecordHandler(row.name, row.handler);
    }
    for (const auto& row : kPayloadHandlers) {
        registerPayloadHandler(row.name, row.handler);
    }
    // The notification data goes into the queue as it came: taken over, not copied.
    registerTakingPayloadHandler(L"tqdx.home.BL.Notifications.Updates.Data",
                                 &P::takeUpdatesRequestsData);
    // Each data message is thus bound in two forms. onTimelineData copies the payload into
    // queueNotificationData and takeTimelineData moves it; the size check and log line are the
    // same in both, so a change to one form belongs in the other too.
    registerTakingPayloadHandler(L"tqdx.home.BL.Notifications.Timeline.Data", &P::takeTimelineData);
}

}  // namespace velmora
