#include "notifications/model/held_text.h"

#include <cstdint>
#include <type_traits>
#include <utility>

#include "notifications/model/notification_text.h"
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
    const auto forEachPiece = [&](const auto& take) {
        for (const std::span<const Piece> part : {pieces, more}) {
            for (const Piece& piece : part) {
                std::visit(take, piece);
            }
        }
    };
    // At least the UTF-8 size: exact when the wide pieces are ASCII, as the usual ones are.
    std::size_t size = 0;
    bool joinsInUtf8 = true;
    forEachPiece([&]<typename Text>(Text text) {
        if constexpr (std::is_same_v<Text, std::wstring_view>) {
            joinsInUtf8 = joinsInUtf8 && (isAscii(text) || carriedByUtf8(text));
        } else {
            joinsInUtf8 = joinsInUtf8 && (isAscii(text) || platform::isValidUtf8(text));
        }
        size += text.size();
    });
    if (!joinsInUtf8) {
        std::wstring joined;
        forEachPiece([&]<typename Text>(Text text) {
            if constexpr (std::is_same_v<Text, std::wstring_view>) {
                joined += text;
            } else {
                joined += platform::utf8ToWide(text);
            }
        });
        *this = joined;
        return;
    }
    std::string joined;
    joined.reserve(size);
    forEachPiece([&]<typename Text>(Text text) {
        if constexpr (std::is_same_v<Text, std::string_view>) {
            joined += text;
        } else if (isAscii(text)) {
            // Narrowed in place: the codec's own string would be one more to join.
            for (const wchar_t c : text) {
                joined.push_back(static_cast<char>(c));
            }
        } else {
            joined += platform::wideToUtf8(text);
        }
    });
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
