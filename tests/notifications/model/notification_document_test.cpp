#include "notifications/model/notification_document.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "utilities/xml/xml_parser.h"
#include "utilities/xml/xml_reading.h"

namespace velmora {
namespace {

const wchar_t* const kFields[] = {L"notification-id", L"type",   L"state",
                                  L"payload",         L"origin", L"missing"};

// What "/notification/<field>" reads from `text` loaded on its own, for each field; "(none)"
// when nothing matches.
std::vector<std::wstring> readFromText(const std::wstring& text) {
    kelvo::XMLParser own;
    std::vector<std::wstring> values;
    const bool loaded = own.initWithXMLString(text);
    for (const wchar_t* field : kFields) {
        std::wstring value = L"(none)";
        if (loaded) {
            static_cast<void>(
                own.stringValueForXQuery(std::wstring(L"/notification/") + field, value));
        }
        values.push_back(value);
    }
    return values;
}

std::vector<std::wstring> readFromDocument(const NotificationDocument& document) {
    std::vector<std::wstring> values;
    for (const wchar_t* field : kFields) {
        std::wstring value = L"(none)";
        static_cast<void>(document.field(field, value));
        values.push_back(value);
    }
    return values;
}

// Each notification of a batch reads, where it lies, as its own XML text reads loaded on its own,
// also where that load changes its texts.
TEST(NotificationDocument, ReadsAsItsTextLoadedOnItsOwn) {
    const std::wstring notifications[] = {
        L"<notification><notification-id>n-1</notification-id><type>T</type><state>NEW</state>"
        L"<payload>&lt;product/&gt;</payload></notification>",
        L"<notification><notification-id>cr&#13;id</notification-id><type>T&#13;&#10;U</type>"
        L"</notification>",
        L"<notification><notification-id>n-3</notification-id><state>&#32;</state>"
        L"<origin>&#9;&#32;</origin><payload>a&#13;b</payload></notification>",
        L"<notification><notification-id>n-4</notification-id><notification-id>second"
        L"</notification-id><type><i>in</i>ner</type></notification>",
    };
    std::wstring batch = L"<notifications>";
    for (const std::wstring& notification : notifications) {
        batch += notification;
    }
    batch += L"</notifications>";
    kelvo::XMLParser parser;
    ASSERT_TRUE(parser.initWithXMLString(batch));
    std::vector<NotificationDocument> documents;
    kelvo::forEachSelected(
        parser, L"/notifications/notification",
        [&](const kelvo::IXMLDOMElementPtr& element) { documents.emplace_back(parser, element); });
    ASSERT_EQ(documents.size(), std::size(notifications));
    for (std::size_t i = 0; i < documents.size(); ++i) {
        SCOPED_TRACE(i);
        std::wstring xml;
        static_cast<void>(parser.getXMLStringOfNode(
            parser.getNodeAtIndexFromNodeList(
                parser.getNodeListForXQuery(L"/notifications/notification", nullptr),
                static_cast<std::int32_t>(i)),
            xml));
        EXPECT_TRUE(documents[i].loaded());
        EXPECT_EQ(documents[i].text(), xml);
        EXPECT_EQ(readFromDocument(documents[i]), readFromText(xml));
    }
    std::wstring id;
    ASSERT_TRUE(documents[1].field(L"notification-id", id));
    EXPECT_EQ(id, L"cr\nid");
}

// Where one look at the batch's text proves it exact, every notification is taken where it lies
// without its own scan, and reads as its text loaded on its own; a batch with a character
// reference is not proven, and each of its notifications is checked, as a batch always was.
TEST(NotificationDocument, ABatchProvenExactReadsAsEachTextLoadedOnItsOwn) {
    using Exactness = NotificationDocument::Exactness;
    const struct {
        std::wstring batch;
        bool proven;
    } cases[] = {
        {L"<notifications><notification><notification-id>n-1</notification-id><type>T</type>"
         L"<payload>&lt;product a=&quot;1&quot;/&gt;</payload></notification><notification>"
         L"<notification-id>n-2</notification-id><state> NEW </state></notification>"
         L"</notifications>",
         true},
        {L"<notifications><notification><notification-id>n-1</notification-id><type>T</type>"
         L"</notification><notification><notification-id>n&#13;2</notification-id>"
         L"<state>&#32;</state><origin>&#65;</origin></notification></notifications>",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.batch));
        kelvo::XMLParser parser;
        ASSERT_TRUE(parser.initWithXMLString(c.batch));
        const bool proven = kelvo::XMLParser::everyNodeReadsAsItsXml(c.batch);
        EXPECT_EQ(proven, c.proven);
        std::size_t count = 0;
        kelvo::forEachSelected(
            parser, L"/notifications/notification", [&](const kelvo::IXMLDOMElementPtr& element) {
                std::wstring xml;
                ASSERT_TRUE(parser.getXMLStringOfNode(element, xml));
                const NotificationDocument document(
                    parser, element, proven ? Exactness::kProvenForBatch : Exactness::kToCheck);
                const NotificationDocument checked(parser, element);
                EXPECT_TRUE(document.loaded());
                EXPECT_EQ(document.text(), xml);
                EXPECT_EQ(readFromDocument(document), readFromText(xml));
                EXPECT_EQ(readFromDocument(document), readFromDocument(checked));
                ++count;
            });
        EXPECT_EQ(count, 2u);
    }
}

// A notification given the batch's text logs the same text as one printed from the batch, whether
// its own characters are taken from that text (the first: already in the printed form) or not
// (the second prints with a space fewer); an edit anywhere in the batch sends every text back to
// the print, which then shows the edit.
TEST(NotificationDocument, ATextTakenFromTheBatchIsTheTextThePrintGives) {
    using Exactness = NotificationDocument::Exactness;
    const std::wstring batch =
        L"<notifications><notification><notification-id>n-1</notification-id>"
        L"<payload>&lt;product&gt;a &amp; b&lt;/product&gt;</payload></notification>"
        L"<notification ><notification-id>n-2</notification-id><type>T</type></notification>"
        L"</notifications>";
    kelvo::XMLParser parser;
    ASSERT_TRUE(parser.initWithXMLString(batch));
    std::vector<kelvo::IXMLDOMElementPtr> elements;
    kelvo::forEachSelected(
        parser, L"/notifications/notification",
        [&](const kelvo::IXMLDOMElementPtr& element) { elements.push_back(element); });
    ASSERT_EQ(elements.size(), 2u);
    const auto printed = [&](const kelvo::IXMLDOMElementPtr& element) {
        std::wstring xml;
        EXPECT_TRUE(parser.getXMLStringOfNode(element, xml));
        return xml;
    };
    for (const kelvo::IXMLDOMElementPtr& element : elements) {
        const NotificationDocument document(parser, element, Exactness::kToCheck, batch);
        EXPECT_EQ(document.text(), printed(element));
    }
    EXPECT_EQ(NotificationDocument(parser, elements[0], Exactness::kToCheck, batch).text(),
              batch.substr(15, printed(elements[0]).size()));

    // The first's own characters would still be found in the batch text: they must not be taken.
    NotificationDocument edited(parser, elements[0], Exactness::kToCheck, batch);
    const NotificationDocument sibling(parser, elements[1], Exactness::kToCheck, batch);
    ASSERT_TRUE(edited.replaceField(L"type", L"U"));
    EXPECT_EQ(edited.text(), printed(elements[0]));
    EXPECT_NE(edited.text().find(L"<type>U</type>"), std::wstring::npos);
    EXPECT_EQ(sibling.text(), printed(elements[1]));
}

TEST(NotificationDocument, ATextIsLoadedOnItsOwnAndKeptAsGiven) {
    const std::wstring text =
        L"<notification ><notification-id>n</notification-id><type>T</type></notification>";
    const NotificationDocument document(text);
    EXPECT_TRUE(document.loaded());
    EXPECT_EQ(document.text(), text);
    EXPECT_EQ(readFromDocument(document), readFromText(text));

    const NotificationDocument broken(L"<notification>");
    EXPECT_FALSE(broken.loaded());
    EXPECT_EQ(broken.text(), L"<notification>");

    // Another root loads but has no fields, as "/notification/..." selects nothing in it.
    const NotificationDocument other(L"<other><type>T</type></other>");
    EXPECT_TRUE(other.loaded());
    std::wstring type = L"untouched";
    EXPECT_FALSE(other.field(L"type", type));
    EXPECT_EQ(type, L"untouched");
}

// A batch of notifications and the documents that read them where they lie, with the batch's
// text as their source.
class BatchDocuments : public ::testing::Test {
  protected:
    void loadBatch(std::wstring text, std::size_t notifications) {
        batch = std::move(text);
        ASSERT_TRUE(parser.initWithXMLString(batch));
        kelvo::forEachSelected(
            parser, L"/notifications/notification",
            [&](const kelvo::IXMLDOMElementPtr& element) { elements.push_back(element); });
        ASSERT_EQ(elements.size(), notifications);
    }

    NotificationDocument document(std::size_t index) {
        return {parser, elements[index], NotificationDocument::Exactness::kToCheck, batch};
    }

    std::wstring batch;
    kelvo::XMLParser parser;
    std::vector<kelvo::IXMLDOMElementPtr> elements;
};

class ReleasedTexts : public BatchDocuments {
  protected:
    void SetUp() override {
        loadBatch(
            L"<notifications>"
            L"<notification><notification-id>n-1</notification-id><type>T</type>"
            L"<payload>&lt;product&gt;a &amp; b&lt;/product&gt;</payload></notification>"
            L"<notification ><notification-id>n-2</notification-id></notification>"
            L"<notification><notification-id>n-3</notification-id><type>U</type>"
            L"</notification>"
            L"<notification><notification-id>n-4</notification-id><payload>" +
                std::wstring(5000, L'x') +
                L"</payload></notification>"
                L"</notifications>",
            4);
    }

    std::wstring printed(std::size_t index) const {
        std::wstring xml;
        EXPECT_TRUE(parser.getXMLStringOfNode(elements[index], xml));
        return xml;
    }
};

// Whatever way a text was made (taken from the batch, printed, printed after an edit, given to
// load), asking for it again after a release gives the same text.
TEST_F(ReleasedTexts, ATextAskedForAgainIsTheSame) {
    const std::wstring given =
        L"<notification ><notification-id>own</notification-id></notification>";
    NotificationDocument edited = document(2);
    ASSERT_TRUE(edited.replaceField(L"type", L"V"));
    struct Case {
        const char* name;
        NotificationDocument document;
        std::wstring expected;
    };
    Case cases[] = {
        {"taken from the batch", document(0), printed(0)},
        {"printed", document(1), printed(1)},
        {"printed after an edit", std::move(edited), printed(2)},
        {"loaded from its own text", NotificationDocument(given), given},
    };
    for (Case& each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(each.document.text(), each.expected);
        each.document.releaseText();
        EXPECT_EQ(each.document.text(), each.expected);
        each.document.releaseText();
        each.document.releaseText();
        EXPECT_EQ(each.document.text(), each.expected);
    }
}

// A released text's storage serves the next text taken on the thread, and only one text at a
// time: a document that takes a text while another holds the storage (a nested parse) takes its
// own, and neither text changes the other.
TEST_F(ReleasedTexts, TheStorageServesOneTextAtATime) {
    // Holds whatever storage an earlier test left, so that what follows starts with none.
    NotificationDocument holder = document(2);
    static_cast<void>(holder.text());

    NotificationDocument first = document(0);
    const wchar_t* const storage = first.text().data();
    first.releaseText();
    NotificationDocument second = document(0);
    EXPECT_EQ(second.text().data(), storage);

    NotificationDocument nested = document(2);
    EXPECT_NE(nested.text().data(), storage);
    EXPECT_EQ(nested.text(), printed(2));
    EXPECT_EQ(second.text(), printed(0));
    nested.releaseText();
    // The nested one's storage is the spare now; the text held meanwhile is untouched by its use.
    NotificationDocument third = document(2);
    EXPECT_EQ(third.text(), printed(2));
    EXPECT_EQ(second.text(), printed(0));
    EXPECT_EQ(second.text().data(), storage);
    EXPECT_EQ(first.text(), printed(0));
}

// The storage of a long text is not kept idle: the next text takes a block of its own size.
TEST_F(ReleasedTexts, ALongTextsStorageIsNotKept) {
    NotificationDocument holder = document(2);
    static_cast<void>(holder.text());

    NotificationDocument longText = document(3);
    ASSERT_GT(longText.text().size(), 5000u);
    longText.releaseText();
    NotificationDocument next = document(0);
    EXPECT_EQ(next.text(), printed(0));
    EXPECT_LT(next.text().capacity(), 5000u);
    EXPECT_EQ(longText.text(), printed(3));
}

// The naming texts of documents read one after another on a thread, each from its element in a
// batch; the second notification's texts are no longer than the first's, the third's id is long.
class ReusedNamingTexts : public BatchDocuments {
  protected:
    using Field = NotificationDocument::NamingField;

    void SetUp() override {
        loadBatch(
            L"<notifications>" +
                notification(L"first-notification", L"APPS_NOTIFICATIONS",
                             L"APP_INSTALL_NOTIFICATIONS", L"1798675100001") +
                notification(L"second-one", L"FONTS", L"LIVE_TYPE_CHANGED", L"1798675100002") +
                notification(std::wstring(300, L'i'), L"APPS", L"APP", L"1798675100003") +
                L"</notifications>",
            3);
    }

    static std::wstring notification(const std::wstring& id, const std::wstring& type,
                                     const std::wstring& subType, const std::wstring& timestamp) {
        return L"<notification><notification-id>" + id + L"</notification-id><type>" + type +
               L"</type><sub-type>" + subType + L"</sub-type><timestamp>" + timestamp +
               L"</timestamp></notification>";
    }

    // Each naming field as a fresh read of the element gives it.
    std::vector<std::wstring> expected(std::size_t index) const {
        std::vector<std::wstring> values;
        for (const wchar_t* name : {L"notification-id", L"type", L"sub-type", L"timestamp"}) {
            kelvo::XMLParser::ChildText field{name, &values.emplace_back()};
            EXPECT_TRUE(parser.readChildTexts(elements[index], {&field, 1}));
        }
        return values;
    }

    static std::vector<std::wstring> naming(const NotificationDocument& document) {
        std::vector<std::wstring> values;
        for (const Field field : {Field::kId, Field::kType, Field::kSubType, Field::kTimestamp}) {
            const std::wstring* text = document.namingField(field);
            values.push_back(text != nullptr ? *text : L"(none)");
        }
        return values;
    }
};

// A document done with leaves the room of its naming texts to the next document read on the
// thread, each text in the room its namesake had: the next one's texts read as its own.
TEST_F(ReusedNamingTexts, TheNextDocumentReadsIntoTheRoomTheLastOneLeft) {
    std::vector<const wchar_t*> rooms;
    {
        const NotificationDocument first = document(0);
        ASSERT_EQ(naming(first), expected(0));
        for (const Field field : {Field::kId, Field::kType, Field::kSubType, Field::kTimestamp}) {
            rooms.push_back(first.namingField(field)->data());
        }
    }
    const NotificationDocument second = document(1);
    EXPECT_EQ(naming(second), expected(1));
    std::vector<const wchar_t*> taken;
    for (const Field field : {Field::kId, Field::kType, Field::kSubType, Field::kTimestamp}) {
        taken.push_back(second.namingField(field)->data());
    }
    EXPECT_EQ(taken, rooms);
}

// Documents held at once each read into rooms of their own: reading one changes no other's texts,
// also when one ends and a document after it takes the room it left.
TEST_F(ReusedNamingTexts, DocumentsHeldAtOnceKeepTheirOwnTexts) {
    auto held = std::make_unique<NotificationDocument>(document(0));
    const NotificationDocument other = document(1);
    ASSERT_EQ(naming(*held), expected(0));
    EXPECT_EQ(naming(other), expected(1));
    const std::wstring* otherId = other.namingField(Field::kId);
    EXPECT_NE(held->namingField(Field::kId)->data(), otherId->data());
    held.reset();
    const NotificationDocument after = document(0);
    EXPECT_EQ(naming(after), expected(0));
    EXPECT_EQ(naming(other), expected(1));
    EXPECT_EQ(other.namingField(Field::kId), otherId);
}

// Only documents read where they lie in a batch take and leave room: one loaded from a text of its
// own reads into blocks of its own, and the room stays for the next batch document.
TEST_F(ReusedNamingTexts, ADocumentOfItsOwnTextLeavesTheRoomAlone) {
    const wchar_t* room = nullptr;
    {
        const NotificationDocument first = document(0);
        ASSERT_EQ(naming(first), expected(0));
        room = first.namingField(Field::kId)->data();
    }
    {
        std::wstring own;
        ASSERT_TRUE(parser.getXMLStringOfNode(elements[1], own));
        const NotificationDocument loaded(own);
        EXPECT_EQ(naming(loaded), expected(1));
        EXPECT_NE(loaded.namingField(Field::kId)->data(), room);
    }
    const NotificationDocument next = document(1);
    EXPECT_EQ(naming(next), expected(1));
    EXPECT_EQ(next.namingField(Field::kId)->data(), room);
}

// The room of a long text is not kept idle: the next document's id takes a block of its own size.
TEST_F(ReusedNamingTexts, TheRoomOfALongTextIsNotKept) {
    {
        const NotificationDocument longId = document(2);
        ASSERT_EQ(naming(longId), expected(2));
        ASSERT_GE(longId.namingField(Field::kId)->capacity(), 300u);
    }
    const NotificationDocument next = document(1);
    EXPECT_EQ(naming(next), expected(1));
    EXPECT_LT(next.namingField(Field::kId)->capacity(), 300u);
}

// An edit reads the naming texts again, from the edited notification, after giving their room on.
TEST_F(ReusedNamingTexts, AnEditedDocumentReadsItsNewTexts) {
    NotificationDocument edited = document(0);
    ASSERT_EQ(naming(edited), expected(0));
    ASSERT_TRUE(edited.replaceField(L"notification-id", L"edited-id"));
    std::vector<std::wstring> now = expected(0);
    now[0] = L"edited-id";
    EXPECT_EQ(naming(edited), now);
}

// The fields that name a notification are read once and kept; whatever mix of fields a reader
// asks for, and in whatever order, each reads as a pass over the notification's children reads
// it, also for names that only begin like a naming field, a naming field that is missing and
// one asked for with more than its text.
TEST(NotificationDocument, NamingFieldsReadAsThePassReadsThemInAnyMix) {
    const std::wstring text =
        L"<notification><type>T</type><timestamp>42</timestamp><types>many</types>"
        L"<notification-id>n-1</notification-id><typ>short</typ><sub-types>s</sub-types>"
        L"<state>NEW</state><notification-id>second</notification-id></notification>";
    const std::vector<std::vector<const wchar_t*>> reads = {
        {L"timestamp"},
        {L"notification-id", L"type", L"sub-type"},
        {L"types", L"typ", L"type", L"sub-types"},
        {L"state", L"timestamp", L"notification-id", L"missing"},
        {L"sub-type", L"sub-types", L"t", L""},
        {L"\u00E9t\u00E9", L"type", L"\u0174ype"},
    };
    kelvo::XMLParser reference;
    ASSERT_TRUE(reference.initWithXMLString(text));
    const kelvo::IXMLDOMElementPtr root = reference.getNodeForXQuery(L"/notification");
    // Each list read first on a fresh document, then after every other list on one document.
    const NotificationDocument shared(text);
    for (int round = 0; round < 2; ++round) {
        for (const std::vector<const wchar_t*>& names : reads) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", from " << names.front());
            const NotificationDocument fresh(text);
            const NotificationDocument& document = round == 0 ? fresh : shared;
            std::vector<std::wstring> texts(names.size(), L"untouched");
            std::vector<std::wstring> expected(names.size(), L"untouched");
            std::vector<kelvo::XMLParser::ChildText> fields;
            std::vector<kelvo::XMLParser::ChildText> wanted;
            for (std::size_t i = 0; i < names.size(); ++i) {
                fields.push_back({names[i], &texts[i]});
                wanted.push_back({names[i], &expected[i]});
            }
            document.readFields(fields);
            ASSERT_TRUE(reference.readChildTexts(root, wanted));
            for (std::size_t i = 0; i < names.size(); ++i) {
                SCOPED_TRACE(testing::PrintToString(std::wstring(names[i])));
                EXPECT_EQ(fields[i].found, wanted[i].found);
                EXPECT_EQ(texts[i], expected[i]);
            }
        }
    }
    // Asked for with its element, a naming field is read from the document and gives both.
    std::wstring id;
    kelvo::IXMLDOMElementPtr element;
    kelvo::XMLParser::ChildText withElement{L"notification-id", &id};
    withElement.element = &element;
    shared.readFields({&withElement, 1});
    EXPECT_TRUE(withElement.found);
    EXPECT_EQ(id, L"n-1");
    EXPECT_TRUE(element);
}

// Each naming field is looked at where the document holds it: the text field() copies out, none
// where field() finds none, and after an edit the edited document's text.
TEST(NotificationDocument, NamingFieldIsTheTextFieldReads) {
    using Field = NotificationDocument::NamingField;
    const struct {
        Field field;
        const wchar_t* name;
    } cases[] = {
        {Field::kId, L"notification-id"},
        {Field::kType, L"type"},
        {Field::kSubType, L"sub-type"},
        {Field::kTimestamp, L"timestamp"},
    };
    const std::wstring texts[] = {
        L"<notification><type>T</type><timestamp>42</timestamp>"
        L"<notification-id>n-1</notification-id><sub-type>S</sub-type>"
        L"<notification-id>second</notification-id></notification>",
        L"<notification><type>T</type><types>many</types></notification>",
        L"<other><type>T</type></other>",
        L"<notification><type>unclosed</notification>",
    };
    for (const std::wstring& text : texts) {
        const NotificationDocument document(text);
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << testing::PrintToString(text) << ", "
                                            << testing::PrintToString(std::wstring(c.name)));
            std::wstring value;
            const bool found = document.field(c.name, value);
            const std::wstring* held = document.namingField(c.field);
            ASSERT_EQ(held != nullptr, found);
            if (held != nullptr) {
                EXPECT_EQ(*held, value);
            }
        }
    }

    kelvo::XMLParser parser;
    ASSERT_TRUE(parser.initWithXMLString(
        L"<notifications><notification><notification-id>a</notification-id><type>T</type>"
        L"</notification></notifications>"));
    NotificationDocument edited(parser, parser.getNodeForXQuery(L"/notifications/notification"));
    ASSERT_NE(edited.namingField(Field::kId), nullptr);
    EXPECT_EQ(*edited.namingField(Field::kId), L"a");
    ASSERT_TRUE(edited.replaceField(L"notification-id", L"key"));
    ASSERT_NE(edited.namingField(Field::kId), nullptr);
    EXPECT_EQ(*edited.namingField(Field::kId), L"key");
    ASSERT_NE(edited.namingField(Field::kType), nullptr);
    EXPECT_EQ(*edited.namingField(Field::kType), L"T");
    EXPECT_EQ(edited.namingField(Field::kTimestamp), nullptr);
}

TEST(NotificationDocument, ReplacedFieldIsTheOneLastChild) {
    kelvo::XMLParser parser;
    ASSERT_TRUE(parser.initWithXMLString(
        L"<notifications><notification><notification-id>a</notification-id><type>T</type>"
        L"<notification-id>b</notification-id></notification><notification><notification-id>"
        L"other</notification-id></notification></notifications>"));
    NotificationDocument document(parser, parser.getNodeForXQuery(L"/notifications/notification"));
    std::wstring before;
    ASSERT_TRUE(document.field(L"notification-id", before));
    EXPECT_EQ(before, L"a");
    ASSERT_TRUE(document.replaceField(L"notification-id", L"key"));
    EXPECT_EQ(document.text(),
              L"<notification><type>T</type><notification-id>key</notification-id></notification>");
    std::wstring id;
    ASSERT_TRUE(document.field(L"notification-id", id));
    EXPECT_EQ(id, L"key");
    std::wstring type;
    ASSERT_TRUE(document.field(L"type", type));
    EXPECT_EQ(type, L"T");
    // The other notification of the batch is untouched.
    std::wstring batch;
    ASSERT_TRUE(parser.getXMLString(batch));
    EXPECT_NE(batch.find(L"<notification><notification-id>other</notification-id></notification>"),
              std::wstring::npos);

    // A value a new load would read otherwise reads as that load reads it.
    ASSERT_TRUE(document.replaceField(L"notification-id", L"carriage\rreturn"));
    ASSERT_TRUE(document.field(L"notification-id", id));
    EXPECT_EQ(id, L"carriage\nreturn");
    EXPECT_EQ(document.text(),
              L"<notification><type>T</type><notification-id>carriage\rreturn"
              L"</notification-id></notification>");
}

}  // namespace
}  // namespace velmora
