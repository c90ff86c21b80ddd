#include "notifications/kinds/custom_json_payload.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <map>
#include <optional>
#include <random>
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

// Texts where a '/' starts no comment, a comment or a string runs to the end, or text follows the
// root value: read as the library's reader reads them, by both ways of reading. The first is the
// payload a notification was once dropped for.
TEST(CustomJsonReading, OddTokensAndTheDocumentsEndAreReadAsTheLibraryReadsThem) {
    struct Case {
        std::string text;
        std::optional<std::string> read;  // compact, as read; none when refused
    };
    const Case cases[] = {
        // After a comment between members the reader drops the next token, here "/\"", and an
        // empty name before lets "}" end the object; the rest is after the root.
        {"{\"\":8//\n/\"}\":", R"({"":8})"},
        {"{\"a\":1,\"A\":2//\n/\"}\":", std::nullopt},
        {"{\"a\":1,\"A\":2 /**/ /x \"b\":3}", R"({"a":2,"b":3})"},
        {"{\"a\":1,\"A\":2 /**/ /\"b\":3}", std::nullopt},
        {"{\"a\":1 /**/ /x \"B\":2,\"b\":3}", R"({"B":3,"a":1})"},
        {"{\"\":1 /**/ /x }", R"({"":1})"},
        {"{\"a\":1 /**/ /x }", std::nullopt},
        {"{\"a\":8 /x}", std::nullopt},
        {"[1 /x]", std::nullopt},
        {"/x {}", std::nullopt},
        // The token dropped after a comment may be anything but another comment.
        {"{\"a\":1 /**/ \"b\" \"A\":2}", R"({"a":2})"},
        {"{\"a\":1 /**/ { \"A\":2}", R"({"a":2})"},
        {"{\"a\":1 /**/ ] \"A\":2}", R"({"a":2})"},
        {"{\"a\":1 /**/ /**/ \"b\":2}", std::nullopt},
        // Comments and strings never closed run to the end.
        {"{\"a\":1/* \"A\":2}", std::nullopt},
        {"{\"a\":1/* abc/", std::nullopt},
        {"{\"a\":1/*/", std::nullopt},
        {"{\"a\":1//", std::nullopt},
        {"{\"a\":\"x", std::nullopt},
        {"{\"a\\", std::nullopt},
        {"{\"a\":1,\"A\":2}/* \"b\":3", R"({"a":2})"},
        // Whatever follows the root value is not read.
        {"\"x\": 1", R"("x")"},
        {"/* c */ \"x\" : {\"a\":1,\"A\":2}", R"("x")"},
        {"{\"a\":1,\"A\":2} \"b\":3 }", R"({"a":2})"},
        {"{\"a\":1,\"A\":2}/", R"({"a":2})"},
        {"7/\"", "7"},
        {std::string("{\"a\":1,\"A\":2}\0\"b\":3", 18), R"({"a":2})"},
        {std::string("\0{}", 3), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        Json::Reader reader{Json::Features()};
        Json::Value plain;
        EXPECT_EQ(reader.parse(c.text, plain), c.read.has_value());
        const std::optional<Json::Value> root = read(c.text);
        ASSERT_EQ(root.has_value(), c.read.has_value());
        Json::Value byTags;
        ASSERT_EQ(guardJson([&] { return readPayloadByTags(c.text, Json::Features(), byTags); }),
                  c.read.has_value());
        Json::Value byScan;
        if (guardJson([&] { return readPayloadByScan(c.text, Json::Features(), byScan); })) {
            ASSERT_TRUE(c.read);
            EXPECT_EQ(compact(byScan), *c.read);
        }
        if (c.read) {
            EXPECT_EQ(compact(*root), *c.read);
            EXPECT_EQ(compact(byTags), *c.read);
        }
    }
}

// Where the pass over the text cannot follow the reader (a number for a name, a replaced value
// the reader alone would refuse as a whole document), the merge through the plain tree declines
// and the reading is the tagged one, whatever that gives.
TEST(CustomJsonReading, TextsTheMergeCannotFollowAreReadTheTaggedWay) {
    Json::Features numericKeys;
    numericKeys.allowNumericKeys_ = true;
    Json::Features strictRoot;
    strictRoot.strictRoot_ = true;
    struct Case {
        std::string text;
        Json::Features features;
        std::optional<std::string> read;
    };
    const Case cases[] = {
        {R"({1:2,"a":1,"A":2})", numericKeys, std::nullopt},
        {R"({"a":1,"A":2,"a":3})", strictRoot, R"({"a":3})"},
        {R"({"a":"s","A":{"Y":1,"y":2},"a":[0]})", strictRoot, R"({"a":[0]})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Json::Value byScan;
        EXPECT_FALSE(guardJson([&] { return readPayloadByScan(c.text, c.features, byScan); }));
        Json::Value root;
        ASSERT_EQ(guardJson([&] { return readPayload(c.text, c.features, root); }),
                  c.read.has_value());
        Json::Value byTags;
        ASSERT_EQ(guardJson([&] { return readPayloadByTags(c.text, c.features, byTags); }),
                  c.read.has_value());
        if (c.read) {
            EXPECT_EQ(compact(root), *c.read);
            EXPECT_EQ(compact(byTags), *c.read);
        }
    }
}

// The reading as it was before the plain reading came first: every name tagged, the members of
// every object merged through a map by their names in lower case, the names sorted through lower-
// case copies. Kept to check the reading against, on texts where it read as the library reads.
namespace before {

std::string lowered(std::string_view name) {
    std::string result(name);
    for (char& c : result) {
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return result;
}

std::string tagMemberNames(const std::string& text) {
    std::string tagged;
    std::size_t names = 0;
    const std::size_t size = text.size();
    std::size_t i = 0;
    while (i < size) {
        const char c = text[i];
        if (c == '"') {
            std::size_t end = i + 1;
            while (end < size && text[end] != '"') {
                end += text[end] == '\\' ? 2 : 1;
            }
            end = std::min(end + 1, size);
            std::size_t next = end;
            while (next < size && (text[next] == ' ' || text[next] == '\t' || text[next] == '\r' ||
                                   text[next] == '\n')) {
                ++next;
            }
            tagged += '"';
            if (next < size && text[next] == ':' && end - i > 2) {
                tagged += std::to_string(names++);
                tagged += ':';
            }
            tagged.append(text, i + 1, end - i - 1);
            i = end;
        } else if (c == '/' && i + 1 < size && text[i + 1] == '*') {
            const std::size_t close = text.find("*/", i + 2);
            const std::size_t end = close == std::string::npos ? size : close + 2;
            tagged.append(text, i, end - i);
            i = end;
        } else if (c == '/' && i + 1 < size && text[i + 1] == '/') {
            std::size_t end = text.find_first_of("\r\n", i + 2);
            end = end == std::string::npos ? size : end + 1;
            tagged.append(text, i, end - i);
            i = end;
        } else {
            tagged += c;
            ++i;
        }
    }
    return tagged;
}

bool splitTag(const std::string& tagged, std::size_t& place, std::string& name) {
    if (tagged.empty()) {
        place = 0;
        name.clear();
        return true;
    }
    const std::size_t colon = tagged.find(':');
    if (colon == 0 || colon == std::string::npos || colon > 19 ||
        !std::all_of(tagged.begin(), tagged.begin() + static_cast<std::ptrdiff_t>(colon),
                     [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    place = std::stoull(tagged.substr(0, colon));
    name = tagged.substr(colon + 1);
    return true;
}

bool mergeTaggedMembers(Json::Value& value) {
    if (value.isArray()) {
        for (Json::Value& element : value) {
            if (!mergeTaggedMembers(element)) {
                return false;
            }
        }
        return true;
    }
    if (!value.isObject()) {
        return true;
    }
    struct Member {
        std::size_t firstPlace;
        std::string firstName;
        std::size_t lastPlace;
        Json::Value* lastValue;
    };
    std::map<std::string, Member> members;
    for (auto member = value.begin(); member != value.end(); ++member) {
        std::size_t place = 0;
        std::string name;
        if (!splitTag(member.name(), place, name)) {
            return false;
        }
        auto [entry, added] =
            members.try_emplace(lowered(name), Member{place, name, place, &*member});
        if (added) {
            continue;
        }
        if (place < entry->second.firstPlace) {
            entry->second.firstPlace = place;
            entry->second.firstName = std::move(name);
        }
        if (place > entry->second.lastPlace) {
            entry->second.lastPlace = place;
            entry->second.lastValue = &*member;
        }
    }
    Json::Value merged(Json::objectValue);
    for (auto& [key, member] : members) {
        if (!mergeTaggedMembers(*member.lastValue)) {
            return false;
        }
        merged[member.firstName].swap(*member.lastValue);
    }
    value.swapPayload(merged);
    return true;
}

bool readPayload(const std::string& text, Json::Value& root) {
    Json::Reader reader{Json::Features()};
    Json::Value parsed;
    if (!reader.parse(tagMemberNames(text), parsed) || !mergeTaggedMembers(parsed)) {
        return false;
    }
    root.swap(parsed);
    return true;
}

std::vector<std::string> memberNames(const Json::Value& object) {
    if (!object.isObject()) {
        return {};
    }
    std::vector<std::string> names = object.getMemberNames();
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return lowered(a) < lowered(b); });
    return names;
}

// The walk over every name in order; the texts of other values are as they are now.
bool traverse(const Json::Value& value, const std::string& path, std::wstring& text,
              const FieldSink& sink) {
    if (!value.isObject()) {
        return custom_json::traverse(value, path, text, sink);
    }
    for (const std::string& name : memberNames(value)) {
        const std::string childPath = path + "." + name;
        PayloadField field = PayloadField::WalkOnly;
        if (!fieldForPath(childPath, field)) {
            continue;
        }
        const Json::Value* child = findMember(value, name);
        std::wstring childText;
        if (child == nullptr || !before::traverse(*child, childPath, childText, sink)) {
            return false;
        }
        sink(field, childText);
    }
    return true;
}

}  // namespace before

// Payload texts built at random from pieces that stress the names: spellings in several cases,
// exact repeats, escapes, the empty name, names that look tagged or hold a dot, and the values
// the walk writes. A text with comments, or with a bare value for its root, is left whole; any
// other may have one character put in at random, for texts the reader refuses or reads oddly.
// (The former reading misread a '/' before anything but '*' or '/', and a root string followed
// by a colon: those have a test of their own.)
class PayloadTexts {
  public:
    PayloadTexts() = default;
    // Texts for the merge: objects full of names in several cases, repeated inside nested
    // objects and arrays and across levels, with comments and the tokens a comment lets the
    // reader drop between the repeats.
    explicit PayloadTexts(std::uint32_t seed) : random_(seed), repeats_(true) {}

    std::string next() {
        commented_ = pick(2) == 0;
        if (pick(12) == 0) {
            return scalar();
        }
        std::string text = container(0);
        if (pick(4) == 0) {
            text += pick(2) == 0 ? " \"Timeline\": 1" : "}";
        }
        if (!repeats_ && !commented_ && pick(3) == 0) {
            const char inserted[] = "}],:{[\"\\";
            text.insert(1 + pick(static_cast<int>(text.size())), 1, inserted[pick(8)]);
        }
        return text;
    }

  private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    // `afterMember`: between a member's value and the next, where the reader drops the token
    // that follows a comment.
    std::string gap(bool afterMember = false) {
        if (repeats_ && afterMember && pick(4) == 0) {
            dropped_ = true;
            static const char* const odd[] = {"/**/ /x ",    "// c\n{ ", "/* } */ ] ",
                                              "/**/ \"z\" ", "/**/ : ",  "/**/ [ "};
            return odd[pick(static_cast<int>(std::size(odd)))];
        }
        switch (commented_ ? pick(8) : pick(4) + 2) {
            case 0:
                return "/* \"timeline\": } */";
            case 1:
                return "// \"TITLE\":\n";
            case 2:
                return " ";
            case 3:
                return "\n\t ";
            default:
                return "";
        }
    }

    std::string name() {
        if (repeats_ && pick(3) != 0) {
            static const char* const cased[] = {
                "a",       "A",       "k",     "K",     "timeline", "Timeline", "TIMELINE",
                "\\u0041", "\\u0061", "title", "TITLE", "sso",      "SSO"};
            return std::string("\"") + cased[pick(static_cast<int>(std::size(cased)))] + "\"";
        }
        static const char* const names[] = {"a",
                                            "A",
                                            "b",
                                            "B",
                                            "_",
                                            "",
                                            "timeline",
                                            "TIMELINE",
                                            "Timeline",
                                            "title",
                                            "Title",
                                            "TITLE",
                                            "content",
                                            "ostray",
                                            "OSTRAY",
                                            "message",
                                            "Message",
                                            "onOSTrayClick",
                                            "onostrayclick",
                                            "webURL",
                                            "weburl",
                                            "SSO",
                                            "sso",
                                            "12:x",
                                            "12:X",
                                            "0:a",
                                            "\\u0054imeline",
                                            "tim\\u0065line",
                                            "a\\\"b",
                                            "timeline.title",
                                            "viewtype",
                                            "tracking-system-payload",
                                            "showWhenMachineActive",
                                            "\\u0000",
                                            "\\u00e9",
                                            "\\u00C9"};
        return std::string("\"") + names[pick(static_cast<int>(std::size(names)))] + "\"";
    }

    std::string scalar() {
        static const char* const scalars[] = {"7",
                                              "-3",
                                              "0",
                                              "4294967295",
                                              "4294967296",
                                              "-2147483648",
                                              "-2147483649",
                                              "2.5",
                                              "1e3",
                                              "-0.0005",
                                              "123456789012345678901234567890",
                                              "true",
                                              "false",
                                              "null",
                                              "\"v\"",
                                              "\"caf\\u00e9\"",
                                              "\"a:b\"",
                                              "\"\\\"q\\\": 1\"",
                                              "\"\"",
                                              "\"{}\"",
                                              "\"simpletimeline1\""};
        return scalars[pick(static_cast<int>(std::size(scalars)))];
    }

    std::string value(int depth) {
        const int kind = repeats_ ? pick(depth >= 4 ? 4 : 9) : pick(depth >= 3 ? 4 : 7);
        return kind <= 3 ? scalar() : container(depth + 1);
    }

    std::string container(int depth) {
        const bool object = pick(repeats_ ? 6 : 4) != 0;
        std::string text = object ? "{" : "[";
        const int count = repeats_ ? pick(9) : pick(6);
        for (int i = 0; i < count; ++i) {
            text += gap();
            if (repeats_) {
                // The reader refuses a comment before a name's colon and, mostly, a last comma;
                // those are left to the other texts. In this order, so that a dropped token is
                // known before the comma it replaces.
                if (object) {
                    text += name() + (pick(2) == 0 ? " :" : ":");
                }
                text += gap();
                text += value(depth);
                text += gap(object && i + 1 < count);
                if (!std::exchange(dropped_, false) && (i + 1 < count || pick(100) == 0)) {
                    text += ",";
                }
                continue;
            }
            if (object) {
                text += name() + gap() + ":";
            }
            text += gap() + value(depth) + gap();
            if (i + 1 < count || pick(10) == 0) {
                text += ",";
            }
        }
        return text + gap() + (object ? "}" : "]");
    }

    std::mt19937 random_{20240917};
    bool repeats_ = false;
    bool commented_ = false;
    bool dropped_ = false;
};

std::vector<std::pair<PayloadField, std::wstring>> walked(
    bool (*walk)(const Json::Value&, const std::string&, std::wstring&, const FieldSink&),
    const Json::Value& root, bool& result) {
    std::vector<std::pair<PayloadField, std::wstring>> seen;
    std::wstring rootText;
    result = guardJson([&] {
        return walk(root, "", rootText, [&](PayloadField field, const std::wstring& text) {
            seen.emplace_back(field, text);
        });
    });
    seen.emplace_back(PayloadField::WalkOnly, rootText);
    return seen;
}

// Checks the names of every object under `now` against the former order.
void expectSameNames(const Json::Value& now) {
    if (now.isArray()) {
        for (const Json::Value& element : now) {
            expectSameNames(element);
        }
        return;
    }
    if (now.isObject()) {
        EXPECT_EQ(memberNames(now), before::memberNames(now));
        for (const Json::Value& member : now) {
            expectSameNames(member);
        }
    }
}

// The reading and the walk give what they gave before, for every text the former reading read as
// the library does: acceptance, the tree, the order of the names and the fields walked.
// Counts of the differential runs below.
struct Compared {
    int accepted = 0;
    int merged = 0;        // texts whose names the former reading merged
    int mergedByScan = 0;  // of those, texts the merge through the plain tree read
};

// Compares readPayload, both long ways and the walk with the former reading on `count` texts.
Compared compareWithTheFormerReading(PayloadTexts& texts, int count) {
    Compared compared;
    for (int i = 0; i < count; ++i) {
        const std::string text = texts.next();
        SCOPED_TRACE(testing::PrintToString(text));
        Json::Reader reader{Json::Features()};
        Json::Value plain;
        const bool plainRead = guardJson([&] { return reader.parse(text, plain); });
        Json::Value former;
        const bool formerRead = guardJson([&] { return before::readPayload(text, former); });
        EXPECT_EQ(formerRead, plainRead);
        const std::optional<Json::Value> root = read(text);
        EXPECT_EQ(root.has_value(), formerRead);
        Json::Value byTags;
        EXPECT_EQ(guardJson([&] { return readPayloadByTags(text, Json::Features(), byTags); }),
                  formerRead);
        Json::Value byScan;
        const bool scanned =
            guardJson([&] { return readPayloadByScan(text, Json::Features(), byScan); });
        if (!formerRead || !plainRead || !root) {
            EXPECT_FALSE(scanned);
            continue;
        }
        ++compared.accepted;
        const bool merged = !(former == plain);
        compared.merged += merged ? 1 : 0;
        compared.mergedByScan += merged && scanned ? 1 : 0;
        EXPECT_EQ(*root, former);
        EXPECT_EQ(byTags, former);
        if (scanned) {
            EXPECT_EQ(byScan, former);
        }
        expectSameNames(*root);
        bool walkedNow = false;
        bool walkedBefore = false;
        EXPECT_EQ(walked(&traverse, *root, walkedNow),
                  walked(&before::traverse, former, walkedBefore));
        EXPECT_EQ(walkedNow, walkedBefore);
    }
    return compared;
}

// Texts full of names repeated in other cases, nested and across levels, with comments and odd
// tokens between them: the merge through the plain tree reads nearly all of those the former
// reading merged, and reads them alike.
TEST(CustomJsonReading, TheMergeThroughThePlainTreeReadsAsTheFormerReading) {
    PayloadTexts texts(20260101);
    const Compared compared = compareWithTheFormerReading(texts, 10000);
    std::cout << "[          ] accepted " << compared.accepted << ", merged " << compared.merged
              << ", through the plain tree " << compared.mergedByScan << "\n";
    EXPECT_GT(compared.merged, 3000) << compared.accepted;
    EXPECT_GT(compared.mergedByScan * 10, compared.merged * 9) << compared.merged;
}

TEST(CustomJsonReading, ReadsAndWalksAsTheFormerReading) {
    PayloadTexts texts;
    const Compared compared = compareWithTheFormerReading(texts, 20000);
    // Enough of both kinds to mean something: texts read, and texts whose names were merged.
    std::cout << "[          ] accepted " << compared.accepted << ", merged " << compared.merged
              << ", through the plain tree " << compared.mergedByScan << "\n";
    EXPECT_GT(compared.accepted, 5000) << compared.merged;
    EXPECT_GT(compared.merged, 500) << compared.accepted;
    EXPECT_GT(compared.mergedByScan, 500) << compared.merged;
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
