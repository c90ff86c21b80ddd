/*
 * Checks how SettingsHolder turns a notification category into a yes or no by asking the
 * preferences applet for that category's key. The tests build a holder over a key table, script
 * the applet's reply in the recorder, and then check the answer, the messages sent, or both. Where
 * a category, a key table or a client is missing, the answer must be false and no message may go
 * out.
 */
#include "core/clients/settings_holder.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "tests/core/clients/client_test_host.h"

namespace velmora {
namespace {

using testing_clients::appletIdentity;
using testing_clients::ClientTest;
using testing_clients::Flags;

class SettingsHolderTest : public ClientTest {
  protected:
    void SetUp() override { initNotificationSettingKeys(); }

    // The table is handed over as a plain pointer and may be null, while the client is moved in
    // and belongs to the holder.
    std::unique_ptr<SettingsHolder> holderOver(const NotificationSettingKeys* keys) {
        return std::make_unique<SettingsHolder>(
            keys, std::make_unique<PreferencesClient>(
                      &table, appletIdentity(L"Z3Prefs_CoreExt", L"1.0",
                                             L"com.tolvane.tqd.notifications")));
    }
};

TEST_F(SettingsHolderTest, AsksForTheCategorysKeyWithDefaultOne) {
    recorder.respond(L"Z3Prefs_CoreExt", L"GetValue", L"1");
    EXPECT_TRUE(holderOver(&traySettingKeys())->isSettingEnabled(L"FILES_NOTIFICATIONS"));
    const host::SentMessage sent = onlySent();
    expectFromApplet(sent);
    EXPECT_EQ(sent.name, L"GetValue");
    EXPECT_EQ(sent.targetKind, L"Applet");
    EXPECT_EQ(sent.targetId, L"Z3Prefs_CoreExt");
    EXPECT_EQ(sent.targetVersion, L"1.0");
    EXPECT_EQ(sent.flags, (Flags{0, 1, 0, 0, 0, 0}));
    // Compared whole, so the element order and the default of 1 inside the request are fixed along
    // with the key.
    EXPECT_EQ(sent.payload,
              L"<z3prefs><appID>com.tolvane.tqd.notifications</appID>"
              L"<key>files.general.showTrayNotifications</key><default>1</default>"
              L"<encrypted>false</encrypted></z3prefs>");
}

// The reply is matched as text, neither trimmed nor read as a number: "01" and "1 " would both
// parse to 1, yet they count as disabled.
TEST_F(SettingsHolderTest, EnabledOnlyForTheExactReplyOne) {
    const struct {
        const wchar_t* reply;
        bool expected;
    } cases[] = {
        {L"1", true},     {L"0", false},       {L"1 ", false}, {L" 1", false}, {L"true", false},
        {L"True", false}, {L"Failure", false}, {L"", false},   {L"01", false},
    };
    // One holder answers for all rows, so an answer remembered from the first row would fail the
    // second.
    const std::unique_ptr<SettingsHolder> holder = holderOver(&traySettingKeys());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        recorder.respond(L"Z3Prefs_CoreExt", L"GetValue", c.reply);
        EXPECT_EQ(holder->isSettingEnabled(L"APPS_NOTIFICATIONS"), c.expected);
    }
}

// No reply is scripted here. The default of 1 travels in the request only and does not become the
// answer when nobody replies, and the request is not repeated.
TEST_F(SettingsHolderTest, AbsentServiceMeansDisabled) {
    EXPECT_FALSE(holderOver(&traySettingKeys())->isSettingEnabled(L"FONTS_NOTIFICATIONS"));
    EXPECT_EQ(recorder.sentMessages().size(), 1u);
}

TEST_F(SettingsHolderTest, UnknownCategorySendsNothing) {
    // With this reply in place, a request sent by mistake would come back as enabled.
    recorder.respond(L"Z3Prefs_CoreExt", L"GetValue", L"1");
    const std::unique_ptr<SettingsHolder> holder = holderOver(&traySettingKeys());
    // Categories match exactly: other case, a trailing space, and a preference key in place of a
    // category all miss.
    for (const wchar_t* category : {L"UNKNOWN", L"files_notifications", L"FILES_NOTIFICATIONS ",
                                    L"", L"files.general.showTrayNotifications"}) {
        SCOPED_TRACE(category);
        EXPECT_FALSE(holder->isSettingEnabled(category));
    }
    EXPECT_FALSE(holderOver(nullptr)->isSettingEnabled(L"FILES_NOTIFICATIONS"));
    EXPECT_TRUE(recorder.sentMessages().empty());
}

TEST_F(SettingsHolderTest, TimelineHolderAsksForTheTimelineKey) {
    static_cast<void>(holderOver(&timelineSettingKeys())->isSettingEnabled(L"ADDON_NOTIFICATIONS"));
    EXPECT_NE(onlySent().payload.find(L"<key>addOns.general.showTimelineNotifications</key>"),
              std::wstring::npos);
}

TEST_F(SettingsHolderTest, HolderWithoutClientSendsNothing) {
    const SettingsHolder holder(&traySettingKeys(), nullptr);
    EXPECT_FALSE(holder.isSettingEnabled(L"FILES_NOTIFICATIONS"));
    EXPECT_TRUE(recorder.sentMessages().empty());
}

// Two threads asking at once share the holder and the host, and nothing else.
TEST_F(SettingsHolderTest, AnswersFromTwoThreadsAtOnce) {
    recorder.respond(L"Z3Prefs_CoreExt", L"GetValue", L"1");
    const std::unique_ptr<SettingsHolder> holder = holderOver(&traySettingKeys());
    constexpr int kRounds = 50;
    // Sized before the threads start, so each thread writes an element of its own and the vector
    // never moves.
    std::vector<int> enabled(2, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kRounds; ++i) {
                enabled[t] += holder->isSettingEnabled(L"FILES_NOTIFICATIONS") ? 1 : 0;
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(enabled, (std::vector<int>{kRounds, kRounds}));
    // 2 threads times 50 rounds give 100 messages: each question reaches the host, with none
    // answered from an earlier reply.
    EXPECT_EQ(recorder.sentMessages().size(), 2u * kRounds);
}

}  // namespace
}  // namespace velmora
