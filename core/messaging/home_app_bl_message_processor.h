// The module's one message processor: a process-wide singleton over the message manager. It
// starts the applet from the host's arguments, answers the 42 incoming message names, runs the
// sign-in sequence and stops everything on shutdown.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/messaging/process_message_manager.h"
#include "core/worker/kept_while_workers_live.h"

namespace velmora {

class HomeAppBLMessageProcessor : public ProcessMessageManager {
  public:
    // The process-wide processor, created on the first call (also when two threads make it at
    // once) and destroyed when the module is unloaded, after the global context.
    static HomeAppBLMessageProcessor& getInstance();

    ~HomeAppBLMessageProcessor() override;

    // Reads the start arguments, registers the handlers, loads the localized texts and registers
    // the property bindings with the host core. Returns 1.
    int initialize(const wchar_t* commandLineXml, const HostInterface* host) override;
    // Asks the core to unload the UI half, then stops the worker and empties the user's state.
    // Returns 1.
    int finalize(const wchar_t* text) override;

    // Sends `name` with `payload` to the analytics service and returns its reply; "" when the
    // service does not answer or the module has no host yet.
    std::wstring& sendToAnalytics(std::wstring& reply, const std::wstring& name,
                                  const std::wstring& payload);

    // Switches the host window to the tab named by the payload's "//TabId" (when `launch`), after
    // the tab's quick-start analytics event, unless a notification action already sent one. Clears
    // that flag in every case. Always "Success".
    MessageReply& openPanelTab(MessageReply& reply, const std::wstring& payload, bool launch);

    // Takes the pending requests' header text from the update kinds. The header is not shown
    // anywhere, so the text goes no further.
    void sendHeaderText(const std::wstring& text);

    // Asks the container to switch to `tabId`, launching the host's main window when needed.
    void switchTabAndLaunchMardel(const std::wstring& tabId);

    // The sign-in sequence's steps.
    void resetForNewUser();
    void registerMessageTypes();
    void registerObservers();
    void startLoadOperations();

    // Message handlers, by the message they answer. Each fills `reply` and returns it.
    MessageReply& acknowledgeMessage(MessageReply& reply, const std::wstring& payload);
    MessageReply& acknowledgeMessage(MessageReply& reply, const AppletMessage& message);
    MessageReply& onUIQuit(MessageReply& reply, const AppletMessage& message);
    MessageReply& onProcessCommandLine(MessageReply& reply, const AppletMessage& message);
    MessageReply& onGetTabDisplayName(MessageReply& reply, const std::wstring& payload);
    MessageReply& onShuttingDown(MessageReply& reply, const std::wstring& payload);
    MessageReply& onDocumentReady(MessageReply& reply, const std::wstring& payload);
    MessageReply& onGuideClickedFromUI(MessageReply& reply, const std::wstring& payload);
    MessageReply& timelineViewOSTrayAction(MessageReply& reply, const std::wstring& payload);
    MessageReply& updateRequestViewOSTrayAction(MessageReply& reply, const std::wstring& payload);
    MessageReply& onUserContextData(MessageReply& reply, const std::wstring& payload);
    MessageReply& onSignInComplete(MessageReply& reply, const std::wstring& payload);
    MessageReply& handleMessagesFromDurnell(MessageReply& reply, const std::wstring& payload);
    MessageReply& onUpdatesRequestsAvailable(MessageReply& reply, const std::wstring& payload);
    MessageReply& onUpdatesRequestsData(MessageReply& reply, const std::wstring& payload);
    MessageReply& onTimelineAvailable(MessageReply& reply, const std::wstring& payload);
    MessageReply& onTimelineData(MessageReply& reply, const std::wstring& payload);
    // The same two, taking the payload over into the queue.
    MessageReply& takeUpdatesRequestsData(MessageReply& reply, std::wstring&& payload);
    MessageReply& takeTimelineData(MessageReply& reply, std::wstring&& payload);

    // The largest payload of a notification data message, in wide characters, as for the files
    // the module reads (16 MiB): a longer one is refused ("Failure", a WARN line) before it is
    // logged or parsed, so that a host cannot hold the worker on one batch for long.
    static constexpr std::size_t kLargestNotificationData = 16 * 1024 * 1024;

  private:
    // The process-wide instance's owner.
    friend class KeptWhileWorkersLive<HomeAppBLMessageProcessor>;
    HomeAppBLMessageProcessor() = default;

    // Binds the 42 incoming names to their handlers.
    void registerHandlers();

    // Queues a batch of notification documents for the worker; "Failure" when it holds none.
    MessageReply& queueNotificationData(MessageReply& reply, std::wstring payload);

    // Set once loading has started for the current sign-in. Host thread only.
    std::uint8_t loadStarted = 0;
};

}  // namespace velmora
