/*
 * Turns one event's codes and parameters into the text of a request document. The builder works
 * through a parser of its own and gives up at the first step that fails, and toXml then hands out
 * either the whole document or an empty string.
 */
#include "notifications/host/analytics_event.h"

#include "utilities/xml/request_document.h"
#include "utilities/xml/xml_parser.h"

namespace velmora {
namespace {

bool buildEventDocument(const AnalyticsEvent& event, std::wstring& xml) {
    kelvo::XMLParser parser;
    kelvo::IXMLDOMElementPtr root;
    if (!kelvo::startRequestDocument(parser, L"<event/>",
                                     {{L"eventCode", event.eventCode},
                                      {L"eventSubCode", event.eventSubCode},
                                      {L"userGuid", event.userGuid},
                                      {L"eventReqActionCode", event.eventReqActionCode},
                                      {L"userTID", event.userTID},
                                      {L"blob", event.blob}},
                                     root)) {
        return false;
    }
    // An element with empty text that serves as the parent of the parameters, so it is present
    // even when there are none.
    kelvo::IXMLDOMElementPtr paramData;
    if (!parser.addTextChildToNodeAndGet(L"eventParamData", L"", root, paramData)) {
        return false;
    }
    // Equal keys are not merged: the pairs (a, 1) and (a, 2) give two eventParam elements, both
    // named a.
    for (const auto& [key, value] : event.params) {
        kelvo::IXMLDOMElementPtr param;
        if (!parser.addTextChildToNodeAndGet(L"eventParam", value, paramData, param) ||
            !parser.addAttributeToNode(param, L"name", key)) {
            return false;
        }
    }
    return parser.getXMLString(xml);
}

}  // namespace

bool AnalyticsEvent::addParam(const wchar_t* key, const wchar_t* value) {
    if (key == nullptr || value == nullptr) {
        return false;
    }
    params.emplace_back(key, value);
    return true;
}

void AnalyticsEvent::toXml(std::wstring& xml) const {
    std::wstring built;
    xml = buildEventDocument(*this, built) ? std::move(built) : std::wstring();
}

}  // namespace velmora
