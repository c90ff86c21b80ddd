// Steps the installed and start-trial kinds share: reading their payload, the icon element of
// their UI document, and the tutorial action of their timeline entry.
#pragma once

#include <optional>
#include <string>

#include "notifications/kinds/apps_notification_base.h"
#include "utilities/xml/xml_parser.h"

namespace velmora::detail {

// The payload document of `document`, loaded; null (logged) when it is missing or not XML.
std::optional<std::wstring> loadKindPayload(const std::wstring& document,
                                            kelvo::XMLParser& payload);

// Reads `query` into `field`; logs `missingWarning` with the document when it is absent.
void readPayloadField(const kelvo::XMLParser& payload, const wchar_t* query, std::wstring& field,
                      const wchar_t* missingWarning, const std::wstring& document);

// Appends the `serviceIcon` element that both kinds carry.
bool appendServiceIcon(kelvo::XMLParser& document, const kelvo::IXMLDOMElementPtr& root,
                       const std::wstring& iconPath);

// "//actionMessage/itemIndex" of an action document; null when the document or the element is
// missing.
std::optional<std::wstring> actionItemIndex(const std::wstring& actionDocument);

}  // namespace velmora::detail
