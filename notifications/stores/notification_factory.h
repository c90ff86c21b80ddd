// The hook through which the stores make the object for a notification kind. Each store makes its
// kinds from the table of kinds (notification_kind_table.h) unless a factory is put in its place
// (tests put in kinds of their own).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "notifications/model/notification_base.h"
#include "notifications/notification_host.h"

namespace velmora {

// A new, empty object of the kind (type, sub-type) that reaches the applet through `host`, owned by
// the caller; null for a pair of no kind.
using NotificationFactory = std::function<std::unique_ptr<NotificationBase>(
    NotificationHost& host, const std::wstring& type, const std::wstring& subType)>;

}  // namespace velmora
