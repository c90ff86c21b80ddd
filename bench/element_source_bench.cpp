// What the worker's whole-notification log text costs printed by the engine and taken from the
// batch text instead, for the project benchmark's notification within a batch of 20:
//   - PrintElement: XMLParser::getXMLStringOfNode of the notification element.
//   - CanonicalElementText: sourceIndexOfElement, canonicalElementText and a copy of the span
//     into a string, as a caller that keeps the text does.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <string_view>

#include "utilities/xml/element_source.h"
#include "utilities/xml/xml_parser.h"

namespace {

// The project benchmark's installed-application notification, its payload escaped as it arrives.
std::wstring notificationText(int serial) {
    return L"<notification><notification-id>n-" + std::to_wstring(serial) +
           L"</notification-id><type>APPS_NOTIFICATIONS</type>"
           L"<sub-type>APP_INSTALL_NOTIFICATIONS</sub-type><state>NEW</state><timestamp>" +
           std::to_wstring(1798675100000LL + serial) +
           L"</timestamp><origin>SERVER</origin><payload>"
           L"&lt;product&gt;&lt;productName&gt;Tolvane Cobbet&lt;/productName&gt;&lt;version&gt;"
           L"27.0&lt;/version&gt;&lt;iconInfo iconId=\"c\" iconPath=\"/icons/c.png\"/&gt;"
           L"&lt;updateContext&gt;CBT&lt;/updateContext&gt;&lt;ProdInfoURL&gt;"
           L"https://www.tolvane.com/cobbet&lt;/ProdInfoURL&gt;&lt;willLaunch&gt;true"
           L"&lt;/willLaunch&gt;&lt;/product&gt;</payload></notification>";
}

struct Batch {
    std::wstring text;
    kelvo::XMLParser parser;
    kelvo::IXMLDOMElementPtr element;

    Batch() {
        text = L"<notifications>";
        for (int i = 0; i < 20; ++i) {
            text += notificationText(i);
        }
        text += L"</notifications>";
        if (parser.initWithXMLString(text)) {
            element = parser.getNodeForXQuery(L"//notification");
        }
    }
};

void PrintElement(benchmark::State& state) {
    Batch batch;
    std::wstring xml;
    for (auto _ : state) {
        xml.clear();
        benchmark::DoNotOptimize(batch.parser.getXMLStringOfNode(batch.element, xml));
    }
    state.counters["characters"] = static_cast<double>(xml.size());
}
BENCHMARK(PrintElement);

void CanonicalElementText(benchmark::State& state) {
    Batch batch;
    std::wstring xml;
    for (auto _ : state) {
        const std::optional<std::size_t> start = batch.parser.sourceIndexOfElement(batch.element);
        const std::optional<std::wstring_view> taken =
            start ? kelvo::canonicalElementText(batch.text, *start) : std::nullopt;
        if (!taken) {
            state.SkipWithError("the notification's text was not taken from the batch");
            break;
        }
        xml.assign(*taken);
        benchmark::DoNotOptimize(xml.data());
    }
    state.counters["characters"] = static_cast<double>(xml.size());
}
BENCHMARK(CanonicalElementText);

}  // namespace

BENCHMARK_MAIN();
