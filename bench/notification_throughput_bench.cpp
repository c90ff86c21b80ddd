// What notification work costs through the module's exports, each beside a yardstick measured in
// the same run, interleaved with the work so that both see the same machine:
//   - Worker/held:N: the worker's cost per new notification (ordering, filing in the store, UI
//     document, tray decision and request) while the store already holds about N notifications.
//     Each iteration hands a "tqdx.home.BL.Notifications.Timeline.Data" message of 10 new
//     notifications to processMessage, as a host does, and waits until the worker has sent the
//     batch's 10th "ShowTrayNotification". The cost is the worker thread's own CPU time from the
//     handover until it is asleep again, read from its thread's CPU clock: the wake-ups on either
//     side of the queue and the host thread's time in processMessage are not in it. The "Time"
//     column is that CPU time per batch; the "CPU" column is the benchmark thread's (yardstick,
//     handover, waits). The yardstick is one wide pugixml parse of each notification's own text,
//     on the benchmark thread's CPU clock, within the same iteration. The held notifications are
//     filed the same way, in messages of up to 1000, and filed again, outside the timing, once
//     the measured batches have added a tenth more.
//   - HostThread/batch:N: the host thread's share of a data message of N notifications, through
//     the processMessage export (the handler checks the batch and queues it), in wall time; the
//     yardstick is one wide pugixml parse of the batch. The user is signed out first
//     ("ShuttingDown"), so no worker runs to compete with the host thread or to file the batches;
//     the queue is emptied after each message.
//   - HeapPerHeldNotification/payload_chars:N: the heap the module holds per filed notification,
//     100 000 held and filed through the queue as above, for the Worker's notification (its
//     payload text 249 characters long) and for one of the same kind whose payload text is 500
//     characters long: the heap in use after filing them less that before, taken after
//     malloc_trim and with the worker asleep. mallinfo2 sums every arena, so the worker's
//     allocations are in it; the blocks that have mappings of their own are added.
// The counter "per_wide_parse" is the work's time divided by its yardstick's; "ns_per_item" is the
// work's time per notification (worker) or per message (host thread).
//
// The module is started through the initialize export and the user signed in with
// "SignInComplete", as a host does, so that the module's own worker thread runs. The host answers
// every request at once: localized texts with their default wording, every setting on, "Success"
// for the tray. Its log callback formats every line. Its send callback wakes the waiting benchmark
// once per batch, at the batch's last tray request. Every wait gives up after 10 s, and the
// benchmark then ends with an error.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <malloc.h>
#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <pugixml.hpp>

#include "core/context/global_context.h"
#include "include/velmora_host.h"
#include "platform/wide_format.h"
#include "tools/host/host_services.h"

extern "C" int initialize(const wchar_t* commandLineXml, const HostInterface* host);
extern "C" const wchar_t* processMessage(const RawMessage* message, ReleaseFn* releaseSlot);
extern "C" int finalize(const wchar_t* text);

namespace {

using velmora::GlobalContext;
using Clock = std::chrono::steady_clock;

constexpr auto kWaitLimit = std::chrono::seconds(10);

// The worker's tray requests as the host's send callback sees them. The callback counts every one
// and wakes the waiter only at the request it waits for, so that a batch costs one wake-up.
class TrayRequests {
  public:
    // The worker's thread, learnt at a tray request.
    struct WorkerThreadId {
        pthread_t thread;
        pid_t tid;
    };

    // The count of requests to wait for once `more` are sent; set before the handover.
    long long expect(long long more) {
        const long long target = sent_.load() + more;
        wakeAt_.store(target);
        return target;
    }

    // Worker thread, inside the send callback.
    void onRequest() {
        const long long count = sent_.fetch_add(1) + 1;
        if (count != wakeAt_.load()) {
            return;
        }
        {
            std::scoped_lock lock(mutex_);
            worker_ = WorkerThreadId{pthread_self(), gettid()};
        }
        woken_.notify_one();
    }

    // True once `target` requests are sent, false after the limit.
    bool waitFor(long long target) {
        std::unique_lock lock(mutex_);
        return woken_.wait_for(lock, kWaitLimit, [&] { return sent_.load() >= target; });
    }

    std::optional<WorkerThreadId> worker() {
        std::scoped_lock lock(mutex_);
        return worker_;
    }

  private:
    std::atomic<long long> sent_{0};
    std::atomic<long long> wakeAt_{-1};
    std::mutex mutex_;
    std::condition_variable woken_;
    std::optional<WorkerThreadId> worker_;
};

TrayRequests& trayRequests() {
    static TrayRequests requests;
    return requests;
}

// The host's answers: the texts with their default wording, every setting on, every request
// done. A reply stays valid until the next request on the same thread, as the module copies it.
const wchar_t* answer(const RawMessage* message, ReleaseFn* releaseSlot) {
    *releaseSlot = nullptr;
    thread_local std::wstring reply;
    const wchar_t* name = message->name != nullptr ? message->name : L"";
    if (std::wcscmp(name, L"LocalizeData") == 0) {
        reply = velmora::host::localizeWithDefaultWording(message->payload);
    } else if (std::wcscmp(name, L"ShowTrayNotification") == 0) {
        reply = L"Success";
        trayRequests().onRequest();
    } else {
        reply = L"1";
    }
    return reply.c_str();
}

// The C library's form of each format the module logs with, converted once: a host whose C
// library reads the module's formats as they are has no such step at all. Known by address and
// text, as a format made at run time may come again at the address of another.
const std::wstring& cLibraryFormat(const wchar_t* format) {
    struct Converted {
        std::wstring original;
        std::wstring converted;
    };
    thread_local std::unordered_map<const wchar_t*, Converted> formats;
    Converted& entry = formats[format];
    if (entry.original != format || entry.converted.empty()) {
        entry.original = format;
        entry.converted = platform::toCLibraryFormat(format);
    }
    return entry.converted;
}

// Formats every line once, as a host does, into a buffer kept from line to line, then drops it.
void formatAndDrop(int, const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*,
                   const wchar_t* format, ...) {
    thread_local std::vector<wchar_t> buffer(std::size_t{1} << 16);
    const std::wstring& cFormat = cLibraryFormat(format);
    va_list args;
    va_start(args, format);
    for (;;) {
        va_list copy;
        va_copy(copy, args);
        const int written = std::vswprintf(buffer.data(), buffer.size(), cFormat.c_str(), copy);
        va_end(copy);
        if (written >= 0 || buffer.size() > (std::size_t{1} << 26)) {
            break;
        }
        buffer.resize(buffer.size() * 2);
    }
    va_end(args);
    benchmark::DoNotOptimize(buffer.data());
}

// Hands the module one message as the host's notification engine would.
void hostSends(const wchar_t* name, const std::wstring& payload) {
    RawMessage message{};
    message.version = 3;
    message.targetKind = L"Applet";
    message.targetId = L"Velmora_BL";
    message.targetVersion = L"1.0";
    message.targetInstanceId = L"{B0000000-0000-0000-0000-000000000001}";
    message.senderId = L"NotificationEngine";
    message.senderVersion = L"1.0";
    message.senderInstanceId = L"";
    message.name = name;
    message.payload = payload.c_str();
    message.extraText = L"";
    ReleaseFn release = nullptr;
    const wchar_t* reply = processMessage(&message, &release);
    if (release != nullptr) {
        release(reply);
    }
}

bool g_moduleStarted = false;

GlobalContext& startedModule() {
    static GlobalContext& context = []() -> GlobalContext& {
        g_moduleStarted = true;
        static const HostInterface host = [] {
            HostInterface table{};
            table.send = &answer;
            table.log = &formatAndDrop;
            return table;
        }();
        initialize(
            L"<CommandLineArguments><appletID>Velmora_BL</appletID><appletVersion>1.0"
            L"</appletVersion><appletInstanceID>{B0000000-0000-0000-0000-000000000001}"
            L"</appletInstanceID><appletDIR>/opt/Tolvane/Velmora</appletDIR><isHighDPI>0"
            L"</isHighDPI></CommandLineArguments>",
            &host);
        return *GlobalContext::getInstance();
    }();
    return context;
}

// A payload's text as it reaches the module: escaped as the element's text.
std::wstring escaped(const std::wstring& text) {
    std::wstring out;
    for (const wchar_t c : text) {
        switch (c) {
            case L'<':
                out += L"&lt;";
                break;
            case L'>':
                out += L"&gt;";
                break;
            case L'&':
                out += L"&amp;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// An installed application's payload.
std::wstring productPayload(const std::wstring& productName, const std::wstring& url) {
    return L"<product><productName>" + productName +
           L"</productName><version>27.0</version><iconInfo iconId=\"c\" "
           L"iconPath=\"/icons/c.png\"/><updateContext>CBT</updateContext><ProdInfoURL>" +
           url + L"</ProdInfoURL><willLaunch>true</willLaunch></product>";
}

// `text` made `length` characters long with `filler` repeated after it.
std::wstring padded(std::wstring text, const std::wstring& filler, std::size_t length) {
    for (std::size_t i = 0; text.size() < length; ++i) {
        text += filler[i % filler.size()];
    }
    return text;
}

const std::wstring& ownPayload() {
    static const std::wstring payload =
        productPayload(L"Tolvane Cobbet", L"https://www.tolvane.com/cobbet");
    return payload;
}

// The same kind's payload at `length` characters (at least the own payload's): the product name
// and the URL longer by about half of the difference each. At the own payload's length, it is the
// own payload.
std::wstring payloadOfLength(std::size_t length) {
    const std::size_t own = ownPayload().size();
    const std::size_t extra = length > own ? length - own : 0;
    const std::wstring productName = padded(L"Tolvane Cobbet", L" Studio Edition", 14 + extra / 2);
    const std::wstring url =
        padded(L"https://www.tolvane.com/cobbet", L"/studio-edition", 30 + extra - extra / 2);
    return productPayload(productName, url);
}

// A new installed-application notification, its id and timestamp taken from `serial`, so that each
// one files as new and none is older than the newest held.
std::wstring notificationText(long long serial, const std::wstring& escapedPayload) {
    const std::wstring id = L"n-" + std::to_wstring(serial);
    return L"<notification><notification-id>" + id +
           L"</notification-id><type>APPS_NOTIFICATIONS</type>"
           L"<sub-type>APP_INSTALL_NOTIFICATIONS</sub-type><state>NEW</state><timestamp>" +
           std::to_wstring(1798675100000LL + serial) +
           L"</timestamp><origin>SERVER</origin><payload>" + escapedPayload +
           L"</payload></notification>";
}

struct Batch {
    std::wstring text;
    std::vector<std::wstring> notifications;
};

Batch batchOf(long long count, long long firstSerial, const std::wstring& escapedPayload) {
    Batch batch;
    batch.text = L"<notifications>";
    for (long long i = 0; i < count; ++i) {
        batch.notifications.push_back(notificationText(firstSerial + i, escapedPayload));
        batch.text += batch.notifications.back();
    }
    batch.text += L"</notifications>";
    return batch;
}

const std::wstring& ownEscapedPayload() {
    static const std::wstring payload = escaped(ownPayload());
    return payload;
}

// The yardstick: one parse of `text` from its wide form, as the module's documents are parsed.
void wideParse(const std::wstring& text) {
    pugi::xml_document document;
    benchmark::DoNotOptimize(document.load_buffer(text.data(), text.size() * sizeof(wchar_t),
                                                  pugi::parse_default, pugi::encoding_wchar));
}

double seconds(Clock::duration elapsed) {
    return std::chrono::duration<double>(elapsed).count();
}

double cpuSeconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The worker thread's scheduler state ('R', 'S', ...) from /proc, read without the heap.
char threadState(pid_t tid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/self/task/%d/stat", static_cast<int>(tid));
    const int file = open(path, O_RDONLY | O_CLOEXEC);
    if (file < 0) {
        return '?';
    }
    char text[512];
    const ssize_t count = read(file, text, sizeof text - 1);
    close(file);
    if (count <= 0) {
        return '?';
    }
    text[count] = '\0';
    // The state follows the command name, which is in parentheses and may hold anything.
    const char* end = nullptr;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == ')') {
            end = c;
        }
    }
    return end != nullptr && end[1] == ' ' ? end[2] : '?';
}

// The module's worker as the benchmark measures it.
class MeasuredWorker {
  public:
    // Learns the worker's thread from the last tray request; false before any.
    bool learn() {
        const std::optional<TrayRequests::WorkerThreadId> worker = trayRequests().worker();
        if (!worker) {
            return false;
        }
        // Asked each time: a worker of a later sign-in may have the handle of an ended one.
        if (pthread_getcpuclockid(worker->thread, &clock_) != 0) {
            return false;
        }
        thread_ = *worker;
        return true;
    }

    double cpuSeconds() const { return ::cpuSeconds(clock_); }

    // Waits until the worker sleeps with its CPU clock still, so that what it does after the last
    // tray request of a batch (freeing the batch, the flush of the tray grouping) is counted, and
    // nothing of it spills into the next measurement. False after the limit.
    bool waitUntilAsleep() const {
        const Clock::time_point deadline = Clock::now() + kWaitLimit;
        while (Clock::now() < deadline) {
            if (threadState(thread_.tid) == 'S') {
                const double before = cpuSeconds();
                std::this_thread::sleep_for(std::chrono::microseconds(50));
                if (threadState(thread_.tid) == 'S' && cpuSeconds() == before) {
                    return true;
                }
            } else {
                std::this_thread::sleep_for(std::chrono::microseconds(10));
            }
        }
        return false;
    }

  private:
    TrayRequests::WorkerThreadId thread_{};
    clockid_t clock_{};
};

// Hands `batch` over as a data message and waits for its tray requests, one per notification.
bool handOver(const Batch& batch) {
    const long long target =
        trayRequests().expect(static_cast<long long>(batch.notifications.size()));
    hostSends(L"tqdx.home.BL.Notifications.Timeline.Data", batch.text);
    return trayRequests().waitFor(target);
}

// The module's session: signed in while the worker runs. The store is emptied by either change.
struct Session {
    bool signedIn = false;
    // The next notification's serial: new notifications only, since a notification held already
    // would be parsed again, not filed.
    long long serial = 0;
    MeasuredWorker worker;
};

Session& session() {
    static Session state;
    return state;
}

constexpr long long kWorkerBatch = 10;

// What the store holds between the runs of one benchmark, so that the notifications are filed once
// rather than for every run the library makes to find its number of iterations.
struct HeldNotifications {
    long long wanted = -1;
    long long filed = 0;
};

HeldNotifications& heldNotifications() {
    static HeldNotifications held;
    return held;
}

// The most notifications one filing message carries.
constexpr long long kFilingStep = 1000;

// Files `count` new notifications through the queue, in messages of up to 1000, and waits until
// the worker is asleep again. False, with the reason in `error`, when a wait ran out.
bool fileNotifications(long long count, const std::wstring& escapedPayload, std::string& error) {
    Session& state = session();
    for (long long done = 0; done < count;) {
        const long long step = std::min(count - done, kFilingStep);
        if (!handOver(batchOf(step, state.serial, escapedPayload))) {
            error = "the worker did not send the tray requests of a filed batch within 10 s";
            return false;
        }
        state.serial += step;
        done += step;
    }
    if (!state.worker.learn()) {
        error = "the worker's thread is not known";
        return false;
    }
    if (!state.worker.waitUntilAsleep()) {
        error = "the worker did not go to sleep within 10 s";
        return false;
    }
    return true;
}

// Signs the user in unless signed in, so that the worker runs; empties the store.
void signIn() {
    Session& state = session();
    if (state.signedIn) {
        return;
    }
    hostSends(L"SignInComplete", L"<signin/>");
    state.signedIn = true;
    heldNotifications().wanted = -1;
}

// Signs the user out with a stop, so that no worker runs; empties the store.
void signOut() {
    Session& state = session();
    if (!state.signedIn) {
        return;
    }
    hostSends(L"ShuttingDown", L"");
    state.signedIn = false;
    heldNotifications().wanted = -1;
}

// Empties the store while the worker sleeps: it holds nothing of the store between batches.
void emptyStore(GlobalContext& context) {
    static_cast<void>(context.notificationsManager.clear(true));
    heldNotifications().wanted = -1;
}

// Back to `held` notifications when the store holds another number or the measured batches have
// added a tenth more.
bool refill(GlobalContext& context, long long held, std::string& error) {
    HeldNotifications& store = heldNotifications();
    if (store.wanted == held && store.filed <= held + held / 10 + kWorkerBatch) {
        return true;
    }
    emptyStore(context);
    if (!fileNotifications(held, ownEscapedPayload(), error)) {
        return false;
    }
    store.wanted = held;
    store.filed = held;
    return true;
}

void Worker(benchmark::State& state) {
    GlobalContext& context = startedModule();
    signIn();
    const long long held = state.range(0);
    Session& module = session();
    HeldNotifications& store = heldNotifications();
    std::string error;
    if (!refill(context, held, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    double work = 0;
    double yardstick = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const bool refilled = refill(context, held, error);
        state.ResumeTiming();
        if (!refilled) {
            state.SkipWithError(error.c_str());
            break;
        }
        const Batch batch = batchOf(kWorkerBatch, module.serial, ownEscapedPayload());
        module.serial += kWorkerBatch;

        const double parseStart = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        for (const std::wstring& notification : batch.notifications) {
            wideParse(notification);
        }
        yardstick += cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - parseStart;

        // The worker sleeps here: the refill, or the previous iteration, waited for that.
        const double workStart = module.worker.cpuSeconds();
        if (!handOver(batch)) {
            state.SkipWithError("the worker did not send the batch's tray requests within 10 s");
            break;
        }
        if (!module.worker.learn() || !module.worker.waitUntilAsleep()) {
            state.SkipWithError("the worker did not go to sleep within 10 s");
            break;
        }
        const double batchWork = module.worker.cpuSeconds() - workStart;
        work += batchWork;
        state.SetIterationTime(batchWork);
        store.filed += kWorkerBatch;
    }
    if (state.iterations() == 0 || yardstick <= 0) {
        return;
    }
    const double notifications = static_cast<double>(state.iterations() * kWorkerBatch);
    state.counters["ns_per_item"] = work * 1e9 / notifications;
    state.counters["per_wide_parse"] = work / yardstick;
    state.SetItemsProcessed(state.iterations() * kWorkerBatch);
}

void HostThread(benchmark::State& state) {
    GlobalContext& context = startedModule();
    signOut();
    const Batch batch = batchOf(state.range(0), 0, ownEscapedPayload());
    Clock::duration work{};
    Clock::duration yardstick{};
    for (auto _ : state) {
        state.PauseTiming();
        const Clock::time_point parseStart = Clock::now();
        wideParse(batch.text);
        state.ResumeTiming();
        const Clock::time_point workStart = Clock::now();
        hostSends(L"tqdx.home.BL.Notifications.Timeline.Data", batch.text);
        const Clock::time_point workEnd = Clock::now();
        yardstick += workStart - parseStart;
        work += workEnd - workStart;
        state.PauseTiming();
        context.messageQueue.clear();
        state.ResumeTiming();
    }
    state.counters["ns_per_item"] = seconds(work) * 1e9 / static_cast<double>(state.iterations());
    state.counters["per_wide_parse"] = seconds(work) / seconds(yardstick);
}

// The heap in use in every arena, with the blocks large enough to have their own mappings.
std::size_t heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

void HeapPerHeldNotification(benchmark::State& state) {
    GlobalContext& context = startedModule();
    signIn();
    constexpr long long kHeld = 100000;
    const std::wstring payload = payloadOfLength(static_cast<std::size_t>(state.range(0)));
    if (payload.size() != static_cast<std::size_t>(state.range(0))) {
        state.SkipWithError("no payload of that length");
        return;
    }
    const std::wstring escapedPayload = escaped(payload);
    std::string error;
    for (auto _ : state) {
        // One whole message filed first, so that the worker's thread is known and every buffer
        // the two threads keep from message to message (the hosts' log lines too) has its size.
        emptyStore(context);
        if (!fileNotifications(kFilingStep, escapedPayload, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        emptyStore(context);
        malloc_trim(0);
        const std::size_t before = heapInUse();
        if (!fileNotifications(kHeld, escapedPayload, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        const std::size_t after = heapInUse();
        state.counters["heap_bytes_per_held"] =
            (static_cast<double>(after) - static_cast<double>(before)) / kHeld;
        emptyStore(context);
    }
}

BENCHMARK(Worker)->ArgName("held")->Arg(1)->Arg(1000)->Arg(100000)->UseManualTime()->Unit(
    benchmark::kMicrosecond);
BENCHMARK(HostThread)->ArgName("batch")->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
// The Worker's own notification, and the one with the longer payload.
BENCHMARK(HeapPerHeldNotification)
    ->ArgName("payload_chars")
    ->Arg(static_cast<std::int64_t>(ownPayload().size()))
    ->Arg(500)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Ended as a host ends it, while this host's log callback can still format: the stop of a
    // module still running at exit would log into this thread's buffers after they are gone.
    if (g_moduleStarted) {
        finalize(L"benchmark end");
    }
    return 0;
}
