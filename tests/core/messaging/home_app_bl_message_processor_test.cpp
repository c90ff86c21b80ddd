/*
 * Sends an analytics message through the singleton processor and checks the record that reaches
 * the host and the reply handed back. The processor outlives each test while the recorder does
 * not, so every test initializes it again with its own host.
 */
#include "core/messaging/home_app_bl_message_processor.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "tools/host/host_recorder.h"
#include "utilities/logging/log_routing.h"

namespace velmora {
namespace {

class HomeAppBLMessageProcessorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Only the base keeps the host table; the applet's start-up is not under test here.
        processor.ProcessMessageManager::initialize(L"<CommandLineArguments/>",
                                                    host.hostInterface());
    }
    // The next test has another recorder, so the global must not keep this one's log function.
    void TearDown() override { kelvo::g_logCallback = nullptr; }

    host::HostRecorder host;
    HomeAppBLMessageProcessor& processor = HomeAppBLMessageProcessor::getInstance();
};

TEST_F(HomeAppBLMessageProcessorTest, SendToAnalyticsAddressesTheAnalyticsService) {
    host.respond(L"Analytics_CoreExt", L"tqdx.analytics.ets.sendEvent", L"<ok/>");
    // The old text shows that the reply is overwritten, here with the answer and below, without
    // one, with an empty string.
    std::wstring reply = L"stale";
    EXPECT_EQ(&processor.sendToAnalytics(reply, L"tqdx.analytics.ets.sendEvent", L"<event/>"),
              &reply);
    EXPECT_EQ(reply, L"<ok/>");
    const auto sent = host.sentMessages();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].targetKind, L"Applet");
    EXPECT_EQ(sent[0].targetId, L"Analytics_CoreExt");
    EXPECT_EQ(sent[0].targetVersion, L"1.0");
    EXPECT_EQ(sent[0].name, L"tqdx.analytics.ets.sendEvent");
    EXPECT_EQ(sent[0].payload, L"<event/>");
    // Of the six flags only the second is set.
    EXPECT_EQ(sent[0].flags, (std::array<std::uint8_t, 6>{0, 1, 0, 0, 0, 0}));
}

TEST_F(HomeAppBLMessageProcessorTest, SendToAnalyticsWithoutAnswerGivesEmptyReply) {
    std::wstring reply = L"stale";
    processor.sendToAnalytics(reply, L"tqdx.analytics.ets.sendEvent", L"<event/>");
    EXPECT_EQ(reply, L"");
    EXPECT_EQ(host.sentMessages().size(), 1u);
}

}  // namespace
}  // namespace velmora
