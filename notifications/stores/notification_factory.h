// The hook through which the stores make the object for a notification kind. Each store has its
// own table of kinds and uses it unless a factory is put in its place (tests put in kinds of their
// own).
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

// One row of a store's kind table: makes an empty object of one kind.
using MakeKind = std::unique_ptr<NotificationBase> (*)(NotificationHost& host);

template <typename Kind>
std::unique_ptr<NotificationBase> makeKind(NotificationHost& host) {
    return std::make_unique<Kind>(host);
}

}  // namespace velmora
