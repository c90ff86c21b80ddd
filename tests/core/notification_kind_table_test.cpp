// Walks the table of kinds: every row must reach its store, its observer list, its settings keys
// and its analytics name through the code that reads the table, so a row some reader passes over
// fails under the row's name.
#include "notifications/model/notification_kind_table.h"

#include <gtest/gtest.h>

#include <string>

#include "core/clients/notification_setting_keys.h"
#include "notifications/model/analytics_kind_names.h"
#include "notifications/model/notification_base.h"
#include "notifications/model/notification_kinds.h"
#include "notifications/stores/timeline_notification_store.h"
#include "notifications/stores/update_notification_store.h"
#include "tests/core/context/global_context_fixture.h"
#include "tests/support/fake_notification_host.h"

namespace velmora {
namespace {

// A sub-type no row names, for the rows that take every sub-type of their type.
constexpr const wchar_t* kAnySubType = L"ANY_SUB_TYPE";

std::wstring subTypeOf(const NotificationKindRow& row) {
    return row.subType != nullptr ? row.subType : kAnySubType;
}

std::wstring rowName(const NotificationKindRow& row) {
    return std::wstring(row.type) + L" / " + (row.subType != nullptr ? row.subType : L"*");
}

// The observer element the engine registration carries for the row.
std::wstring observerElement(const NotificationKindRow& row) {
    std::wstring element = L"<Observer><type>" + std::wstring(row.type) + L"</type>";
    if (row.subType != nullptr) {
        element += L"<sub-type>" + std::wstring(row.subType) + L"</sub-type>";
    }
    return element + L"</Observer>";
}

using NotificationKindTableTest = test_support::GlobalContextFixture;

TEST_F(NotificationKindTableTest, EveryRowReachesEachTableThatReadsIt) {
    ASSERT_FALSE(notificationKindRows().empty());
    test_support::FakeNotificationHost kindHost;
    initNotificationSettingKeys();
    processor().registerObservers();
    const auto registrations = host.sentMessagesNamed(L"tqdx.notifications");
    ASSERT_EQ(registrations.size(), 2u);
    const std::wstring& timelineObservers = registrations[0].payload;
    const std::wstring& updateObservers = registrations[1].payload;
    ASSERT_NE(timelineObservers.find(L"tqdx.home.BL.Notifications.Timeline<"), std::wstring::npos);
    ASSERT_NE(updateObservers.find(L"tqdx.home.BL.Notifications.UpdatesRequests<"),
              std::wstring::npos);

    // Where the previous row of each list stood, so that the lists keep the table's order.
    std::size_t timelinePlace = 0;
    std::size_t updatePlace = 0;
    for (const NotificationKindRow& row : notificationKindRows()) {
        SCOPED_TRACE(rowName(row));
        const std::wstring subType = subTypeOf(row);
        const bool timeline = row.store == KindStore::Timeline;

        // Its store makes it, the other does not, and the manager's routing agrees.
        const auto fromTimeline =
            TimelineNotificationStore::createNotification(kindHost, row.type, subType);
        const auto fromUpdates = UpdateNotificationStore::createNotification(kindHost, subType);
        EXPECT_EQ(fromTimeline != nullptr, timeline);
        EXPECT_EQ(fromUpdates != nullptr, !timeline);
        EXPECT_EQ(isTimelineNotificationKind(row.type, subType), timeline);
        EXPECT_EQ(isUpdateRequestNotificationKind(row.type, subType), !timeline);

        // Registered once, in its own list, after the row before it.
        const std::wstring element = observerElement(row);
        const std::wstring& ownList = timeline ? timelineObservers : updateObservers;
        const std::wstring& otherList = timeline ? updateObservers : timelineObservers;
        std::size_t& place = timeline ? timelinePlace : updatePlace;
        const std::size_t found = ownList.find(element);
        ASSERT_NE(found, std::wstring::npos) << "not registered with the engine";
        EXPECT_GE(found, place);
        EXPECT_EQ(ownList.find(element, found + 1), std::wstring::npos);
        EXPECT_EQ(otherList.find(element), std::wstring::npos);
        place = found + element.size();

        // Its type's settings keys are the ones the settings holders read.
        const NotificationTypeRow* type = findNotificationType(row.type);
        ASSERT_NE(type, nullptr) << "no type row";
        const auto tray = traySettingKeys().find(row.type);
        const auto timelineKey = timelineSettingKeys().find(row.type);
        if (type->traySettingKey != nullptr) {
            ASSERT_NE(tray, traySettingKeys().end());
            EXPECT_EQ(tray->second, type->traySettingKey);
        } else {
            EXPECT_EQ(tray, traySettingKeys().end());
        }
        if (type->timelineSettingKey != nullptr) {
            ASSERT_NE(timelineKey, timelineSettingKeys().end());
            EXPECT_EQ(timelineKey->second, type->timelineSettingKey);
        } else {
            EXPECT_EQ(timelineKey, timelineSettingKeys().end());
        }

        // Analytics reports it by a name of its own.
        std::wstring kind;
        std::wstring group;
        EXPECT_TRUE(getNotificationKindForType(kind, group, row.type, subType));
        EXPECT_FALSE(kind.empty());
        EXPECT_EQ(kind, analyticsKindName(row.type, row.subType));
        EXPECT_EQ(group, row.analyticsGroup != nullptr ? row.analyticsGroup : L"");

        // The worker holds its tray notifications exactly when the row says so.
        if (row.subType != nullptr) {
            EXPECT_EQ(isTrayHeldForGrouping(row.subType),
                      row.trayPolicy == TrayPolicy::HeldUntilCount);
        }
    }
    // Nothing registered that no row names.
    std::size_t observers = 0;
    for (const std::wstring* list : {&timelineObservers, &updateObservers}) {
        for (std::size_t at = list->find(L"<Observer>"); at != std::wstring::npos;
             at = list->find(L"<Observer>", at + 1)) {
            ++observers;
        }
    }
    EXPECT_EQ(observers, notificationKindRows().size());
}

TEST(NotificationKindTable, EachPairHasOneRow) {
    const auto rows = notificationKindRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rowName(rows[i]));
        EXPECT_NE(rows[i].make, nullptr);
        EXPECT_EQ(findNotificationKind(rows[i].type, subTypeOf(rows[i])), &rows[i]);
        for (std::size_t j = i + 1; j < rows.size(); ++j) {
            const bool sameSubType = (rows[i].subType == nullptr && rows[j].subType == nullptr) ||
                                     (rows[i].subType != nullptr && rows[j].subType != nullptr &&
                                      std::wstring(rows[i].subType) == rows[j].subType);
            EXPECT_FALSE(std::wstring(rows[i].type) == rows[j].type && sameSubType)
                << "again as row " << j;
        }
    }
}

}  // namespace
}  // namespace velmora
