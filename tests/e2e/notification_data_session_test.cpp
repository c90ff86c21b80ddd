// Large notification data through the project's host against the real shared library: a data
// message over the size limit is refused and the session goes on, and a custom notification with
// a wide payload is read while a tray click is answered.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/log_filters.h"
#include "tools/host/host_services.h"
#include "tools/host/test_host.h"

namespace velmora::host {
namespace {

constexpr const wchar_t* kStartArguments =
    L"<CommandLineArguments><appletID>Velmora_BL</appletID><appletVersion>1.0</appletVersion>"
    L"<appletInstanceID>{E2E}</appletInstanceID><appletDIR>/opt/velmora</appletDIR>"
    L"<isHighDPI>0</isHighDPI></CommandLineArguments>";

// The limit of a data message's payload, in characters.
constexpr std::size_t kLargestData = 16 * 1024 * 1024;

// A custom notification whose toast switches to the fonts panel; `extra` goes into its payload's
// root object before the tray part.
std::wstring fontsNotification(const std::wstring& id, const std::wstring& extra) {
    return L"<notification><notification-id>" + id +
           L"</notification-id><type>com.tolvane.tqdx.generic.v1</type><sub-type>fonts"
           L"</sub-type><state>NEW</state><timestamp>1798675100000</timestamp><payload>{" +
           extra + L"\"ostray\":{\"message\":\"New fonts " + id +
           L"\",\"onOSTrayClick\":{\"clickAction\":\"panelSwitch\",\"panelName\":\"Fonts\"}}}"
           L"</payload></notification>";
}

std::wstring batch(const std::wstring& notifications) {
    return L"<notifications>" + notifications + L"</notifications>";
}

class NotificationDataSessionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        host.respondWith(L"LocManager_CoreExt", L"LocalizeData", [](const SentMessage& request) {
            return std::optional<std::wstring>(localizeWithDefaultWording(request.payload));
        });
        host.respond(L"Z3Prefs_CoreExt", L"GetValue", L"1");
        host.respond(L"TrayNotificationManager_CoreExt", L"ShowTrayNotification", L"Success");
        ASSERT_EQ(host.initialize(kStartArguments), 1);
        ASSERT_EQ(host.send(L"SignInComplete", L"<signin/>").text, L"Success");
    }
    void TearDown() override { host.finalize(L"test end"); }

    // Waits until `count` tray notifications have been sent; their payloads.
    std::vector<std::wstring> trays(std::size_t count) {
        EXPECT_TRUE(host.waitForSent([&](const std::vector<SentMessage>& sent) {
            return static_cast<std::size_t>(
                       std::count_if(sent.begin(), sent.end(), [](const SentMessage& m) {
                           return m.name == L"ShowTrayNotification";
                       })) >= count;
        }));
        std::vector<std::wstring> payloads;
        for (const SentMessage& tray : host.sentMessagesNamed(L"ShowTrayNotification")) {
            payloads.push_back(tray.payload);
        }
        return payloads;
    }

    std::wstring click(const std::wstring& id) {
        return host
            .send(L"timelineViewOSTrayAction",
                  L"<data><actionMessage><id>" + id + L"</id></actionMessage></data>")
            .text;
    }

    TestHost host;
};

TEST_F(NotificationDataSessionTest, DataOverTheLimitIsRefusedAndTheSessionGoesOn) {
    const std::wstring names[] = {L"tqdx.home.BL.Notifications.Timeline.Data",
                                  L"tqdx.home.BL.Notifications.Updates.Data"};
    const std::wstring one = fontsNotification(L"c-1", L"");
    // Padded with white space inside the batch's root, which is XML either way.
    const std::wstring overTheLimit =
        batch(one + std::wstring(kLargestData + 1 - batch(one).size(), L' '));
    ASSERT_EQ(overTheLimit.size(), kLargestData + 1);
    for (const std::wstring& name : names) {
        SCOPED_TRACE(testing::PrintToString(name));
        host.clearRecords();
        EXPECT_EQ(host.send(name, overTheLimit).text, L"Failure");
        EXPECT_EQ(test_support::logTexts(host, 40),
                  std::vector<std::wstring>{L"Notification data message " + name +
                                            L" is over 16 MiB and was not read."});
        EXPECT_TRUE(test_support::logTexts(host, 20).empty());
    }
    // Nothing of the refused batches arrives; the next batch does.
    host.clearRecords();
    EXPECT_EQ(host.send(names[0], batch(fontsNotification(L"c-2", L""))).text, L"Success");
    const std::vector<std::wstring> sent = trays(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find(L"New fonts c-2"), std::wstring::npos) << sent[0];
    EXPECT_EQ(click(L"c-1"), L"Failure");
}

TEST_F(NotificationDataSessionTest, WidePayloadIsReadWhileATrayClickIsAnswered) {
    ASSERT_EQ(host.send(L"tqdx.home.BL.Notifications.Timeline.Data",
                        batch(fontsNotification(L"c-small", L"")))
                  .text,
              L"Success");
    ASSERT_EQ(trays(1).size(), 1u);
    // 200 000 members in mixed case, the last repeating the first in another case, so that the
    // reading takes its longer way, through the merge of the names.
    std::wstring members;
    for (int i = 0; i < 200000; ++i) {
        members += L"\"Member" + std::to_wstring(i) + L"\":" + std::to_wstring(i) + L",";
    }
    members += L"\"member0\":\"last\",";
    ASSERT_EQ(host.send(L"tqdx.home.BL.Notifications.Timeline.Data",
                        batch(fontsNotification(L"c-wide", members)))
                  .text,
              L"Success");
    host.clearRecords();
    EXPECT_EQ(click(L"c-small"), L"Success");
    const auto switches = host.sentMessagesNamed(L"switchTabAndLaunchMardelIfNotRunning");
    ASSERT_EQ(switches.size(), 1u);
    EXPECT_EQ(switches[0].payload, L"<data><TabId>Ferrin_UI</TabId></data>");
    const std::vector<std::wstring> sent = trays(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].find(L"New fonts c-wide"), std::wstring::npos) << sent[0];
    host.clearRecords();
    EXPECT_EQ(click(L"c-wide"), L"Success");
    EXPECT_EQ(host.sentMessagesNamed(L"switchTabAndLaunchMardelIfNotRunning").size(), 1u);
}

}  // namespace
}  // namespace velmora::host
