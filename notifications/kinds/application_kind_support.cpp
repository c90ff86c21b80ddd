#include "notifications/kinds/application_kind_support.h"

#include "core/logging/applet_log.h"

namespace velmora::detail {

std::optional<std::wstring> loadKindPayload(const std::wstring& document,
                                            kelvo::XMLParser& payload) {
    kelvo::XMLParser notification;
    if (!notification.initWithXMLString(document)) {
        return std::nullopt;
    }
    std::wstring text;
    if (!notification.stringValueForXQuery(L"/notification/payload", text)) {
        appletLog(LogLevel::Error, L"failed to get payload from notification.. %s",
                  document.c_str());
        return std::nullopt;
    }
    if (!payload.initWithXMLString(text)) {
        appletLog(LogLevel::Error, L"failed to init payload string from notification... %s",
                  text.c_str());
        return std::nullopt;
    }
    return text;
}

void readPayloadField(const kelvo::XMLParser& payload, const wchar_t* query, std::wstring& field,
                      const wchar_t* missingWarning, const std::wstring& document) {
    if (!payload.stringValueForXQuery(query, field)) {
        appletLog(LogLevel::Warn, missingWarning, document.c_str());
    }
}

bool appendServiceIcon(kelvo::XMLParser& document, const kelvo::IXMLDOMElementPtr& root,
                       const std::wstring& iconPath) {
    return document.addTextChildToNode(L"serviceIcon", iconPath, root);
}

std::optional<std::wstring> actionItemIndex(const std::wstring& actionDocument) {
    kelvo::XMLParser action;
    std::wstring index;
    if (!action.initWithXMLString(actionDocument) ||
        !action.stringValueForXQuery(L"//actionMessage/itemIndex", index)) {
        return std::nullopt;
    }
    return index;
}

}  // namespace velmora::detail
