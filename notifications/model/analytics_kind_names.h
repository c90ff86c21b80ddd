// The names under which analytics reports a notification kind (from the table of kinds), and the
// read of a timeline entry that every kind reports alike.
#pragma once

#include <initializer_list>
#include <string>
#include <utility>

#include "notifications/notification_host.h"

namespace velmora {

// `kind` and `group` = the analytics names of the notification kind (type, sub-type), either
// possibly empty. Both are cleared first. False, with both empty, for a type analytics does not
// report.
[[nodiscard]] bool getNotificationKindForType(std::wstring& kind, std::wstring& group,
                                              const std::wstring& type,
                                              const std::wstring& subType);

// The "TQDX_newsFeed_type" of the kind (type, sub-type; a null sub-type reads as empty); empty
// for a pair that analytics reports without a name or does not report.
const wchar_t* analyticsKindName(const wchar_t* type, const wchar_t* subType);

// Sends "TQDX_HOME_FEED_READ" for a click on a timeline entry of the kind (type, sub-type):
// "TQDX_NotificationType" "TimeLineEntry", "TQDX_newsFeed_type" the kind's analytics name, then
// `extraParams` in order (a null value is left out).
void sendFeedReadEvent(
    NotificationHost& host, const wchar_t* type, const wchar_t* subType,
    std::initializer_list<std::pair<const wchar_t*, const wchar_t*>> extraParams = {});

}  // namespace velmora
