// What writing the worker's tray texts costs beside one wide pugixml parse of the text written,
// both measured in the same run, interleaved:
//   - TrayRequest: TrayNotificationData::toXml of a record as the worker sends it (a title, a
//     message with a markup character, a context document of about 150 characters, the
//     receiver's identity).
//   - TrayContextDocument: the context document itself, written the way the worker writes it.
// The yardstick is a parse of the very text written, so that it grows with the same input and is
// the unit the project's other benchmark measures the worker in; being pugixml's own work, it
// does not move when our writer does. The counter "per_wide_parse" is the work's time divided by
// the yardstick's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include <pugixml.hpp>

#include "core/clients/tray_notification_data.h"
#include "utilities/xml/request_document.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::wstring kNotificationId =
    L"urn:tqdx:notification:apps:install:{3E9B0C4A-7F21-4D6B-8A55-91C2D0E4B7F3}";

// The same calls as the worker makes for a tray context document.
std::wstring contextDocument() {
    kelvo::TextElementWriter xml;
    xml.open(L"data");
    xml.open(L"actionMessage");
    xml.textElement(L"id", kNotificationId);
    xml.close();
    xml.textElement(L"context", L"RestrictPopup");
    xml.close();
    return xml.take();
}

velmora::TrayNotificationData trayRecord() {
    velmora::TrayNotificationData data;
    data.title = L"Quendel";
    data.message = L"Tolvane Cobbet & Friends was successfully installed. The app will now launch.";
    data.notificationID = kNotificationId;
    data.onActionMessage = L"timelineViewOSTrayAction";
    data.context = contextDocument();
    data.receiverId = L"Velmora_BL";
    data.receiverVersion = L"1.0";
    data.receiverInstanceId = L"{4F2A9C61-0B7D-4E58-9A3B-6C1D2E7F8A90}";
    return data;
}

void wideParse(const std::wstring& text) {
    pugi::xml_document document;
    benchmark::DoNotOptimize(document.load_buffer(text.data(), text.size() * sizeof(wchar_t),
                                                  pugi::parse_default, pugi::encoding_wchar));
}

template <typename Write>
void measure(benchmark::State& state, Write write) {
    const std::wstring text = write();
    Clock::duration work{};
    Clock::duration yardstick{};
    for (auto _ : state) {
        const Clock::time_point parseStart = Clock::now();
        wideParse(text);
        const Clock::time_point workStart = Clock::now();
        benchmark::DoNotOptimize(write());
        const Clock::time_point workEnd = Clock::now();
        yardstick += workStart - parseStart;
        work += workEnd - workStart;
    }
    state.counters["per_wide_parse"] =
        std::chrono::duration<double>(work) / std::chrono::duration<double>(yardstick);
    state.counters["chars"] = static_cast<double>(text.size());
}

void TrayRequest(benchmark::State& state) {
    const velmora::TrayNotificationData data = trayRecord();
    measure(state, [&data] { return data.toXml(); });
}

void TrayContextDocument(benchmark::State& state) {
    measure(state, [] { return contextDocument(); });
}

}  // namespace

BENCHMARK(TrayRequest);
BENCHMARK(TrayContextDocument);

BENCHMARK_MAIN();
