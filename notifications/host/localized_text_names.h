// The names of the applet's localized texts: `VelmoraText::X` for the "$$$/Velmora/" section (and
// the section-less "({0})", named `CountInParentheses`), `TrayText::X` for the "$$$/Tray/" section,
// where 42 names stand in both. The core's string table fills them; the notifications read them
// through their host.
#pragma once

#include <cstdint>

namespace velmora {

namespace detail {

// One row per text, in loading order.
enum class TextRow : std::uint16_t {
#define VELMORA_TEXT(name, key, inBulkRequest) Velmora_##name,
#define VELMORA_TEXT_AGAIN(name, key, inBulkRequest) VelmoraAgain_##name,
#define VELMORA_TRAY_TEXT(name, key, inBulkRequest) Tray_##name,
#define VELMORA_BARE_TEXT(name, key, inBulkRequest) Velmora_##name,
#include "notifications/host/localized_text_keys.inc"
#undef VELMORA_TEXT
#undef VELMORA_TEXT_AGAIN
#undef VELMORA_TRAY_TEXT
#undef VELMORA_BARE_TEXT
    Count,
};

}  // namespace detail

// The texts of the "$$$/Velmora/" section, and "({0})".
enum class VelmoraText : std::uint16_t {
#define VELMORA_TEXT(name, key, inBulkRequest) \
    name = static_cast<std::uint16_t>(detail::TextRow::Velmora_##name),
#define VELMORA_TEXT_AGAIN(name, key, inBulkRequest)
#define VELMORA_TRAY_TEXT(name, key, inBulkRequest)
#define VELMORA_BARE_TEXT VELMORA_TEXT
#include "notifications/host/localized_text_keys.inc"
#undef VELMORA_TEXT
#undef VELMORA_TEXT_AGAIN
#undef VELMORA_TRAY_TEXT
#undef VELMORA_BARE_TEXT
};

// The texts of the "$$$/Tray/" section.
enum class TrayText : std::uint16_t {
#define VELMORA_TEXT(name, key, inBulkRequest)
#define VELMORA_TEXT_AGAIN(name, key, inBulkRequest)
#define VELMORA_TRAY_TEXT(name, key, inBulkRequest) \
    name = static_cast<std::uint16_t>(detail::TextRow::Tray_##name),
#define VELMORA_BARE_TEXT(name, key, inBulkRequest)
#include "notifications/host/localized_text_keys.inc"
#undef VELMORA_TEXT
#undef VELMORA_TEXT_AGAIN
#undef VELMORA_TRAY_TEXT
#undef VELMORA_BARE_TEXT
};

}  // namespace velmora
