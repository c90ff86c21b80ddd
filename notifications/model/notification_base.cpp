#include "notifications/model/notification_base.h"

namespace velmora {

NotificationBase::NotificationBase() = default;
NotificationBase::~NotificationBase() = default;

std::wstring NotificationBase::getNotificationId() const {
    return notificationId;
}
std::wstring NotificationBase::getTimestamp() const {
    return timestamp;
}
std::wstring NotificationBase::getType() const {
    return type;
}
std::wstring NotificationBase::getSubType() const {
    return subType;
}
std::wstring NotificationBase::getState() const {
    return state;
}
std::wstring NotificationBase::getSourceContext() const {
    return sourceContext;
}

bool NotificationBase::parseNotification(const std::wstring& /*document*/) {
    return false;
}

bool NotificationBase::getNotificationXML(const std::wstring& /*id*/, std::wstring& xml) {
    xml = notificationXml;
    return !notificationXml.empty();
}

bool NotificationBase::takeActionOnTimelineItem(const std::wstring& /*actionDocument*/) {
    return false;
}
bool NotificationBase::takeActionOnItem(const std::wstring& /*argument*/) {
    return false;
}
bool NotificationBase::takeActionOnOSTrayItem(const std::wstring& /*actionDocument*/) {
    return false;
}
bool NotificationBase::generateNotificationXML() {
    return false;
}
bool NotificationBase::generateMessage() {
    return false;
}
bool NotificationBase::handleProgressMessage(const std::wstring& /*progressDocument*/) {
    return false;
}
std::wstring NotificationBase::getTrayContext() {
    return {};
}

bool NotificationBase::getPendingState(std::uint32_t& /*kind*/, bool& pending) {
    pending = false;
    return false;
}

void NotificationBase::setState(const std::wstring& newState) {
    state = newState;
}
bool NotificationBase::shouldShowInTimeline() {
    return true;
}
bool NotificationBase::shouldShowOSTrayNotification() {
    return state == L"NEW";
}
bool NotificationBase::supportsGroupedTrayNotification() {
    return false;
}
std::wstring NotificationBase::getTrayGroupKey() {
    return subType;
}

bool NotificationBase::generateTimeString() {
    return !timestamp.empty();
}

}  // namespace velmora
