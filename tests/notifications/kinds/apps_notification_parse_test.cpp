// The whole log of an application kind's parse, line by line, for each point where it stops and for
// the warnings of a payload that holds only the product name.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "notifications/kinds/apps_notification_installed.h"
#include "notifications/kinds/apps_notification_start_trial_workflow.h"
#include "tests/notifications/kinds/application_payload.h"
#include "tests/notifications/model/test_notification.h"

namespace velmora {
namespace {

using test_support::NotificationFields;
using test_support::ProductPayload;

constexpr int kError = 50;
constexpr int kWarn = 40;

class AppsNotificationParseTest : public test_support::NotificationFixture {
  protected:
    // (level, text) of every line the applet logged.
    std::vector<std::pair<int, std::wstring>> loggedLines() const {
        return test_support::appletLogLines(host);
    }
};

ProductPayload onlyProductName() {
    ProductPayload product;
    product.version.reset();
    product.productLanguage.reset();
    product.icon.reset();
    product.updateContext.reset();
    product.ProdInfoURL.reset();
    return product;
}

TEST_F(AppsNotificationParseTest, LogsEachLineOnceInTheOrderOfTheSteps) {
    using Lines = std::vector<std::pair<int, std::wstring>>;
    const auto installed = [this] { return std::make_unique<AppsNotificationInstalled>(host); };
    const auto startTrial = [this] {
        return std::make_unique<AppsNotificationStartTrialWorkflow>(host);
    };
    ProductPayload complete;
    complete.extra = {{L"launchPath", L"/apps/cobbet"},
                      {L"ProdTutorialURL", L"https://learn.tolvane.com/cobbet"},
                      {L"willLaunch", L"true"},
                      {L"trialDaysRemaining", L"30"}};
    NotificationFields base;
    base.subType = L"APP_INSTALL_NOTIFICATIONS";
    base.timestamp = std::to_wstring(kNow);
    base.payload = complete.toXml();
    NotificationFields noTimestamp = base;
    noTimestamp.timestamp.reset();
    noTimestamp.payload.reset();
    NotificationFields noPayload = base;
    noPayload.payload.reset();
    NotificationFields payloadNotXml = base;
    payloadNotXml.payload = L"product";
    ProductPayload unnamed = complete;
    unnamed.productName.reset();
    NotificationFields noProductName = base;
    noProductName.payload = unnamed.toXml();
    NotificationFields bare = base;
    bare.payload = onlyProductName().toXml();
    NotificationFields bareTrial = bare;
    bareTrial.subType = L"APP_START_TRIAL_NOTIFICATIONS";

    const struct {
        const char* name;
        std::function<std::unique_ptr<AppsNotificationBase>()> make;
        std::optional<NotificationFields> fields;  // empty: a document that is not XML
        bool parsed;
        // Texts logged, with "%" standing for the document.
        std::vector<std::pair<int, std::wstring>> lines;
    } cases[] = {
        {"document no XML",
         installed,
         std::nullopt,
         false,
         {{kError, L"Failed to parse Notification : %"}}},
        {"base parse fails before the payload is looked at",
         startTrial,
         noTimestamp,
         false,
         {{kError, L"No timestamp found. ignoring the notification.. n-1"}}},
        {"no payload",
         installed,
         noPayload,
         false,
         {{kError, L"failed to get payload from notification.. %"}}},
        {"payload no XML",
         startTrial,
         payloadNotXml,
         false,
         {{kError, L"failed to parse payload from notification.. %"}}},
        {"no product name",
         installed,
         noProductName,
         false,
         {{kError, L"failed to get product name from notification.. %"}}},
        {"complete payload", installed, base, true, {}},
        {"installed, only a product name",
         installed,
         bare,
         true,
         {{kWarn, L"No App context exist in notification. Ignoring... %"},
          {kWarn, L"No App Info URL exist in notification. Ignoring... %"},
          {kWarn, L"No App launch path found in notification.. %"},
          {kWarn, L"No App tutorial link found in notification.. %"},
          {kWarn, L"No Will Launch parameter found in notification.. %"}}},
        {"start-trial, only a product name",
         startTrial,
         bareTrial,
         true,
         {{kWarn, L"No App context exist in notification. Ignoring... %"},
          {kWarn, L"No App Info URL exist in notification. Ignoring... %"},
          {kWarn, L"No App launch path found in notification.. %"},
          {kWarn, L"No App trialdays workflow found in notification.. %"},
          {kWarn, L"No App tutorial link found in notification.. %"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::wstring document =
            c.fields ? test_support::notificationDocument(*c.fields) : L"<notification>";
        Lines expected;
        for (const auto& [level, text] : c.lines) {
            std::wstring line = text;
            if (const std::size_t mark = line.find(L'%'); mark != std::wstring::npos) {
                line.replace(mark, 1, document);
            }
            expected.emplace_back(level, line);
        }
        host.clearRecords();
        const std::unique_ptr<AppsNotificationBase> notification = c.make();
        EXPECT_EQ(notification->parseNotification(document), c.parsed);
        EXPECT_EQ(loggedLines(), expected);
    }
}

// The payload a kind loads is the one of the document being parsed: a later delivery without one
// fails as a first one would, though the notification still holds the earlier payload.
TEST_F(AppsNotificationParseTest, LaterDeliveryWithoutPayloadFailsDespiteTheHeldOne) {
    NotificationFields first;
    first.timestamp = std::to_wstring(kNow);
    ProductPayload product;
    product.productName = L"First Product";
    first.payload = product.toXml();
    AppsNotificationInstalled notification(host);
    ASSERT_TRUE(notification.parseNotification(test_support::notificationDocument(first)));

    NotificationFields later = first;
    later.payload.reset();
    const std::wstring laterDocument = test_support::notificationDocument(later);
    host.clearRecords();
    EXPECT_FALSE(notification.parseNotification(laterDocument));
    const std::vector<std::pair<int, std::wstring>> expected = {
        {kError, L"failed to get payload from notification.. " + laterDocument}};
    EXPECT_EQ(loggedLines(), expected);
    EXPECT_EQ(notification.getPayload(), *first.payload);
    EXPECT_EQ(notification.getProductName(), L"First Product");

    // A delivery with a payload again is read from its own document.
    product.productName = L"Second & Product";
    NotificationFields third = first;
    third.payload = product.toXml();
    EXPECT_TRUE(notification.parseNotification(test_support::notificationDocument(third)));
    EXPECT_EQ(notification.getProductName(), L"Second &amp; Product");
    EXPECT_EQ(notification.getRawName(), L"Second & Product");
}

}  // namespace
}  // namespace velmora
