// The analytics events the module sent through the project's host, read back from their
// "tqdx.analytics.ets.sendEvent" documents.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/host/host_recorder.h"
#include "utilities/xml/xml_parser.h"

namespace velmora::test_support {

using EventParams = std::vector<std::pair<std::wstring, std::wstring>>;

// One analytics event as it was sent.
struct SentEvent {
    std::wstring eventCode;
    EventParams params;
};

inline std::vector<SentEvent> sentEvents(const host::HostRecorder& host) {
    std::vector<SentEvent> events;
    for (const host::SentMessage& sent : host.sentMessagesNamed(L"tqdx.analytics.ets.sendEvent")) {
        kelvo::XMLParser document;
        SentEvent event;
        static_cast<void>(document.initWithXMLString(sent.payload));
        static_cast<void>(document.stringValueForXQuery(L"/event/eventCode", event.eventCode));
        std::int32_t count = 0;
        const auto params = document.getNodeListForXQuery(L"//eventParam", &count);
        for (std::int32_t i = 0; i < count; ++i) {
            const auto param = document.getNodeAtIndexFromNodeList(params, i);
            std::wstring xml;
            std::wstring value;
            kelvo::XMLParser item;
            static_cast<void>(document.getXMLStringOfNode(param, xml));
            static_cast<void>(item.initWithXMLString(xml));
            static_cast<void>(item.stringValueForXQuery(L"/eventParam", value));
            event.params.emplace_back(document.getAttrsMapOfNode(param)[L"name"], value);
        }
        events.push_back(std::move(event));
    }
    return events;
}

// The first `count` parameters of an event (anything with `params`): those the sender chose
// before the analytics context added its own.
template <class Event>
EventParams leadingParams(const Event& event, std::size_t count) {
    const std::size_t taken = std::min(count, event.params.size());
    return {event.params.begin(), event.params.begin() + static_cast<std::ptrdiff_t>(taken)};
}

}  // namespace velmora::test_support
