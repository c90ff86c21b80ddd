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
[[nodiscard]] bool startRequestDocument(XMLParser& document, const std::wstring& rootText,
                                        const std::vector<TextChild>& children,
                                        IXMLDOMElementPtr& root);

// Appends one text child per entry to `parent`, in order. False at the first that fails.
[[nodiscard]] bool appendTextChildren(XMLParser& document, const IXMLDOMNodePtr& parent,
                                      const std::vector<TextChild>& children);

// The XML text of the document `rootText` with `children` appended to its root; "" when the
// document cannot be built.
std::wstring buildRequestDocument(const std::wstring& rootText,
                                  const std::vector<TextChild>& children);

// Writes a document of elements that hold either one text or other elements straight as its XML
// text: the same characters as building it with XMLParser (an element per open() or
// textElement(), a text child per text) and serialising it, without a document in between. A text
// ends at its first NUL, as in a document; a character that is not Unicode becomes U+FFFD.
class TextElementWriter {
  public:
    // Starts the element `name`; what follows until close() are its children.
    void open(const wchar_t* name);
    // Ends the element open() last started; an element without children comes out empty.
    void close();
    // The element `name` holding `text`; an empty text gives an empty element.
    void textElement(const wchar_t* name, const std::wstring& text);

    // The text written, once every element is closed; "" once a name was not an XML name, as
    // the document could not be built.
    std::wstring take();

  private:
    // Ends a start tag still open for attributes.
    void endStartTag();
    [[nodiscard]] bool startElement(const wchar_t* name);

    std::wstring out_;
    std::vector<const wchar_t*> open_;
    bool startTagOpen_ = false;
    bool failed_ = false;
};

}  // namespace kelvo
