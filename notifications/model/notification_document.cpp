#include "notifications/model/notification_document.h"

#include <cwchar>
#include <utility>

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
                                           Exactness exactness) {
    if (element && (exactness == Exactness::kProvenForBatch || parser.readsAsItsXml(element))) {
        parser_ = &parser;
        root_ = element;
        loaded_ = true;
        return;
    }
    std::wstring xml;
    static_cast<void>(parser.getXMLStringOfNode(element, xml));
    load(xml);
}

NotificationDocument::NotificationDocument(NotificationDocument&&) noexcept = default;
NotificationDocument& NotificationDocument::operator=(NotificationDocument&&) noexcept = default;
NotificationDocument::~NotificationDocument() = default;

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

void NotificationDocument::readFields(std::span<kelvo::XMLParser::ChildText> fields) const {
    if (!root_) {
        return;
    }
    const auto namingField = [this](const kelvo::XMLParser::ChildText& field) -> ReadField* {
        // A field asked for more than its text is read from the document.
        if (field.text == nullptr || field.element != nullptr || field.utf8 != nullptr ||
            !field.attributes.empty()) {
            return nullptr;
        }
        for (ReadField& known : namingFields_) {
            if (std::wcscmp(known.name, field.name) == 0) {
                return &known;
            }
        }
        return nullptr;
    };
    bool unread = false;
    for (kelvo::XMLParser::ChildText& field : fields) {
        const ReadField* known = field.found ? nullptr : namingField(field);
        if (known == nullptr || !known->read) {
            unread = unread || !field.found;
            continue;
        }
        if (known->found) {
            *field.text = known->text;
        }
        // Not found before: not there now either, and the pass below leaves it so.
        field.found = known->found;
    }
    if (!unread) {
        return;
    }
    static_cast<void>(parser_->readChildTexts(root_, fields));
    for (const kelvo::XMLParser::ChildText& field : fields) {
        if (ReadField* known = namingField(field); known != nullptr && !known->read) {
            known->read = true;
            known->found = field.found;
            if (field.found) {
                known->text = *field.text;
            }
        }
    }
}

const std::wstring& NotificationDocument::text() const {
    if (!text_) {
        std::wstring xml;
        static_cast<void>(parser_->getXMLStringOfNode(root_, xml));
        text_ = std::move(xml);
    }
    return *text_;
}

bool NotificationDocument::replaceField(const wchar_t* name, const std::wstring& value) {
    if (!root_) {
        return true;
    }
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
    for (ReadField& known : namingFields_) {
        known = ReadField(known.name);
    }
    if (!parser_->readsAsItsXml(root_)) {
        // Read from here on as a load of the edited text reads.
        const std::wstring xml = text();
        load(xml);
    }
    return true;
}

}  // namespace velmora
