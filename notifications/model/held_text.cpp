#include "notifications/model/held_text.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/utf8_codec.h"

namespace velmora {
namespace {

// Whether UTF-8 carries `text` whole: no unpaired surrogate, nothing past U+10FFFF.
bool carriedByUtf8(std::wstring_view text) {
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

void HeldText::assignJoined(std::span<const Piece> pieces, std::span<const Piece> more) {
    const std::span<const Piece> parts[] = {pieces, more};
    // At least the UTF-8 size: exact when the wide pieces are ASCII, as the usual ones are.
    std::size_t size = 0;
    bool joinsInUtf8 = true;
    for (const std::span<const Piece> part : parts) {
        for (const Piece& piece : part) {
            if (const auto* wide = std::get_if<std::wstring_view>(&piece)) {
                joinsInUtf8 = joinsInUtf8 && (platform::isAscii(*wide) || carriedByUtf8(*wide));
                size += wide->size();
            } else {
                const std::string_view utf8 = *std::get_if<std::string_view>(&piece);
                joinsInUtf8 =
                    joinsInUtf8 && (platform::isAscii(utf8) || platform::isValidUtf8(utf8));
                size += utf8.size();
            }
        }
    }
    if (!joinsInUtf8) {
        std::wstring joined;
        for (const std::span<const Piece> part : parts) {
            for (const Piece& piece : part) {
                if (const auto* wide = std::get_if<std::wstring_view>(&piece)) {
                    joined += *wide;
                } else {
                    joined += platform::utf8ToWide(*std::get_if<std::string_view>(&piece));
                }
            }
        }
        *this = joined;
        return;
    }
    std::string joined;
    joined.reserve(size);
    for (const std::span<const Piece> part : parts) {
        for (const Piece& piece : part) {
            const auto* wide = std::get_if<std::wstring_view>(&piece);
            if (wide == nullptr) {
                joined += *std::get_if<std::string_view>(&piece);
            } else if (platform::isAscii(*wide)) {
                // Narrowed in place: the codec's own string would be one more to join.
                const std::size_t at = joined.size();
                joined.resize(at + wide->size());
                std::copy(wide->begin(), wide->end(),
                          joined.begin() + static_cast<std::ptrdiff_t>(at));
            } else {
                joined += platform::wideToUtf8(*wide);
            }
        }
    }
    assignUtf8(std::move(joined));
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
