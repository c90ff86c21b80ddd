// The one look at a batch's text behind XMLParser::everyNodeReadsAsItsXml: whether the text holds
// anything that could make a node of its load read otherwise than a load of the node's own XML.
//
// The text is looked at in blocks several characters at a time, as wide as the CPU's vectors go;
// only a block where something suspect turns up is looked at character by character.
#pragma once

#include <string_view>

namespace kelvo::detail {

// How many characters one vector of the look takes (here and in the element source's scans).
enum class ScanWidth { kFour, kEight };

// The widest look this CPU runs: kEight on x86-64 with AVX2.
[[nodiscard]] ScanWidth widestScan() noexcept;

// True when `text` holds "&#", "<!", "<?", a carriage return or a character beyond U+10FFFF,
// looked at `width` characters at a time. kEight only where widestScan() gives it.
[[nodiscard]] bool holdsRefused(std::wstring_view text, ScanWidth width) noexcept;

}  // namespace kelvo::detail
