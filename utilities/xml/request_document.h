// Request documents for the host's services: a fixed root text with text children appended to its
// root in a fixed order.
//
// Failures are logged by XMLParser, under its own tag, and nowhere else.
#pragma once

#include <string>
#include <vector>

#include "utilities/xml/xml_parser.h"

namespace kelvo {

struct TextChild {
    std::wstring name;
    std::wstring text;
};

// "true" or "false".
std::wstring boolText(bool value);

// Loads `rootText` into `document` and appends one text child per entry to its root, in order;
// an empty text gives an empty element. `root` receives the root for further children. False
// when the root text does not load or a child cannot be added.
bool startRequestDocument(XMLParser& document, const std::wstring& rootText,
                          const std::vector<TextChild>& children, IXMLDOMElementPtr& root);

// Appends one text child per entry to `parent`, in order. False at the first that fails.
bool appendTextChildren(XMLParser& document, const IXMLDOMNodePtr& parent,
                        const std::vector<TextChild>& children);

// The XML text of the document `rootText` with `children` appended to its root; "" when the
// document cannot be built.
std::wstring buildRequestDocument(const std::wstring& rootText,
                                  const std::vector<TextChild>& children);

}  // namespace kelvo
