// A text a notification holds for its life: kept as UTF-8, a quarter of its wide size for the
// usual text, whenever that gives the very same wide text back, and as wide text otherwise.
#pragma once

#include <string>
#include <variant>

namespace velmora {

class HeldText {
  public:
    HeldText() = default;
    explicit HeldText(const std::wstring& text) { *this = text; }
    HeldText& operator=(const std::wstring& text);
    // Holds `utf8` as it is, for a text read from a document in UTF-8: wide() gives what decoding
    // it gives, the very text a wide read of the same document gives, without a wide copy between.
    void assignUtf8(std::string utf8);

    // The text as it was set.
    [[nodiscard]] std::wstring wide() const;
    [[nodiscard]] bool empty() const;

  private:
    std::variant<std::string, std::wstring> text_;
};

}  // namespace velmora
