// What the worker's whole-notification log text costs printed by the engine and taken from the
// batch text instead, for the project benchmark's notification within a batch of 20:
//   - PrintElement: XMLParser::getXMLStringOfNode of the notification element.
//   - CanonicalElementText: sourceIndexOfElement, canonicalElementText and a copy of the span
//     into a string, as a caller that keeps the text does; /4 and /8 with the blocks of each
//     vector width the CPU runs (the function itself takes the widest).
//   - BatchTextScan: XMLParser::everyNodeReadsAsItsXml's look at the whole batch text, at each
//     width; "characters" is the batch's length.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <string_view>

#include "utilities/xml/element_source.h"
#include "utilities/xml/internal/batch_text_scan.h"
#include "utilities/xml/internal/canonical_scan.h"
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

// The width a benchmark's argument names (4 or 8 characters a vector); none where this CPU does
// not run it.
std::optional<kelvo::detail::ScanWidth> widthOf(const benchmark::State& state) {
    if (state.range(0) == 4) {
        return kelvo::detail::ScanWidth::kFour;
    }
    if (kelvo::detail::widestScan() == kelvo::detail::ScanWidth::kEight) {
        return kelvo::detail::ScanWidth::kEight;
    }
    return std::nullopt;
}

void CanonicalElementText(benchmark::State& state) {
    const std::optional<kelvo::detail::ScanWidth> width = widthOf(state);
    if (!width) {
        state.SkipWithError("this CPU does not run that width");
        return;
    }
    Batch batch;
    std::wstring xml;
    for (auto _ : state) {
        const std::optional<std::size_t> start = batch.parser.sourceIndexOfElement(batch.element);
        const std::optional<std::wstring_view> taken =
            start ? kelvo::detail::canonicalElementTextBy(batch.text, *start, *width)
                  : std::nullopt;
        if (!taken) {
            state.SkipWithError("the notification's text was not taken from the batch");
            break;
        }
        xml.assign(*taken);
        benchmark::DoNotOptimize(xml.data());
    }
    state.counters["characters"] = static_cast<double>(xml.size());
}
BENCHMARK(CanonicalElementText)->Arg(4)->Arg(8);

void BatchTextScan(benchmark::State& state) {
    const std::optional<kelvo::detail::ScanWidth> width = widthOf(state);
    if (!width) {
        state.SkipWithError("this CPU does not run that width");
        return;
    }
    const Batch batch;
    for (auto _ : state) {
        if (kelvo::detail::holdsRefused(batch.text, *width)) {
            state.SkipWithError("the batch text was refused");
            break;
        }
    }
    state.counters["characters"] = static_cast<double>(batch.text.size());
}
BENCHMARK(BatchTextScan)->Arg(4)->Arg(8);

}  // namespace

BENCHMARK_MAIN();
