// The applet's one process-wide object: the state the message handlers and the worker thread
// share, and the long-lived services it owns (texts, clients, analytics, notifications, the
// worker's queue, quick start, jobs, tray counts and grouping, feature flags).
//
// It is also the notifications' host: the one way the notifications manager, its stores and the
// notification objects reach the applet.
//
// Threads: the host thread constructs it, runs every handler and the stop routine; the worker
// reads `alive`, the flags and the texts, and shares the tray state through the tray-state
// operations, which alone take `trayStateLock`.
//
// Stopping: a stop never waits more than 5000 ms for the worker and never waits for itself. A
// worker that has not ended by then (a host that runs the worker's calls on its own thread keeps
// it inside a send) is never killed and nothing it may still use is destroyed under it: the stop
// resets at once only what is lock-guarded and holds no reference the worker keeps (queue, counts
// and held tray records, quick start, jobs, download folder) and leaves the notifications to
// `finishPendingStop`, which the host thread runs at the start of each module call; a worker
// that ends while no module call runs does the same itself, under the exports' lock and with no
// host call. A start of loading meanwhile is held until then, so no two workers ever run.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/analytics/analytics_context.h"
#include "core/clients/container_client.h"
#include "core/clients/core_extension_client.h"
#include "core/clients/preferences_client.h"
#include "core/clients/settings_holder.h"
#include "core/clients/tray_notification_data.h"
#include "core/jobs/jobs_manager.h"
#include "core/localization/localized_string_table.h"
#include "core/quickstart/quick_start_store.h"
#include "core/worker/message_queue.h"
#include "notifications/notification_host.h"
#include "notifications/notifications_manager.h"
#include "utilities/threading/events.h"

namespace velmora {

class HomeAppBLMessageProcessor;

class GlobalContext final : public NotificationHost {
  public:
    // The process-wide object, constructed on the first call; then, once, the start asks the host
    // twice, synchronously (application version, local configuration). A call from inside those
    // requests gets the object as the start has filled it so far. Never null. At process exit the
    // object is stopped once more and deleted, unless its worker outlived that stop.
    static GlobalContext* getInstance();

    ~GlobalContext() override;
    GlobalContext(const GlobalContext&) = delete;
    GlobalContext& operator=(const GlobalContext&) = delete;

    // The object when it has been constructed and not destroyed yet, else null; never constructs.
    static GlobalContext* existingInstance();

    bool isRunning() const { return alive.load() != 0; }

    // Stops the worker and the jobs manager and empties all per-user state. What survives: texts,
    // analytics, flags, allow-list, server addresses, clients, settings, the wake-up event.
    // Returns within the 5000 ms limit plus one notification's work; what a worker still running
    // may use is cleared later by `finishPendingStop`. Always true.
    bool stopAndReset();

    // Host thread: once the worker of an earlier stop has ended, joins it, empties the
    // notifications that stop left and starts the worker a start of loading asked for meanwhile.
    // Never waits for the worker. Does nothing on the worker thread, while that worker still runs
    // or when no stop is left unfinished.
    void finishPendingStop();

    // While a worker thread has not been joined (one stuck in a host call past a stop), keeps this
    // module mapped for good, so that the host's unload cannot take the code from under it.
    void keepModuleMappedWhileWorkerRuns();

    // Sends one OS tray notification with the applet as the click's receiver; returns the reply.
    std::wstring showTrayNotification(TrayNotificationData& data);

    // Sends one "tqdx.notifications" message to the host's notification engine.
    void sendToNotificationEngine(const std::wstring& payload) override;

    // Starts the worker unless one runs (then true at once). While the worker of an earlier stop
    // still runs, the start is held (true) and made by `finishPendingStop` once that one ended.
    // False, logged, when the thread cannot be created.
    bool startWorkerThread();
    // The worker's loop: one queued batch per cycle, in timestamp-text order, into the
    // notifications manager and out as tray notifications. Returns 0 once `alive` is cleared.
    static int WorkerThreadProc(GlobalContext* context);

    // One cycle's batch of the worker: orders its notifications, parses them and sends or holds
    // their tray notifications. False when the batch held no notification element. Worker thread
    // only (tests and the benchmark call it in the worker's place).
    bool processBatch(const std::wstring& batch);
    // Sends the held update notifications once as many as expected have arrived. Worker thread.
    void flushTrayGroups();

    // Records one quick-start value or the ignored-updates list in the preferences.
    bool updateGettingStartedState(const std::wstring& name, const std::wstring& value) override;

    // Fills the process-wide category maps of the notification settings.
    static void initNotificationSettingKeys();

    // The tray state, shared by the host thread's handlers and the worker. Each operation takes
    // `trayStateLock` for its own duration and makes no host call.

    // The counts as they stand.
    struct TrayCounts {
        std::int32_t expected = 0;
        std::int32_t updates = 0;
        std::int32_t newApps = 0;
    };
    TrayCounts trayCounts();
    // Sets the requested count of one kind; the expected count becomes the sum of both, saturated
    // to 32 bits.
    void recordRequestedTrayCount(TrayCount kind, std::int32_t count);
    // Holds `record` for grouping under `trayContext`; a context already held keeps its first
    // record.
    void holdTrayRecord(const std::wstring& trayContext, TrayNotificationRecord record);
    // The number of records held for grouping.
    std::size_t heldTrayRecordCount();
    // When at least as many records are held as expected (and some are): the first held record in
    // `first`, their number in `count`, the held records and the expected count cleared; true.
    // False, nothing changed, otherwise.
    bool takeCompleteTrayGroup(TrayNotificationRecord& first, std::size_t& count);
    // Forgets the held records and zeroes the three counts.
    void resetTrayState();

    // NotificationHost.
    const std::wstring& localizedText(VelmoraText text) const override;
    const std::wstring& localizedText(TrayText text) const override;
    kelvo::HostLogCallback logCallback() const override;
    bool pinnedNotificationsEnabled() const override;
    void sendToApplet(const std::wstring& targetId, const std::wstring& message,
                      const std::wstring& payload) override;
    void openPanelTab(const std::wstring& tabPayload) override;
    bool openJumpUrl(const JumpURLRequest& request) override;
    bool getProxyCredentials(ProxyCredentials& credentials) override;
    bool openInDefaultBrowser(const std::wstring& url) override;
    void sendAnalyticsEvent(AnalyticsEvent& event) override;
    void markAnalyticsSentByAction() override;
    bool isTrayNotificationEnabled(const std::wstring& type) override;
    void updateDock(const DockData& dock) override;
    void sendHeaderText(const std::wstring& text) override;
    bool isIgnoredUpdate(const std::wstring& updateContext) override;
    std::wstring getIgnoredUpdatesList() override;
    bool getPendingRequestsHeader(std::wstring& text, std::uint32_t& count) override;
    void lowerExpectedTrayCount(TrayCount count) override;
    std::wstring userLocale() override;
    bool isAllowedUrl(const std::wstring& url) const override;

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

    // All notifications of the signed-in user; carries its own lock. Reaches back into this
    // context as its host.
    NotificationsManager notificationsManager{*this};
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

  private:
    class ExitOwner;

    // Builds the object; asks the host nothing.
    explicit GlobalContext(HomeAppBLMessageProcessor& processor);
    // The start's two host requests.
    void loadStartState();
    // The last stop at exit. False when a worker is still inside a host call after it: the worker
    // is detached and this object, with what it owns, must stay.
    bool stopForExit();

    // Waits up to `limit` for the worker to end; true when it has ended.
    bool waitForWorker(std::chrono::milliseconds limit);
    // The stopped worker's last step, once it has ended its work: when no module call runs, it
    // finishes its stop itself (with no host call), so that a held start does not wait for the
    // host's next call.
    void finishStopOnEndingWorker();
    // On the worker: false once a stop has begun, even after `alive` is set again at its end.
    bool workerMayGoOn() const;

    void markWorkerEnded();

    HomeAppBLMessageProcessor& processor_;

    // Guards the three counts and trayGroups; the innermost lock, never held across a host call.
    std::mutex trayStateLock;
    std::int32_t expectedTrayCount = 0;
    std::int32_t updatesCount = 0;
    std::int32_t newAppsCount = 0;
    std::map<std::wstring, TrayNotificationRecord> trayGroups;

    // The worker thread; joinable while one exists. Moved under workerStateMutex.
    std::thread workerThread;
    // A worker that finished its own stop; joined by the host thread's next stop or call.
    std::thread endedWorker;
    // Lets the stop routine wait for the worker's end with a time limit.
    std::mutex workerStateMutex;
    std::condition_variable workerEnded;
    // Guarded by workerStateMutex.
    bool workerRunning = false;
    // A stop returned before the worker ended: the notifications are still to be emptied.
    bool stopPending = false;
    // A start of loading came while that worker still ran.
    bool startPending = false;
    // The module has been kept mapped for a worker that outlived the stop.
    bool modulePinned = false;
};

}  // namespace velmora
