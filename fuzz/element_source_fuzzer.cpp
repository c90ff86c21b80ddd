// Takes every element of a loaded text from its source wherever canonicalElementText accepts it,
// and checks that what it takes is exactly the engine's print of that element, and that every
// width of blocks the CPU runs takes the same. Each input byte is one wide character, so that most
// texts are ASCII and some are not.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "utilities/xml/element_source.h"
#include "utilities/xml/internal/canonical_scan.h"
#include "utilities/xml/xml_parser.h"

namespace {

void fail(const char* what) {
    std::fprintf(stderr, "element_source_fuzzer: %s\n", what);
    std::abort();
}

bool isAscii(std::wstring_view text) {
    for (const wchar_t c : text) {
        if (c < 0 || c >= 0x80) {
            return false;
        }
    }
    return true;
}

// Every element of the document in document order.
std::vector<kelvo::IXMLDOMElementPtr> elementsInOrder(const kelvo::XMLParser& parser) {
    std::vector<kelvo::IXMLDOMElementPtr> elements;
    kelvo::IXMLDOMElementPtr root;
    if (!parser.getRootNode(root) || !root) {
        return elements;
    }
    std::vector<kelvo::IXMLDOMElementPtr> pending{root};
    while (!pending.empty()) {
        kelvo::IXMLDOMElementPtr element = pending.back();
        pending.pop_back();
        std::int32_t count = 0;
        const kelvo::IXMLDOMNodeListPtr children = parser.getChildNodesOfNode(element, &count);
        for (std::int32_t i = count - 1; i >= 0; --i) {
            if (kelvo::IXMLDOMElementPtr child = parser.getNodeAtIndexFromNodeList(children, i)) {
                pending.push_back(std::move(child));
            }
        }
        elements.push_back(std::move(element));
    }
    return elements;
}

// canonicalElementText's answer, after checking that every width gives the same span.
std::optional<std::wstring_view> takenByEveryWidth(std::wstring_view text, std::size_t start) {
    const std::optional<std::wstring_view> taken = kelvo::canonicalElementText(text, start);
    const auto same = [&](kelvo::detail::ScanWidth width) {
        const std::optional<std::wstring_view> byWidth =
            kelvo::detail::canonicalElementTextBy(text, start, width);
        return byWidth.has_value() == taken.has_value() &&
               (!taken || (byWidth->data() == taken->data() && byWidth->size() == taken->size()));
    };
    if (!same(kelvo::detail::ScanWidth::kFour) ||
        (kelvo::detail::widestScan() == kelvo::detail::ScanWidth::kEight &&
         !same(kelvo::detail::ScanWidth::kEight))) {
        fail("the widths of blocks take different texts");
    }
    return taken;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::wstring text(data, data + size);
    // Any start at all is refused or taken without reading outside the text.
    for (std::size_t start = 0; start < text.size() && start < 64; ++start) {
        static_cast<void>(takenByEveryWidth(text, start));
    }

    kelvo::XMLParser parser;
    if (!parser.initWithXMLString(text)) {
        return 0;
    }
    const bool ascii = isAscii(text);
    const std::vector<kelvo::IXMLDOMElementPtr> elements = elementsInOrder(parser);
    for (const kelvo::IXMLDOMElementPtr& element : elements) {
        const std::optional<std::size_t> start = parser.sourceIndexOfElement(element);
        if (start.has_value() != ascii) {
            fail("an element's index is known for a text beyond ASCII, or unknown for ASCII");
        }
        if (!start) {
            continue;
        }
        if (*start >= text.size() || text[*start] != L'<') {
            fail("an element's index is not its '<'");
        }
        const std::optional<std::wstring_view> taken = takenByEveryWidth(text, *start);
        if (!taken) {
            continue;
        }
        std::wstring printed;
        if (!parser.getXMLStringOfNode(element, printed)) {
            fail("the element does not print");
        }
        if (*taken != printed) {
            fail("the text taken from the source is not the print");
        }
    }

    // Once edited, no index is known.
    if (!elements.empty() && parser.addAttributeToNode(elements.front(), L"k", L"v")) {
        for (const kelvo::IXMLDOMElementPtr& element : elements) {
            if (parser.sourceIndexOfElement(element)) {
                fail("an index is known after an edit");
            }
        }
    }
    return 0;
}
