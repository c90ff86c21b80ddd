// The module's one message processor: a process-wide singleton over the message manager.
#pragma once

#include <string>

#include "core/messaging/process_message_manager.h"

namespace velmora {

class HomeAppBLMessageProcessor : public ProcessMessageManager {
  public:
    // The process-wide processor, created on the first call (also when two threads make it at
    // once) and destroyed when the module is unloaded.
    static HomeAppBLMessageProcessor& getInstance();

    ~HomeAppBLMessageProcessor() override;

    int initialize(const wchar_t* commandLineXml, const HostInterface* host) override;
    int finalize(const wchar_t* text) override;

    // Sends `name` with `payload` to the analytics service and returns its reply; "" when the
    // service does not answer or the module has no host yet.
    std::wstring& sendToAnalytics(std::wstring& reply, const std::wstring& name,
                                  const std::wstring& payload);

    // Switches the host window to the tab named by the payload's "//TabId" (when `launch`), after
    // the tab's quick-start analytics event, unless a notification action already sent one. Clears
    // that flag in every case. Always "Success".
    MessageReply& openPanelTab(MessageReply& reply, const std::wstring& payload, bool launch);

    // Asks the container to switch to `tabId`, launching the host's main window when needed.
    void switchTabAndLaunchMardel(const std::wstring& tabId);

  private:
    HomeAppBLMessageProcessor() = default;
};

}  // namespace velmora
