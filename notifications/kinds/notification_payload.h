// Loading the payload of an incoming notification document: the XML document that the text of its
// "/notification/payload" element holds, which the kinds read their own fields from.
#pragma once

#include <cstdint>
#include <string>

#include "notifications/model/notification_document.h"
#include "utilities/xml/xml_parser.h"

namespace velmora {

class NotificationHost;

// What the log line of a payload that is not XML quotes.
enum class PayloadQuote : std::uint8_t { Document, Payload };

// Loads `payloadText`, the text of the "/notification/payload" element as the base parse read it
// from the loaded notification `document` (NotificationBase::parsedPayload), into `payload`.
// False, logged at ERROR, when the element is absent (null `payloadText`: "failed to get payload
// from notification.. %s" with `document`) or its text is not XML ("failed to parse payload from
// notification.. %s" with `document` or the payload text, as `quote` says). The base parse keeps
// an earlier payload when a later delivery has none; only this document's counts here. When
// `wideText` is not null it receives the payload's text once the element is found.
[[nodiscard]] bool loadNotificationPayload(const NotificationHost& host,
                                           const NotificationDocument& document,
                                           const std::string* payloadText,
                                           kelvo::XMLParser& payload,
                                           PayloadQuote quote = PayloadQuote::Document,
                                           std::wstring* wideText = nullptr);

}  // namespace velmora
