#include "core/messaging/user_context_features.h"

#include <gtest/gtest.h>

#include "tests/core/context/global_context_fixture.h"

namespace velmora {
namespace {

using UserContextFeaturesTest = test_support::GlobalContextFixture;

std::wstring entry(const std::wstring& name, const std::wstring& state,
                   const std::wstring& children = L"") {
    return L"<feature-entry id=\"com.tolvane.kelvo.tqd.v1." + name + L"\" state=\"" + state +
           L"\">" + children + L"</feature-entry>";
}

std::wstring features(const std::wstring& entries) {
    return L"<user-context><feature-response>" + entries + L"</feature-response></user-context>";
}

class FlagReset {
  public:
    explicit FlagReset(GlobalContext* context) : context_(context) {}
    ~FlagReset() {
        context_->sorvanCorlithEnabled = 1;
        context_->cobbetEnabled = 1;
        context_->qdePrivate = 1;
        context_->velmoraBadging = 0;
        context_->notificationContrast = 0;
        context_->keepNotificationStateForQDBadging = 1;
        context_->pinnedNotificationsFeature = 0;
        context_->urlAllowList.clear();
        context_->activityDuration.clear();
        context_->pinnedFeatureData.clear();
    }

  private:
    GlobalContext* context_;
};

TEST_F(UserContextFeaturesTest, FlagsFollowTheirStateTests) {
    struct Case {
        std::wstring name;
        std::wstring state;
        std::atomic<std::uint8_t> GlobalContext::*flag;
        std::uint8_t expected;
    };
    const Case cases[] = {
        {L"sorvan.corlith", L"false", &GlobalContext::sorvanCorlithEnabled, 0},
        {L"sorvan.corlith", L"False", &GlobalContext::sorvanCorlithEnabled, 1},
        {L"cobbetEnabled", L"false", &GlobalContext::cobbetEnabled, 0},
        {L"cobbetEnabled", L"", &GlobalContext::cobbetEnabled, 1},
        {L"qdePrivate", L"enabled", &GlobalContext::qdePrivate, 0},
        {L"qdePrivate", L"ENABLED", &GlobalContext::qdePrivate, 1},
        {L"velmoraBadging", L"ENABLED", &GlobalContext::velmoraBadging, 1},
        {L"notificationContrast", L"ENABLED", &GlobalContext::notificationContrast, 1},
        {L"keepNotificationStateForQDBadging", L"DISABLED",
         &GlobalContext::keepNotificationStateForQDBadging, 0},
        {L"pinnedNotificationsFeature", L"ENABLED", &GlobalContext::pinnedNotificationsFeature, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + L"=" + c.state);
        FlagReset reset(context);
        EXPECT_TRUE(applyUserContextFeatures(features(entry(c.name, c.state)), *context));
        EXPECT_EQ((context->*c.flag).load(), c.expected);
    }
}

TEST_F(UserContextFeaturesTest, AllowListTakesTheNonEmptyPiecesInOrderAndNeverEmpties) {
    FlagReset reset(context);
    const std::wstring data =
        L"<data> \t https://xx.tolvane.com{|}{|}https://help.example/{|} \n</data>";
    applyUserContextFeatures(features(entry(L"collaboration.whitelisted.urls", L"ENABLED", data)),
                             *context);
    EXPECT_EQ(context->urlAllowList,
              (std::vector<std::wstring>{L"https://xx.tolvane.com", L"https://help.example/"}));
    applyUserContextFeatures(
        features(entry(L"collaboration.whitelisted.urls", L"ENABLED", L"<data>https://a/</data>") +
                 entry(L"collaboration.whitelisted.urls", L"DISABLED", L"<data>https://b/</data>")),
        *context);
    EXPECT_EQ(context->urlAllowList.size(), 3u);
    EXPECT_EQ(context->urlAllowList.back(), L"https://a/");
}

TEST_F(UserContextFeaturesTest, ServerAddressesLoseTrailingBlanksOnly) {
    FlagReset reset(context);
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"<data> https://qd.example/  </data>", L" https://qd.example/"},
        {L"<data>   </data>", L""},
        {L"<data/>", L""},
    };
    for (const auto& [data, expected] : cases) {
        SCOPED_TRACE(data);
        context->portalServerUrl = L"before";
        applyUserContextFeatures(features(entry(L"qd.server.url", L"ENABLED", data)), *context);
        EXPECT_EQ(context->portalServerUrl, expected);
    }
    context->storageServerUrl = L"kept";
    applyUserContextFeatures(features(entry(L"kxt.assets.server", L"ENABLED")), *context);
    EXPECT_EQ(context->storageServerUrl, L"kept");
}

TEST_F(UserContextFeaturesTest, ActiveNotificationsReadTheDurationOrMarkItUnavailable) {
    FlagReset reset(context);
    applyUserContextFeatures(
        features(entry(L"activeNotifications", L"ENABLED",
                       L"<data>&lt;a&gt;&lt;activityDuration&gt;30&lt;/activityDuration&gt;"
                       L"&lt;/a&gt;</data>")),
        *context);
    EXPECT_EQ(context->activityDuration, L"30");
    applyUserContextFeatures(features(entry(L"activeNotifications", L"OFF")), *context);
    EXPECT_EQ(context->activityDuration, L"NA");
}

TEST_F(UserContextFeaturesTest, EntriesWithoutIdOrWithOtherNamesChangeNothing) {
    FlagReset reset(context);
    EXPECT_TRUE(applyUserContextFeatures(
        features(L"<feature-entry state=\"false\"/>"
                 L"<feature-entry id=\"com.tolvane.kelvo.tqd.v1.QDEPRIVATE\" state=\"false\"/>"
                 L"<feature-entry id=\"sorvan.corlith\" state=\"false\"/>"),
        *context));
    EXPECT_EQ(context->sorvanCorlithEnabled, 1);
    EXPECT_EQ(context->qdePrivate, 1);
}

TEST_F(UserContextFeaturesTest, PayloadThatIsNotXmlFails) {
    EXPECT_FALSE(applyUserContextFeatures(L"<feature-response>", *context));
}

}  // namespace
}  // namespace velmora
