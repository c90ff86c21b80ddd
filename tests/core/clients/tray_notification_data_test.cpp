#include "core/clients/tray_notification_data.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(TrayIconTypeName, NamesTheThreeKnownTypesAndInfoForTheRest) {
    const struct {
        std::int32_t iconType;
        const wchar_t* expected;
    } cases[] = {
        {0, L"info"}, {1, L"warning"}, {2, L"error"},        {3, L"app"},
        {4, L"info"}, {-1, L"info"},   {INT32_MAX, L"info"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.iconType);
        EXPECT_EQ(trayIconTypeName(c.iconType), c.expected);
    }
}

TEST(TrayNotificationData, FreshRecordWritesEveryElementEmpty) {
    EXPECT_EQ(TrayNotificationData{}.toXml(),
              L"<TrayNotificationData><iconType>info</iconType><title/><message/>"
              L"<notificationID/><activityRequired>false</activityRequired><onActionMessage/>"
              L"<context/><contextHasLocalizationInfo>false</contextHasLocalizationInfo>"
              L"<ActionReceiverClientInfo><id/><version/><instanceId/>"
              L"</ActionReceiverClientInfo></TrayNotificationData>");
}

TEST(TrayNotificationData, WritesFieldsInOrderWithContextAsEscapedText) {
    TrayNotificationData data;
    data.iconType = 3;
    data.message = L"Body & more";
    data.title = L"Title";
    data.notificationID = L"n-1";
    data.activityRequired = true;
    data.onActionMessage = L"timelineViewOSTrayAction";
    data.context = L"<data><actionMessage>x</actionMessage><id>1</id></data>";
    data.receiverId = L"Velmora_BL";
    data.receiverVersion = L"2.4";
    data.receiverInstanceId = L"{i}";
    data.contextHasLocalizationInfo = true;
    EXPECT_EQ(data.toXml(),
              L"<TrayNotificationData><iconType>app</iconType><title>Title</title>"
              L"<message>Body &amp; more</message><notificationID>n-1</notificationID>"
              L"<activityRequired>true</activityRequired>"
              L"<onActionMessage>timelineViewOSTrayAction</onActionMessage>"
              L"<context>&lt;data&gt;&lt;actionMessage&gt;x&lt;/actionMessage&gt;&lt;id&gt;1"
              L"&lt;/id&gt;&lt;/data&gt;</context>"
              L"<contextHasLocalizationInfo>true</contextHasLocalizationInfo>"
              L"<ActionReceiverClientInfo><id>Velmora_BL</id><version>2.4</version>"
              L"<instanceId>{i}</instanceId></ActionReceiverClientInfo></TrayNotificationData>");
}

TEST(TrayNotificationRecord, StartsWithNoCountAndAFreshRecord) {
    const TrayNotificationRecord record;
    EXPECT_EQ(record.count, 0);
    EXPECT_EQ(record.data.toXml(), TrayNotificationData{}.toXml());
}

}  // namespace
}  // namespace velmora
