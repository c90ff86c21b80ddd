// Feeds arbitrary bytes to the custom notifications' JSON reading and walk. Beyond not crashing,
// it checks what the reading promises: it accepts exactly the documents the library's own reader
// accepts, every way of reading gives the same tree, every object it gives holds each name once in
// any letter case, member names come in their order and are found in any case, and the walk never
// throws.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <json/json.h>

#include "notifications/kinds/custom_json_payload.h"

namespace {

namespace custom_json = velmora::custom_json;

std::string lowered(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// Checks the members of every object under `value`; the reader bounds the depth.
void checkMembers(const Json::Value& value) {
    if (value.isArray()) {
        for (const Json::Value& element : value) {
            checkMembers(element);
        }
        return;
    }
    if (!value.isObject()) {
        return;
    }
    const std::vector<std::string> names = custom_json::memberNames(value);
    check(names.size() == value.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) {
            check(lowered(names[i - 1]) < lowered(names[i]));
        }
        const Json::Value* member = custom_json::findMember(value, names[i]);
        check(member != nullptr);
        check(custom_json::findMember(value, lowered(names[i])) == member);
        checkMembers(*member);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    Json::Value root;
    const bool read = custom_json::guardJson(
        [&] { return custom_json::readPayload(text, Json::Features(), root); });
    Json::Value plain;
    const bool plainRead = custom_json::guardJson([&] {
        Json::Reader reader{Json::Features()};
        return reader.parse(text, plain);
    });
    check(read == plainRead);
    // The long way, through the tagged names, reads every text alike, whether or not a name
    // repeats in another case: it must read the text as the library does, to the same tree.
    Json::Value byTags;
    const bool readByTags = custom_json::guardJson(
        [&] { return custom_json::readPayloadByTags(text, Json::Features(), byTags); });
    check(readByTags == plainRead);
    // The merge through the plain tree and the text may decline a text, never misread one: what
    // it reads is what the tagged reading reads.
    Json::Value byScan;
    const bool readByScan = custom_json::guardJson(
        [&] { return custom_json::readPayloadByScan(text, Json::Features(), byScan); });
    check(!readByScan || plainRead);
    if (!read) {
        return 0;
    }
    check(byTags == root);
    check(!readByScan || byScan == byTags);
    checkMembers(root);

    std::wstring rootText;
    std::size_t fields = 0;
    static_cast<void>(custom_json::guardJson([&] {
        return custom_json::traverse(
            root, "", rootText, [&](custom_json::PayloadField, const std::wstring&) { ++fields; });
    }));
    return 0;
}
