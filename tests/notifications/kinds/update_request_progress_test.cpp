// The applications panel's progress reports on the two update-request kinds.
#include <gtest/gtest.h>

#include <memory>

#include "notifications/kinds/apps_notification_new_app_available.h"
#include "notifications/kinds/apps_notification_updates_available.h"
#include "tests/notifications/kinds/update_request_documents.h"

namespace velmora {
namespace {

using test_support::progressDocument;
using test_support::ProgressFields;
using test_support::uiPayloadXml;
using test_support::UpdateRequestFields;

// The payload of a parsed updates-available request of the fixture, before any report.
constexpr const wchar_t* kOfferChildren =
    L"<restartRequiredString>(Restart Required)</restartRequiredString>"
    L"<positiveItem>Update</positiveItem><negativeItem>Ignore</negativeItem>"
    L"<moreInfoLink>More Information</moreInfoLink>"
    L"<releaseNotesString>What's New?</releaseNotesString>"
    L"<pendingString>Waiting...</pendingString><closeString>Close</closeString>"
    L"<releaseNotes><note>Faster</note></releaseNotes>";

// The expected payloads are compared as whole strings with what `request` builds, so a change to
// its fields also changes `kOfferChildren` or the children listed for the new-application kind.
class UpdateRequestProgressTest : public test_support::NotificationFixture {
  protected:
    // As in a real delivery, the kind is parsed from a full document. Its records are then
    // cleared, so that header texts, dock updates and log lines seen later come from the progress
    // report alone.
    std::unique_ptr<AppsNotificationUpdateRequest> request(const std::wstring& subType) {
        std::unique_ptr<AppsNotificationUpdateRequest> made;
        UpdateRequestFields fields;
        fields.subType = subType;
        if (subType == kUpdatesAvailableSubType) {
            made = std::make_unique<AppsNotificationUpdatesAvailable>(host);
            // These extras supply the restart text and the `Faster` note that `kOfferChildren`
            // expects; the new-application request goes without them.
            fields.product.extra = {{L"rebootRequired", L"true"}};
            fields.rawProductXml =
                L"<updatesInfo><infoList><info>Faster</info></infoList></updatesInfo>";
        } else {
            made = std::make_unique<AppsNotificationNewAppAvailable>(host);
        }
        // A refused document is only recorded as a failure here, since a function returning a
        // value cannot use the `ASSERT` macros.
        EXPECT_TRUE(made->parseNotification(test_support::updateRequestDocument(fields, kNow)));
        host.clearRecords();
        return made;
    }
    std::unique_ptr<AppsNotificationUpdateRequest> updateRequest() {
        return request(kUpdatesAvailableSubType);
    }

    // The UI message a taken report logs, and the number of such lines.
    std::vector<std::wstring> uiMessages() const {
        // The message is observed through the log: lines with the prefix are kept and the prefix
        // is cut off, leaving just the document. The size of the result therefore tells how often
        // the UI was told.
        std::vector<std::wstring> messages;
        const std::wstring prefix = L"sending data to render on UI....";
        for (const std::wstring& line : test_support::logTexts(host, 20)) {
            if (line.starts_with(prefix)) {
                messages.push_back(line.substr(prefix.size()));
            }
        }
        return messages;
    }
};

// A report is taken if its text is one the kind knows or if it has a percentage. A known text is
// shown with the percentage set to -1, even when the report gave one: `Waiting` with 40 still
// yields -1. Any other text is dropped in favour of the number, so `Extracting` with 7 shows `7%`.
// With neither, the report is refused and the document stays as it was.
TEST_F(UpdateRequestProgressTest, ProgressRows) {
    struct Case {
        const char* name;
        ProgressFields report;
        bool taken;
        // The order of the elements matters, because the comparison is on text: percentage rows
        // write the number before the text, and known texts write the text first. A report without
        // `isCanceledEnabled` gives `true`.
        std::wstring appended;  // after kOfferChildren
    };
    const Case cases[] = {
        {"percentage without a text",
         {.mode = L"progress", .progress = L"40"},
         true,
         L"<isCanceledEnabled>true</isCanceledEnabled><progressPercentage>40</progressPercentage>"
         L"<progressText>40%</progressText>"},
        {"waiting",
         {.mode = L"progress",
          .progressText = L"Waiting",
          .progress = L"40",
          .isCanceledEnabled = L"false"},
         true,
         L"<isCanceledEnabled>false</isCanceledEnabled><progressText>Waiting...</progressText>"
         L"<progressPercentage>-1</progressPercentage>"},
        {"cancelling",
         {.mode = L"progress", .progressText = L"Cancelling"},
         true,
         L"<isCanceledEnabled>true</isCanceledEnabled><progressText>Cancelling...</progressText>"
         L"<progressPercentage>-1</progressPercentage>"},
        {"finishing",
         {.mode = L"progress", .progressText = L"Finishing"},
         true,
         L"<isCanceledEnabled>true</isCanceledEnabled><progressText>Finishing...</progressText>"
         L"<progressPercentage>-1</progressPercentage>"},
        {"extracting is any other text here",
         {.mode = L"progress", .progressText = L"Extracting", .progress = L"7"},
         true,
         L"<isCanceledEnabled>true</isCanceledEnabled><progressPercentage>7</progressPercentage>"
         L"<progressText>7%</progressText>"},
        {"other text without a percentage",
         {.mode = L"progress", .progressText = L"Copying"},
         false,
         L""},
        {"neither", {.mode = L"progress"}, false, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto made = updateRequest();
        // Starting from INPROGRESS keeps the object's own state apart from the NEW that a taken
        // report writes into the UI document.
        made->setState(L"INPROGRESS");
        EXPECT_EQ(made->handleProgressMessage(progressDocument(c.report)), c.taken);
        // The state is the notification's own; only a taken report shows it as offered.
        EXPECT_EQ(made->getState(), L"INPROGRESS");
        EXPECT_EQ(uiPayloadXml(made->getNotificationXml()),
                  L"<payload>" + std::wstring(kOfferChildren) + c.appended + L"</payload>");
        // A taken report adds the state element after the payload. After a refused one the payload
        // is still the last child, which is why it is the expected value in that case.
        EXPECT_EQ(test_support::lastChildXml(made->getNotificationXml()),
                  c.taken ? L"<state>NEW</state>" : uiPayloadXml(made->getNotificationXml()));
        EXPECT_EQ(uiMessages().size(), c.taken ? 1u : 0u);
        // Progress alone touches neither the header nor the dock; it reaches the UI by the message
        // counted above.
        EXPECT_TRUE(host.nothingSent());
    }
}

TEST_F(UpdateRequestProgressTest, CancelledReportOffersTheUpdateAgain) {
    const auto made = updateRequest();
    made->setState(L"INPROGRESS");
    // The mode `update` is the panel's word for an update that was cancelled, not for one that is
    // running, so the request returns to NEW.
    ASSERT_TRUE(made->handleProgressMessage(progressDocument({.mode = L"update"})));
    EXPECT_EQ(made->getState(), L"NEW");
    EXPECT_EQ(test_support::lastChildXml(made->getNotificationXml()), L"<state>NEW</state>");
    EXPECT_EQ(host.hostCalls(), (std::vector<std::wstring>{L"sendHeaderText", L"updateDock"}));
    // Without pending requests the header text is emptied and the dock shows no count.
    EXPECT_EQ(host.headerTexts(), std::vector<std::wstring>{L""});
    ASSERT_EQ(host.dockUpdates().size(), 1u);
    EXPECT_FALSE(host.dockUpdates()[0].showCount);
    EXPECT_EQ(host.dockUpdates()[0].count, 0);
    const auto debug = test_support::logTexts(host, 20);
    // The line is searched for instead of comparing the whole log, because the same report logs
    // other lines as well.
    EXPECT_NE(std::find(debug.begin(), debug.end(),
                        L"Request to switch view to timeline view. Sending NONE state to "
                        L"container..."),
              debug.end());
    EXPECT_NE(std::find(debug.begin(), debug.end(),
                        L"Update cancelled ... Sending COMPLETE to container"),
              debug.end());
    // The UI message wraps the stored document.
    ASSERT_EQ(uiMessages().size(), 1u);
    // The message must hold the document as it stands after the report, state element included, so
    // the expectation is built from the object's current XML.
    EXPECT_EQ(uiMessages()[0],
              L"<htmlContent><htmlData><Notifications>" + made->getNotificationXml() +
                  L"</Notifications></htmlData><messageName>UpdateNotification</messageName>"
                  L"</htmlContent>");
}

// The same cancelling report as before, now with two pending requests: the header takes the host's
// text and the dock its number, in place of the empty text and the hidden zero.
TEST_F(UpdateRequestProgressTest, PendingHeaderShowsTheCountOnTheDock) {
    host.setPendingRequestsHeader(true, L"2 Invites", 2);
    const auto made = updateRequest();
    ASSERT_TRUE(made->handleProgressMessage(progressDocument({.mode = L"update"})));
    EXPECT_EQ(host.headerTexts(), std::vector<std::wstring>{L"2 Invites"});
    ASSERT_EQ(host.dockUpdates().size(), 1u);
    EXPECT_TRUE(host.dockUpdates()[0].showCount);
    EXPECT_EQ(host.dockUpdates()[0].count, 2);
}

TEST_F(UpdateRequestProgressTest, ErrorReportOffersARetry) {
    const auto made = updateRequest();
    made->setState(L"INPROGRESS");
    ASSERT_TRUE(made->handleProgressMessage(progressDocument({.mode = L"error"})));
    EXPECT_EQ(made->getState(), L"NEW");
    // The failure text is added behind the unchanged offer, so the buttons remain for another try.
    EXPECT_EQ(uiPayloadXml(made->getNotificationXml()),
              L"<payload>" + std::wstring(kOfferChildren) +
                  L"<errorText>Update failed</errorText></payload>");
    EXPECT_EQ(host.hostCalls(), (std::vector<std::wstring>{L"sendHeaderText", L"updateDock"}));
    EXPECT_EQ(uiMessages().size(), 1u);
    // A later report starts from the rebuilt document: the failure is gone.
    ASSERT_TRUE(made->handleProgressMessage(progressDocument({.mode = L"update"})));
    // Each report builds on the offer and not on the result of the last report, so an error text
    // neither lingers nor piles up.
    EXPECT_EQ(uiPayloadXml(made->getNotificationXml()),
              L"<payload>" + std::wstring(kOfferChildren) + L"</payload>");
}

// For the update kind, a report about an uninstall counts as handled and returns true, but state,
// document, host and UI are left alone. A true result thus does not mean that something was shown.
TEST_F(UpdateRequestProgressTest, UninstallReportsArePassedOver) {
    for (const wchar_t* mode : {L"error", L"progress"}) {
        SCOPED_TRACE(mode);
        const auto made = updateRequest();
        made->setState(L"INPROGRESS");
        // The percentage is given on purpose: without the uninstall activity, a progress report
        // with a number would be taken and would change the document.
        EXPECT_TRUE(made->handleProgressMessage(
            progressDocument({.mode = mode, .currUIActivity = L"Uninstall", .progress = L"5"})));
        EXPECT_EQ(made->getState(), L"INPROGRESS");
        EXPECT_EQ(uiPayloadXml(made->getNotificationXml()),
                  L"<payload>" + std::wstring(kOfferChildren) + L"</payload>");
        EXPECT_TRUE(host.nothingSent());
        EXPECT_TRUE(uiMessages().empty());
    }
}

TEST_F(UpdateRequestProgressTest, DoneReportExpiresTheRequest) {
    const auto made = updateRequest();
    made->setState(L"INPROGRESS");
    ASSERT_TRUE(made->handleProgressMessage(progressDocument(
        {.mode = L"uptodate", .productLinkURL = L"https://www.tolvane.com/cobbet/27"})));
    EXPECT_EQ(made->getState(), L"EXPIRED");
    // The cast holds because `updateRequest` makes this very type; the link is read through the
    // derived class.
    EXPECT_EQ(static_cast<AppsNotificationUpdatesAvailable&>(*made).getProductLinkURL(),
              L"https://www.tolvane.com/cobbet/27");
    // Finishing drops the restart text and replaces the `What's New?` caption by `More
    // Information`. The new caption moves to the end of the payload because the old element is
    // taken out and the new one appended.
    EXPECT_EQ(uiPayloadXml(made->getNotificationXml()),
              L"<payload><positiveItem>Update</positiveItem><negativeItem>Ignore</negativeItem>"
              L"<moreInfoLink>More Information</moreInfoLink>"
              L"<pendingString>Waiting...</pendingString><closeString>Close</closeString>"
              L"<releaseNotes><note>Faster</note></releaseNotes>"
              L"<releaseNotesString>More Information</releaseNotesString></payload>");
    EXPECT_EQ(test_support::lastChildXml(made->getNotificationXml()), L"<state>EXPIRED</state>");
    // Unlike a cancelled or failed update, a finished one leaves the header and the dock
    // untouched.
    EXPECT_TRUE(host.nothingSent());
    const auto debug = test_support::logTexts(host, 20);
    EXPECT_NE(std::find(debug.begin(), debug.end(),
                        L"Update complete ... Sending COMPLETE to container: " +
                            made->getNotificationXml()),
              debug.end());
    // Expired: every later report is refused without a word.
    host.clearRecords();
    // EXPIRED is final for reports: even the cancelling mode, which otherwise sets the state to
    // NEW, cannot bring the request back.
    EXPECT_FALSE(made->handleProgressMessage(progressDocument({.mode = L"update"})));
    EXPECT_TRUE(host.logLines().empty());
}

// Each report misses one requirement: a known mode in the exact letter case, the `UpdateProducts`
// element, an object, or well-formed XML. A percentage without a mode is not enough either.
TEST_F(UpdateRequestProgressTest, RefusedReports) {
    struct Case {
        const char* name;
        std::wstring report;
    };
    const Case cases[] = {
        {"unknown mode", progressDocument({.mode = L"paused"})},
        {"mode in other letter case", progressDocument({.mode = L"Update"})},
        {"no mode", progressDocument({.progress = L"4"})},
        {"no UpdateProducts", progressDocument({.mode = L"update", .withUpdateProducts = false})},
        {"no object", progressDocument({.mode = L"update", .withObject = false})},
        {"not XML", L"<productsInfo>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto made = updateRequest();
        made->setState(L"INPROGRESS");
        EXPECT_FALSE(made->handleProgressMessage(c.report));
        // A refused report must not disturb a running update, so the state is checked along with
        // the silence towards the host.
        EXPECT_EQ(made->getState(), L"INPROGRESS");
        EXPECT_TRUE(host.nothingSent());
    }
}

TEST_F(UpdateRequestProgressTest, IgnoredRequestRefusesItsReports) {
    const auto made = updateRequest();
    // The list is set only after the request exists, because parsing would already refuse an
    // ignored context. The report is thus checked against the list as it is when the report
    // arrives.
    host.setIgnoredUpdates({L"CBT"}, L",CBT");
    EXPECT_FALSE(made->handleProgressMessage(progressDocument({.mode = L"update"})));
    EXPECT_EQ(
        test_support::logTexts(host, 40),
        std::vector<std::wstring>{L"Update ignored earlier : CBT. Ignoring the update progress."});
    // Refusing the report does not lower the tray count either.
    EXPECT_TRUE(host.trayCountLowerings().empty());
}

// Where this kind departs from the update kind: cancelling is reported as `install` or `Try`, a
// failure counts even during an uninstall, and `Extracting` is a known text that needs no
// percentage. A finished installation only expires the request; its payload keeps every child and
// gains no new caption.
TEST_F(UpdateRequestProgressTest, NewApplicationDifferences) {
    constexpr const wchar_t* kChildren =
        L"<positiveItem>Install</positiveItem><negativeItem>Ignore</negativeItem>"
        L"<info>What's New?</info><pendingString>Waiting...</pendingString>";
    struct Case {
        const char* name;
        ProgressFields report;
        const wchar_t* state;
        std::wstring payload;
        // True for the rows that offer the application again, after a cancel or a failure;
        // progress and completion leave the dock alone.
        bool docked;
    };
    const Case cases[] = {
        {"install cancelled", {.mode = L"install"}, L"NEW", kChildren, true},
        {"try cancelled", {.mode = L"Try"}, L"NEW", kChildren, true},
        {"failure during an uninstall still counts",
         {.mode = L"error", .currUIActivity = L"Uninstall"},
         L"NEW",
         std::wstring(kChildren) + L"<errorText>Installation Failed</errorText>",
         true},
        {"extracting",
         {.mode = L"progress", .progressText = L"Extracting"},
         L"INPROGRESS",
         std::wstring(kChildren) + L"<isCanceledEnabled>true</isCanceledEnabled>"
                                   L"<progressText>Extracting...</progressText>"
                                   L"<progressPercentage>-1</progressPercentage>",
         false},
        {"done changes only the state",
         {.mode = L"uptodate", .productLinkURL = L"https://x"},
         L"EXPIRED",
         kChildren,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto made = request(kNewAppAvailableSubType);
        // Starting from INPROGRESS makes each state meaningful: the extracting row shows that
        // progress keeps it, the others that it was changed.
        made->setState(L"INPROGRESS");
        EXPECT_TRUE(made->handleProgressMessage(progressDocument(c.report)));
        EXPECT_EQ(made->getState(), c.state);
        EXPECT_EQ(uiPayloadXml(made->getNotificationXml()),
                  L"<payload>" + c.payload + L"</payload>");
        EXPECT_EQ(host.dockUpdates().size(), c.docked ? 1u : 0u);
    }
}

}  // namespace
}  // namespace velmora
