#include "notifications/stores/internal/kind_pairs.h"

namespace velmora::detail {

bool isTimelineKindPair(const std::wstring& type, const std::wstring& subType) {
    if (type == kAppsType) {
        return subType == kAppInstallSubType || subType == kUpdateInstallSubType ||
               subType == kAppStartTrialSubType;
    }
    if (type == kFontsType) {
        return subType == kLiveTypeSubType;
    }
    if (type == kAddOnsType) {
        return subType == kAddOnStatusSubType;
    }
    return type == kCustomType;
}

bool isUpdateRequestKindPair(const std::wstring& type, const std::wstring& subType) {
    return type == kAppsType &&
           (subType == kUpdatesAvailableSubType || subType == kNewAppAvailableSubType);
}

}  // namespace velmora::detail
