#include "notifications/kinds/custom_json_payload.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velmora::custom_json {
namespace {

std::optional<Json::Value> read(const std::string& text) {
    Json::Value root;
    const bool read = guardJson([&] { return readPayload(text, Json::Features(), root); });
    return read ? std::optional<Json::Value>(root) : std::nullopt;
}

// The compact JSON text of `value`, for comparing trees.
std::string compact(const Json::Value& value) {
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    writer["commentStyle"] = "None";
    return Json::writeString(writer, value);
}

TEST(CustomJsonReading, MemberNamesInAnyLetterCaseAreOneMember) {
    struct Case {
        std::string text;
        std::vector<std::string> names;
        std::string lookup;  // asked in another case
        std::string value;
    };
    const Case cases[] = {
        // The first spelling stays, the last value wins.
        {R"({"timeline":{"title":"A"},"TIMELINE":{"title":"B"}})",
         {"timeline"},
         "Timeline",
         R"({"title":"B"})"},
        {R"({"TIMELINE":{"title":"A"},"timeline":{"title":"B"}})",
         {"TIMELINE"},
         "timeline",
         R"({"title":"B"})"},
        // A name repeated exactly after another spelling does not take the first place.
        {R"({"a":1,"A":2,"a":3})", {"a"}, "A", "3"},
        {R"({"A":1,"a":2,"A":3})", {"A"}, "a", "3"},
        // Escapes are read before names are compared.
        {R"({"\u0054imeline":1,"timeline":2})", {"Timeline"}, "TIMELINE", "2"},
        // Letters compare as lower case, every other byte by value.
        {R"({"b":1,"A":2,"_":3,"a":4})", {"_", "A", "b"}, "a", "4"},
        // Colons inside strings and comments are not names' colons.
        {R"({/* "x": */ "k" : "\"v\": 1"})", {"k"}, "K", R"("\"v\": 1")"},
        {"// \"x\":\n{\"k\":1}", {"k"}, "K", "1"},
        {R"({"12:x":1,"12:X":2})", {"12:x"}, "12:X", "2"},
        // The reader lets the empty name end with a comma; the tagging keeps that.
        {R"({"":1,})", {""}, "", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<Json::Value> root = read(c.text);
        ASSERT_TRUE(root);
        EXPECT_EQ(memberNames(*root), c.names);
        const Json::Value* found = findMember(*root, c.lookup);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(compact(*found), c.value);
    }
}

TEST(CustomJsonReading, NestedObjectsAndArraysAreMergedToo) {
    const std::optional<Json::Value> root =
        read(R"([{"x":1,"X":2},{"o":{"k":1,"K":{"z":1,"Z":2}}}])");
    ASSERT_TRUE(root);
    EXPECT_EQ(compact(*root), R"([{"x":2},{"o":{"k":{"z":2}}}])");
}

TEST(CustomJsonReading, AcceptsExactlyWhatTheLibrarysReaderAccepts) {
    const std::string texts[] = {
        "",
        "{}",
        "\"s\"",
        "  7  ",
        "{} junk",
        "{\"a\":1,}",
        "[1,]",
        "1e999",
        "{\"a\" /*c*/ : 1}",
        "{\"a\":1 /*c*/ }",
        "//c\n{\"a\":1}",
        "{\"a\":1 // c\n}",
        "{\"a",
        "{\"a\":\"b",
        "/* open",
        "{\"a\"\n:\t1}",
        "{\"a\\\"\":1}",
        "{,}",
        "[\"a\":1]",
        "{\"a\":1}}",
        "nul",
        "{\"a\":tru}",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        Json::Reader reader{Json::Features()};
        Json::Value plain;
        EXPECT_EQ(read(text).has_value(), reader.parse(text, plain));
    }
}

TEST(CustomJsonReading, DeepNestingIsAFailedReadingNotACrash) {
    const std::string texts[] = {std::string(100000, '['), [] {
                                     std::string text;
                                     for (int i = 0; i < 5000; ++i) {
                                         text += "{\"timeline\":";
                                     }
                                     return text + "1" + std::string(5000, '}');
                                 }()};
    for (const std::string& text : texts) {
        Json::Value root("kept");
        EXPECT_FALSE(guardJson([&] { return readPayload(text, Json::Features(), root); }));
        EXPECT_EQ(root.asString(), "kept");
    }
}

TEST(CustomJsonReading, FailedReadingLeavesTheRootAsItWas) {
    Json::Value root("kept");
    EXPECT_FALSE(guardJson([&] { return readPayload(R"({"a":1,)", Json::Features(), root); }));
    EXPECT_EQ(root.asString(), "kept");
}

// The text the walk gives the value at ".ostray.message", and whether the walk succeeded.
std::pair<bool, std::wstring> messageText(const std::string& value) {
    const std::optional<Json::Value> root = read(R"({"ostray":{"message":)" + value + "}}");
    EXPECT_TRUE(root) << value;
    std::wstring found = L"(not written)";
    std::wstring rootText;
    const bool walked = guardJson([&] {
        return traverse(*root, "", rootText, [&](PayloadField field, const std::wstring& text) {
            if (field == PayloadField::TrayMessage) {
                found = text;
            }
        });
    });
    return {walked, found};
}

TEST(CustomJsonWalk, ValuesAreWrittenByType) {
    struct Case {
        std::string json;
        std::wstring text;
    };
    const Case cases[] = {
        {"7", L"7"},
        {"-3", L"-3"},
        {"4294967295", L"4294967295"},
        {"2147483648", L"2147483648"},
        {"-2147483648", L"-2147483648"},
        {"2.5", L"2.500"},
        {"1e3", L"1000.000"},
        {"-0.0005", L"-0.001"},
        {"123456789012345678901234567890", L"123456789012345677877719597056.000"},
        {"true", L"true"},
        {"false", L"false"},
        {"null", L""},
        {R"("caf\u00e9 <b>")", L"caf\u00e9 <b>"},
        // An array or an object leaves the text as it started: empty.
        {"[1,2]", L""},
        {R"({"title":"x"})", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const auto [walked, text] = messageText(c.json);
        EXPECT_TRUE(walked);
        EXPECT_EQ(text, c.text);
    }
}

TEST(CustomJsonWalk, WholeNumbersWithoutATextStopTheWalk) {
    for (const std::string json :
         {"4294967296", "-2147483649", "9223372036854775807", "18446744073709551615"}) {
        SCOPED_TRACE(json);
        const auto [walked, text] = messageText(json);
        EXPECT_FALSE(walked);
        EXPECT_EQ(text, L"(not written)");
    }
}

TEST(CustomJsonWalk, VisitsOnlyTheTablesPathsInMemberOrder) {
    const std::optional<Json::Value> root =
        read(R"({"zzz":{"timeline":{"title":"no"}},"timeline":{"title":"T","content":"C",)"
             R"("Avatar":"no","sso":"no","service":{"timeline":{"avatar":"no"}}},)"
             R"("tracking-system-payload":"P","ostray":{"onOSTrayClick":{"SSO":"true",)"
             R"("webURL":"https://w","unknown":99999999999}}})");
    ASSERT_TRUE(root);
    std::vector<std::pair<PayloadField, std::wstring>> seen;
    std::wstring rootText;
    ASSERT_TRUE(traverse(*root, "", rootText, [&](PayloadField field, const std::wstring& text) {
        seen.emplace_back(field, text);
    }));
    const std::vector<std::pair<PayloadField, std::wstring>> expected = {
        {PayloadField::TraySSO, L"true"},
        {PayloadField::WebURL, L"https://w"},
        {PayloadField::WalkOnly, L""},  // .ostray.onOSTrayClick
        {PayloadField::WalkOnly, L""},  // .ostray
        {PayloadField::Content, L"C"},
        {PayloadField::Service, L""},
        {PayloadField::Title, L"T"},
        {PayloadField::WalkOnly, L""},  // .timeline
        {PayloadField::TrackingSystemPayload, L"P"},
    };
    EXPECT_EQ(seen, expected);
}

TEST(CustomJsonWalk, ABareRootValueGivesItsTextAndNoFields) {
    const std::optional<Json::Value> root = read(R"("just text")");
    ASSERT_TRUE(root);
    std::wstring rootText;
    int fields = 0;
    EXPECT_TRUE(
        traverse(*root, "", rootText, [&](PayloadField, const std::wstring&) { ++fields; }));
    EXPECT_EQ(rootText, L"just text");
    EXPECT_EQ(fields, 0);
}

TEST(CustomJsonPaths, ComparedExactlyAndWithCase) {
    PayloadField field = PayloadField::WalkOnly;
    EXPECT_TRUE(fieldForPath(".timeline.SSO", field));
    EXPECT_EQ(field, PayloadField::TimelineSSO);
    EXPECT_FALSE(fieldForPath(".timeline.sso", field));
    EXPECT_FALSE(fieldForPath("timeline", field));
    EXPECT_FALSE(fieldForPath(".Timeline", field));
    EXPECT_TRUE(fieldForPath(".ostray.onOSTrayClick.appSapCode", field));
    EXPECT_EQ(field, PayloadField::AppSapCode);
}

TEST(CustomJsonMembers, LookupAndNamesOfValuesThatAreNoObjects) {
    EXPECT_TRUE(memberNames(Json::Value(1)).empty());
    EXPECT_EQ(findMember(Json::Value(Json::arrayValue), "a"), nullptr);
    Json::Value object(Json::objectValue);
    object["Name"] = 1;
    EXPECT_NE(findMember(object, "nAME"), nullptr);
    EXPECT_EQ(findMember(object, "Names"), nullptr);
}

TEST(CustomJsonGuard, ExceptionsBecomeFalse) {
    EXPECT_FALSE(guardJson([]() -> bool { return Json::Value("x").asInt() == 0; }));
    EXPECT_TRUE(guardJson([] { return true; }));
}

}  // namespace
}  // namespace velmora::custom_json
