// Stand-ins for the host's services that the demo and the end-to-end tests share.
#pragma once

#include <string>

namespace velmora::host {

// The reply of a localization service without translations to a "LocalizeData" request: every
// requested key answered with the English wording it carries after "=".
std::wstring localizeWithDefaultWording(const std::wstring& request);

}  // namespace velmora::host
