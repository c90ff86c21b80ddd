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
        {L"velmoraBadging", L"enabled", &GlobalContext::velmoraBadging, 0},
        {L"notificationContrast", L"ENABLED", &GlobalContext::notificationContrast, 1},
        {L"notificationContrast", L"DISABLED", &GlobalContext::notificationContrast, 0},
        {L"keepNotificationStateForQDBadging", L"DISABLED",
         &GlobalContext::keepNotificationStateForQDBadging, 0},
        {L"keepNotificationStateForQDBadging", L"ENABLED",
         &GlobalContext::keepNotificationStateForQDBadging, 1},
        {L"pinnedNotificationsFeature", L"ENABLED", &GlobalContext::pinnedNotificationsFeature, 1},
        {L"pinnedNotificationsFeature", L"true", &GlobalContext::pinnedNotificationsFeature, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + L"=" + c.state);
        FlagReset reset(context);
        // Start from the other value, so that each case shows the flag being set.
        (context->*c.flag) = c.expected == 0 ? 1 : 0;
        EXPECT_TRUE(applyUserContextFeatures(features(entry(c.name, c.state)), *context));
        EXPECT_EQ((context->*c.flag).load(), c.expected);
    }
}

TEST_F(UserContextFeaturesTest, BadgingSaysWhetherItIsOn) {
    FlagReset reset(context);
    static_cast<void>(applyUserContextFeatures(
        features(entry(L"velmoraBadging", L"ENABLED") + entry(L"velmoraBadging", L"OFF")),
        *context));
    std::vector<std::wstring> info;
    for (const auto& line : host.logLines()) {
        if (line.text.starts_with(L"Velmora Badging")) {
            info.push_back(line.text);
        }
    }
    EXPECT_EQ(info, (std::vector<std::wstring>{L"Velmora Badging feature is on",
                                               L"Velmora Badging feature is off"}));
}

TEST_F(UserContextFeaturesTest, PinnedFeatureDataComesOnlyWithChildrenWhenEnabled) {
    FlagReset reset(context);
    static_cast<void>(applyUserContextFeatures(
        features(entry(L"pinnedNotificationsFeature", L"ENABLED", L"<data>max=3</data>")),
        *context));
    EXPECT_EQ(context->pinnedFeatureData, L"max=3");
    static_cast<void>(applyUserContextFeatures(
        features(entry(L"pinnedNotificationsFeature", L"ENABLED") +
                 entry(L"pinnedNotificationsFeature", L"DISABLED", L"<data>other</data>")),
        *context));
    EXPECT_EQ(context->pinnedNotificationsFeature, 0);
    EXPECT_EQ(context->pinnedFeatureData, L"max=3");
}

TEST_F(UserContextFeaturesTest, AllowListTakesTheNonEmptyPiecesInOrderAndNeverEmpties) {
    FlagReset reset(context);
    const std::wstring data =
        L"<data> \t https://xx.tolvane.com{|}{|}https://help.example/{|} \n</data>";
    static_cast<void>(applyUserContextFeatures(
        features(entry(L"collaboration.whitelisted.urls", L"ENABLED", data)), *context));
    EXPECT_EQ(context->urlAllowList,
              (std::vector<std::wstring>{L"https://xx.tolvane.com", L"https://help.example/"}));
    static_cast<void>(applyUserContextFeatures(
        features(entry(L"collaboration.whitelisted.urls", L"ENABLED", L"<data>https://a/</data>") +
                 entry(L"collaboration.whitelisted.urls", L"DISABLED", L"<data>https://b/</data>")),
        *context));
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
        static_cast<void>(applyUserContextFeatures(
            features(entry(L"qd.server.url", L"ENABLED", data)), *context));
        EXPECT_EQ(context->portalServerUrl, expected);
    }
    context->storageServerUrl = L"kept";
    static_cast<void>(
        applyUserContextFeatures(features(entry(L"kxt.assets.server", L"ENABLED")), *context));
    EXPECT_EQ(context->storageServerUrl, L"kept");
    host.clearRecords();
    static_cast<void>(applyUserContextFeatures(
        features(entry(L"kxt.assets.server", L"ENABLED", L"<data>https://kxt.example/ </data>")),
        *context));
    EXPECT_EQ(context->storageServerUrl, L"https://kxt.example/");
    const auto lines = host.logLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().text, L"Got KXT server url : https://kxt.example/ ");
}

TEST_F(UserContextFeaturesTest, ActiveNotificationsReadTheDurationOrMarkItUnavailable) {
    FlagReset reset(context);
    static_cast<void>(applyUserContextFeatures(
        features(entry(L"activeNotifications", L"ENABLED",
                       L"<data>&lt;a&gt;&lt;activityDuration&gt;30&lt;/activityDuration&gt;"
                       L"&lt;/a&gt;</data>")),
        *context));
    EXPECT_EQ(context->activityDuration, L"30");
    static_cast<void>(
        applyUserContextFeatures(features(entry(L"activeNotifications", L"OFF")), *context));
    EXPECT_EQ(context->activityDuration, L"NA");
    // Data without a duration empties it; data that is no XML, or no data, leaves it.
    static_cast<void>(applyUserContextFeatures(
        features(entry(L"activeNotifications", L"ENABLED", L"<data>&lt;a/&gt;</data>")), *context));
    EXPECT_EQ(context->activityDuration, L"");
    context->activityDuration = L"15";
    static_cast<void>(applyUserContextFeatures(
        features(entry(L"activeNotifications", L"ENABLED", L"<data>not xml</data>") +
                 entry(L"activeNotifications", L"ENABLED")),
        *context));
    EXPECT_EQ(context->activityDuration, L"15");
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
