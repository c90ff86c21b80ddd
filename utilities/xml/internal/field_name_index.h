// Which of a few wanted names an element's name could be, told from its first byte alone.
//
// The one-pass reads offer each element to every field they still look for, and most element
// names differ from most wanted names in their first character; one look at the first byte leaves
// only the fields worth comparing in full.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace kelvo::detail {

class FieldNameIndex {
  public:
    // How many names one index holds: one bit of a mask each.
    static constexpr std::size_t kMaxNames = 64;

    // Makes name number `number` (below kMaxNames) a candidate for every element name that could
    // equal `name`, a wide name compared with UTF-8 element names as they read wide.
    void add(std::size_t number, const wchar_t* name) {
        const std::uint64_t bit = std::uint64_t{1} << number;
        const auto first = static_cast<std::uint32_t>(name[0]);
        if (first < 0x80) {
            slots_[slotOf(static_cast<unsigned char>(first))] |= bit;
            return;
        }
        // Its UTF-8 form may start with any lead byte of a slot; such names are rare.
        for (std::uint64_t& slot : slots_) {
            slot |= bit;
        }
    }

    // The numbers, as a mask, of the names that `name` (an element name in UTF-8, as the document
    // holds it) could equal: every one it equals, and maybe some others.
    [[nodiscard]] std::uint64_t candidates(const char* name) const {
        return slots_[slotOf(static_cast<unsigned char>(name[0]))];
    }

  private:
    // Bytes that differ in case only, like 'p' and 'P', fall in different slots.
    static constexpr std::size_t kSlots = 64;
    static std::size_t slotOf(unsigned char byte) { return byte % kSlots; }

    std::array<std::uint64_t, kSlots> slots_{};
};

}  // namespace kelvo::detail
