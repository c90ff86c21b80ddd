// The facts about the machine and the application that every analytics event carries, and the
// send of an event to the host's analytics service.
#pragma once

#include <atomic>
#include <string>

#include "notifications/host/analytics_event.h"

namespace velmora {

class HomeAppBLMessageProcessor;

class AnalyticsContext {
  public:
    // `processor` asks the container for the application version and sends the events; it must
    // outlive the context.
    explicit AnalyticsContext(HomeAppBLMessageProcessor& processor);
    AnalyticsContext(const AnalyticsContext&) = delete;
    AnalyticsContext& operator=(const AnalyticsContext&) = delete;

    // Fills the four facts. Asks the container synchronously; a container that does not answer
    // with a "version" element leaves `appVersion` empty, an OS that cannot be asked `osName`.
    void loadVersionInfo();

    // Appends the OS facts and what the event's code calls for, then sends the "<event/>"
    // document. The reply is dropped; a document that cannot be written goes as an empty payload.
    void sendAnalyticsEvent(AnalyticsEvent& event);

    std::wstring osVersion;
    std::wstring osName;
    std::wstring language;
    std::wstring appVersion;
    // Set by a notification's click action just before it switches the panel tab, so the tab
    // switch sends no analytics event of its own; the tab switch clears it. Both run on the host
    // thread; atomic so that a read from the worker thread could never be a data race.
    std::atomic<bool> analyticsSentByAction{false};

  private:
    HomeAppBLMessageProcessor& processor;
};

}  // namespace velmora
