// What the notifications may ask of the applet around them: the texts and flags they read, the
// messages they send to the host, the tabs and web addresses they open, the analytics they report,
// the settings and quick-start values they consult, and where their log lines go.
//
// The applet's global context implements it and hands it to the notifications manager, which hands
// it to its stores and to every notification object they make; none of them reaches the applet in
// any other way. The host object outlives the manager and every object in it.
//
// Threads and locks: the worker thread parses notifications under the manager's lock; the host's
// thread delivers signals (no lock) and tray clicks (under the manager's lock). Each operation
// below says which of these reach it. Operations that call the host may be re-entered by the host
// from inside that call, so a caller holds no lock of its own across them other than the manager's
// (re-entrant) one. None of them waits on the worker.
#pragma once

#include <cstdint>
#include <string>

#include "notifications/host/analytics_event.h"
#include "notifications/host/applet_log_line.h"
#include "notifications/host/container_requests.h"
#include "notifications/host/localized_text_names.h"

namespace velmora {

class NotificationHost {
  public:
    virtual ~NotificationHost() = default;

    // --- Read without a lock, on either thread: filled before the worker starts. ---

    // The localized text of `text`; empty when the service gave none. Kinds build their messages,
    // the base its relative time text, the manager the grouped tray text, the update store its
    // header text. The reference stays valid for the host's lifetime.
    virtual const std::wstring& localizedText(VelmoraText text) const = 0;
    virtual const std::wstring& localizedText(TrayText text) const = 0;

    // The host's log function (null: nothing is logged), for `notificationLog`. Every log line of
    // the notifications goes through it.
    virtual kelvo::HostLogCallback logCallback() const = 0;

    // Whether pinned notifications are shown as pinned and filed apart ("pinned notifications"
    // feature flag, written by the host's thread). Read by the base's UI document refresh and by
    // the timeline store's filing, both under the manager's lock.
    [[nodiscard]] virtual bool pinnedNotificationsEnabled() const = 0;

    // --- Calls to the host. Each may be re-entered by the host before it returns. ---

    // Sends `payload` as "tqdx.notifications" to the notification engine. The manager's signal
    // handlers, host's thread, no lock.
    virtual void sendToNotificationEngine(const std::wstring& payload) = 0;

    // Sends `message` with `payload` to the applet or container `targetId` (version "1.0"); the
    // reply is dropped. The panels' broadcast of a tray click (host's thread, manager's lock) and
    // the update kinds' "UserAction" requests.
    virtual void sendToApplet(const std::wstring& targetId, const std::wstring& message,
                              const std::wstring& payload) = 0;

    // Switches the host window to the tab that `tabPayload` ("<data><TabId>..</TabId></data>")
    // names, launching its panel; sends the tab switch's own analytics unless
    // markAnalyticsSentByAction came first. Kinds' clicks: host's thread, manager's lock.
    virtual void openPanelTab(const std::wstring& tabPayload) = 0;
    // openPanelTab for the tab named `tabId` ("Durnell_UI"): the one place the payload is written.
    void openPanelTabNamed(const std::wstring& tabId) {
        openPanelTab(L"<data><TabId>" + tabId + L"</TabId></data>");
    }

    // Opens a web address through the identity service's jump address. False when the container
    // refuses it (the proxy dialog's codes included). Kinds' clicks: host's thread, manager's lock.
    [[nodiscard]] virtual bool openJumpUrl(const JumpURLRequest& request) = 0;

    // The user's proxy credentials from the container; false, both untouched, when it has none.
    // Filled into jump-address requests. Kinds' clicks: host's thread, manager's lock.
    [[nodiscard]] virtual bool getProxyCredentials(ProxyCredentials& credentials) = 0;

    // Opens `url` in the default browser (http and https only); false when it was not opened.
    // Kinds' clicks: host's thread, manager's lock.
    [[nodiscard]] virtual bool openInDefaultBrowser(const std::wstring& url) = 0;

    // Sends one analytics event, after adding the OS facts and what its code calls for. Stores' and
    // kinds' clicks: host's thread, manager's lock.
    virtual void sendAnalyticsEvent(AnalyticsEvent& event) = 0;
    // Records that the current user action has reported its analytics, so that the tab switch
    // that follows reports none of its own. Kinds' clicks, before openPanelTab.
    virtual void markAnalyticsSentByAction() = 0;

    // Whether the user lets the kinds of `type` show OS tray notifications (asked of the host's
    // preferences). The worker, before it takes the manager's lock.
    [[nodiscard]] virtual bool isTrayNotificationEnabled(const std::wstring& type) = 0;

    // Writes one quick-start value ("IgnoredUpdates" among them) to the host's preferences; the
    // update kinds' ignore action. Host's thread, manager's lock; takes the quick-start lock.
    [[nodiscard]] virtual bool updateGettingStartedState(const std::wstring& name,
                                                         const std::wstring& value) = 0;

    // Resets the dock badge ("UpdateDock"). The update kinds' progress, manager's lock.
    virtual void updateDock(const DockData& dock) = 0;

    // Hands the pending requests' header text to the message processor. The update kinds'
    // progress, manager's lock.
    virtual void sendHeaderText(const std::wstring& text) = 0;

    // --- No host call. ---

    // Whether the user ignored the update of `updateContext`, from a copy of the quick-start state
    // taken under its lock; the ignored-updates list as it stands. Update kinds, either thread,
    // manager's lock.
    [[nodiscard]] virtual bool isIgnoredUpdate(const std::wstring& updateContext) = 0;
    virtual std::wstring getIgnoredUpdatesList() = 0;

    // The update store's header of pending requests (`text`, and their number in `count`); false,
    // with `text` empty, when none is pending. Takes the manager's (re-entrant) lock. The update
    // kinds' progress, manager's lock.
    [[nodiscard]] virtual bool getPendingRequestsHeader(std::wstring& text,
                                                        std::uint32_t& count) = 0;

    // Lowers the expected tray count and the count of its kind (updates or new applications) by
    // one each, without a lower bound, under the tray-state lock: an ignored or finished update
    // will not bring its tray notification. Update kinds' parse: worker, manager's lock.
    enum class TrayCount : std::uint8_t { Updates, NewApps };
    virtual void lowerExpectedTrayCount(TrayCount count) = 0;

    // The user's locale ("en_US"), for the font kind's localized names. Worker, manager's lock.
    virtual std::wstring userLocale() = 0;

    // Whether a web address from a notification may be opened: the allow-list of the feature
    // flags. Custom kind's click: host's thread, manager's lock.
    [[nodiscard]] virtual bool isAllowedUrl(const std::wstring& url) const = 0;
};

// Logs one line with module "VelmoraBL" and component "Velmora_BL" through `host`'s log function.
template <kelvo::LogArgument... Args>
void notificationLog(const NotificationHost& host, kelvo::LogLevel level, const wchar_t* format,
                     Args... args) {
    writeAppletLogLine(host.logCallback(), level, kAppletComponentTag, format, args...);
}

}  // namespace velmora
