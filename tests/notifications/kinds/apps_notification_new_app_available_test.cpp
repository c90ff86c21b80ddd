#include "notifications/kinds/apps_notification_new_app_available.h"

#include <gtest/gtest.h>

#include "tests/notifications/kinds/update_request_documents.h"

namespace velmora {
namespace {

using test_support::UpdateRequestFields;

class NewAppAvailableTest : public test_support::NotificationFixture {
  protected:
    std::wstring productDocument(std::vector<std::pair<std::wstring, std::wstring>> extra,
                                 bool withInfoPage = true) const {
        UpdateRequestFields fields;
        fields.subType = kNewAppAvailableSubType;
        fields.product.extra = std::move(extra);
        if (!withInfoPage) {
            fields.product.ProdInfoURL.reset();
        }
        return test_support::updateRequestDocument(fields, kNow - 120000);
    }
    std::wstring document(const UpdateRequestFields& fields) const {
        return test_support::updateRequestDocument(fields, kNow - 120000);
    }
    AppsNotificationNewAppAvailable notification{host};
};

TEST_F(NewAppAvailableTest, ModeSelectsTheOffer) {
    struct Case {
        std::wstring mode;
        std::wstring positive;
    };
    const Case cases[] = {
        {L"install", L"<positiveItem>Install</positiveItem>"},
        {L"", L"<positiveItem>Install</positiveItem>"},
        {L"try", L"<positiveItem>Try</positiveItem>"},
        {L"Try", L"<positiveItem/>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        AppsNotificationNewAppAvailable offer{host};
        ASSERT_TRUE(offer.parseNotification(productDocument({{L"mode", c.mode}})));
        EXPECT_EQ(test_support::uiPayloadXml(offer.getNotificationXml()),
                  L"<payload>" + c.positive +
                      L"<negativeItem>Ignore</negativeItem><info>What's New?</info>"
                      L"<pendingString>Waiting...</pendingString></payload>");
    }
}

TEST_F(NewAppAvailableTest, WithoutAnInformationPageThereIsNoWhatsNew) {
    ASSERT_TRUE(notification.parseNotification(productDocument({{L"mode", L"install"}}, false)));
    EXPECT_EQ(test_support::uiPayloadXml(notification.getNotificationXml()),
              L"<payload><positiveItem>Install</positiveItem><negativeItem>Ignore</negativeItem>"
              L"<pendingString>Waiting...</pendingString></payload>");
    EXPECT_NE(notification.getNotificationXml().find(L"<screen>0</screen><avatarIcon>"),
              std::wstring::npos);
}

TEST_F(NewAppAvailableTest, MissingModeIsLoggedAndTheModeKept) {
    ASSERT_TRUE(notification.parseNotification(productDocument({})));
    EXPECT_EQ(notification.getMode(), L"install");
    ASSERT_TRUE(notification.parseNotification(productDocument({{L"mode", L"try&see"}})));
    EXPECT_EQ(notification.getMode(), L"try&amp;see");
    host.clearRecords();
    ASSERT_TRUE(notification.parseNotification(productDocument({})));
    EXPECT_EQ(notification.getMode(), L"try&amp;see");
    const auto errors = test_support::logTexts(host, 50);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].starts_with(L"Undefined mode ... <product>")) << errors[0];
}

TEST_F(NewAppAvailableTest, RefusedPayloads) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::wstring, std::wstring>> extra;
        std::optional<std::wstring> context;
        const wchar_t* error;
    };
    const Case cases[] = {
        {"another update type",
         {{L"updateType", L"AppUpdate"}},
         L"CBT",
         L"Undefined update type... "},
        {"empty context", {}, L"", L"Update context should not be empty... "},
        {"no context",
         {},
         std::nullopt,
         L"failed to get update context from notification payload... "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.clearRecords();
        UpdateRequestFields fields;
        fields.subType = kNewAppAvailableSubType;
        fields.product.extra = c.extra;
        fields.product.updateContext = c.context;
        AppsNotificationNewAppAvailable offer{host};
        EXPECT_FALSE(offer.parseNotification(document(fields)));
        const auto errors = test_support::logTexts(host, 50);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_TRUE(errors[0].starts_with(std::wstring(c.error) + L"<product>")) << errors[0];
    }
    // The one accepted update type.
    EXPECT_TRUE(notification.parseNotification(productDocument({{L"updateType", L"WhatsNew"}})));
    EXPECT_EQ(notification.getUpdateType(), UpdateType::WhatsNew);
}

TEST_F(NewAppAvailableTest, IgnoredContextLowersTheNewApplicationsCount) {
    host.setIgnoredUpdates({L"CBT"}, L",CBT");
    EXPECT_FALSE(notification.parseNotification(productDocument({})));
    EXPECT_EQ(host.trayCountLowerings(),
              std::vector<NotificationHost::TrayCount>{NotificationHost::TrayCount::NewApps});
    EXPECT_EQ(test_support::logTexts(host, 40).back(), L"Update ignored earlier : CBT");
}

TEST_F(NewAppAvailableTest, ExpiredOfferRefusesCompleteSilently) {
    notification.setState(L"EXPIRED");
    UpdateRequestFields fields;
    fields.subType = kNewAppAvailableSubType;
    fields.state = L"COMPLETE";
    EXPECT_FALSE(notification.parseNotification(document(fields)));
    EXPECT_TRUE(test_support::logTexts(host, 10).empty());
    EXPECT_EQ(notification.getState(), L"EXPIRED");
}

TEST_F(NewAppAvailableTest, LoneTrayRequestHasNoTextOfItsOwn) {
    ASSERT_TRUE(notification.parseNotification(productDocument({})));
    EXPECT_EQ(notification.getTrayMessage(), L"");
    EXPECT_EQ(notification.getTrayTitle(), L"");
    EXPECT_EQ(notification.getMsgHTML(), L"Tolvane Cobbet");
    EXPECT_EQ(notification.getTrayContext(), L"CBT");
    EXPECT_EQ(notification.getTrayGroupKey(), L"NEWAPP_AVAILABLE_NOTIFICATIONS");
    EXPECT_TRUE(notification.hasFinalState());
}

}  // namespace
}  // namespace velmora
