// One incoming notification, loaded once. The worker loads each batch and hands every
// notification in it, as the `notification` element where it lies, to the manager; the manager,
// the store and the kind all read that same element instead of loading its text again.
//
// What the readers see is exactly what they would read from a fresh load of the notification's
// own XML text: a notification whose element would read otherwise (a carriage return or a text of
// white space alone, which a load changes) is loaded again from its text, once, when it is handed
// over.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "utilities/xml/xml_parser.h"

namespace velmora {

class NotificationDocument {
  public:
    // Loads `text` as a document of its own: what tests and callers holding only a text use,
    // hence implicit. A text that does not load gives a document that is not loaded(); one whose
    // root element is not `notification` loads but has no fields.
    NotificationDocument(const std::wstring& text);  // NOLINT(google-explicit-constructor)
    NotificationDocument(const wchar_t* text);       // NOLINT(google-explicit-constructor)

    // Whether an element of a batch is still to be proven to read as its own XML, or its whole
    // batch has been (XMLParser::everyNodeReadsAsItsXml over the text it was loaded from, with the
    // document not edited since).
    enum class Exactness { kToCheck, kProvenForBatch };

    // The `notification` element `element` of the document `parser` holds (a batch), which must
    // outlive this object and every copy of its handles. `source`, when given, is the text the
    // batch was loaded from (XMLParser::initWithXMLString), which must outlive this object too:
    // text() takes the element's own characters from it where they are what printing it gives.
    NotificationDocument(kelvo::XMLParser& parser, const kelvo::IXMLDOMElementPtr& element,
                         Exactness exactness = Exactness::kToCheck, std::wstring_view source = {});

    NotificationDocument(NotificationDocument&&) noexcept;
    NotificationDocument& operator=(NotificationDocument&&) noexcept;
    ~NotificationDocument();

    // False when the text did not load.
    [[nodiscard]] bool loaded() const { return loaded_; }

    // `value` = the text of the notification's first child element `name`, as the selection
    // "/notification/<name>" reads it. False, with `value` untouched, when there is none.
    [[nodiscard]] bool field(const wchar_t* name, std::wstring& value) const;

    // field() for several names, in one pass over the notification's children. The texts of
    // the fields that name the notification (id, type, sub-type, timestamp), which the manager,
    // the store and the kind each read, are read from the document once.
    void readFields(std::span<kelvo::XMLParser::ChildText> fields) const;

    // The fields that name the notification: "notification-id", "type", "sub-type", "timestamp".
    enum class NamingField : std::size_t { kId, kType, kSubType, kTimestamp };

    // The text of naming field `which` where the document holds it, for readers that only look
    // at it: what field() would copy out. Null when the notification has none. Valid until the
    // document is edited (replaceField), moved or destroyed.
    [[nodiscard]] const std::wstring* namingField(NamingField which) const;

    // The notification's XML text, for the log lines that carry the document: the text it was
    // loaded from, or the XML of its element, made on first use.
    const std::wstring& text() const;

    // Done with text() for now: a text taken from the batch gives its storage to the next
    // document on this thread that takes one, instead of each taking a new block. text() makes
    // it again, the same, if it is asked for once more. A text the document was loaded from is
    // kept, since nothing could make it again. Invalidates what text() gave.
    void releaseText() noexcept;

    // The parser that holds the notification and its element (null when there is no
    // `notification` root), for reads relative to the element. Never query the whole document
    // by path: it may hold the whole batch.
    kelvo::XMLParser& parser() const { return *parser_; }
    const kelvo::IXMLDOMElementPtr& root() const { return root_; }

    // Removes every child element `name` of the notification and appends a new last one holding
    // `value`; text() then gives the edited XML. False when an edit fails; the text is then still
    // the one from before.
    [[nodiscard]] bool replaceField(const wchar_t* name, const std::wstring& value);

  private:
    // Takes `text` as the notification's own document.
    void load(const std::wstring& text);

    // Owned when the notification was loaded from a text of its own.
    std::unique_ptr<kelvo::XMLParser> own_;
    kelvo::XMLParser* parser_ = nullptr;
    kelvo::IXMLDOMElementPtr root_;
    bool loaded_ = false;
    mutable std::optional<std::wstring> text_;
    // The batch text the element was loaded from, while the document is as loaded; empty else.
    std::wstring_view source_;

    // The fields that name the notification (id, type, sub-type, timestamp), which the manager,
    // the store and the kind each read: read from the document together, once, when the first of
    // them is asked for.
    static constexpr std::size_t kNamingFields = 4;
    struct NamingTexts {
        bool read = false;
        bool found[kNamingFields] = {};
        std::wstring text[kNamingFields];
    };
    const NamingTexts& namingTexts() const;
    // Gives the naming texts' storage to the next document on this thread that reads its own where
    // it lies in a batch, and forgets them.
    void releaseNamingTexts() noexcept;
    mutable NamingTexts naming_;
};

}  // namespace velmora
