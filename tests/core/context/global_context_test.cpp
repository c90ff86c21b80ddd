#include "core/context/global_context.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/utf8_codec.h"
#include "tests/core/context/global_context_fixture.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temporary_folder.h"
#include "utilities/logging/download_handle.h"
#include "utilities/logging/log_target_manager.h"

namespace velmora {
namespace {

using test_support::GlobalContextFixture;

using GlobalContextTest = GlobalContextFixture;

// Builds the context in this process and checks its first requests and its defaults.
bool constructsAsDesigned() {
    host::HostRecorder host;
    HomeAppBLMessageProcessor::getInstance().ProcessMessageManager::initialize(
        test_support::kStartArguments, host.hostInterface());
    GlobalContext* context = GlobalContext::getInstance();
    std::vector<std::wstring> names;
    for (const auto& sent : host.sentMessages()) {
        names.push_back(sent.name);
    }
    const bool ordered =
        names == std::vector<std::wstring>{L"GetApplicationVersion", L"GetLocalConfigXmlPath"};
    // The local configuration is asked of the home namespace's preferences.
    const host::SentMessage config = host.sentMessages().back();
    const bool homeNamespace =
        config.targetId == L"Z3Prefs_CoreExt" &&
        config.payload == L"<z3prefs><appID>com.tolvane.tqdx.home</appID></z3prefs>";
    const bool defaults =
        context->alive == 1 && context->sorvanCorlithEnabled == 1 && context->cobbetEnabled == 1 &&
        context->qdePrivate == 1 && context->velmoraBadging == 0 &&
        context->notificationContrast == 0 && context->keepNotificationStateForQDBadging == 1 &&
        context->pinnedNotificationsFeature == 0 && context->trayPopupAllowed == 1 &&
        context->signedIn == 0 && context->wakeUpEvent != nullptr &&
        context->quickStart.hasPreferences() && GlobalContext::getInstance() == context;
    return ordered && homeNamespace && defaults;
}

TEST(GlobalContextConstruction, AsksForTheVersionThenTheLocalConfiguration) {
    // A fresh process: the context is built once per process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(constructsAsDesigned() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

TEST_F(GlobalContextTest, StopAndResetBeforeAnyStartEmptiesTheUserState) {
    context->trayGrouping.recordRequestedCount(NotificationHost::TrayCount::Updates, 2);
    context->trayGrouping.recordRequestedCount(NotificationHost::TrayCount::NewApps, 1);
    context->trayGrouping.hold(L"ctx", TrayNotificationRecord{});
    ASSERT_EQ(context->trayGrouping.counts().expected, 3);
    static_cast<void>(context->messageQueue.push(L"<notifications/>"));
    context->jobsManager = std::make_unique<JobsManager>(&context->wakeUpEvent);
    EXPECT_TRUE(context->stopAndReset());
    EXPECT_TRUE(context->stopAndReset());
    const TrayGrouping::Counts counts = context->trayGrouping.counts();
    EXPECT_EQ(counts.expected, 0);
    EXPECT_EQ(counts.updates, 0);
    EXPECT_EQ(counts.newApps, 0);
    EXPECT_EQ(context->trayGrouping.heldCount(), 0u);
    EXPECT_EQ(context->messageQueue.size(), 0u);
    EXPECT_EQ(context->jobsManager, nullptr);
    EXPECT_TRUE(context->isRunning());
    EXPECT_TRUE(host.sentMessages().empty());
}

TEST_F(GlobalContextTest, TraySettingsAskTheNotificationsNamespace) {
    static_cast<void>(context->traySettings->isSettingEnabled(L"FONTS_NOTIFICATIONS"));
    const auto sent = host.sentMessagesNamed(L"GetValue");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].targetId, L"Z3Prefs_CoreExt");
    EXPECT_EQ(sent[0].payload,
              L"<z3prefs><appID>com.tolvane.tqd.notifications</appID>"
              L"<key>fonts.general.showTrayNotifications</key><default>1</default>"
              L"<encrypted>false</encrypted></z3prefs>");
}

TEST_F(GlobalContextTest, StopAndResetKeepsFlagsSignInAndAllowList) {
    using Flag = std::atomic<std::uint8_t> GlobalContext::*;
    const Flag flags[] = {&GlobalContext::sorvanCorlithEnabled,
                          &GlobalContext::cobbetEnabled,
                          &GlobalContext::qdePrivate,
                          &GlobalContext::velmoraBadging,
                          &GlobalContext::notificationContrast,
                          &GlobalContext::keepNotificationStateForQDBadging,
                          &GlobalContext::pinnedNotificationsFeature,
                          &GlobalContext::trayPopupAllowed};
    std::vector<std::uint8_t> before;
    for (const Flag flag : flags) {
        before.push_back((context->*flag).load());
        context->*flag = (context->*flag).load() == 0 ? 1 : 0;
    }
    context->signedIn = 1;
    context->urlAllowList = {L"https://xx.tolvane.com"};
    context->activityDuration = L"30";
    context->portalServerUrl = L"https://qd.example/";
    context->storageServerUrl = L"https://kxt.example/";
    context->pinnedFeatureData = L"max=3";
    static_cast<void>(context->stopAndReset());
    for (std::size_t i = 0; i < std::size(flags); ++i) {
        SCOPED_TRACE(i);
        EXPECT_NE((context->*flags[i]).load(), before[i]);
        context->*flags[i] = before[i];
    }
    EXPECT_EQ(context->signedIn, 1);
    EXPECT_EQ(context->urlAllowList, std::vector<std::wstring>{L"https://xx.tolvane.com"});
    EXPECT_EQ(context->activityDuration, L"30");
    EXPECT_EQ(context->portalServerUrl, L"https://qd.example/");
    EXPECT_EQ(context->storageServerUrl, L"https://kxt.example/");
    EXPECT_EQ(context->pinnedFeatureData, L"max=3");
    context->signedIn = 0;
    context->urlAllowList.clear();
    context->activityDuration.clear();
    context->portalServerUrl.clear();
    context->storageServerUrl.clear();
    context->pinnedFeatureData.clear();
}

TEST_F(GlobalContextTest, StopAndResetDeletesTheDownloadFolder) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("velmora_download_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "inner");
    std::ofstream(folder / "inner" / "part.bin") << "data";
    context->downloadFolder = platform::utf8ToWide(folder.string());
    static_cast<void>(context->stopAndReset());
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_EQ(context->downloadFolder, L"");
}

TEST_F(GlobalContextTest, StopAndResetForgetsAFolderRemovedFromOutside) {
    context->downloadFolder = L"/nonexistent/velmora/{GONE}";
    static_cast<void>(context->stopAndReset());
    EXPECT_EQ(context->downloadFolder, L"");
    for (const auto& line : host.logLines()) {
        EXPECT_EQ(line.text.find(L"Directory to delete"), std::wstring::npos) << line.text;
    }
}

TEST_F(GlobalContextTest, StopAndResetShutsDownloadLoggingDownWhileTheHandleIsSet) {
    testing_support::TemporaryFolder temporary;
    testing_support::ScopedEnvironment environment;
    environment.set("TMPDIR", temporary.path());
    const std::string logFile = temporary.path("Quendel/TQD/TolvaneDownload/RQF.log");
    // Without the handle the download logger is never reached.
    static_cast<void>(context->stopAndReset());
    EXPECT_FALSE(std::filesystem::exists(logFile));

    kelvo::g_downloadHandle = new kelvo::DownloadHandleRecord{{1, 2}};
    static_cast<void>(context->stopAndReset());
    EXPECT_EQ(kelvo::g_downloadHandle, nullptr);
    EXPECT_TRUE(std::filesystem::exists(logFile));
    EXPECT_EQ(kelvo::LogTargetManager::getInstance()->targetCount(L"KWT"), 0u);
}

TEST_F(GlobalContextTest, TrayNotificationNamesTheAppletAsReceiver) {
    TrayNotificationData data;
    data.title = L"Title";
    data.receiverId = L"Other_BL";
    data.receiverVersion = L"9.9";
    data.receiverInstanceId = L"{other}";
    context->showTrayNotification(data);
    EXPECT_EQ(data.receiverId, L"Velmora_BL");
    EXPECT_EQ(data.receiverVersion, L"1.0");
    EXPECT_EQ(data.receiverInstanceId, L"{5EED}");
    const auto sent = host.sentMessagesNamed(L"ShowTrayNotification");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].targetId, L"TrayNotificationManager_CoreExt");
    EXPECT_NE(sent[0].payload.find(L"<ActionReceiverClientInfo><id>Velmora_BL</id>"),
              std::wstring::npos);
    bool traced = false;
    for (const auto& line : host.logLines()) {
        traced |= line.level == 10 &&
                  line.text == L"GlobalContext::showTrayNotification : " + data.toXml();
    }
    EXPECT_TRUE(traced);
}

TEST_F(GlobalContextTest, NotificationEngineMessagesGoWithTheFlag) {
    context->sendToNotificationEngine(L"<NEMessage/>");
    const auto sent = host.sentMessages();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].targetKind, L"Applet");
    EXPECT_EQ(sent[0].targetId, L"VRPClient_CoreExt");
    EXPECT_EQ(sent[0].targetVersion, L"1.0");
    EXPECT_EQ(sent[0].name, L"tqdx.notifications");
    EXPECT_EQ(sent[0].payload, L"<NEMessage/>");
    EXPECT_EQ(sent[0].flags[0], 1);
}

}  // namespace
}  // namespace velmora
