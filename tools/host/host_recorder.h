// The host side of the callback table: records every message the module sends and answers it
// from a scriptable table (by target and message name, or by a callback); records every log line,
// formatted. Both callbacks may be entered from the module's two threads at once. One recorder
// exists per process at a time, since the callback table holds plain function pointers.
#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "include/velmora_host.h"

namespace velmora::host {

// One record the module sent, copied when it arrived.
struct SentMessage {
    int version = 0;
    std::wstring targetKind;
    std::wstring targetId;
    std::wstring targetVersion;
    std::wstring targetInstanceId;
    std::wstring senderId;
    std::wstring senderVersion;
    std::wstring senderInstanceId;
    std::wstring name;
    std::wstring payload;
    std::wstring extraText;
    std::array<std::uint8_t, 6> flags{};
    // The thread that sent it: the host's calling thread or the module's worker.
    std::thread::id thread;
    // The host's reply (std::nullopt: null), once `answered`; a message is recorded before the
    // host answers it.
    std::optional<std::wstring> reply;
    bool answered = false;
};

// One log line, with its format already applied.
struct LogLine {
    int level = 0;
    std::wstring module;
    std::wstring component;
    std::wstring reserved1;
    std::wstring reserved2;
    std::wstring text;
    // The thread that logged it.
    std::thread::id thread;
};

class HostRecorder {
  public:
    // Answers a sent message, or declines (std::nullopt) so the host replies null.
    using Responder = std::function<std::optional<std::wstring>(const SentMessage&)>;

    // Throws std::runtime_error when another recorder exists.
    HostRecorder();
    ~HostRecorder();
    HostRecorder(const HostRecorder&) = delete;
    HostRecorder& operator=(const HostRecorder&) = delete;

    // Scripts the reply to messages named `name` sent to `target`: the target id, or the target
    // kind ("Core", "Container") for messages without one. Later scripts replace earlier ones.
    void respond(const std::wstring& target, const std::wstring& name, std::wstring reply);
    void respondWith(const std::wstring& target, const std::wstring& name, Responder responder);
    // Answers whatever no script names; by default the host replies null.
    void setDefaultResponder(Responder responder);
    // Called after each log line is recorded, outside the recorder's lock, on the logging thread:
    // a host that calls back into the module from inside a log line.
    void setOnLog(std::function<void(const LogLine&)> onLog);

    // The host's callback table, as passed to initialize.
    const HostInterface* hostInterface() const { return &table_; }

    std::vector<SentMessage> sentMessages() const;
    std::vector<SentMessage> sentMessagesNamed(const std::wstring& name) const;
    std::vector<LogLine> logLines() const;
    void clearRecords();

    // Blocks until `done` holds for the sent messages, or the time-out passes; returns `done`.
    bool waitForSent(const std::function<bool(const std::vector<SentMessage>&)>& done,
                     std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

    // Blocks until `done` holds for the log lines, or the time-out passes; returns `done`.
    bool waitForLog(const std::function<bool(const std::vector<LogLine>&)>& done,
                    std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

    // Reply texts the host handed over and the module has not released yet.
    std::size_t unreleasedReplies() const;
    // Releases of a text that was not outstanding (a double or foreign release).
    std::size_t badReleases() const;

  private:
    static const wchar_t* onSend(const RawMessage* message, ReleaseFn* releaseSlot);
    static bool onRelease(const wchar_t* text);
    static void onLog(int level, const wchar_t* module, const wchar_t* component,
                      const wchar_t* reserved1, const wchar_t* reserved2, const wchar_t* format,
                      ...);

    std::optional<std::wstring> answer(const SentMessage& message);

    HostInterface table_{};

    mutable std::mutex mutex_;
    // Signalled at every sent message and every log line.
    mutable std::condition_variable sentChanged_;
    // Guarded by mutex_:
    std::map<std::pair<std::wstring, std::wstring>, Responder> responders_;
    Responder defaultResponder_;
    std::function<void(const LogLine&)> onLog_;
    std::vector<SentMessage> sent_;
    std::vector<LogLine> log_;
    std::set<const wchar_t*> outstanding_;
    // Counts clearRecords, so a reply is not filed with a message recorded after a clear.
    std::uint64_t clears_ = 0;
    std::size_t badReleases_ = 0;
};

}  // namespace velmora::host
