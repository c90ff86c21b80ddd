// A fixture for code that reaches the process-wide processor and global context. The processor is
// started with the recorder's host table on every test; the global context, built once per
// process, keeps whatever an earlier test of the same process left, so each test sets what it
// reads and resets the context when it is done.
#pragma once

#include <gtest/gtest.h>

#include "core/context/global_context.h"
#include "core/logging/applet_log.h"
#include "core/messaging/home_app_bl_message_processor.h"
#include "tools/host/host_recorder.h"
#include "utilities/logging/log_routing.h"

namespace velmora::test_support {

inline constexpr const wchar_t* kStartArguments =
    L"<CommandLineArguments><appletID>Velmora_BL</appletID><appletVersion>1.0</appletVersion>"
    L"<appletInstanceID>{5EED}</appletInstanceID><appletDIR>/opt/velmora</appletDIR>"
    L"</CommandLineArguments>";

class GlobalContextFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        // Only the manager's part: the processor's own start-up registers handlers and loads
        // texts, which these tests do not want.
        g_appletLog = host.hostInterface()->log;
        processor().ProcessMessageManager::initialize(kStartArguments, host.hostInterface());
        context = GlobalContext::getInstance();
        context->stopAndReset();
        host.clearRecords();
    }
    void TearDown() override {
        context->stopAndReset();
        kelvo::g_logCallback = nullptr;
        g_appletLog = nullptr;
    }

    static HomeAppBLMessageProcessor& processor() {
        return HomeAppBLMessageProcessor::getInstance();
    }

    host::HostRecorder host;
    GlobalContext* context = nullptr;
};

}  // namespace velmora::test_support
