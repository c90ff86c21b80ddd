// The names under which analytics reports a notification kind.
#pragma once

#include <string>

namespace velmora {

// `kind` and `group` = the analytics names of the notification kind (type, sub-type), either
// possibly empty. Both are cleared first. False, with both empty, for a type analytics does not
// report.
bool getNotificationKindForType(std::wstring& kind, std::wstring& group, const std::wstring& type,
                                const std::wstring& subType);

}  // namespace velmora
