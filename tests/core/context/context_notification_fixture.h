// The process-wide global context set up for notification work end to end: English texts from
// the recorder's localization service, the pinned feature off and the notifications' clock held
// at `kNow`.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/core/context/global_context_fixture.h"
#include "tests/notifications/model/test_notification.h"
#include "tests/support/log_filters.h"

namespace velmora::test_support {

class ContextNotificationFixture : public GlobalContextFixture {
  protected:
    static constexpr std::int64_t kNow = 1700000000000;

    void SetUp() override {
        GlobalContextFixture::SetUp();
        loadLocalizedTexts(host, *context);
        context->pinnedNotificationsFeature = 0;
    }
    void TearDown() override {
        context->pinnedNotificationsFeature = 0;
        GlobalContextFixture::TearDown();
    }

    // The log lines of the applet's own component, as formatted by the host.
    std::vector<std::wstring> appletLogLines() const { return appletLogTexts(host); }

    ScopedNotificationClock clock{kNow};
};

}  // namespace velmora::test_support
