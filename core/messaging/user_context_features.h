// The feature flags the host delivers in "UserContextData" and what each sets in the global
// context.
#pragma once

#include <string>

namespace velmora {

class GlobalContext;

// Applies every "//feature-response/feature-entry" of `payload`, in document order, to `context`.
// False, with nothing changed, when the payload is not XML.
[[nodiscard]] bool applyUserContextFeatures(const std::wstring& payload, GlobalContext& context);

}  // namespace velmora
