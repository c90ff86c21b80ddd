/*
 * Fills a callback table with static functions that find the live recorder through one
 * process-wide pointer and copy what the module passes into vectors guarded by one mutex. A sent
 * message is first recorded, then answered, then its reply is filed with the record and handed out
 * as a heap copy, which comes back through the release callback. Responders and the log hook are
 * copied under the lock and run outside it. Each new record or filed reply signals one condition
 * variable, on which both wait functions test their predicates again.
 */
#include "tools/host/host_recorder.h"

#include <atomic>
#include <cstdarg>
#include <stdexcept>

#include "platform/wide_format.h"

namespace velmora::host {
namespace {

// The recorder whose callbacks are live; the table's plain function pointers carry no context.
std::atomic<HostRecorder*> g_currentHost{nullptr};

// A null text becomes an empty one, so the two look alike in the records.
std::wstring copyText(const wchar_t* text) {
    return text != nullptr ? std::wstring(text) : L"";
}

}  // namespace

HostRecorder::HostRecorder() {
    HostRecorder* expected = nullptr;
    // The exchange succeeds only from null. A second recorder throws here with the pointer still
    // naming the first, and its destructor does not run.
    if (!g_currentHost.compare_exchange_strong(expected, this)) {
        throw std::runtime_error("only one host may exist at a time");
    }
    table_.send = &HostRecorder::onSend;
    table_.log = &HostRecorder::onLog;
}

HostRecorder::~HostRecorder() {
    // Callbacks entered from here on find no host and return null, false or nothing.
    g_currentHost = nullptr;
    std::scoped_lock lock(mutex_);
    // Replies still unreleased are freed here, so their pointers end with the recorder.
    for (const wchar_t* text : outstanding_) {
        delete[] text;
    }
}

void HostRecorder::respond(const std::wstring& target, const std::wstring& name,
                           std::wstring reply) {
    // The lambda keeps the reply and returns a copy each time, so one script answers any number of
    // messages.
    respondWith(target, name, [reply = std::move(reply)](const SentMessage&) { return reply; });
}

void HostRecorder::respondWith(const std::wstring& target, const std::wstring& name,
                               Responder responder) {
    std::scoped_lock lock(mutex_);
    responders_[{target, name}] = std::move(responder);
}

void HostRecorder::setDefaultResponder(Responder responder) {
    std::scoped_lock lock(mutex_);
    defaultResponder_ = std::move(responder);
}

std::optional<std::wstring> HostRecorder::answer(const SentMessage& message) {
    // A copy, so that replacing the script from another thread cannot destroy the function while
    // it runs.
    Responder responder;
    {
        std::scoped_lock lock(mutex_);
        // The kind counts only when the id is empty: a script for "Core" is not tried for a
        // message of that kind that also carries an id.
        const std::wstring& target =
            message.targetId.empty() ? message.targetKind : message.targetId;
        if (auto found = responders_.find({target, message.name}); found != responders_.end()) {
            responder = found->second;
        } else {
            responder = defaultResponder_;
        }
    }
    // Outside the lock: a responder may take its time or look at the records.
    return responder ? responder(message) : std::nullopt;
}

const wchar_t* HostRecorder::onSend(const RawMessage* message, ReleaseFn* releaseSlot) {
    HostRecorder* host = g_currentHost.load();
    if (host == nullptr || message == nullptr) {
        return nullptr;
    }
    SentMessage sent;
    sent.version = message->version;
    sent.targetKind = copyText(message->targetKind);
    sent.targetId = copyText(message->targetId);
    sent.targetVersion = copyText(message->targetVersion);
    sent.targetInstanceId = copyText(message->targetInstanceId);
    sent.senderId = copyText(message->senderId);
    sent.senderVersion = copyText(message->senderVersion);
    sent.senderInstanceId = copyText(message->senderInstanceId);
    sent.name = copyText(message->name);
    sent.payload = copyText(message->payload);
    sent.flags = {message->flag0, message->flag1, message->flag2, 0, 0, 0};
    // The version decides which fields may be read at all: a version 1 record can end right after
    // flag2. Fields that are skipped stay empty or zero.
    if (message->version >= 2) {
        sent.extraText = copyText(message->extraText);
        sent.flags[3] = message->flag3;
    }
    if (message->version >= 3) {
        sent.flags[4] = message->flag4;
        sent.flags[5] = message->flag5;
    }
    sent.thread = std::this_thread::get_id();
    std::size_t recordedAt = 0;
    std::uint64_t clears = 0;
    {
        std::scoped_lock lock(host->mutex_);
        // An index rather than a reference, since later messages may reallocate the vector while
        // the responder runs unlocked.
        recordedAt = host->sent_.size();
        clears = host->clears_;
        host->sent_.push_back(sent);
    }
    host->sentChanged_.notify_all();

    const std::optional<std::wstring> reply = host->answer(sent);
    {
        std::scoped_lock lock(host->mutex_);
        // The index alone could name another message. If index 2 is cleared during the responder
        // and three new messages arrive, index 2 exists again, but the clear count has moved from
        // 0 to 1 and the reply is not filed. The module still receives it.
        if (host->clears_ == clears && recordedAt < host->sent_.size()) {
            host->sent_[recordedAt].reply = reply;
            host->sent_[recordedAt].answered = true;
        }
    }
    // Wakes waiters a second time, for predicates that look at the answered mark.
    host->sentChanged_.notify_all();
    if (!reply) {
        return nullptr;
    }
    // One more character for the terminator, which copy does not write. An empty reply is thus a
    // valid empty text, distinct from null.
    auto* text = new wchar_t[reply->size() + 1];
    reply->copy(text, reply->size());
    text[reply->size()] = L'\0';
    {
        std::scoped_lock lock(host->mutex_);
        // Registered before the pointer leaves this function, so that a release from either thread
        // finds it.
        host->outstanding_.insert(text);
    }
    if (releaseSlot != nullptr) {
        *releaseSlot = &HostRecorder::onRelease;
    }
    return text;
}

bool HostRecorder::onRelease(const wchar_t* text) {
    HostRecorder* host = g_currentHost.load();
    if (host == nullptr) {
        return false;
    }
    std::scoped_lock lock(host->mutex_);
    // Only the address is compared, the text is not read. A second release of the same text finds
    // nothing, is counted and frees nothing.
    if (host->outstanding_.erase(text) == 0) {
        ++host->badReleases_;
        return false;
    }
    delete[] text;
    return true;
}

void HostRecorder::onLog(int level, const wchar_t* module, const wchar_t* component,
                         const wchar_t* reserved1, const wchar_t* reserved2, const wchar_t* format,
                         ...) {
    HostRecorder* host = g_currentHost.load();
    if (host == nullptr) {
        return;
    }
    LogLine line;
    line.level = level;
    line.module = copyText(module);
    line.component = copyText(component);
    // Unlike the module and component, these keep null and empty apart.
    line.reserved1 = reserved1 != nullptr ? reserved1 : L"<null>";
    line.reserved2 = reserved2 != nullptr ? reserved2 : L"<null>";
    va_list args;
    va_start(args, format);
    // Formatted at once, because the arguments are gone when the callback returns.
    line.text = platform::formatWide(format, args);
    va_end(args);
    line.thread = std::this_thread::get_id();
    std::function<void(const LogLine&)> onLog;
    {
        std::scoped_lock lock(host->mutex_);
        onLog = host->onLog_;
        host->log_.push_back(line);
    }
    host->sentChanged_.notify_all();
    if (onLog) {
        onLog(line);
    }
}

void HostRecorder::setOnLog(std::function<void(const LogLine&)> onLog) {
    std::scoped_lock lock(mutex_);
    onLog_ = std::move(onLog);
}

std::vector<SentMessage> HostRecorder::sentMessages() const {
    std::scoped_lock lock(mutex_);
    return sent_;
}

std::vector<SentMessage> HostRecorder::sentMessagesNamed(const std::wstring& name) const {
    std::vector<SentMessage> named;
    // Works on the copy that sentMessages takes under its own lock. Locking here as well would
    // deadlock, as the mutex is not recursive.
    for (const SentMessage& message : sentMessages()) {
        if (message.name == name) {
            named.push_back(message);
        }
    }
    return named;
}

std::vector<LogLine> HostRecorder::logLines() const {
    std::scoped_lock lock(mutex_);
    return log_;
}

void HostRecorder::clearRecords() {
    std::scoped_lock lock(mutex_);
    sent_.clear();
    log_.clear();
    // Replies still outstanding and the count of bad releases survive a clear.
    ++clears_;
}

bool HostRecorder::waitForSent(const std::function<bool(const std::vector<SentMessage>&)>& done,
                               std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    // The predicate is tested before the first wait and runs with the mutex held, so it must not
    // call the recorder's own functions.
    return sentChanged_.wait_for(lock, timeout, [&] { return done(sent_); });
}

bool HostRecorder::waitForLog(const std::function<bool(const std::vector<LogLine>&)>& done,
                              std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return sentChanged_.wait_for(lock, timeout, [&] { return done(log_); });
}

std::size_t HostRecorder::unreleasedReplies() const {
    std::scoped_lock lock(mutex_);
    return outstanding_.size();
}

std::size_t HostRecorder::badReleases() const {
    std::scoped_lock lock(mutex_);
    return badReleases_;
}

}  // namespace velmora::host
