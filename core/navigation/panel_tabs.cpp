// The processor's tab switching, with the quick-start analytics event each tab carries.
#include <optional>
#include <string_view>

#include "core/context/global_context.h"
#include "core/messaging/home_app_bl_message_processor.h"
#include "notifications/host/analytics_event.h"
#include "utilities/xml/request_document.h"
#include "utilities/xml/xml_parser.h"

namespace velmora {
namespace {

struct TabEvent {
    std::wstring_view tabId;
    const wchar_t* eventCode;  // null: the tab sends no event
};

constexpr TabEvent kTabEvents[] = {
    {L"Durnell_UI", L"TQDX_HOME_QS_DL_APP"},
    {L"Cobbet_UI", L"TQDX_HOME_QS_ADD_FILE"},
    {L"Ferrin_UI", L"TQDX_HOME_QS_ADD_FONT"},
    {L"Pallixen_UI", L"TQDX_HOME_QS_LINK_PX"},
    {L"Sorvanel_UI", nullptr},
    {L"Tresselin_UI", nullptr},
    {L"Velmora_UI", nullptr},
};

// The event code a tab's switch reports; any tab outside the table reports an empty code.
std::optional<std::wstring> eventCodeForTab(const std::wstring& tabId) {
    for (const TabEvent& row : kTabEvents) {
        if (row.tabId == tabId) {
            return row.eventCode != nullptr ? std::optional<std::wstring>(row.eventCode)
                                            : std::nullopt;
        }
    }
    return std::wstring();
}

}  // namespace

// An empty or unparseable payload is not an error: tabId stays empty, the remaining steps run with
// it, and the reply still reports success.
MessageReply& HomeAppBLMessageProcessor::openPanelTab(MessageReply& reply,
                                                      const std::wstring& payload, bool launch) {
    std::wstring tabId;
    if (!payload.empty()) {
        kelvo::XMLParser document;
        if (document.initWithXMLString(payload)) {
            // Stays empty when the document does not hold it.
            static_cast<void>(document.stringValueForXQuery(L"//TabId", tabId));
        }
    }
    AnalyticsContext& analytics = GlobalContext::getInstance()->analytics;
    // The test on code asks whether a value is present, not whether its text is non-empty, so an
    // unlisted tab does send an event.
    if (const std::optional<std::wstring> code = eventCodeForTab(tabId);
        code && !analytics.analyticsSentByAction) {
        AnalyticsEvent event;
        event.eventCode = *code;
        analytics.sendAnalyticsEvent(event);
    }
    if (launch) {
        switchTabAndLaunchMardel(tabId);
    }
    // Reset after the test above, so a set flag suppresses the event of one tab switch and the
    // next one reports again.
    analytics.analyticsSentByAction = false;
    reply.status = kStatusSuccess;
    return reply;
}

void HomeAppBLMessageProcessor::sendHeaderText(const std::wstring& /*text*/) {}

void HomeAppBLMessageProcessor::switchTabAndLaunchMardel(const std::wstring& tabId) {
    const std::wstring payload = kelvo::buildRequestDocument(L"<data/>", {{L"TabId", tabId}});
    // An empty result means there is no document to send, so the container is not called.
    if (payload.empty()) {
        return;
    }
    std::wstring reply;
    // The container's answer is dropped; openPanelTab reports success regardless of it.
    sendToContainerWithFlag(reply, L"switchTabAndLaunchMardelIfNotRunning", payload);
}

}  // namespace velmora
