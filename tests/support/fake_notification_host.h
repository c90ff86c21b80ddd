// A stand-in for the applet around the notifications: a NotificationHost that records every call
// made of it and answers from state a test sets. Each test makes its own, with its own manager,
// stores and kinds, so nothing carries over from one test to the next.
//
// Texts start as the default English wording each key carries after "=", exactly what a
// localization service without translations answers. Its log function is a plain C function, so
// one fake at a time is the active one in a process (construction asserts it); the function
// formats every line and records it with the fake that is active.
//
// Every operation may be called from two threads at once (the manager's worker and host tests).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "notifications/notification_host.h"

namespace velmora::test_support {

// One message handed to sendToApplet.
struct AppletSend {
    std::wstring targetId;
    std::wstring message;
    std::wstring payload;

    bool operator==(const AppletSend&) const = default;
};

// One log line, with its format already applied.
struct FakeLogLine {
    int level = 0;
    std::wstring module;
    std::wstring component;
    std::wstring text;
};

class FakeNotificationHost final : public NotificationHost {
  public:
    static constexpr std::size_t kTextCount = static_cast<std::size_t>(detail::TextRow::Count);

    // Aborts the test binary when another fake is active.
    FakeNotificationHost();
    ~FakeNotificationHost() override;
    FakeNotificationHost(const FakeNotificationHost&) = delete;
    FakeNotificationHost& operator=(const FakeNotificationHost&) = delete;

    // The default English wording of the text in row `row`: its key after "=".
    static std::wstring defaultWording(std::size_t row);

    // --- Answers. Set them before the code under test reads them. ---
    void setText(VelmoraText text, std::wstring value);
    void setText(TrayText text, std::wstring value);
    // Every text empty, as from a service that answered nothing.
    void clearTexts();
    // Every text back to its default wording.
    void resetTexts();
    void setPinnedNotificationsEnabled(bool enabled);
    // Whether the user lets kinds of `type` show tray notifications; unset types answer
    // `traySettingDefault` (true unless set).
    void setTrayNotificationEnabled(const std::wstring& type, bool enabled);
    void setTraySettingDefault(bool enabled);
    // What isAllowedUrl answers for every address; unless set, false.
    void setAllowListAnswer(bool allowed);
    // The proxy credentials; unless set, the container has none.
    void setProxyCredentials(const ProxyCredentials& credentials);
    void setIgnoredUpdates(std::set<std::wstring> contexts, std::wstring list);
    void setUserLocale(std::wstring locale);
    void setJumpUrlResult(bool opened);
    void setBrowserResult(bool opened);
    void setGettingStartedResult(bool written);
    // What getPendingRequestsHeader answers; unless set, false with an empty text and count 0.
    void setPendingRequestsHeader(bool pending, std::wstring text, std::uint32_t count);
    // Called after each sendToApplet is recorded, outside the fake's lock, on the caller's thread:
    // a host answering a send by calling back into the module.
    void setOnAppletSend(std::function<void(const AppletSend&)> onSend);
    // Called after each tray setting question is recorded, outside the fake's lock, on the
    // caller's thread: a host answering the question by calling back into the module.
    void setOnTraySettingQuestion(std::function<void()> onQuestion);

    // --- Records. ---
    std::vector<std::wstring> engineMessages() const;
    std::vector<AppletSend> appletSends() const;
    // The sends to the applets named `message`.
    std::vector<AppletSend> appletSendsNamed(const std::wstring& message) const;
    std::vector<std::wstring> openedTabs() const;
    std::vector<JumpURLRequest> jumpUrlRequests() const;
    std::vector<std::wstring> browserOpens() const;
    std::vector<AnalyticsEvent> analyticsEvents() const;
    // How often markAnalyticsSentByAction was called.
    int analyticsSentByActionMarks() const;
    std::vector<DockData> dockUpdates() const;
    std::vector<std::wstring> headerTexts() const;
    std::vector<std::pair<std::wstring, std::wstring>> gettingStartedUpdates() const;
    std::vector<TrayCount> trayCountLowerings() const;
    // The types isTrayNotificationEnabled was asked about, in order.
    std::vector<std::wstring> traySettingQuestions() const;
    std::vector<std::wstring> allowListQuestions() const;
    std::vector<FakeLogLine> logLines() const;
    // The name of every call to the host (the operations that send, open, report, write or lower
    // something, and the proxy question), in the order they came.
    std::vector<std::wstring> hostCalls() const;
    // Whether no call reached the host beyond reading texts, flags and settings: nothing sent,
    // opened, reported or written.
    [[nodiscard]] bool nothingSent() const;
    // Forgets every record; the answers stay.
    void clearRecords();

    // NotificationHost.
    const std::wstring& localizedText(VelmoraText text) const override;
    const std::wstring& localizedText(TrayText text) const override;
    kelvo::HostLogCallback logCallback() const override;
    [[nodiscard]] bool pinnedNotificationsEnabled() const override;
    void sendToNotificationEngine(const std::wstring& payload) override;
    void sendToApplet(const std::wstring& targetId, const std::wstring& message,
                      const std::wstring& payload) override;
    void openPanelTab(const std::wstring& tabPayload) override;
    [[nodiscard]] bool openJumpUrl(const JumpURLRequest& request) override;
    [[nodiscard]] bool getProxyCredentials(ProxyCredentials& credentials) override;
    [[nodiscard]] bool openInDefaultBrowser(const std::wstring& url) override;
    void sendAnalyticsEvent(AnalyticsEvent& event) override;
    void markAnalyticsSentByAction() override;
    [[nodiscard]] bool isTrayNotificationEnabled(const std::wstring& type) override;
    [[nodiscard]] bool updateGettingStartedState(const std::wstring& name,
                                                 const std::wstring& value) override;
    void updateDock(const DockData& dock) override;
    void sendHeaderText(const std::wstring& text) override;
    [[nodiscard]] bool isIgnoredUpdate(const std::wstring& updateContext) override;
    std::wstring getIgnoredUpdatesList() override;
    [[nodiscard]] bool getPendingRequestsHeader(std::wstring& text, std::uint32_t& count) override;
    void lowerExpectedTrayCount(TrayCount count) override;
    std::wstring userLocale() override;
    [[nodiscard]] bool isAllowedUrl(const std::wstring& url) const override;

  private:
    static void onLog(int level, const wchar_t* module, const wchar_t* component,
                      const wchar_t* reserved1, const wchar_t* reserved2, const wchar_t* format,
                      ...);

    // The texts are written before the code under test runs and read without a lock, as the
    // interface allows.
    std::array<std::wstring, kTextCount> texts_;

    mutable std::mutex mutex_;
    // Guarded by mutex_: the answers...
    bool pinned_ = false;
    std::map<std::wstring, bool> traySettings_;
    bool traySettingDefault_ = true;
    bool allowListAnswer_ = false;
    bool hasProxy_ = false;
    ProxyCredentials proxy_;
    std::set<std::wstring> ignoredUpdates_;
    std::wstring ignoredList_;
    std::wstring locale_ = L"en_US";
    bool jumpUrlResult_ = true;
    bool browserResult_ = true;
    bool gettingStartedResult_ = true;
    bool headerPending_ = false;
    std::wstring headerText_;
    std::uint32_t headerCount_ = 0;
    std::function<void(const AppletSend&)> onAppletSend_;
    std::function<void()> onTraySettingQuestion_;
    // ...and the records.
    std::vector<std::wstring> engineMessages_;
    std::vector<AppletSend> appletSends_;
    std::vector<std::wstring> openedTabs_;
    std::vector<JumpURLRequest> jumpUrlRequests_;
    std::vector<std::wstring> browserOpens_;
    std::vector<AnalyticsEvent> analyticsEvents_;
    int analyticsMarks_ = 0;
    std::vector<DockData> dockUpdates_;
    std::vector<std::wstring> headerTexts_;
    std::vector<std::pair<std::wstring, std::wstring>> gettingStartedUpdates_;
    std::vector<TrayCount> trayCountLowerings_;
    mutable std::vector<std::wstring> traySettingQuestions_;
    mutable std::vector<std::wstring> allowListQuestions_;
    std::vector<FakeLogLine> log_;
    std::vector<std::wstring> hostCalls_;
};

}  // namespace velmora::test_support
