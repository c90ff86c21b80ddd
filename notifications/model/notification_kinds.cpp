#include "notifications/model/notification_kinds.h"

namespace velmora {

bool isTimelineNotificationKind(const std::wstring& type, const std::wstring& subType) {
    if (type == kAppsNotificationType) {
        return subType == kAppInstallSubType || subType == kUpdateInstallSubType ||
               subType == kAppStartTrialSubType;
    }
    if (type == kFontsNotificationType) {
        return subType == kLiveTypeSubType;
    }
    if (type == kAddOnNotificationType) {
        return subType == kAddOnStatusSubType;
    }
    return type == kCustomNotificationType;
}

bool isUpdateRequestNotificationKind(const std::wstring& type, const std::wstring& subType) {
    return type == kAppsNotificationType &&
           (subType == kUpdatesAvailableSubType || subType == kNewAppAvailableSubType);
}

}  // namespace velmora
