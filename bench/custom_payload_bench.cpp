// What reading a custom notification's JSON payload costs beside jsoncpp's own parse of the same
// text (Json::Reader with the same features), both measured in the same run, interleaved:
//   - WidePayload/members:N: a root object of N members "m000000":1, ... (12 bytes a member).
//   - WidePayloadCased/members:N: the same with names in mixed case ("MA00000":1), none of which
//     repeats another in another case.
//   - WidePayloadOneCaseRepeat/members:N: the mixed-case names, the last one repeating the first
//     in lower case, so that the names have to be merged.
//   - FlatString/bytes:N: a root string of N bytes.
// "Reading" is what the kind does with the payload text: readPayload, then the walk over the
// fixed paths. The counter "per_jsoncpp_parse" is its time divided by the yardstick's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include <json/json.h>

#include "notifications/kinds/custom_json_payload.h"

namespace {

namespace custom_json = velmora::custom_json;
using Clock = std::chrono::steady_clock;

enum class Names { Lower, Cased, OneCaseRepeat };

std::string wideObject(long long members, Names names) {
    std::string text = "{";
    text.reserve(static_cast<std::size_t>(members) * 12 + 16);
    char name[32];
    for (long long i = 0; i < members; ++i) {
        if (names == Names::Lower) {
            std::snprintf(name, sizeof name, "\"m%06lld\":1,", i % 1000000);
        } else {
            std::snprintf(name, sizeof name, "\"M%c%05lld\":1,",
                          static_cast<char>('A' + i / 100000 % 26), i % 100000);
        }
        text += name;
    }
    if (names == Names::OneCaseRepeat) {
        text += "\"ma00000\":2,";
    }
    text.back() = '}';
    return text;
}

void measure(benchmark::State& state, const std::string& text) {
    const Json::Features features;
    Clock::duration work{};
    Clock::duration yardstick{};
    for (auto _ : state) {
        const Clock::time_point parseStart = Clock::now();
        {
            Json::Reader reader(features);
            Json::Value plain;
            benchmark::DoNotOptimize(reader.parse(text, plain));
        }
        const Clock::time_point workStart = Clock::now();
        {
            Json::Value root;
            std::wstring rootText;
            std::size_t fields = 0;
            benchmark::DoNotOptimize(custom_json::guardJson([&] {
                return custom_json::readPayload(text, features, root) &&
                       custom_json::traverse(
                           root, "", rootText,
                           [&](custom_json::PayloadField, const std::wstring&) { ++fields; });
            }));
            benchmark::DoNotOptimize(fields);
        }
        const Clock::time_point workEnd = Clock::now();
        yardstick += workStart - parseStart;
        work += workEnd - workStart;
    }
    state.counters["per_jsoncpp_parse"] =
        std::chrono::duration<double>(work) / std::chrono::duration<double>(yardstick);
    state.counters["bytes"] = static_cast<double>(text.size());
}

void WidePayload(benchmark::State& state) {
    measure(state, wideObject(state.range(0), Names::Lower));
}

void WidePayloadCased(benchmark::State& state) {
    measure(state, wideObject(state.range(0), Names::Cased));
}

void WidePayloadOneCaseRepeat(benchmark::State& state) {
    measure(state, wideObject(state.range(0), Names::OneCaseRepeat));
}

void FlatString(benchmark::State& state) {
    std::string text = "\"";
    text.append(static_cast<std::size_t>(state.range(0)), 'x');
    text += '"';
    measure(state, text);
}

}  // namespace

BENCHMARK(WidePayload)->ArgName("members")->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(WidePayloadCased)
    ->ArgName("members")
    ->Arg(1000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(WidePayloadOneCaseRepeat)
    ->ArgName("members")
    ->Arg(1000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(FlatString)->ArgName("bytes")->Arg(1000)->Arg(11000000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
