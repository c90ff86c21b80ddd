// Text helpers the notification kinds share: shortening a text for the tray, escaping the XML
// entities of a field, and removing script elements from a message in HTML.
#pragma once

#include <cstdint>
#include <string>

namespace velmora {

class NotificationHost;

// `text` cut to at most `max` wide characters, back to its last blank when the cut piece holds
// one, followed by "...". A text that is empty or not longer than `max` comes back unchanged.
std::wstring truncateWithEllipsis(std::wstring text, std::uint32_t max);

// Replaces, in one pass, "&", the double quote, the apostrophe, "<" and ">" by their XML entities.
// Always true.
[[nodiscard]] bool xmlEscape(std::wstring& text);
// The same for a text held in UTF-8: decoded, it reads as the escape of the decoded text, whatever
// the bytes (a broken sequence decodes to the same replacement characters either way).
[[nodiscard]] bool xmlEscape(std::string& utf8);

// Removes the script elements of `html`. A text that is XML loses every `script` element and
// becomes the XML of its root element: unchanged when it holds no script element, empty when
// nothing but scripts was left. Any other text loses each range from "<script>" to the next
// "</script>" (exact lower-case tags only), with a DEBUG line through `host`.
void stripScriptTags(const NotificationHost& host, std::wstring& html);

}  // namespace velmora
