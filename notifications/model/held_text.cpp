#include "notifications/model/held_text.h"

#include <cstdint>
#include <utility>

#include "platform/utf8_codec.h"

namespace velmora {
namespace {

// Whether UTF-8 carries `text` whole: no unpaired surrogate, nothing past U+10FFFF.
bool carriedByUtf8(const std::wstring& text) {
    if constexpr (sizeof(wchar_t) == 2) {
        return platform::utf8ToWide(platform::wideToUtf8(text)) == text;
    }
    for (const wchar_t c : text) {
        const auto code = static_cast<std::uint32_t>(c);
        if ((code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
            return false;
        }
    }
    return true;
}

}  // namespace

HeldText& HeldText::operator=(const std::wstring& text) {
    if (carriedByUtf8(text)) {
        std::string utf8 = platform::wideToUtf8(text);
        utf8.shrink_to_fit();
        text_ = std::move(utf8);
    } else {
        std::wstring wide = text;
        wide.shrink_to_fit();
        text_ = std::move(wide);
    }
    return *this;
}

void HeldText::assignUtf8(std::string utf8) {
    utf8.shrink_to_fit();
    text_ = std::move(utf8);
}

std::wstring HeldText::wide() const {
    if (const auto* utf8 = std::get_if<std::string>(&text_)) {
        return platform::utf8ToWide(*utf8);
    }
    return std::get<std::wstring>(text_);
}

bool HeldText::empty() const {
    return std::visit([](const auto& text) { return text.empty(); }, text_);
}

}  // namespace velmora
