// What notification work costs, each beside a yardstick measured in the same run, interleaved with
// the work so that both see the same machine:
//   - Worker/held:N: the worker's cost per new notification (ordering, filing in the store, UI
//     document, tray decision and request) while the store already holds about N notifications;
//     the yardstick is one wide pugixml parse of each notification's own text.
//   - HostThread/batch:N: the host thread's share of a "tqdx.home.BL.Notifications.Timeline.Data"
//     message of N notifications, through the processMessage export (the handler checks the batch
//     and queues it); the yardstick is one wide pugixml parse of the batch.
//   - HeapPerHeldNotification: the heap the module holds per filed notification, 100 000 held.
// The counter "per_wide_parse" is the work's time divided by its yardstick's; "ns_per_item" is the
// work's time per notification (worker) or per message (host thread).
//
// The module is started through the initialize export, as a host starts it: its localized texts
// are loaded from the host and a log callback formats every line. The host answers at once. The
// user is not signed in, so the module's own worker thread does not run: the benchmark calls the
// worker's batch step on its own thread.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <cstdarg>
#include <cwchar>
#include <string>
#include <unordered_map>
#include <vector>

#include <pugixml.hpp>

#include "core/context/global_context.h"
#include "include/velmora_host.h"
#include "platform/wide_format.h"
#include "tools/host/host_services.h"

extern "C" int initialize(const wchar_t* commandLineXml, const HostInterface* host);
extern "C" const wchar_t* processMessage(const RawMessage* message, ReleaseFn* releaseSlot);

namespace {

using velmora::GlobalContext;
using Clock = std::chrono::steady_clock;

// The host's answers: the texts with their default wording, every setting on, every request
// done. A reply stays valid until the next request on the same thread, as the module copies it.
const wchar_t* answer(const RawMessage* message, ReleaseFn* releaseSlot) {
    *releaseSlot = nullptr;
    thread_local std::wstring reply;
    const std::wstring name = message->name != nullptr ? message->name : L"";
    if (name == L"LocalizeData") {
        reply = velmora::host::localizeWithDefaultWording(message->payload);
    } else if (name == L"ShowTrayNotification") {
        reply = L"Success";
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

GlobalContext& startedModule() {
    static GlobalContext& context = []() -> GlobalContext& {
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

// A new installed-application notification, its id and timestamp taken from `serial`, so that each
// one files as new and none is older than the newest held.
std::wstring notificationText(long long serial) {
    const std::wstring id = L"n-" + std::to_wstring(serial);
    return L"<notification><notification-id>" + id +
           L"</notification-id><type>APPS_NOTIFICATIONS</type>"
           L"<sub-type>APP_INSTALL_NOTIFICATIONS</sub-type><state>NEW</state><timestamp>" +
           std::to_wstring(1798675100000LL + serial) +
           L"</timestamp><origin>SERVER</origin><payload>&lt;product&gt;&lt;productName&gt;"
           L"Tolvane Cobbet&lt;/productName&gt;&lt;version&gt;27.0&lt;/version&gt;"
           L"&lt;iconInfo iconId=\"c\" iconPath=\"/icons/c.png\"/&gt;&lt;updateContext&gt;CBT"
           L"&lt;/updateContext&gt;&lt;ProdInfoURL&gt;https://www.tolvane.com/cobbet"
           L"&lt;/ProdInfoURL&gt;&lt;willLaunch&gt;true&lt;/willLaunch&gt;&lt;/product&gt;"
           L"</payload></notification>";
}

struct Batch {
    std::wstring text;
    std::vector<std::wstring> notifications;
};

Batch batchOf(long long count, long long firstSerial) {
    Batch batch;
    batch.text = L"<notifications>";
    for (long long i = 0; i < count; ++i) {
        batch.notifications.push_back(notificationText(firstSerial + i));
        batch.text += batch.notifications.back();
    }
    batch.text += L"</notifications>";
    return batch;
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

// Files `count` new notifications, in batches of up to 1000.
void fileNotifications(GlobalContext& context, long long count, long long& serial) {
    for (long long done = 0; done < count;) {
        const long long step = std::min(count - done, 1000LL);
        static_cast<void>(context.worker.processBatch(batchOf(step, serial).text));
        serial += step;
        done += step;
    }
}

constexpr long long kWorkerBatch = 10;

// What the store holds between the runs of one benchmark, so that the notifications are filed once
// rather than for every run the library makes to find its number of iterations.
struct HeldNotifications {
    long long wanted = -1;
    long long filed = 0;
    // The next notification's serial: new notifications only, since a notification held already
    // would be parsed again, not filed.
    long long serial = 0;

    // Back to `held` notifications when it holds another number or the measured batches have
    // added a tenth more.
    void refill(GlobalContext& context, long long held) {
        if (wanted == held && filed <= held + held / 10 + kWorkerBatch) {
            return;
        }
        static_cast<void>(context.notificationsManager.clear(true));
        fileNotifications(context, held, serial);
        wanted = held;
        filed = held;
    }
};

HeldNotifications& heldNotifications() {
    static HeldNotifications held;
    return held;
}

void Worker(benchmark::State& state) {
    GlobalContext& context = startedModule();
    const long long held = state.range(0);
    HeldNotifications& store = heldNotifications();
    store.refill(context, held);
    Clock::duration work{};
    Clock::duration yardstick{};
    for (auto _ : state) {
        state.PauseTiming();
        store.refill(context, held);
        const Batch batch = batchOf(kWorkerBatch, store.serial);
        store.serial += kWorkerBatch;
        const Clock::time_point parseStart = Clock::now();
        for (const std::wstring& notification : batch.notifications) {
            wideParse(notification);
        }
        state.ResumeTiming();
        const Clock::time_point workStart = Clock::now();
        static_cast<void>(context.worker.processBatch(batch.text));
        const Clock::time_point workEnd = Clock::now();
        yardstick += workStart - parseStart;
        work += workEnd - workStart;
        store.filed += kWorkerBatch;
    }
    const double notifications = static_cast<double>(state.iterations() * kWorkerBatch);
    state.counters["ns_per_item"] = seconds(work) * 1e9 / notifications;
    state.counters["per_wide_parse"] = seconds(work) / seconds(yardstick);
    state.SetItemsProcessed(state.iterations() * kWorkerBatch);
}

void HostThread(benchmark::State& state) {
    GlobalContext& context = startedModule();
    const Batch batch = batchOf(state.range(0), 0);
    RawMessage message{};
    message.version = 3;
    message.targetKind = L"Applet";
    message.targetId = L"Velmora_BL";
    message.targetVersion = L"1.0";
    message.targetInstanceId = L"{B0000000-0000-0000-0000-000000000001}";
    message.senderId = L"NotificationEngine";
    message.senderVersion = L"1.0";
    message.senderInstanceId = L"";
    message.name = L"tqdx.home.BL.Notifications.Timeline.Data";
    message.payload = batch.text.c_str();
    message.extraText = L"";
    Clock::duration work{};
    Clock::duration yardstick{};
    for (auto _ : state) {
        state.PauseTiming();
        const Clock::time_point parseStart = Clock::now();
        wideParse(batch.text);
        state.ResumeTiming();
        const Clock::time_point workStart = Clock::now();
        ReleaseFn release = nullptr;
        const wchar_t* reply = processMessage(&message, &release);
        if (release != nullptr) {
            release(reply);
        }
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

void HeapPerHeldNotification(benchmark::State& state) {
    GlobalContext& context = startedModule();
    constexpr long long kHeld = 100000;
    for (auto _ : state) {
        static_cast<void>(context.notificationsManager.clear(true));
        heldNotifications().wanted = -1;
        malloc_trim(0);
        const std::size_t before = mallinfo2().uordblks;
        long long serial = 0;
        fileNotifications(context, kHeld, serial);
        const std::size_t after = mallinfo2().uordblks;
        state.counters["heap_bytes_per_held"] =
            (static_cast<double>(after) - static_cast<double>(before)) / kHeld;
        static_cast<void>(context.notificationsManager.clear(true));
        heldNotifications().wanted = -1;
    }
}

BENCHMARK(Worker)->ArgName("held")->Arg(1)->Arg(1000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(HostThread)->ArgName("batch")->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(HeapPerHeldNotification)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
