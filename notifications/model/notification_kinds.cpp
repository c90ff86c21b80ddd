/*
 * Answers which store keeps a kind by looking up its row in the kind table, so both predicates
 * follow a change of the table without an edit here.
 */
#include "notifications/model/notification_kinds.h"

#include "notifications/model/notification_kind_table.h"

namespace velmora {
namespace {

bool isKeptBy(KindStore store, const std::wstring& type, const std::wstring& subType) {
    const NotificationKindRow* row = findNotificationKind(type, subType);
    // A pair without a row is in neither store, so both predicates give false.
    return row != nullptr && row->store == store;
}

}  // namespace

bool isTimelineNotificationKind(const std::wstring& type, const std::wstring& subType) {
    return isKeptBy(KindStore::Timeline, type, subType);
}

bool isUpdateRequestNotificationKind(const std::wstring& type, const std::wstring& subType) {
    return isKeptBy(KindStore::UpdateRequests, type, subType);
}

}  // namespace velmora
