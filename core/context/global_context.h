// The applet's one process-wide object: the state the message handlers and the worker thread
// share, and the long-lived services it owns (texts, clients, analytics, notifications, the
// worker's queue, quick start, jobs, feature flags), with the three parts it holds: the worker
// (core/worker/worker_thread.h), the tray grouping with its counts (core/worker/tray_grouping.h)
// and the notifications' host (applet_notification_host.h), the one way the notifications
// manager, its stores and the notification objects reach the applet.
//
// Threads: the host thread constructs it, runs every handler and the stop routine; the worker
// reads `alive`, the flags and the texts, and shares the tray state through the tray grouping.
//
// Stopping: a stop never waits more than 5000 ms for the worker and never waits for itself. A
// worker that has not ended by then (a host that runs the worker's calls on its own thread keeps
// it inside a send) is never killed and nothing it may still use is destroyed under it: the stop
// resets at once only what is lock-guarded and holds no reference the worker keeps (queue, counts
// and held tray records, quick start, jobs, download folder) and leaves the notifications to
// the worker's `finishPendingStop`, which the host thread runs at the start of each module call;
// a worker that ends while no module call runs does the same itself, under the exports' lock and
// with no host call. A start of loading meanwhile is held until then, so no two workers ever run.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/analytics/analytics_context.h"
#include "core/clients/container_client.h"
#include "core/clients/core_extension_client.h"
#include "core/clients/preferences_client.h"
#include "core/clients/settings_holder.h"
#include "core/clients/tray_notification_data.h"
#include "core/context/applet_notification_host.h"
#include "core/jobs/jobs_manager.h"
#include "core/localization/localized_string_table.h"
#include "core/quickstart/quick_start_store.h"
#include "core/worker/message_queue.h"
#include "core/worker/tray_grouping.h"
#include "core/worker/worker_thread.h"
#include "notifications/notifications_manager.h"
#include "utilities/threading/events.h"

namespace velmora {

class HomeAppBLMessageProcessor;

class GlobalContext final {
  public:
    // The process-wide object, constructed on the first call; then, once, the start asks the host
    // twice, synchronously (application version, local configuration). A call from inside those
    // requests gets the object as the start has filled it so far. Never null. At process exit the
    // object is stopped once more and deleted, unless its worker outlived that stop.
    static GlobalContext* getInstance();

    ~GlobalContext();
    GlobalContext(const GlobalContext&) = delete;
    GlobalContext& operator=(const GlobalContext&) = delete;

    // The object when it has been constructed and not destroyed yet, else null; never constructs.
    static GlobalContext* existingInstance();

    [[nodiscard]] bool isRunning() const { return alive.load() != 0; }

    // Stops the worker and the jobs manager and empties all per-user state. What survives: texts,
    // analytics, flags, allow-list, server addresses, clients, settings, the wake-up event.
    // Returns within the 5000 ms limit plus one notification's work; what a worker still running
    // may use is cleared later by the worker's `finishPendingStop`. Always true.
    [[nodiscard]] bool stopAndReset();

    // Starts the worker (WorkerThread::start): true when one runs or its start is held.
    [[nodiscard]] bool startWorkerThread() { return worker.start(); }

    // Sends one OS tray notification with the applet as the click's receiver; returns the reply.
    std::wstring showTrayNotification(TrayNotificationData& data);

    // Sends one "tqdx.notifications" message to the host's notification engine.
    void sendToNotificationEngine(const std::wstring& payload);

    // Records one quick-start value or the ignored-updates list in the preferences.
    [[nodiscard]] bool updateGettingStartedState(const std::wstring& name,
                                                 const std::wstring& value);

    // Fills the process-wide category maps of the notification settings.
    static void initNotificationSettingKeys();

    // 0 only while stopAndReset runs; the worker loops while it is set.
    std::atomic<std::uint8_t> alive{1};
    // Filled during initialize, read-only afterwards (host and worker).
    LocalizedStringTable localizedTexts;
    std::unique_ptr<ContainerClient> containerClient;
    AnalyticsContext analytics;

    // Host thread only.
    std::vector<std::wstring> urlAllowList;
    std::wstring portalServerUrl;
    std::wstring storageServerUrl;
    std::wstring downloadFolder;
    std::unique_ptr<JobsManager> jobsManager;

    // What the notifications ask of the applet; outlives the manager, declared before it.
    AppletNotificationHost notificationHost;
    // All notifications of the signed-in user; carries its own lock.
    NotificationsManager notificationsManager{notificationHost};
    MessageQueue messageQueue;
    QuickStartStore quickStart;
    std::unique_ptr<SettingsHolder> timelineSettings;
    std::unique_ptr<SettingsHolder> traySettings;
    std::unique_ptr<PreferencesClient> generalPreferences;

    // Host thread only.
    std::uint8_t signedIn = 0;
    // Null when it could not be created.
    kelvo::KelvoEventPtr wakeUpEvent;

    // Feature flags: written on the host thread, read on either.
    std::atomic<std::uint8_t> sorvanCorlithEnabled{1};
    std::atomic<std::uint8_t> cobbetEnabled{1};
    std::atomic<std::uint8_t> qdePrivate{1};
    std::atomic<std::uint8_t> velmoraBadging{0};
    std::atomic<std::uint8_t> notificationContrast{0};
    std::atomic<std::uint8_t> keepNotificationStateForQDBadging{1};
    std::atomic<std::uint8_t> pinnedNotificationsFeature{0};
    std::atomic<std::uint8_t> trayPopupAllowed{1};

    // Host thread only.
    std::wstring activityDuration;
    std::wstring pinnedFeatureData;

    std::unique_ptr<CoreExtensionClient> commandCenterClient;
    std::unique_ptr<CoreExtensionClient> trayClient;

    // The held update tray notifications and the counts, under their own `trayStateLock`.
    TrayGrouping trayGrouping;
    // The worker thread with its flags; declared last, as it works on the members above.
    WorkerThread worker;

  private:
    class ExitOwner;

    // Builds the object; asks the host nothing.
    explicit GlobalContext(HomeAppBLMessageProcessor& processor);
    // The start's two host requests.
    void loadStartState();
    // The last stop at exit. False when a worker is still inside a host call after it: the worker
    // is detached and this object, with what it owns, must stay.
    [[nodiscard]] bool stopForExit();

    HomeAppBLMessageProcessor& processor_;
};

}  // namespace velmora
