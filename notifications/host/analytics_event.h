// One user action reported to the host's analytics service: its codes, its parameters, and the
// "<event/>" document it travels as.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace velmora {

// A value built by the caller for one send; every field starts empty.
struct AnalyticsEvent {
    // Appends (key, value) after the parameters already there; equal keys may repeat. False, and
    // nothing added, when either is null.
    [[nodiscard]] bool addParam(const wchar_t* key, const wchar_t* value);

    // `xml` = the "<event/>" document: the six codes as text children in field order, then
    // "eventParamData" with one "eventParam" per parameter, its key in the attribute "name". `xml`
    // is empty when a step of building it fails.
    void toXml(std::wstring& xml) const;

    // (key, value) in insertion order.
    std::vector<std::pair<std::wstring, std::wstring>> params;
    std::wstring eventCode;
    std::wstring eventSubCode;
    std::wstring userGuid;
    std::wstring eventReqActionCode;
    std::wstring userTID;
    std::wstring blob;
};

}  // namespace velmora
