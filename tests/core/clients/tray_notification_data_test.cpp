/*
 * Pins the XML text that a TrayNotificationData record writes for a tray notification request.
 * Literal documents fix the element names, their order and the escaping, and generated records are
 * then compared with a reference request built through the XML document engine. Other tests cover
 * reuse of a record and its texts: writing into the storage of an earlier result, escaping the
 * context ahead of time, and clearing. The random generators have fixed seeds, so a failing round
 * can be repeated with the same standard library.
 */
#include "core/clients/tray_notification_data.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <vector>

#include "utilities/xml/request_document.h"
#include "utilities/xml/xml_parser.h"

namespace velmora {
namespace {

// Only 1, 2 and 3 have a name of their own. 0 shares its name with the fallback, which also takes
// values past the range and negative ones.
TEST(TrayIconTypeName, NamesTheThreeKnownTypesAndInfoForTheRest) {
    const struct {
        std::int32_t iconType;
        const wchar_t* expected;
    } cases[] = {
        {0, L"info"}, {1, L"warning"}, {2, L"error"},        {3, L"app"},
        {4, L"info"}, {-1, L"info"},   {INT32_MAX, L"info"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.iconType);
        EXPECT_EQ(trayIconTypeName(c.iconType), c.expected);
    }
}

// Empty texts are written as self-closing elements rather than left out, and the receiver element
// stays even when its three fields are empty.
TEST(TrayNotificationData, FreshRecordWritesEveryElementEmpty) {
    EXPECT_EQ(TrayNotificationData{}.toXml(),
              L"<TrayNotificationData><iconType>info</iconType><title/><message/>"
              L"<notificationID/><activityRequired>false</activityRequired><onActionMessage/>"
              L"<context/><contextHasLocalizationInfo>false</contextHasLocalizationInfo>"
              L"<ActionReceiverClientInfo><id/><version/><instanceId/>"
              L"</ActionReceiverClientInfo></TrayNotificationData>");
}

TEST(TrayNotificationData, WritesFieldsInOrderWithContextAsEscapedText) {
    // The fields are set in a different order from the one expected below, where title precedes
    // message and the receiver comes last.
    TrayNotificationData data;
    data.iconType = 3;
    data.message = L"Body & more";
    data.title = L"Title";
    data.notificationID = L"n-1";
    data.activityRequired = true;
    data.onActionMessage = L"timelineViewOSTrayAction";
    // The context is itself a document but travels as text: its angle brackets are escaped, so a
    // reader takes the text out first and then parses it a second time.
    data.context = L"<data><actionMessage>x</actionMessage><id>1</id></data>";
    data.receiverId = L"Velmora_BL";
    data.receiverVersion = L"2.4";
    data.receiverInstanceId = L"{i}";
    data.contextHasLocalizationInfo = true;
    EXPECT_EQ(data.toXml(),
              L"<TrayNotificationData><iconType>app</iconType><title>Title</title>"
              L"<message>Body &amp; more</message><notificationID>n-1</notificationID>"
              L"<activityRequired>true</activityRequired>"
              L"<onActionMessage>timelineViewOSTrayAction</onActionMessage>"
              L"<context>&lt;data&gt;&lt;actionMessage&gt;x&lt;/actionMessage&gt;&lt;id&gt;1"
              L"&lt;/id&gt;&lt;/data&gt;</context>"
              L"<contextHasLocalizationInfo>true</contextHasLocalizationInfo>"
              L"<ActionReceiverClientInfo><id>Velmora_BL</id><version>2.4</version>"
              L"<instanceId>{i}</instanceId></ActionReceiverClientInfo></TrayNotificationData>");
}

// The request as the document engine makes it: the root text loaded, the text children appended
// in order, the receiver's inside their own element, and the whole serialised.
std::wstring builtRequest(const TrayNotificationData& data) {
    kelvo::XMLParser document;
    kelvo::IXMLDOMElementPtr root;
    kelvo::IXMLDOMElementPtr receiver;
    // Remains as the result when a step below fails, so a failed build cannot pass for an empty
    // request.
    std::wstring xml = L"not built";
    const std::vector<kelvo::TextChild> fields = {
        {L"iconType", trayIconTypeName(data.iconType)},
        {L"title", data.title},
        {L"message", data.message},
        {L"notificationID", data.notificationID},
        {L"activityRequired", kelvo::boolText(data.activityRequired)},
        {L"onActionMessage", data.onActionMessage},
        {L"context", data.context},
        {L"contextHasLocalizationInfo", kelvo::boolText(data.contextHasLocalizationInfo)},
    };
    const std::vector<kelvo::TextChild> receiverFields = {
        {L"id", data.receiverId},
        {L"version", data.receiverVersion},
        {L"instanceId", data.receiverInstanceId},
    };
    // The steps depend on each other from left to right: the first sets the root, the second hangs
    // the receiver under it, and the third fills the receiver. Adding the receiver after the
    // fields also puts it last in the document.
    if (kelvo::startRequestDocument(document, L"<TrayNotificationData/>", fields, root) &&
        document.addTextChildToNodeAndGet(L"ActionReceiverClientInfo", L"", root, receiver) &&
        kelvo::appendTextChildren(document, receiver, receiverFields)) {
        static_cast<void>(document.getXMLString(xml));
    }
    return xml;
}

// Records with every kind of character in every field, context documents among them, written and
// built: the same text each time, also when written into the storage of the round before's.
TEST(TrayNotificationData, WritesWhatTheBuiltDocumentSerialisesTo) {
    // Mixes markup characters, whitespace, control characters, a lone surrogate, a noncharacter
    // and values beyond Unicode. The casts keep values above 0xFFFF intact only where wchar_t is
    // 32 bits wide; a 16-bit wchar_t cuts them down.
    const wchar_t pool[] = {
        L'a',
        L'Z',
        L' ',
        L'&',
        L'<',
        L'>',
        L'"',
        L'\'',
        L'\t',
        L'\n',
        L'\r',
        L'\x01',
        L'\x1F',
        L'\x7F',
        L'\xE9',
        static_cast<wchar_t>(0xD800),
        static_cast<wchar_t>(0xFFFE),
        static_cast<wchar_t>(0x1F600),
        static_cast<wchar_t>(0x110000),
        static_cast<wchar_t>(-1),
    };
    std::mt19937 random(108);
    // Draws from 0 to bound - 1. The distribution includes both ends, hence the subtraction, and a
    // bound of 0 would wrap around to the largest size.
    const auto below = [&random](std::size_t bound) {
        return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random);
    };
    const auto text = [&] {
        std::wstring value;
        // One text in three is made empty on purpose, to reach the self-closing form often; the
        // others have 0 to 59 characters, about a quarter of them from the pool.
        for (std::size_t length = below(3) == 0 ? 0 : below(60); length > 0; --length) {
            value += below(4) == 0 ? pool[below(std::size(pool))]
                                   : static_cast<wchar_t>(L'a' + below(26));
        }
        return value;
    };
    std::wstring reused;
    for (int round = 0; round < 2000; ++round) {
        TrayNotificationData data;
        const std::int32_t iconTypes[] = {0, 1, 2, 3, 4, -1, INT32_MIN};
        data.iconType = iconTypes[below(std::size(iconTypes))];
        data.message = text();
        data.title = text();
        data.notificationID = text();
        data.activityRequired = below(2) == 0;
        data.onActionMessage = text();
        // Opens and closes must pair up: the first close ends actionMessage, so that context
        // becomes its sibling under data, and the second ends data before the text is taken.
        kelvo::TextElementWriter context;
        context.open(L"data");
        context.open(L"actionMessage");
        context.textElement(L"id", data.notificationID);
        context.close();
        context.textElement(L"context", text());
        context.close();
        // One context in four is plain random text, so the writer cannot count on the context
        // being a well-formed document.
        data.context = below(4) == 0 ? text() : context.take();
        data.receiverId = text();
        data.receiverVersion = text();
        data.receiverInstanceId = text();
        data.contextHasLocalizationInfo = below(2) == 0;
        SCOPED_TRACE(round);
        const std::wstring built = builtRequest(data);
        ASSERT_EQ(data.toXml(), built);
        // The previous round's text goes in as storage and the new one comes back. It may be
        // longer or shorter than the last, so leftovers from the round before would show as a
        // difference.
        reused = data.toXml(std::move(reused));
        ASSERT_EQ(reused, built);
    }
}

// Requests written one after another on one thread, the receiver kept for some and changed in one
// field at a time for others: each is the document built from its own fields.
TEST(TrayNotificationData, EachRequestNamesItsOwnReceiver) {
    struct Case {
        const wchar_t* message;
        const wchar_t* id;
        const wchar_t* version;
        const wchar_t* instanceId;
    };
    // The order of the rows matters. The second repeats the first receiver, the next three change
    // id, version and instance one at a time, and the last returns to the first receiver after an
    // empty one. A receiver carried over from the previous row because one field was not compared
    // would show up here.
    const Case cases[] = {
        {L"first", L"Velmora_BL", L"2.4", L"{i}"},
        {L"the same receiver", L"Velmora_BL", L"2.4", L"{i}"},
        {L"another id", L"Other_BL", L"2.4", L"{i}"},
        {L"another version", L"Other_BL", L"2.5", L"{i}"},
        {L"another instance", L"Other_BL", L"2.5", L"{j}"},
        {L"a receiver to escape", L"a<b&c", L"\x01", L"\x7F"},
        {L"no receiver", L"", L"", L""},
        {L"no receiver again", L"", L"", L""},
        {L"the first again", L"Velmora_BL", L"2.4", L"{i}"},
    };
    std::wstring reused;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::wstring(c.message)));
        TrayNotificationData data;
        data.message = c.message;
        data.receiverId = c.id;
        data.receiverVersion = c.version;
        data.receiverInstanceId = c.instanceId;
        const std::wstring built = builtRequest(data);
        // Tells a reference that could not be built apart from a real difference in the text.
        ASSERT_NE(built, L"not built");
        EXPECT_EQ(data.toXml(), built);
        reused = data.toXml(std::move(reused));
        EXPECT_EQ(reused, built);
    }
}

// The context document and its escaped form, written in one pass, are what the writer builds and
// what escaping that document gives.
TEST(TrayNotificationData, TrayContextIsTheWrittenDocumentEscapedOnce) {
    // Covers both sides of each boundary in the character ranges: 0xD7FF and 0xE000 lie just
    // outside the surrogates, 0xD800 and 0xDFFF just inside, and 0x10FFFF is the last code point.
    // The zero is appended as an ordinary character, so a text may hold one in the middle.
    const wchar_t pool[] = {
        L'&',
        L'<',
        L'>',
        L'"',
        L'\t',
        L'\n',
        L'\r',
        L'\0',
        L'\x01',
        L'\x1F',
        L'\x7F',
        static_cast<wchar_t>(0xD7FF),
        static_cast<wchar_t>(0xD800),
        static_cast<wchar_t>(0xDFFF),
        static_cast<wchar_t>(0xE000),
        static_cast<wchar_t>(0x10FFFF),
        static_cast<wchar_t>(0x110000),
        static_cast<wchar_t>(-1),
    };
    std::mt19937 random(19);
    const auto below = [&random](std::size_t bound) {
        return std::uniform_int_distribution<std::size_t>(0, bound - 1)(random);
    };
    const auto text = [&] {
        std::wstring value;
        // A third of the texts have length 0 or 1. With a single character, a special one is both
        // the first and the last of its text.
        for (std::size_t length = below(3) == 0 ? below(2) : below(60); length > 0; --length) {
            value += below(3) == 0 ? pool[below(std::size(pool))]
                                   : static_cast<wchar_t>(L'a' + below(26));
        }
        return value;
    };
    for (int round = 0; round < 3000; ++round) {
        const std::wstring id = text();
        const std::wstring trayContext = text();
        kelvo::TextElementWriter written;
        written.open(L"data");
        written.open(L"actionMessage");
        written.textElement(L"id", id);
        written.close();
        written.textElement(L"context", trayContext);
        written.close();

        TrayNotificationData data;
        data.message = text();
        data.notificationID = id;
        // Fills both context and its escaped form from the two raw texts.
        data.setTrayContext(id, trayContext);
        SCOPED_TRACE(round);
        ASSERT_EQ(data.context, written.take());
        TrayNotificationData escapedByToXml = data;
        // With no escaped form at hand, toXml() has to escape the context itself. The copy is
        // otherwise equal, so the comparison sets the two ways of escaping against each other.
        escapedByToXml.escapedContext.clear();
        ASSERT_EQ(data.toXml(), escapedByToXml.toXml());
    }
}

// A record filled in every field and cleared is a fresh record again, every field as one
// constructed, and keeps the room its texts had for the next filling.
TEST(TrayNotificationData, ClearedRecordIsFreshAndKeepsItsRoom) {
    // Longer than the buffer that common string implementations keep inside the object, so the
    // capacity check below concerns allocated storage.
    const std::wstring longText(100, L'x');
    TrayNotificationData data;
    data.iconType = 3;
    data.activityRequired = true;
    data.contextHasLocalizationInfo = true;
    // Lists the text fields by address, so the same list serves to fill them and to look at them
    // after clear(). A text field added to the record has to be added here too, or its clearing
    // goes unchecked.
    std::wstring* const texts[] = {
        &data.message,         &data.title,           &data.notificationID,
        &data.onActionMessage, &data.context,         &data.escapedContext,
        &data.receiverId,      &data.receiverVersion, &data.receiverInstanceId};
    for (std::wstring* text : texts) {
        *text = longText;
    }
    data.clear();
    const TrayNotificationData fresh;
    EXPECT_EQ(data.iconType, fresh.iconType);
    EXPECT_EQ(data.activityRequired, fresh.activityRequired);
    EXPECT_EQ(data.contextHasLocalizationInfo, fresh.contextHasLocalizationInfo);
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(texts[i]->empty());
        // Keeping the capacity lets the next filling of up to this length go without a new
        // allocation.
        EXPECT_GE(texts[i]->capacity(), longText.size());
    }
    EXPECT_EQ(data.toXml(), fresh.toXml());
}

TEST(TrayNotificationRecord, StartsWithNoCountAndAFreshRecord) {
    const TrayNotificationRecord record;
    EXPECT_EQ(record.count, 0);
    EXPECT_EQ(record.data.toXml(), TrayNotificationData{}.toXml());
}

}  // namespace
}  // namespace velmora
