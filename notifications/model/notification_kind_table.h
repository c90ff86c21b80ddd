// The one table of notification kinds: a row per (type, sub-type) saying which store keeps it,
// which class makes its object, its analytics names, whether the engine is asked for it and in
// which observer list, and how its tray notifications group; and a row per type with what holds
// for all its sub-types (the preference keys of its settings, the analytics name of a sub-type
// that no kind row names). Every table of kinds the applet had reads these rows: the stores'
// factories, isTimelineNotificationKind / isUpdateRequestNotificationKind, the observer lists the
// message processor registers, the analytics names, the settings keys by type, the manager's
// grouped tray text and the worker's holding of tray notifications for grouping.
//
// Adding a kind: its own header and source, one row in kKindRows (notification_kind_table.cpp,
// with the include of its header) and the line of its source in notifications/CMakeLists.txt. A
// kind of a new type also adds one row to kTypeRows. The test that walks the table
// (tests/core/notification_kind_table_test.cpp) fails, naming the row, for a row that does not
// reach its store, observer list, settings key or analytics name.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "notifications/host/localized_text_names.h"

namespace velmora {

class NotificationBase;
class NotificationHost;

// Makes an empty object of one kind, owned by the caller.
using MakeKind = std::unique_ptr<NotificationBase> (*)(NotificationHost& host);

template <typename Kind>
std::unique_ptr<NotificationBase> makeKind(NotificationHost& host) {
    return std::make_unique<Kind>(host);
}

// The store that keeps a kind; the engine's observer lists are named the same way.
enum class KindStore : std::uint8_t { Timeline, UpdateRequests };

// What becomes of a kind's tray notifications when the worker shows them.
enum class TrayPolicy : std::uint8_t {
    // Shown one by one; a kind asking for grouping gets it without a grouped text.
    Single,
    // Shown one by one even when the kind asks for grouping: the applet gives it no grouped text.
    Declined,
    // Held until the expected count arrives, then shown as one with `groupedTrayText`.
    HeldUntilCount,
};

struct NotificationKindRow {
    const wchar_t* type;
    // Null: every sub-type of the type (registered with the engine without a sub-type).
    const wchar_t* subType;
    KindStore store;
    MakeKind make;
    // "TQDX_newsFeed_type" of its events; null: its type's name. "TQDX_CollabType"; null: none.
    const wchar_t* analyticsKind;
    const wchar_t* analyticsGroup;
    TrayPolicy trayPolicy;
    // The grouped tray text of a HeldUntilCount kind ("{0}" the count).
    VelmoraText groupedTrayText;
};

struct NotificationTypeRow {
    const wchar_t* type;
    // The preference keys that allow its tray and its timeline notifications; null: none.
    const wchar_t* traySettingKey;
    const wchar_t* timelineSettingKey;
    // The analytics name of a sub-type that no kind row names; null: analytics does not report
    // the type at all.
    const wchar_t* analyticsKind;
};

// The rows in registration order: each observer list lists its kinds in this order.
std::span<const NotificationKindRow> notificationKindRows();
std::span<const NotificationTypeRow> notificationTypeRows();

// The row of the kind (type, sub-type): its exact row, else the type's row without a sub-type;
// null for a pair of no kind. Types and sub-types compare exactly.
const NotificationKindRow* findNotificationKind(const std::wstring& type,
                                                const std::wstring& subType);

// The row of `type`; null for a type the applet does not know.
const NotificationTypeRow* findNotificationType(const std::wstring& type);

// The row whose sub-type is `groupKey` (a kind's tray group key, by default its sub-type), which
// says how the tray notifications grouped under it are shown; null for a key no row names, shown
// as Single.
const NotificationKindRow* findTrayGroup(const std::wstring& groupKey);

// Whether the worker holds the tray notifications grouped under `groupKey` until their count.
[[nodiscard]] bool isTrayHeldForGrouping(const std::wstring& groupKey);

}  // namespace velmora
