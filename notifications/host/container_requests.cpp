/*
 * Writes two small request documents through the shared builder, reads proxy credentials by query,
 * and sets an update record to its completed values.
 */
#include "notifications/host/container_requests.h"

#include "utilities/xml/request_document.h"
#include "utilities/xml/xml_parser.h"

namespace velmora {

std::wstring JumpURLRequest::toXml() const {
    return kelvo::buildRequestDocument(L"<JumpUrlData/>",
                                       {{L"clientId", clientId},
                                        {L"redirectURI", redirectURI},
                                        {L"scope", scope},
                                        {L"responseType", responseType},
                                        {L"proxyUserName", proxyUserName},
                                        {L"proxyPassword", proxyPassword},
                                        {L"errorHandlingEnabled", errorHandlingEnabled}});
}

std::wstring DockData::toXml() const {
    // The count is written even when showCount is false, so a default badge still sends both
    // children, with a count of 0.
    return kelvo::buildRequestDocument(L"<Dock/>", {{L"showCount", kelvo::boolText(showCount)},
                                                    {L"count", std::to_wstring(count)}});
}

bool ProxyCredentials::fromXml(const std::wstring& xml) {
    kelvo::XMLParser document;
    if (!document.initWithXMLString(xml)) {
        return false;
    }
    // Stays empty when the document does not hold it.
    static_cast<void>(document.stringValueForXQuery(L"/proxy-preferences/proxy-user", user));
    static_cast<void>(
        document.stringValueForXQuery(L"/proxy-preferences/proxy-password", password));
    // True says only that the text parsed; a caller that needs both credentials must check the
    // fields itself.
    return true;
}

// Leaves id and properties as they were, so they can be filled before or after this call.
void ContainerUpdateRecord::markCompleted() {
    text.clear();
    state = 1;
    stage = 3;
    finished = true;
    result = 1;
}

}  // namespace velmora
