#include "notifications/kinds/addons_notification_status.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/notifications/model/test_notification.h"
#include "utilities/xml/xml_parser.h"

namespace velmora {
namespace {

using test_support::NotificationFields;

// The children of an "add-on" payload; an empty optional leaves the element out.
struct AddOnPayload {
    std::optional<std::wstring> name = L"Cobbet Brushes";
    std::optional<std::wstring> version = L"2.1";
    std::optional<std::pair<std::wstring, std::wstring>> icon =
        std::pair<std::wstring, std::wstring>{L"brushes", L"/icons/brushes.png"};
    std::optional<std::wstring> addOnURL = L"https://addons.tolvane.com/brushes";
    std::optional<std::wstring> status = L"installed";
    std::optional<std::wstring> errorType;
    std::optional<std::wstring> conflictingAppName;
    std::optional<std::wstring> errorURL;
    std::optional<std::wstring> errorCode;

    std::wstring toXml() const {
        kelvo::XMLParser document;
        static_cast<void>(document.initWithXMLString(L"<add-on/>"));
        kelvo::IXMLDOMElementPtr root;
        static_cast<void>(document.getRootNode(root));
        const auto add = [&](const wchar_t* name, const std::optional<std::wstring>& text,
                             const kelvo::IXMLDOMElementPtr& parent) {
            if (text) {
                static_cast<void>(document.addTextChildToNode(name, *text, parent));
            }
        };
        add(L"name", name, root);
        add(L"version", version, root);
        if (icon) {
            kelvo::IXMLDOMElementPtr iconInfo;
            static_cast<void>(document.addTextChildToNodeAndGet(L"iconInfo", L"", root, iconInfo));
            static_cast<void>(document.addAttributeToNode(iconInfo, L"iconId", icon->first));
            static_cast<void>(document.addAttributeToNode(iconInfo, L"iconPath", icon->second));
        }
        add(L"addOnURL", addOnURL, root);
        kelvo::IXMLDOMElementPtr state;
        static_cast<void>(document.addTextChildToNodeAndGet(L"state", L"", root, state));
        add(L"status", status, state);
        if (errorType || conflictingAppName || errorURL || errorCode) {
            kelvo::IXMLDOMElementPtr errorInfo;
            static_cast<void>(
                document.addTextChildToNodeAndGet(L"errorInfo", L"", state, errorInfo));
            add(L"errorType", errorType, errorInfo);
            add(L"conflictingAppName", conflictingAppName, errorInfo);
            add(L"errorURL", errorURL, errorInfo);
            add(L"errorCode", errorCode, errorInfo);
        }
        std::wstring xml;
        static_cast<void>(document.getXMLString(xml));
        return xml;
    }
};

// A failed operation of `errorType` with every error detail present.
AddOnPayload failure(const std::wstring& errorType) {
    AddOnPayload payload;
    payload.status = L"error";
    payload.errorType = errorType;
    payload.conflictingAppName = L"Tolvane Ferrin";
    payload.errorURL = L"https://help.tolvane.com/addons/error";
    payload.errorCode = L"E42";
    return payload;
}

class AddOnsNotificationStatusTest : public test_support::NotificationFixture {
  protected:
    std::wstring document(const AddOnPayload& payload) {
        NotificationFields fields;
        fields.type = L"ADDON_NOTIFICATIONS";
        fields.subType = L"ADDON_STATUS";
        fields.state = L"NEW";
        fields.timestamp = std::to_wstring(kNow - 120000);
        fields.payload = payload.toXml();
        return test_support::notificationDocument(fields);
    }

    AddOnsNotificationStatus notification{host};
};

TEST_F(AddOnsNotificationStatusTest, SuccessesGoToTheTimelineWithTheNameMarkedUp) {
    struct Case {
        std::wstring status;
        std::optional<std::wstring> addOnURL;
        std::wstring message;
        std::wstring trayMessage;
    };
    const Case cases[] = {
        {L"installed", L"https://addons.tolvane.com/brushes",
         L"You installed the Add-on <a id=\"0\">Cobbet Brushes</a>",
         L"The Add-on Cobbet Brushes was installed"},
        {L"updated", L"", L"You updated the Add-on <strong>Cobbet Brushes</strong>",
         L"The Add-on Cobbet Brushes was updated"},
        {L"removed", std::nullopt, L"You removed the Add-on <strong>Cobbet Brushes</strong>",
         L"The Add-on Cobbet Brushes was removed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        AddOnPayload payload;
        payload.status = c.status;
        payload.addOnURL = c.addOnURL;
        AddOnsNotificationStatus fresh{host};
        ASSERT_TRUE(fresh.parseNotification(document(payload)));
        EXPECT_EQ(fresh.getMsgHTML(), c.message);
        EXPECT_EQ(fresh.getTrayMessage(), c.trayMessage);
        EXPECT_EQ(fresh.getTrayTitle(), L"Quendel");
        EXPECT_TRUE(fresh.shouldShowInTimeline());
        EXPECT_EQ(fresh.getTrayContext(), L"");
    }
}

TEST_F(AddOnsNotificationStatusTest, FailuresAreTrayOnlyWithTheirErrorTexts) {
    struct Case {
        std::wstring errorType;
        std::wstring trayMessage;
    };
    // A name of 32 characters: only "AppRequired" cuts it, at 20 and back to its last blank.
    const Case cases[] = {
        {L"AppRequired",
         L"Cobbet Brushes... could not be installed as it requires a compatible QD app. (error "
         L"E42)"},
        {L"AppConflicting",
         L"Please close Tolvane Ferrin to install Cobbet Brushes Professional Pack"},
        {L"InstallFailed",
         L"Unable to install the Add-on Cobbet Brushes Professional Pack (error E42)"},
        {L"RemoveFailed",
         L"Uninstalling the Add-on Cobbet Brushes Professional Pack failed, please try again."},
        {L"Retry1", L"Downloading Cobbet Brushes Professional Pack has failed, retrying..."},
        {L"Retry2", L"Downloading Cobbet Brushes Professional Pack has failed, retrying again..."},
        {L"Retry3",
         L"Downloading Cobbet Brushes Professional Pack has failed, please install again"},
        {L"RemoveFailedAppConflicting",
         L"Uninstalling Cobbet Brushes Professional Pack failed. Please try again after closing "
         L"Tolvane Ferrin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.errorType);
        AddOnPayload payload = failure(c.errorType);
        payload.name = L"Cobbet Brushes Professional Pack";
        AddOnsNotificationStatus fresh{host};
        ASSERT_TRUE(fresh.parseNotification(document(payload)));
        EXPECT_EQ(fresh.getTrayMessage(), c.trayMessage);
        EXPECT_EQ(fresh.getTrayTitle(), L"Quendel");
        EXPECT_EQ(fresh.getMsgHTML(), L"");
        EXPECT_FALSE(fresh.shouldShowInTimeline());
        EXPECT_EQ(fresh.getTrayContext(), L"RestrictPopup");
    }
}

TEST_F(AddOnsNotificationStatusTest, PayloadsMissingWhatTheirOutcomeNeedsAreRefused) {
    struct Case {
        const char* name;
        AddOnPayload payload;
        std::wstring logStart;
    };
    const auto with = [](AddOnPayload payload, auto change) {
        change(payload);
        return payload;
    };
    const Case cases[] = {
        {"no name", with(AddOnPayload{}, [](auto& p) { p.name.reset(); }),
         L"failed to get add-on name from notification.. "},
        {"empty name", with(AddOnPayload{}, [](auto& p) { p.name = L""; }),
         L"Add-On name should not be empty..."},
        {"no status", with(AddOnPayload{}, [](auto& p) { p.status.reset(); }),
         L"No add-on status found in notification.. "},
        {"empty status", with(AddOnPayload{}, [](auto& p) { p.status = L""; }),
         L"Add-On status should not be empty.. "},
        {"status in another case", with(AddOnPayload{}, [](auto& p) { p.status = L"Installed"; }),
         L"Undefined Add-On Status"},
        {"no error type", with(failure(L"Retry1"), [](auto& p) { p.errorType.reset(); }),
         L"No errorType found in notification.. "},
        {"empty error type", with(failure(L"Retry1"), [](auto& p) { p.errorType = L""; }),
         L"Add-On errorType should not be empty.. "},
        {"unknown error type", failure(L"Retry4"), L"Undefined Add-On Errortype"},
        {"conflict without app",
         with(failure(L"AppConflicting"), [](auto& p) { p.conflictingAppName.reset(); }),
         L"No conflicting app name found in notification.. "},
        {"conflict with empty app",
         with(failure(L"RemoveFailedAppConflicting"), [](auto& p) { p.conflictingAppName = L""; }),
         L"Conflicting app name should not be empty.. "},
        {"install failure without code",
         with(failure(L"InstallFailed"), [](auto& p) { p.errorCode.reset(); }),
         L"No error code in notification.. "},
        {"app required with empty code",
         with(failure(L"AppRequired"), [](auto& p) { p.errorCode = L""; }),
         L"errorCode should not be empty.. "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.clearRecords();
        AddOnsNotificationStatus fresh{host};
        EXPECT_FALSE(fresh.parseNotification(document(c.payload)));
        EXPECT_TRUE(loggedStartingWith(50, c.logStart)) << testing::PrintToString(appletLogLines());
        EXPECT_EQ(fresh.getNotificationXml(), L"");
    }
}

TEST_F(AddOnsNotificationStatusTest, ErrorsNeedOnlyTheDetailsTheirTextsUse) {
    for (const wchar_t* errorType : {L"Retry1", L"Retry2", L"Retry3", L"RemoveFailed"}) {
        SCOPED_TRACE(errorType);
        AddOnPayload payload;
        payload.status = L"error";
        payload.errorType = errorType;
        host.clearRecords();
        AddOnsNotificationStatus fresh{host};
        EXPECT_TRUE(fresh.parseNotification(document(payload)));
        EXPECT_TRUE(loggedStartingWith(20, L"No error url found in notification.. "));
    }
}

TEST_F(AddOnsNotificationStatusTest, NameIsEscapedInTheTimelineAndKeptInTheTray) {
    AddOnPayload payload;
    payload.name = L"Brushes & <Co>";
    payload.version = L"1 & 2";
    payload.icon = std::pair<std::wstring, std::wstring>{L"i\"d", L"/icons/a&b.png"};
    ASSERT_TRUE(notification.parseNotification(document(payload)));
    EXPECT_EQ(notification.getMsgHTML(),
              L"You installed the Add-on <a id=\"0\">Brushes &amp; &lt;Co&gt;</a>");
    EXPECT_EQ(notification.getTrayMessage(), L"The Add-on Brushes & <Co> was installed");
    EXPECT_EQ(notification.getName(), L"Brushes &amp; &lt;Co&gt;");
    EXPECT_EQ(notification.getRawName(), L"Brushes & <Co>");
    EXPECT_EQ(notification.getVersion(), L"1 &amp; 2");
    EXPECT_EQ(notification.getIconId(), L"i&quot;d");
    EXPECT_EQ(notification.getIconPath(), L"/icons/a&b.png");
}

TEST_F(AddOnsNotificationStatusTest, LongNamesAreCutAtABlankForTheSuccessTray) {
    AddOnPayload payload;
    // 70 characters; the last blank within the first 60 stands after "Textures".
    payload.name = L"Cobbet Brushes Watercolour Oils Pastels Charcoal Textures Collection 7";
    ASSERT_EQ(payload.name->size(), 70u);
    ASSERT_TRUE(notification.parseNotification(document(payload)));
    EXPECT_EQ(notification.getTrayMessage(),
              L"The Add-on Cobbet Brushes Watercolour Oils Pastels Charcoal Textures... was "
              L"installed");
    EXPECT_NE(notification.getMsgHTML().find(*payload.name), std::wstring::npos);
}

TEST_F(AddOnsNotificationStatusTest, MissingVersionIconAndAddressAreOnlyWarnedAbout) {
    AddOnPayload payload;
    payload.version.reset();
    payload.icon.reset();
    payload.addOnURL.reset();
    ASSERT_TRUE(notification.parseNotification(document(payload)));
    EXPECT_TRUE(loggedStartingWith(40, L"No add-on version exists in notification. Ignoring... "));
    EXPECT_TRUE(loggedStartingWith(40, L"No add-on icon path exist in notification. Ignoring... "));
    EXPECT_TRUE(loggedStartingWith(40, L"No add-on Info URL exist in notification. Ignoring... "));
    EXPECT_EQ(notification.getIconId(), L"");
    EXPECT_EQ(notification.getMsgHTML(),
              L"You installed the Add-on <strong>Cobbet Brushes</strong>");
}

TEST_F(AddOnsNotificationStatusTest, ReparseWithoutVersionKeepsItEscapedOnce) {
    AddOnPayload first;
    first.version = L"1 & 2";
    ASSERT_TRUE(notification.parseNotification(document(first)));
    AddOnPayload second;
    second.version.reset();
    ASSERT_TRUE(notification.parseNotification(document(second)));
    EXPECT_EQ(notification.getVersion(), L"1 &amp; 2");
}

TEST_F(AddOnsNotificationStatusTest, ReparseAsSuccessShowsTheEntryAgain) {
    ASSERT_TRUE(notification.parseNotification(document(failure(L"Retry1"))));
    EXPECT_FALSE(notification.shouldShowInTimeline());
    ASSERT_TRUE(notification.parseNotification(document(AddOnPayload{})));
    EXPECT_TRUE(notification.shouldShowInTimeline());
    EXPECT_EQ(notification.getTrayContext(), L"");
    EXPECT_EQ(notification.getTrayMessage(), L"The Add-on Cobbet Brushes was installed");
}

TEST_F(AddOnsNotificationStatusTest, UiDocumentCarriesTheServiceIconAfterScreen) {
    ASSERT_TRUE(notification.parseNotification(document(AddOnPayload{})));
    std::wstring xml;
    ASSERT_TRUE(notification.getNotificationXML(L"n-1", xml));
    EXPECT_NE(xml.find(L"<type>ADDON_NOTIFICATIONS</type><subtype>ADDON_STATUS</subtype>"),
              std::wstring::npos)
        << xml;
    EXPECT_NE(xml.find(L"<screen>0</screen><serviceIcon>/icons/brushes.png</serviceIcon><msgHTML>"),
              std::wstring::npos)
        << xml;
    EXPECT_NE(xml.find(L"<timeString>2 mins ago</timeString>"), std::wstring::npos);
    EXPECT_EQ(xml.find(L"<payload>"), std::wstring::npos);
}

TEST_F(AddOnsNotificationStatusTest, EmptyTimestampFailsTheUiDocument) {
    NotificationFields fields;
    fields.type = L"ADDON_NOTIFICATIONS";
    fields.subType = L"ADDON_STATUS";
    fields.timestamp = L"";
    fields.payload = AddOnPayload{}.toXml();
    EXPECT_FALSE(notification.parseNotification(test_support::notificationDocument(fields)));
    EXPECT_TRUE(loggedStartingWith(50, L"AddOnsNotificationStatus : TimeString Generation Failed"));
}

TEST_F(AddOnsNotificationStatusTest, TrayClickFollowsTheOutcome) {
    struct Case {
        const char* name;
        AddOnPayload payload;
        bool result;
        std::vector<std::wstring> calls;
    };
    const auto withoutErrorPage = [](AddOnPayload payload) {
        payload.errorURL.reset();
        return payload;
    };
    const Case cases[] = {
        {"removed",
         [] {
             AddOnPayload p;
             p.status = L"removed";
             return p;
         }(),
         true,
         {L"openPanelTab"}},
        {"install failed", failure(L"InstallFailed"), true, {L"openInDefaultBrowser"}},
        {"app required", failure(L"AppRequired"), true, {L"openInDefaultBrowser"}},
        {"retry 3", failure(L"Retry3"), true, {L"getProxyCredentials", L"openJumpUrl"}},
        {"retry 1", failure(L"Retry1"), true, {}},
        {"conflict", failure(L"AppConflicting"), true, {}},
        {"install failed without error page",
         withoutErrorPage(failure(L"InstallFailed")),
         false,
         {}},
        {"retry 3 without error page", withoutErrorPage(failure(L"Retry3")), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AddOnsNotificationStatus fresh{host};
        ASSERT_TRUE(fresh.parseNotification(document(c.payload)));
        host.clearRecords();
        EXPECT_EQ(fresh.takeActionOnOSTrayItem(L"<data/>"), c.result);
        EXPECT_EQ(host.hostCalls(), c.calls);
        EXPECT_TRUE(host.analyticsEvents().empty());
    }
}

TEST_F(AddOnsNotificationStatusTest, TrayClickOpensWhatTheOutcomeNames) {
    ASSERT_TRUE(notification.parseNotification(document(AddOnPayload{})));
    host.clearRecords();
    static_cast<void>(notification.takeActionOnOSTrayItem(L"<data/>"));
    EXPECT_EQ(host.openedTabs(),
              std::vector<std::wstring>{L"<data><TabId>Velmora_UI</TabId></data>"});

    AddOnsNotificationStatus installFailed{host};
    ASSERT_TRUE(installFailed.parseNotification(document(failure(L"InstallFailed"))));
    host.clearRecords();
    static_cast<void>(installFailed.takeActionOnOSTrayItem(L"<data/>"));
    EXPECT_EQ(host.browserOpens(),
              std::vector<std::wstring>{L"https://help.tolvane.com/addons/error"});
    EXPECT_TRUE(
        loggedStartingWith(20,
                           L"AddOnsNotificationStatus::takeActionOnOSTrayItem : launching url : "
                           L"https://help.tolvane.com/addons/error"));

    AddOnsNotificationStatus retry{host};
    ASSERT_TRUE(retry.parseNotification(document(failure(L"Retry3"))));
    host.clearRecords();
    host.setProxyCredentials({.user = L"u", .password = L"p"});
    static_cast<void>(retry.takeActionOnOSTrayItem(L"<data/>"));
    const auto jumps = host.jumpUrlRequests();
    ASSERT_EQ(jumps.size(), 1u);
    EXPECT_EQ(jumps[0].redirectURI, L"https://addons.tolvane.com/brushes");
    EXPECT_EQ(jumps[0].clientId, L"QuendelWeb1");
    EXPECT_EQ(jumps[0].responseType, L"code");
    EXPECT_EQ(jumps[0].scope,
              L"openid,quendel,read_organizations,additional_info.screen_name,"
              L"additional_info.secondary_email");
    EXPECT_EQ(jumps[0].proxyUserName, L"u");
    EXPECT_EQ(jumps[0].proxyPassword, L"p");
    EXPECT_EQ(jumps[0].errorHandlingEnabled, L"");
}

TEST_F(AddOnsNotificationStatusTest, TimelineItemZeroOpensTheAddOnPageAndReportsIt) {
    AddOnPayload payload;
    payload.version = L"2 & 3";
    ASSERT_TRUE(notification.parseNotification(document(payload)));
    host.clearRecords();
    EXPECT_TRUE(notification.takeActionOnTimelineItem(
        L"<data><actionMessage><itemIndex>0</itemIndex></actionMessage></data>"));
    const auto jumps = host.jumpUrlRequests();
    ASSERT_EQ(jumps.size(), 1u);
    EXPECT_EQ(jumps[0].redirectURI, L"https://addons.tolvane.com/brushes");
    const auto events = host.analyticsEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].eventCode, L"TQDX_HOME_FEED_READ");
    EXPECT_EQ(events[0].params, (std::vector<std::pair<std::wstring, std::wstring>>{
                                    {L"TQDX_NotificationType", L"TimeLineEntry"},
                                    {L"TQDX_newsFeed_type", L"AddOnsNotificationStatus"},
                                    {L"Product_ID", L"Cobbet Brushes"},
                                    {L"Product_Version", L"2 &amp; 3"}}));

    host.clearRecords();
    EXPECT_TRUE(notification.takeActionOnTimelineItem(
        L"<data><actionMessage><itemIndex>1</itemIndex></actionMessage></data>"));
    EXPECT_TRUE(host.nothingSent());
    EXPECT_FALSE(notification.takeActionOnTimelineItem(L"<data/>"));
    EXPECT_FALSE(notification.takeActionOnTimelineItem(L"not xml"));

    AddOnPayload withoutPage;
    withoutPage.addOnURL.reset();
    AddOnsNotificationStatus plain{host};
    ASSERT_TRUE(plain.parseNotification(document(withoutPage)));
    host.clearRecords();
    EXPECT_TRUE(plain.takeActionOnTimelineItem(
        L"<data><actionMessage><itemIndex>0</itemIndex></actionMessage></data>"));
    EXPECT_TRUE(host.nothingSent());
}

}  // namespace
}  // namespace velmora
