#include "notifications/model/notification_document.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cwchar>
#include <iterator>
#include <optional>
#include <type_traits>
#include <utility>

#include "utilities/xml/element_source.h"
#include "utilities/xml/xml_reading.h"

namespace velmora {

NotificationDocument::NotificationDocument(const std::wstring& text) {
    load(text);
}

NotificationDocument::NotificationDocument(const wchar_t* text) {
    load(text != nullptr ? std::wstring(text) : std::wstring());
}

NotificationDocument::NotificationDocument(kelvo::XMLParser& parser,
                                           const kelvo::IXMLDOMElementPtr& element,
                                           Exactness exactness, std::wstring_view source) {
    if (element && (exactness == Exactness::kProvenForBatch || parser.readsAsItsXml(element))) {
        parser_ = &parser;
        root_ = element;
        loaded_ = true;
        source_ = source;
        return;
    }
    std::wstring xml;
    static_cast<void>(parser.getXMLStringOfNode(element, xml));
    load(xml);
}

NotificationDocument::NotificationDocument(NotificationDocument&&) noexcept = default;
NotificationDocument& NotificationDocument::operator=(NotificationDocument&&) noexcept = default;

NotificationDocument::~NotificationDocument() {
    releaseNamingTexts();
}

void NotificationDocument::load(const std::wstring& text) {
    own_ = std::make_unique<kelvo::XMLParser>();
    parser_ = own_.get();
    loaded_ = own_->initWithXMLString(text);
    if (loaded_) {
        root_ = own_->getNodeForXQuery(L"/notification");
    }
    text_ = text;
}

bool NotificationDocument::field(const wchar_t* name, std::wstring& value) const {
    kelvo::XMLParser::ChildText wanted{name, &value};
    readFields({&wanted, 1});
    return wanted.found;
}

namespace {

constexpr const wchar_t* kNamingFieldNames[] = {L"notification-id", L"type", L"sub-type",
                                                L"timestamp"};

// For each ASCII character, the naming fields whose names start with it, as a mask of their
// indexes: every field a reader asks for is looked up here, and most ask for no naming field.
constexpr auto kNamingFieldsByFirst = [] {
    std::array<std::uint8_t, 128> masks{};
    for (std::size_t i = 0; i < std::size(kNamingFieldNames); ++i) {
        masks[static_cast<std::size_t>(kNamingFieldNames[i][0])] |=
            static_cast<std::uint8_t>(1U << i);
    }
    return masks;
}();

// The index in kNamingFieldNames of the name `field` asks for, or none when it is not a naming
// field or asks for more than its text (which is then read from the document).
std::optional<std::size_t> namingFieldOf(const kelvo::XMLParser::ChildText& field) {
    if (field.text == nullptr || field.element != nullptr || field.utf8 != nullptr ||
        !field.attributes.empty()) {
        return std::nullopt;
    }
    const auto first = static_cast<std::make_unsigned_t<wchar_t>>(field.name[0]);
    if (first >= kNamingFieldsByFirst.size()) {
        return std::nullopt;
    }
    for (unsigned candidates = kNamingFieldsByFirst[first]; candidates != 0;
         candidates &= candidates - 1) {
        const auto i = static_cast<std::size_t>(std::countr_zero(candidates));
        if (std::wcscmp(kNamingFieldNames[i], field.name) == 0) {
            return i;
        }
    }
    return std::nullopt;
}

// The storage of texts that documents on this thread are done with, for the next documents to
// take: up to `kMaxTexts` blocks of a string's own, none longer than `kMaxChars`, so that what
// stays idle is bounded. A text taken is its taker's alone: documents held at once never share
// storage, and one that finds none left takes a new block. Only documents read where they lie in
// a batch (the worker's) use it, so no other thread makes one: a thread's object would keep the
// module loaded until that thread ends.
template <std::size_t kMaxTexts, std::size_t kMaxChars>
class SpareTexts {
  public:
    // Storage for one text: empty, with the room some earlier text had when there is any.
    std::wstring take() noexcept {
        return count_ == 0 ? std::wstring() : std::move(texts_[--count_]);
    }

    // Keeps the storage of `text` when it holds a block of its own that is not too large.
    void keep(std::wstring& text) noexcept {
        if (count_ == kMaxTexts || text.capacity() <= kInlineChars || text.capacity() > kMaxChars) {
            return;
        }
        text.clear();
        texts_[count_++] = std::move(text);
    }

  private:
    // What a string holds without a block of its own.
    static inline const std::size_t kInlineChars = std::wstring().capacity();
    std::array<std::wstring, kMaxTexts> texts_;
    std::size_t count_ = 0;
};

// The naming texts: the worker holds a whole batch's documents at once, four short texts each,
// which would otherwise be as many blocks taken and given back again per batch. Room for the four
// of sixteen documents.
thread_local SpareTexts<64, 256> spareNamingTexts;

// The notification's own text: the worker takes each notification's text in turn, and a text of a
// few KB is a request that makes the allocator tidy its free lists and search its large bins each
// time.
thread_local SpareTexts<1, 4096> spareText;

}  // namespace

const NotificationDocument::NamingTexts& NotificationDocument::namingTexts() const {
    static_assert(std::size(kNamingFieldNames) == kNamingFields);
    if (!naming_.read) {
        naming_.read = true;
        // Taken last to first, as released first to last: each text mostly gets the room its
        // namesake had in the document before.
        if (!own_) {
            for (std::size_t i = kNamingFields; i-- > 0;) {
                naming_.text[i] = spareNamingTexts.take();
            }
        }
        kelvo::XMLParser::ChildText fields[kNamingFields] = {
            {kNamingFieldNames[0], &naming_.text[0]},
            {kNamingFieldNames[1], &naming_.text[1]},
            {kNamingFieldNames[2], &naming_.text[2]},
            {kNamingFieldNames[3], &naming_.text[3]},
        };
        static_cast<void>(parser_->readChildTexts(root_, fields));
        for (std::size_t i = 0; i < kNamingFields; ++i) {
            naming_.found[i] = fields[i].found;
        }
    }
    return naming_;
}

void NotificationDocument::releaseNamingTexts() noexcept {
    if (naming_.read && !own_) {
        for (std::wstring& text : naming_.text) {
            spareNamingTexts.keep(text);
        }
    }
    naming_ = NamingTexts();
}

const std::wstring* NotificationDocument::namingField(NamingField which) const {
    static_assert(static_cast<std::size_t>(NamingField::kTimestamp) + 1 == kNamingFields);
    const auto index = static_cast<std::size_t>(which);
    if (!root_ || index >= kNamingFields) {
        return nullptr;
    }
    const NamingTexts& known = namingTexts();
    return known.found[index] ? &known.text[index] : nullptr;
}

void NotificationDocument::readFields(std::span<kelvo::XMLParser::ChildText> fields) const {
    if (!root_) {
        return;
    }
    bool unread = false;
    for (kelvo::XMLParser::ChildText& field : fields) {
        if (field.found) {
            continue;
        }
        const std::optional<std::size_t> naming = namingFieldOf(field);
        if (!naming) {
            unread = true;
            continue;
        }
        // Not found: not there for the pass below either, which leaves it so.
        const NamingTexts& known = namingTexts();
        if (known.found[*naming]) {
            *field.text = known.text[*naming];
            field.found = true;
        }
    }
    if (unread) {
        static_cast<void>(parser_->readChildTexts(root_, fields));
    }
}

const std::wstring& NotificationDocument::text() const {
    if (!text_ && !source_.empty()) {
        // Printing the element costs far more than proving that its source needs no print.
        const std::optional<std::size_t> start = parser_->sourceIndexOfElement(root_);
        if (const auto own = start ? kelvo::canonicalElementText(source_, *start) : std::nullopt) {
            text_.emplace(spareText.take());
            text_->assign(*own);
        }
    }
    if (!text_) {
        std::wstring xml;
        static_cast<void>(parser_->getXMLStringOfNode(root_, xml));
        text_ = std::move(xml);
    }
    return *text_;
}

void NotificationDocument::releaseText() noexcept {
    if (own_ || !text_) {
        return;
    }
    spareText.keep(*text_);
    text_.reset();
}

bool NotificationDocument::replaceField(const wchar_t* name, const std::wstring& value) {
    if (!root_) {
        return true;
    }
    // The text no longer reads as the source from here on, even if an edit below fails.
    source_ = {};
    std::int32_t count = 0;
    const kelvo::IXMLDOMNodeListPtr old = parser_->getChildElementsNamed(root_, name, &count);
    // Every copy goes, so that no later reader can take an old value for the new one.
    kelvo::forEachItem(*parser_, old, count, [&](const kelvo::IXMLDOMElementPtr& child) {
        // Each child was found under the root: it always has a parent.
        static_cast<void>(parser_->deleteNode(child));
    });
    if (!parser_->addTextChildToNode(name, value, root_)) {
        return false;
    }
    text_.reset();
    releaseNamingTexts();
    if (!parser_->readsAsItsXml(root_)) {
        // Read from here on as a load of the edited text reads.
        const std::wstring xml = text();
        load(xml);
    }
    return true;
}

}  // namespace velmora
