// What notification work costs, beside the cost of one pugixml parse of the same batch:
//   - the host thread's share of a "tqdx.home.BL.Notifications.Timeline.Data" message (the
//     handler checks the batch and queues it);
//   - the worker's cost per notification for batches of 1, 100 and 1000 new notifications
//     (ordering, parsing into the stores, UI documents, tray decisions and requests).
// The counter "per_pugixml_parse" is each iteration's time divided by one parse of its batch.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include <pugixml.hpp>

#include "core/context/global_context.h"
#include "core/messaging/home_app_bl_message_processor.h"
#include "platform/utf8_codec.h"
#include "tools/host/in_process_module.h"

namespace {

using velmora::GlobalContext;
using velmora::HomeAppBLMessageProcessor;

// Started against a host that answers every request at once with "1" (tray settings on), keeps
// nothing and logs nothing.
GlobalContext& startedContext() {
    static GlobalContext& context =
        velmora::host::startModuleInProcess(velmora::host::answerAllHost(false));
    return context;
}

std::wstring batchOf(int count, int firstId) {
    std::wstring batch = L"<notifications>";
    for (int i = 0; i < count; ++i) {
        const std::wstring id = L"n-" + std::to_wstring(firstId + i);
        batch += L"<notification><notification-id>" + id +
                 L"</notification-id><type>APPS_NOTIFICATIONS</type>"
                 L"<sub-type>APP_INSTALL_NOTIFICATIONS</sub-type><state>NEW</state><timestamp>" +
                 std::to_wstring(1798675100000LL + i) +
                 L"</timestamp><origin>LOCAL</origin><payload>&lt;product&gt;&lt;productName&gt;"
                 L"Tolvane Cobbet&lt;/productName&gt;&lt;version&gt;27.0&lt;/version&gt;"
                 L"&lt;iconInfo iconId=\"c\" iconPath=\"/icons/c.png\"/&gt;&lt;willLaunch&gt;"
                 L"true&lt;/willLaunch&gt;&lt;/product&gt;</payload></notification>";
    }
    return batch + L"</notifications>";
}

// Seconds for one pugixml parse of `batch`, the yardstick of the ratios.
double pugixmlParseSeconds(const std::wstring& batch) {
    const std::string text = platform::wideToUtf8(batch);
    constexpr int kRounds = 20;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRounds; ++i) {
        pugi::xml_document document;
        benchmark::DoNotOptimize(document.load_buffer(text.data(), text.size()));
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count() / kRounds;
}

// Times one piece of work per iteration and reports its mean beside one parse of `batch`.
class RatioClock {
  public:
    explicit RatioClock(benchmark::State& state) : state_(state) {}
    void start() { started_ = std::chrono::steady_clock::now(); }
    void stop() { measured_ += std::chrono::steady_clock::now() - started_; }
    void report(const std::wstring& batch) {
        const double perIteration = measured_.count() / static_cast<double>(state_.iterations());
        state_.counters["per_pugixml_parse"] = perIteration / pugixmlParseSeconds(batch);
    }

  private:
    benchmark::State& state_;
    std::chrono::steady_clock::time_point started_;
    std::chrono::duration<double> measured_{0};
};

void HostThreadTimelineData(benchmark::State& state) {
    GlobalContext& context = startedContext();
    const std::wstring batch = batchOf(static_cast<int>(state.range(0)), 0);
    HomeAppBLMessageProcessor& processor = HomeAppBLMessageProcessor::getInstance();
    RatioClock clock(state);
    for (auto _ : state) {
        clock.start();
        velmora::MessageReply reply;
        processor.onTimelineData(reply, batch);
        benchmark::DoNotOptimize(reply.status);
        clock.stop();
        context.messageQueue.clear();
    }
    clock.report(batch);
}

void WorkerPerNotification(benchmark::State& state) {
    GlobalContext& context = startedContext();
    const int count = static_cast<int>(state.range(0));
    const std::wstring batch = batchOf(count, 0);
    RatioClock clock(state);
    for (auto _ : state) {
        clock.start();
        context.processBatch(batch);
        clock.stop();
        state.PauseTiming();
        // Every iteration files new notifications, not parses again of known ones.
        context.notificationsManager.clear(true);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
    clock.report(batch);
}

BENCHMARK(HostThreadTimelineData)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(WorkerPerNotification)->Arg(1)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
