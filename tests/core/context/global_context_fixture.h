// A fixture for code that reaches the process-wide processor and global context. The processor is
// started with the recorder's host table on every test; the global context, built once per
// process, keeps whatever an earlier test of the same process left, so each test sets what it
// reads and resets the context when it is done.
#pragma once

#include <gtest/gtest.h>

#include <utility>

#include "core/context/global_context.h"
#include "core/messaging/home_app_bl_message_processor.h"
#include "tests/support/localization_responder.h"
#include "tools/host/host_recorder.h"
#include "tools/host/in_process_module.h"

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
        context = &host::startModuleInProcess(host.hostInterface(), kStartArguments);
        static_cast<void>(context->stopAndReset());
        host.clearRecords();
    }
    void TearDown() override { host::stopModuleInProcess(); }

    static HomeAppBLMessageProcessor& processor() {
        return HomeAppBLMessageProcessor::getInstance();
    }

    host::HostRecorder host;
    GlobalContext* context = nullptr;
};

// Fills the global context's texts from a localization service that answers every key with
// `translate` (the key's English wording by default), then forgets what the loading sent.
inline void loadLocalizedTexts(host::HostRecorder& host, GlobalContext& context,
                               Translation translate = englishWording) {
    answerLocalization(host, std::move(translate));
    static_cast<void>(context.localizedTexts.load(L"/opt/velmora/resource/Dictionary"));
    host.clearRecords();
}

}  // namespace velmora::test_support
