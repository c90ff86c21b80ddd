// A text a notification holds for its life: kept as UTF-8, a quarter of its wide size for the
// usual text, whenever that gives the very same wide text back, and as wide text otherwise.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace velmora {

class HeldText {
  public:
    // A piece of a text put together by assignJoined: wide text, or UTF-8 as a document held it
    // (standing for its decoding).
    using Piece = std::variant<std::wstring_view, std::string_view>;

    HeldText() = default;
    explicit HeldText(const std::wstring& text) { *this = text; }
    HeldText& operator=(const std::wstring& text);
    // Holds `utf8` as it is, for a text read from a document in UTF-8: wide() gives what decoding
    // it gives, the very text a wide read of the same document gives, without a wide copy between.
    void assignUtf8(std::string utf8);
    // Holds `pieces` and then `more` joined, as assigning the wide text they join would hold it,
    // written in UTF-8 once rather than joined wide and encoded after: the usual pieces (wide text
    // UTF-8 carries, well-formed UTF-8) need no wide copy of the UTF-8 ones nor of the whole.
    void assignJoined(std::span<const Piece> pieces, std::span<const Piece> more = {});

    // The text as it was set.
    [[nodiscard]] std::wstring wide() const;
    [[nodiscard]] bool empty() const;
    // The text in UTF-8 where it is held so; null where it is held as wide text.
    [[nodiscard]] const std::string* utf8() const { return std::get_if<std::string>(&text_); }

  private:
    std::variant<std::string, std::wstring> text_;
};

}  // namespace velmora
