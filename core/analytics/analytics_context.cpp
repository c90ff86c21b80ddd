/*
 * Collects the operating-system name and version, the user locale and the application version as
 * plain strings, and stamps them on events before they go to the analytics service.
 * loadVersionInfo has to run before sendAnalyticsEvent, since sending only reads the stored
 * strings and would otherwise add empty values. An event passes through three steps: the
 * operating-system parameters, the completion row found by its code, then serialisation and the
 * send through the message processor.
 */
#include "core/analytics/analytics_context.h"

#include <algorithm>

#include "core/analytics/internal/event_completion_table.h"
#include "core/logging/applet_log.h"
#include "core/messaging/home_app_bl_message_processor.h"
#include "utilities/files/file_utils.h"
#include "utilities/xml/xml_parser.h"

namespace velmora {
namespace {

constexpr const wchar_t* kContainerId = L"Z3Container_BL";
constexpr const wchar_t* kContainerVersion = L"1.0";
constexpr const wchar_t* kSendEventMessage = L"tqdx.analytics.ets.sendEvent";

// Joins the three numbers with dots, so 6, 1 and 1 give "6.1.1".
std::wstring versionText(const kelvo::OSVersionNumbers& version) {
    return std::to_wstring(version.major) + L"." + std::to_wstring(version.minor) + L"." +
           std::to_wstring(version.servicePackMajor);
}

// The result points into the table's static storage and stays valid after the return; null means
// that no row names the code.
const detail::EventCompletion* completionFor(const std::wstring& eventCode) {
    for (const detail::EventCompletion& row : detail::eventCompletionTable()) {
        if (std::find(row.codes.begin(), row.codes.end(), eventCode) != row.codes.end()) {
            return &row;
        }
    }
    return nullptr;
}

}  // namespace

AnalyticsContext::AnalyticsContext(HomeAppBLMessageProcessor& processor) : processor(processor) {}

void AnalyticsContext::loadVersionInfo() {
    kelvo::OSVersionNumbers version;
    // Always true.
    static_cast<void>(kelvo::getOSVersionNumbers(version));
    osVersion = versionText(version);

    // Read into a fresh local and then assigned, so a repeated load whose query fails clears the
    // old value instead of keeping it.
    std::wstring name;
    // Stays empty when the system does not tell.
    static_cast<void>(kelvo::getOSName(version, name));
    osName = name;

    std::wstring locale;
    // Always true.
    static_cast<void>(kelvo::FileUtils::getUserLocale(locale));
    language = locale;

    std::wstring reply;
    processor.sendToApplet(reply, kContainerId, kContainerVersion, L"GetApplicationVersion",
                           L"<noxml/>");
    std::wstring applicationVersion;
    kelvo::XMLParser parser;
    // A reply that does not parse skips the query, and the empty string is still assigned below.
    if (parser.initWithXMLString(reply)) {
        // Stays empty when the document does not hold it.
        static_cast<void>(parser.stringValueForXQuery(L"//version", applicationVersion));
    }
    appVersion = applicationVersion;
}

// Changes the caller's event, so a second send of the same object starts from the already
// completed one.
void AnalyticsContext::sendAnalyticsEvent(AnalyticsEvent& event) {
    // Keys and values are never null here.
    static_cast<void>(event.addParam(L"OS", osName.c_str()));
    static_cast<void>(event.addParam(L"OSVersion", osVersion.c_str()));
    static_cast<void>(event.addParam(L"OS_Lang", language.c_str()));

    // For example, TQDX_UC_ACCEPT_ALL leaves with the sub-code NULL_SUB_CODE and Product_ID "UC"
    // after the three OS parameters.
    if (const detail::EventCompletion* completion = completionFor(event.eventCode)) {
        if (completion->forcesNullSubCode) {
            event.eventSubCode = detail::kNullSubCode;
        }
        for (const detail::CompletionParam& param : completion->params) {
            switch (param.source) {
                case detail::CompletionValue::Text:
                    // Keys and values are never null here.
                    static_cast<void>(event.addParam(param.key, param.text));
                    break;
                case detail::CompletionValue::AppVersion:
                    // Keys and values are never null here.
                    static_cast<void>(event.addParam(param.key, appVersion.c_str()));
                    break;
                case detail::CompletionValue::Language:
                    // Keys and values are never null here.
                    static_cast<void>(event.addParam(param.key, language.c_str()));
                    break;
            }
        }
    }

    // Written only now, because the document has to hold the sub-code and parameters set above.
    std::wstring xml;
    event.toXml(xml);
    appletLog(LogLevel::Trace, L"Sending Analytics event : %s", xml.c_str());
    std::wstring reply;
    processor.sendToAnalytics(reply, kSendEventMessage, xml);
}

}  // namespace velmora
