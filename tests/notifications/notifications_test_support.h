// Helpers of the notifications tests for what they read back from the recording host: the texts
// in their default English wording, the analytics events and the log lines.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/context/global_context.h"
#include "tests/notifications/model/test_notification.h"
#include "tools/host/host_recorder.h"
#include "utilities/xml/xml_parser.h"

namespace velmora::test_support {

// Loads every localized text as the default English wording its key carries.
inline void loadEnglishTexts(host::HostRecorder& host, GlobalContext& context) {
    loadLocalizedTexts(host, context);
}

// One analytics event as it was sent.
struct SentEvent {
    std::wstring eventCode;
    std::vector<std::pair<std::wstring, std::wstring>> params;
};

inline std::vector<SentEvent> sentEvents(const host::HostRecorder& host) {
    std::vector<SentEvent> events;
    for (const host::SentMessage& sent : host.sentMessagesNamed(L"tqdx.analytics.ets.sendEvent")) {
        kelvo::XMLParser document;
        SentEvent event;
        document.initWithXMLString(sent.payload);
        document.stringValueForXQuery(L"/event/eventCode", event.eventCode);
        std::int32_t count = 0;
        const auto params = document.getNodeListForXQuery(L"//eventParam", &count);
        for (std::int32_t i = 0; i < count; ++i) {
            const auto param = document.getNodeAtIndexFromNodeList(params, i);
            std::wstring xml;
            std::wstring value;
            kelvo::XMLParser item;
            document.getXMLStringOfNode(param, xml);
            item.initWithXMLString(xml);
            item.stringValueForXQuery(L"/eventParam", value);
            event.params.emplace_back(document.getAttrsMapOfNode(param)[L"name"], value);
        }
        events.push_back(std::move(event));
    }
    return events;
}

// The first `count` parameters of an event: those the sender chose before the analytics context
// added its own.
inline std::vector<std::pair<std::wstring, std::wstring>> leadingParams(const SentEvent& event,
                                                                        std::size_t count) {
    const std::size_t taken = std::min(count, event.params.size());
    return {event.params.begin(), event.params.begin() + static_cast<std::ptrdiff_t>(taken)};
}

// The texts of the log lines at `level`.
inline std::vector<std::wstring> logTexts(const host::HostRecorder& host, int level) {
    std::vector<std::wstring> texts;
    for (const host::LogLine& line : host.logLines()) {
        if (line.level == level) {
            texts.push_back(line.text);
        }
    }
    return texts;
}

}  // namespace velmora::test_support
