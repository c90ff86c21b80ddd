// The entry's buttons of the two update-request kinds.
#include <gtest/gtest.h>

#include <memory>

#include "notifications/kinds/apps_notification_new_app_available.h"
#include "notifications/kinds/apps_notification_updates_available.h"
#include "notifications/notifications_manager.h"
#include "tests/notifications/kinds/update_request_documents.h"

namespace velmora {
namespace {

using test_support::AppletSend;
using test_support::UpdateRequestFields;
using Params = std::vector<std::pair<std::wstring, std::wstring>>;

// The index goes in verbatim, so a test can pass text that is no plain number, such as ` 3rd` or
// `later`, and see how the module reads it.
std::wstring itemAction(const std::wstring& index) {
    return L"<actionMessage><itemIndex>" + index + L"</itemIndex></actionMessage>";
}

// The arguments are joined in as they are, so `context` has to come already escaped: `C&B` is
// passed as `C&amp;B`. An empty `componentMode` drops its element altogether, which is the form
// the ignore actions send. Tests compare the whole string, so the element order is part of the
// expectation.
std::wstring userAction(const std::wstring& propertyId, const std::wstring& context,
                        const std::wstring& componentMode) {
    return L"<propertyChange><propertyID>" + propertyId +
           L"</propertyID><data><applet><CommandLineArguments><context>" + context +
           L"</context><event>click</event>" +
           (componentMode.empty() ? L""
                                  : L"<componentMode>" + componentMode + L"</componentMode>") +
           L"</CommandLineArguments></applet></data></propertyChange>";
}

// The pairs are compared as a vector, so their order counts as much as their values. Only the
// first two differ between actions.
Params actionEvent(const std::wstring& newsFeed, const std::wstring& action) {
    return {{L"TQDX_newsFeed_type", newsFeed},
            {L"TQDX_ActionOnApps", action},
            {L"TQDX_NotificationType", L"RequestForAction"},
            {L"TQDX_CollabType", L"App_Updates"}};
}

// `request` clears the host's records once its object is parsed, and the two collectors read what
// was recorded since, so a test sees only what its own action caused.
class UpdateRequestActionsTest : public test_support::NotificationFixture {
  protected:
    // A parsed request of `subType` with `extra` product children, its records cleared.
    std::unique_ptr<AppsNotificationUpdateRequest> request(
        const std::wstring& subType, std::vector<std::pair<std::wstring, std::wstring>> extra = {},
        bool withInfoPage = true) {
        // Only the updates-available subtype is tested for; any other string makes the
        // new-application kind.
        std::unique_ptr<AppsNotificationUpdateRequest> made;
        if (subType == kUpdatesAvailableSubType) {
            made = std::make_unique<AppsNotificationUpdatesAvailable>(host);
        } else {
            made = std::make_unique<AppsNotificationNewAppAvailable>(host);
        }
        UpdateRequestFields fields;
        fields.subType = subType;
        // The ampersand makes escaping visible: a context escaped twice, or not at all, would
        // differ from the expected `C&amp;B`.
        fields.product.updateContext = L"C&B";
        fields.product.extra = std::move(extra);
        if (!withInfoPage) {
            fields.product.ProdInfoURL.reset();
        }
        // An `ASSERT_TRUE` cannot stand in a function that returns a value, so a refused document
        // is recorded as a failure and the caller still gets the object.
        EXPECT_TRUE(made->parseNotification(test_support::updateRequestDocument(fields, kNow)));
        host.clearRecords();
        return made;
    }

    // The event code is checked while collecting, so the expectations need to list the parameters
    // only.
    std::vector<Params> eventParams() const {
        std::vector<Params> params;
        for (const AnalyticsEvent& event : host.analyticsEvents()) {
            EXPECT_EQ(event.eventCode, L"TQDX_UC_ACTION_TYPE");
            params.push_back(event.params);
        }
        return params;
    }
    // Works like `eventParams`: the response type is checked on each request and only the address
    // is handed back.
    std::vector<std::wstring> jumpAddresses() const {
        std::vector<std::wstring> addresses;
        for (const JumpURLRequest& request : host.jumpUrlRequests()) {
            EXPECT_EQ(request.responseType, L"code");
            addresses.push_back(request.redirectURI);
        }
        return addresses;
    }
};

// What one item does, for each kind.
struct ActionCase {
    const char* name;
    const wchar_t* subType;
    std::wstring index;
    std::vector<std::pair<std::wstring, std::wstring>> extra;
    // The four vectors hold the complete expected output, so an empty one asserts that nothing of
    // that sort happened.
    std::vector<AppletSend> sends;
    std::vector<Params> events;
    std::vector<std::wstring> jumps;
    std::vector<std::wstring> tabs;
    // The state after the action. The request starts as NEW, and in this table exactly the rows
    // that send something to the panel end as INPROGRESS.
    const wchar_t* state;
};

// The index is read leniently: ` 3rd` acts as 3, and `later`, having no digits, acts as 0 and so
// ignores the request. The numbers -1 and 2 belong to no item and change nothing. Index 15 depends
// on the kind and on `updateType`: the update kind opens the page only for `AppUpdate`, while the
// new-application kind opens it without any type.
TEST_F(UpdateRequestActionsTest, ActionTable) {
    const std::wstring info = L"https://www.tolvane.com/cobbet";
    const std::wstring appsTab = L"<data><TabId>Durnell_UI</TabId></data>";
    const wchar_t* updates = kUpdatesAvailableSubType;
    const wchar_t* newApp = kNewAppAvailableSubType;
    // Wraps a payload as the single send expected of a row; the target and the message name are
    // the same for every user action.
    const auto to = [](std::wstring payload) {
        return std::vector<AppletSend>{{L"Durnell_BL", L"UserAction", std::move(payload)}};
    };
    // The context goes to the panel as received: the writer escapes it once.
    const ActionCase cases[] = {
        {"update: ignore",
         updates,
         L"0",
         {},
         to(userAction(L"userActionIgnoreUpdate", L"C&amp;B", L"")),
         {actionEvent(L"AppsUpdatesAvailable", L"Ignore")},
         {},
         {},
         L"INPROGRESS"},
        {"update: a text that is no number ignores",
         updates,
         L"later",
         {},
         to(userAction(L"userActionIgnoreUpdate", L"C&amp;B", L"")),
         {actionEvent(L"AppsUpdatesAvailable", L"Ignore")},
         {},
         {},
         L"INPROGRESS"},
        {"update: update",
         updates,
         L"1",
         {},
         to(userAction(L"userActionProperty", L"C&amp;B", L"update")),
         {},
         {},
         {},
         L"INPROGRESS"},
        {"update: cancel",
         updates,
         L" 3rd",
         {},
         to(userAction(L"userActionProperty", L"C&amp;B", L"cancel")),
         {actionEvent(L"AppsUpdatesAvailable", L"CancelUpdate")},
         {},
         {},
         L"INPROGRESS"},
        {"update: applications tab", updates, L"12", {}, {}, {}, {}, {appsTab}, L"NEW"},
        {"update: release notes of bug fixes",
         updates,
         L"15",
         {{L"updateType", L"BugFixes"}},
         {},
         {actionEvent(L"AppsUpdatesAvailable", L"BugFix")},
         {},
         {},
         L"NEW"},
        {"update: release notes of an app update",
         updates,
         L"15",
         {{L"updateType", L"AppUpdate"}},
         {},
         {actionEvent(L"AppsUpdatesAvailable", L"What'sNew")},
         {info},
         {},
         L"NEW"},
        {"update: what's new opens nothing",
         updates,
         L"15",
         {},
         {},
         {actionEvent(L"AppsUpdatesAvailable", L"What'sNew")},
         {},
         {},
         L"NEW"},
        {"update: close",
         updates,
         L"16",
         {},
         {},
         {actionEvent(L"AppsUpdatesAvailable", L"Close")},
         {},
         {},
         L"NEW"},
        {"update: more information without a page",
         updates,
         L"17",
         {},
         {},
         {actionEvent(L"AppsUpdatesAvailable", L"MoreInformation")},
         {},
         {},
         L"NEW"},
        {"update: -1", updates, L"-1", {}, {}, {}, {}, {}, L"NEW"},
        {"update: 2", updates, L"2", {}, {}, {}, {}, {}, L"NEW"},
        {"new app: ignore",
         newApp,
         L"0",
         {},
         to(userAction(L"userActionIgnoreNewAppUpdate", L"C&amp;B", L"")),
         {actionEvent(L"AppsNewAppAvailable", L"Ignore")},
         {},
         {},
         L"INPROGRESS"},
        {"new app: install",
         newApp,
         L"1",
         {},
         to(userAction(L"userActionProperty", L"C&amp;B", L"download")),
         {},
         {},
         {},
         L"INPROGRESS"},
        {"new app: cancel",
         newApp,
         L"3",
         {},
         to(userAction(L"userActionProperty", L"C&amp;B", L"cancel")),
         {actionEvent(L"AppsNewAppAvailable", L"CancelDownload")},
         {},
         {},
         L"INPROGRESS"},
        {"new app: what's new opens the page",
         newApp,
         L"15",
         {},
         {},
         {actionEvent(L"AppsNewAppAvailable", L"What'sNew")},
         {info},
         {},
         L"NEW"},
        {"new app: close does nothing", newApp, L"16", {}, {}, {}, {}, {}, L"NEW"},
        {"new app: more information does nothing", newApp, L"17", {}, {}, {}, {}, {}, L"NEW"},
    };
    // The host is shared by all rows, so each row relies on `request` to clear what the previous
    // one recorded.
    for (const ActionCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto made = request(c.subType, c.extra);
        // The result is true even for an index without an item, such as 2. It tells that the
        // document held an index, not that anything was done.
        EXPECT_TRUE(made->takeActionOnTimelineItem(itemAction(c.index)));
        EXPECT_EQ(host.appletSends(), c.sends);
        EXPECT_EQ(eventParams(), c.events);
        EXPECT_EQ(jumpAddresses(), c.jumps);
        EXPECT_EQ(host.openedTabs(), c.tabs);
        EXPECT_EQ(made->getState(), c.state);
        EXPECT_EQ(host.analyticsSentByActionMarks(), 0);
    }
}

// Contrast with the unknown indexes of the table, which return true: here there is no index to
// read, so the call itself fails.
TEST_F(UpdateRequestActionsTest, DocumentWithoutAnItemIndexDoesNothing) {
    const auto made = request(kUpdatesAvailableSubType);
    EXPECT_FALSE(made->takeActionOnTimelineItem(L"<actionMessage/>"));
    // The element is never closed, so this is no well-formed XML, whereas the document before it
    // is well formed but empty.
    EXPECT_FALSE(made->takeActionOnTimelineItem(L"<actionMessage>"));
    EXPECT_TRUE(host.nothingSent());
}

TEST_F(UpdateRequestActionsTest, IgnoreAddsTheContextToTheList) {
    struct Case {
        std::wstring list;
        std::wstring written;
    };
    // Every entry is written with a comma before it, even the first: an empty list becomes `,C&B`,
    // and `,OLD` becomes `,OLD,C&B`. The context is stored unescaped here, unlike in the message
    // to the panel.
    const Case cases[] = {{L"", L",C&B"}, {L",OLD", L",OLD,C&B"}};
    for (const Case& c : cases) {
        // The first argument stays empty because a context found there would make the parse inside
        // `request` fail. The second is the text that the action extends.
        host.setIgnoredUpdates({}, c.list);
        const auto made = request(kUpdatesAvailableSubType);
        ASSERT_TRUE(made->takeActionOnTimelineItem(itemAction(L"0")));
        EXPECT_EQ(
            host.gettingStartedUpdates(),
            (std::vector<std::pair<std::wstring, std::wstring>>{{L"IgnoredUpdates", c.written}}));
        // The order is checked too: the panel is told first, then the list is written, and the
        // analytics event comes last.
        EXPECT_EQ(host.hostCalls(),
                  (std::vector<std::wstring>{L"sendToApplet", L"updateGettingStartedState",
                                             L"sendAnalyticsEvent"}));
    }
    // The entry written is the one the next parse compares with.
    host.setIgnoredUpdates({L"C&B"}, L",C&B");
    AppsNotificationUpdatesAvailable again{host};
    UpdateRequestFields fields;
    fields.product.updateContext = L"C&B";
    // The context is compared in its unescaped form, the same form the action wrote, so the
    // request is turned away at parsing.
    EXPECT_FALSE(again.parseNotification(test_support::updateRequestDocument(fields, kNow)));
}

// The first click moves the request to INPROGRESS, and the records are cleared after it so that
// the second click is seen alone. That click still returns true, although it sends nothing.
TEST_F(UpdateRequestActionsTest, SecondUpdateRequestWhileInProgressOnlyLogs) {
    const auto made = request(kUpdatesAvailableSubType);
    ASSERT_TRUE(made->takeActionOnTimelineItem(itemAction(L"1")));
    host.clearRecords();
    ASSERT_TRUE(made->takeActionOnTimelineItem(itemAction(L"1")));
    EXPECT_TRUE(host.nothingSent());
    EXPECT_EQ(test_support::logTexts(host, 20),
              std::vector<std::wstring>{
                  L"user selected to install an update... But update already in progress... : "
                  L"C&amp;B."});
}

TEST_F(UpdateRequestActionsTest, UpdateAfterAFailureAsksForARetry) {
    const auto made = request(kUpdatesAvailableSubType);
    // The failure puts the request back to NEW and leaves an error text in the UI document. The
    // next click is therefore not stopped as already in progress, and it asks for `retry` instead
    // of `update`.
    ASSERT_TRUE(made->handleProgressMessage(test_support::progressDocument({.mode = L"error"})));
    host.clearRecords();
    ASSERT_TRUE(made->takeActionOnTimelineItem(itemAction(L"1")));
    EXPECT_EQ(host.appletSends(),
              (std::vector<AppletSend>{{L"Durnell_BL", L"UserAction",
                                        userAction(L"userActionProperty", L"C&amp;B", L"retry")}}));
    // A fresh delivery rebuilds the UI document without the failure.
    UpdateRequestFields fields;
    fields.product.updateContext = L"C&B";
    // The same object reads a document whose state is NEW. Both the failure and the running state
    // have to give way, since a request still in progress would only log the next click.
    ASSERT_TRUE(made->parseNotification(test_support::updateRequestDocument(fields, kNow)));
    host.clearRecords();
    ASSERT_TRUE(made->takeActionOnTimelineItem(itemAction(L"1")));
    EXPECT_EQ(
        host.appletSends(),
        (std::vector<AppletSend>{{L"Durnell_BL", L"UserAction",
                                  userAction(L"userActionProperty", L"C&amp;B", L"update")}}));
}

// Index 17 uses only the link from the done report. In the table the same click opens nothing,
// although the product there has an information page of its own.
TEST_F(UpdateRequestActionsTest, MoreInformationOpensThePageTheDoneReportGave) {
    const auto made = request(kUpdatesAvailableSubType);
    ASSERT_TRUE(made->handleProgressMessage(test_support::progressDocument(
        {.mode = L"uptodate", .productLinkURL = L"https://www.tolvane.com/cobbet/new"})));
    host.clearRecords();
    // The done report has expired the request by now, yet this item still works.
    ASSERT_TRUE(made->takeActionOnTimelineItem(itemAction(L"17")));
    EXPECT_EQ(jumpAddresses(), std::vector<std::wstring>{L"https://www.tolvane.com/cobbet/new"});
    EXPECT_EQ(eventParams(),
              std::vector<Params>{actionEvent(L"AppsUpdatesAvailable", L"MoreInformation")});
}

// The event is sent whether or not there is a page to open; only the jump depends on the address.
TEST_F(UpdateRequestActionsTest, AppUpdateWithoutAnInformationPageOpensNothing) {
    const auto made = request(kUpdatesAvailableSubType, {{L"updateType", L"AppUpdate"}}, false);
    ASSERT_TRUE(made->takeActionOnTimelineItem(itemAction(L"15")));
    EXPECT_TRUE(host.jumpUrlRequests().empty());
    EXPECT_EQ(eventParams(),
              std::vector<Params>{actionEvent(L"AppsUpdatesAvailable", L"What'sNew")});
}

// A host may answer a send by calling back into the module, here by clearing the stores: the
// action goes on without the object it started from.
TEST_F(UpdateRequestActionsTest, ActionOutlivesItsObjectDeletedFromInsideTheSend) {
    NotificationsManager manager{host};
    UpdateRequestFields fields;
    // The document builder makes the update context the notification's id, so the lookups below
    // use `CBT`.
    fields.product.updateContext = L"CBT";
    std::wstring document = test_support::updateRequestDocument(fields, kNow);
    ASSERT_TRUE(manager.parseNotification(document, NotificationsManager::kParseFromWorker));
    // Set only after the parse, so that the store is filled before any send can clear it. The
    // `clearRecords` call that follows has to leave the callback in place.
    host.setOnAppletSend([&](const AppletSend&) { static_cast<void>(manager.clear(true)); });
    host.clearRecords();
    // Index 0 suits this test because two more host calls follow its send. The object is gone
    // after the first, so the other two must not depend on it.
    EXPECT_TRUE(manager.takeActionOnTimelineItemById(L"CBT", itemAction(L"0")));
    // Proves that the callback did run and empty the store; without this the order below would
    // show nothing about deletion.
    EXPECT_EQ(manager.getNotification(L"CBT"), nullptr);
    EXPECT_EQ(host.hostCalls(),
              (std::vector<std::wstring>{L"sendToApplet", L"updateGettingStartedState",
                                         L"sendAnalyticsEvent"}));
    // With the store empty the id is not found, so the call fails before any item is looked at.
    EXPECT_FALSE(manager.takeActionOnTimelineItemById(L"CBT", itemAction(L"0")));
}

}  // namespace
}  // namespace velmora
