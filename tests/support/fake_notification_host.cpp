/*
 * Plays the host for code under test: it answers from state a test sets beforehand and keeps what
 * it was asked to do for the test to read afterwards. A call that acts on the host takes mutex_,
 * adds its name to hostCalls_ and its details to a record of its own, and returns the preset
 * answer. Log lines arrive through a static function that finds the fake by way of g_activeFake.
 * The localized texts are kept outside the lock, so they must be settled before other threads read
 * them.
 */
#include "tests/support/fake_notification_host.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "platform/wide_format.h"

namespace velmora::test_support {
namespace {

// The fake whose log function is live; a plain function pointer carries no context.
std::atomic<FakeNotificationHost*> g_activeFake{nullptr};

// Every key in loading order, as the texts' names list them.
constexpr const wchar_t* kKeys[] = {
#define VELMORA_TEXT(name, key, inBulkRequest) key,
#define VELMORA_TEXT_AGAIN VELMORA_TEXT
#define VELMORA_TRAY_TEXT VELMORA_TEXT
#define VELMORA_BARE_TEXT VELMORA_TEXT
#include "notifications/host/localized_text_keys.inc"
#undef VELMORA_TEXT
#undef VELMORA_TEXT_AGAIN
#undef VELMORA_TRAY_TEXT
#undef VELMORA_BARE_TEXT
};
// Rows tie three things together: kKeys, texts_ and the numeric values of VelmoraText and
// TrayText, which are used directly as indexes. A key list of another length stops the build here;
// the order of the keys is not checked by this.
static_assert(std::size(kKeys) == FakeNotificationHost::kTextCount);

// A std::wstring must not be built from a null pointer, so a null name in a log call becomes empty
// text.
std::wstring copyText(const wchar_t* text) {
    return text != nullptr ? std::wstring(text) : L"";
}

}  // namespace

FakeNotificationHost::FakeNotificationHost() {
    FakeNotificationHost* expected = nullptr;
    // Checking for an active fake and claiming the slot are one atomic step, so of two fakes
    // constructed at once on different threads just one gets past this line.
    if (!g_activeFake.compare_exchange_strong(expected, this)) {
        std::fputs("only one FakeNotificationHost may be active at a time\n", stderr);
        std::abort();
    }
    resetTexts();
}

FakeNotificationHost::~FakeNotificationHost() {
    // Frees the slot for the next test's fake; log calls that come later find null and are
    // dropped. Threads that may log have to be finished before this point, because onLog goes on
    // using the pointer it has already loaded.
    g_activeFake = nullptr;
}

std::wstring FakeNotificationHost::defaultWording(std::size_t row) {
    // As a localization service without translations answers: the wording after "=".
    const std::wstring key = kKeys[row];
    // The first "=" splits the key, so "a/b=x=y" gives "x=y". A key without "=" is its own
    // wording, and one ending in "=" gives empty text.
    const std::size_t equals = key.find(L'=');
    return equals == std::wstring::npos ? key : key.substr(equals + 1);
}

// Takes no lock, and changes the very string that localizedText hands out by reference, so call it
// before the code under test starts reading.
void FakeNotificationHost::setText(VelmoraText text, std::wstring value) {
    texts_[static_cast<std::size_t>(text)] = std::move(value);
}

void FakeNotificationHost::setText(TrayText text, std::wstring value) {
    texts_[static_cast<std::size_t>(text)] = std::move(value);
}

void FakeNotificationHost::clearTexts() {
    for (std::wstring& text : texts_) {
        text.clear();
    }
}

void FakeNotificationHost::resetTexts() {
    for (std::size_t row = 0; row < kTextCount; ++row) {
        texts_[row] = defaultWording(row);
    }
}

void FakeNotificationHost::setPinnedNotificationsEnabled(bool enabled) {
    std::scoped_lock lock(mutex_);
    pinned_ = enabled;
}

// An entry made here outranks the default from then on, even when both hold the same value; a
// later setTraySettingDefault does not change the answer for this type.
void FakeNotificationHost::setTrayNotificationEnabled(const std::wstring& type, bool enabled) {
    std::scoped_lock lock(mutex_);
    traySettings_[type] = enabled;
}

void FakeNotificationHost::setTraySettingDefault(bool enabled) {
    std::scoped_lock lock(mutex_);
    traySettingDefault_ = enabled;
}

void FakeNotificationHost::setAllowListAnswer(bool allowed) {
    std::scoped_lock lock(mutex_);
    allowListAnswer_ = allowed;
}

// There is no way back to having no proxy: clearRecords keeps the answers, so a test that needs
// none uses a fresh fake.
void FakeNotificationHost::setProxyCredentials(const ProxyCredentials& credentials) {
    std::scoped_lock lock(mutex_);
    hasProxy_ = true;
    proxy_ = credentials;
}

// The two values are independent answers: the set serves isIgnoredUpdate and the string serves
// getIgnoredUpdatesList. Nothing derives one from the other, so a test that uses both has to make
// them agree.
void FakeNotificationHost::setIgnoredUpdates(std::set<std::wstring> contexts, std::wstring list) {
    std::scoped_lock lock(mutex_);
    ignoredUpdates_ = std::move(contexts);
    ignoredList_ = std::move(list);
}

void FakeNotificationHost::setUserLocale(std::wstring locale) {
    std::scoped_lock lock(mutex_);
    locale_ = std::move(locale);
}

void FakeNotificationHost::setJumpUrlResult(bool opened) {
    std::scoped_lock lock(mutex_);
    jumpUrlResult_ = opened;
}

void FakeNotificationHost::setBrowserResult(bool opened) {
    std::scoped_lock lock(mutex_);
    browserResult_ = opened;
}

void FakeNotificationHost::setGettingStartedResult(bool written) {
    std::scoped_lock lock(mutex_);
    gettingStartedResult_ = written;
}

// With `pending` false the text and count are stored but not given out.
void FakeNotificationHost::setPendingRequestsHeader(bool pending, std::wstring text,
                                                    std::uint32_t count) {
    std::scoped_lock lock(mutex_);
    headerPending_ = pending;
    headerText_ = std::move(text);
    headerCount_ = count;
}

// An empty function turns the callback off. A send that has already copied the previous one still
// runs it.
void FakeNotificationHost::setOnAppletSend(std::function<void(const AppletSend&)> onSend) {
    std::scoped_lock lock(mutex_);
    onAppletSend_ = std::move(onSend);
}

void FakeNotificationHost::setOnTraySettingQuestion(std::function<void()> onQuestion) {
    std::scoped_lock lock(mutex_);
    onTraySettingQuestion_ = std::move(onQuestion);
}

// Like the other record getters, this returns a copy made under the lock, so a test can walk
// through it while another thread is still adding entries.
std::vector<std::wstring> FakeNotificationHost::engineMessages() const {
    std::scoped_lock lock(mutex_);
    return engineMessages_;
}

std::vector<AppletSend> FakeNotificationHost::appletSends() const {
    std::scoped_lock lock(mutex_);
    return appletSends_;
}

std::vector<AppletSend> FakeNotificationHost::appletSendsNamed(const std::wstring& message) const {
    std::vector<AppletSend> named;
    // The lock is taken inside appletSends and is free again during the filtering. Holding mutex_
    // here as well would deadlock, since std::mutex is not recursive.
    for (const AppletSend& send : appletSends()) {
        if (send.message == message) {
            named.push_back(send);
        }
    }
    return named;
}

std::vector<std::wstring> FakeNotificationHost::openedTabs() const {
    std::scoped_lock lock(mutex_);
    return openedTabs_;
}

std::vector<JumpURLRequest> FakeNotificationHost::jumpUrlRequests() const {
    std::scoped_lock lock(mutex_);
    return jumpUrlRequests_;
}

std::vector<std::wstring> FakeNotificationHost::browserOpens() const {
    std::scoped_lock lock(mutex_);
    return browserOpens_;
}

std::vector<AnalyticsEvent> FakeNotificationHost::analyticsEvents() const {
    std::scoped_lock lock(mutex_);
    return analyticsEvents_;
}

int FakeNotificationHost::analyticsSentByActionMarks() const {
    std::scoped_lock lock(mutex_);
    return analyticsMarks_;
}

std::vector<DockData> FakeNotificationHost::dockUpdates() const {
    std::scoped_lock lock(mutex_);
    return dockUpdates_;
}

std::vector<std::wstring> FakeNotificationHost::headerTexts() const {
    std::scoped_lock lock(mutex_);
    return headerTexts_;
}

std::vector<std::pair<std::wstring, std::wstring>> FakeNotificationHost::gettingStartedUpdates()
    const {
    std::scoped_lock lock(mutex_);
    return gettingStartedUpdates_;
}

std::vector<NotificationHost::TrayCount> FakeNotificationHost::trayCountLowerings() const {
    std::scoped_lock lock(mutex_);
    return trayCountLowerings_;
}

std::vector<std::wstring> FakeNotificationHost::traySettingQuestions() const {
    std::scoped_lock lock(mutex_);
    return traySettingQuestions_;
}

std::vector<std::wstring> FakeNotificationHost::allowListQuestions() const {
    std::scoped_lock lock(mutex_);
    return allowListQuestions_;
}

std::vector<FakeLogLine> FakeNotificationHost::logLines() const {
    std::scoped_lock lock(mutex_);
    return log_;
}

std::vector<std::wstring> FakeNotificationHost::hostCalls() const {
    std::scoped_lock lock(mutex_);
    return hostCalls_;
}

// Log lines and questions about the proxy, tray settings or allow list do not make this false.
bool FakeNotificationHost::nothingSent() const {
    std::scoped_lock lock(mutex_);
    return engineMessages_.empty() && appletSends_.empty() && openedTabs_.empty() &&
           jumpUrlRequests_.empty() && browserOpens_.empty() && analyticsEvents_.empty() &&
           analyticsMarks_ == 0 && dockUpdates_.empty() && headerTexts_.empty() &&
           gettingStartedUpdates_.empty();
}

// Clearing happens under a single lock, so a call on another thread is either forgotten completely
// or kept completely, with its hostCalls_ entry and its details still matching.
void FakeNotificationHost::clearRecords() {
    std::scoped_lock lock(mutex_);
    engineMessages_.clear();
    appletSends_.clear();
    openedTabs_.clear();
    jumpUrlRequests_.clear();
    browserOpens_.clear();
    analyticsEvents_.clear();
    analyticsMarks_ = 0;
    dockUpdates_.clear();
    headerTexts_.clear();
    gettingStartedUpdates_.clear();
    trayCountLowerings_.clear();
    traySettingQuestions_.clear();
    allowListQuestions_.clear();
    log_.clear();
    hostCalls_.clear();
}

// The reference points into texts_, so it stays valid as long as the fake does, but a later
// setText, clearTexts or resetTexts shows through it.
const std::wstring& FakeNotificationHost::localizedText(VelmoraText text) const {
    return texts_[static_cast<std::size_t>(text)];
}

const std::wstring& FakeNotificationHost::localizedText(TrayText text) const {
    return texts_[static_cast<std::size_t>(text)];
}

kelvo::HostLogCallback FakeNotificationHost::logCallback() const {
    return &FakeNotificationHost::onLog;
}

bool FakeNotificationHost::pinnedNotificationsEnabled() const {
    std::scoped_lock lock(mutex_);
    return pinned_;
}

void FakeNotificationHost::sendToNotificationEngine(const std::wstring& payload) {
    std::scoped_lock lock(mutex_);
    // Name and payload are added under the same lock, which keeps the order of hostCalls_ in step
    // with the order of the separate records when two threads call at once.
    hostCalls_.emplace_back(L"sendToNotificationEngine");
    engineMessages_.push_back(payload);
}

void FakeNotificationHost::sendToApplet(const std::wstring& targetId, const std::wstring& message,
                                        const std::wstring& payload) {
    const AppletSend send{targetId, message, payload};
    std::function<void(const AppletSend&)> onSend;
    {
        std::scoped_lock lock(mutex_);
        hostCalls_.emplace_back(L"sendToApplet");
        appletSends_.push_back(send);
        // The callback is copied while locked and run after the block ends. Run under the lock, a
        // callback that reached the fake again, even just to read a record, would deadlock; the
        // copy also keeps it alive if setOnAppletSend replaces it meanwhile.
        onSend = onAppletSend_;
    }
    // Calling an empty std::function throws, and no callback is set by default.
    if (onSend) {
        onSend(send);
    }
}

void FakeNotificationHost::openPanelTab(const std::wstring& tabPayload) {
    std::scoped_lock lock(mutex_);
    hostCalls_.emplace_back(L"openPanelTab");
    openedTabs_.push_back(tabPayload);
}

bool FakeNotificationHost::openJumpUrl(const JumpURLRequest& request) {
    std::scoped_lock lock(mutex_);
    hostCalls_.emplace_back(L"openJumpUrl");
    // The request is recorded whatever the answer, so a test that sets the result to false can
    // still see what was tried.
    jumpUrlRequests_.push_back(request);
    return jumpUrlResult_;
}

bool FakeNotificationHost::getProxyCredentials(ProxyCredentials& credentials) {
    std::scoped_lock lock(mutex_);
    hostCalls_.emplace_back(L"getProxyCredentials");
    // Without a proxy the caller's `credentials` are left untouched, though the question itself is
    // already in hostCalls_.
    if (!hasProxy_) {
        return false;
    }
    credentials = proxy_;
    return true;
}

bool FakeNotificationHost::openInDefaultBrowser(const std::wstring& url) {
    std::scoped_lock lock(mutex_);
    hostCalls_.emplace_back(L"openInDefaultBrowser");
    browserOpens_.push_back(url);
    return browserResult_;
}

void FakeNotificationHost::sendAnalyticsEvent(AnalyticsEvent& event) {
    std::scoped_lock lock(mutex_);
    hostCalls_.emplace_back(L"sendAnalyticsEvent");
    analyticsEvents_.push_back(event);
}

void FakeNotificationHost::markAnalyticsSentByAction() {
    std::scoped_lock lock(mutex_);
    hostCalls_.emplace_back(L"markAnalyticsSentByAction");
    ++analyticsMarks_;
}

bool FakeNotificationHost::isTrayNotificationEnabled(const std::wstring& type) {
    std::function<void()> onQuestion;
    bool enabled = false;
    {
        std::scoped_lock lock(mutex_);
        traySettingQuestions_.push_back(type);
        const auto found = traySettings_.find(type);
        // The type's own entry wins over the default. With the default true and "A" set to false,
        // "A" answers false and "B", which has no entry, answers true.
        enabled = found != traySettings_.end() ? found->second : traySettingDefault_;
        onQuestion = onTraySettingQuestion_;
    }
    // The answer was fixed under the lock, so a callback that changes the setting affects the next
    // question, not this one.
    if (onQuestion) {
        onQuestion();
    }
    return enabled;
}

bool FakeNotificationHost::updateGettingStartedState(const std::wstring& name,
                                                     const std::wstring& value) {
    std::scoped_lock lock(mutex_);
    hostCalls_.emplace_back(L"updateGettingStartedState");
    gettingStartedUpdates_.emplace_back(name, value);
    return gettingStartedResult_;
}

void FakeNotificationHost::updateDock(const DockData& dock) {
    std::scoped_lock lock(mutex_);
    hostCalls_.emplace_back(L"updateDock");
    dockUpdates_.push_back(dock);
}

void FakeNotificationHost::sendHeaderText(const std::wstring& text) {
    std::scoped_lock lock(mutex_);
    hostCalls_.emplace_back(L"sendHeaderText");
    headerTexts_.push_back(text);
}

// Neither this question nor getIgnoredUpdatesList leaves a record.
bool FakeNotificationHost::isIgnoredUpdate(const std::wstring& updateContext) {
    std::scoped_lock lock(mutex_);
    return ignoredUpdates_.contains(updateContext);
}

std::wstring FakeNotificationHost::getIgnoredUpdatesList() {
    std::scoped_lock lock(mutex_);
    return ignoredList_;
}

void FakeNotificationHost::lowerExpectedTrayCount(TrayCount count) {
    std::scoped_lock lock(mutex_);
    hostCalls_.emplace_back(L"lowerExpectedTrayCount");
    trayCountLowerings_.push_back(count);
}

bool FakeNotificationHost::getPendingRequestsHeader(std::wstring& text, std::uint32_t& count) {
    std::scoped_lock lock(mutex_);
    // Both outputs are overwritten even when the answer is false, so a caller that reuses its
    // variables does not keep an earlier header's text or count.
    text = headerPending_ ? headerText_ : std::wstring();
    count = headerPending_ ? headerCount_ : 0;
    return headerPending_;
}

std::wstring FakeNotificationHost::userLocale() {
    std::scoped_lock lock(mutex_);
    return locale_;
}

bool FakeNotificationHost::isAllowedUrl(const std::wstring& url) const {
    std::scoped_lock lock(mutex_);
    // Asking is const in the interface, which is why this list is mutable like the mutex.
    allowListQuestions_.push_back(url);
    return allowListAnswer_;
}

void FakeNotificationHost::onLog(int level, const wchar_t* module, const wchar_t* component,
                                 const wchar_t*, const wchar_t*, const wchar_t* format, ...) {
    // Loaded once, so the null check and the later uses concern the same fake. Lines logged while
    // no fake exists are dropped.
    FakeNotificationHost* host = g_activeFake.load();
    if (host == nullptr) {
        return;
    }
    FakeLogLine line;
    line.level = level;
    line.module = copyText(module);
    line.component = copyText(component);
    va_list args;
    va_start(args, format);
    // The arguments must be read before va_end, so the text is formatted here, ahead of taking the
    // lock. A null format gives empty text, and the line is still recorded with its level and
    // names.
    line.text = platform::formatWide(format, args);
    va_end(args);
    std::scoped_lock lock(host->mutex_);
    host->log_.push_back(std::move(line));
}

}  // namespace velmora::test_support
