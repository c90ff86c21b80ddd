/*
 * Checks the message texts and the tray click of the notification for a started trial. The fixture
 * turns a product payload into a notification document, the notification parses it, and the tests
 * then read the texts back or ask the host what it was told to do. Each test parses before it
 * reads a text or clicks, because both depend on the parsed product.
 */
#include "notifications/kinds/apps_notification_start_trial_workflow.h"

#include <gtest/gtest.h>

#include "tests/notifications/kinds/application_payload.h"
#include "tests/notifications/model/test_notification.h"

namespace velmora {
namespace {

using test_support::NotificationFields;
using test_support::ProductPayload;

class StartTrialTest : public test_support::NotificationFixture {
  protected:
    std::wstring document(const ProductPayload& product) {
        NotificationFields fields;
        fields.subType = L"APP_START_TRIAL_NOTIFICATIONS";
        fields.timestamp = std::to_wstring(kNow);
        fields.payload = product.toXml();
        return test_support::notificationDocument(fields);
    }
    AppsNotificationStartTrialWorkflow notification{host};
};

TEST_F(StartTrialTest, TextsNameTheTrialDaysAndLinkTheProduct) {
    ProductPayload product;
    product.extra = {{L"trialDaysRemaining", L"30"},
                     {L"ProdTutorialURL", L"https://learn.tolvane.com/cobbet"}};
    ASSERT_TRUE(notification.parseNotification(document(product)));
    EXPECT_EQ(notification.getMsgHTML(),
              L"You started your 30-day trial of <a id=\"0\"><span class=\"prodName\">"
              L"Tolvane Cobbet</span></a>");
    EXPECT_EQ(notification.getTrayMessage(), L"You started your 30-day trial of Tolvane Cobbet");
    EXPECT_EQ(notification.getTrayTitle(), L"");
}

TEST_F(StartTrialTest, MissingTrialDaysLeaveThePlaceholderEmpty) {
    // The default product has an information page but no ProdTutorialURL, and its name comes out
    // in strong instead of a link. So the link in the message depends on ProdTutorialURL, while
    // the result of the tray click depends on ProdInfoURL.
    ASSERT_TRUE(notification.parseNotification(document(ProductPayload{})));
    EXPECT_EQ(notification.getMsgHTML(),
              L"You started your -day trial of <strong><span class=\"prodName\">Tolvane Cobbet"
              L"</span></strong>");
    EXPECT_EQ(notification.getTrayMessage(), L"You started your -day trial of Tolvane Cobbet");
}

TEST_F(StartTrialTest, TrayClickOnlyTellsWhetherThereIsAnInformationPage) {
    ASSERT_TRUE(notification.parseNotification(document(ProductPayload{})));
    // Cleared once, after the first parse, so the nothingSent check at the end covers both clicks
    // and the second parse.
    host.clearRecords();
    EXPECT_TRUE(notification.takeActionOnOSTrayItem(L"<data/>"));
    ProductPayload withoutPage;
    withoutPage.ProdInfoURL.reset();
    AppsNotificationStartTrialWorkflow other{host};
    ASSERT_TRUE(other.parseNotification(document(withoutPage)));
    EXPECT_FALSE(other.takeActionOnOSTrayItem(L"<data/>"));
    EXPECT_TRUE(host.nothingSent());
}

TEST_F(StartTrialTest, LongProductNamesAreCutInTheTrayOnly) {
    ProductPayload product;
    product.productName = L"Tolvane Cobbet Professional Creative Edition Deluxe 2027";
    product.extra = {{L"trialDaysRemaining", L"7"}};
    ASSERT_TRUE(notification.parseNotification(document(product)));
    // The name is cut at a blank: 27 characters stay, followed by three dots.
    EXPECT_EQ(notification.getTrayMessage(),
              L"You started your 7-day trial of Tolvane Cobbet Professional...");
    EXPECT_NE(notification.getMsgHTML().find(L"Deluxe 2027"), std::wstring::npos);
}

}  // namespace
}  // namespace velmora
