// Reading the JSON payload of the custom notifications: jsoncpp's reading with object member names
// compared without regard to ASCII case, the member order and lookup that go with it, the text of
// a value, and the walk over the fixed dotted paths that fill the kind's fields.
//
// jsoncpp throws from some of the calls made here (a document nested deeper than its reader
// allows, a number converted outside its range): every caller runs them through guardJson, the
// one place where those exceptions are caught.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <json/json.h>

namespace velmora::custom_json {

// What the kind does with the text found at one path of the walk.
enum class PayloadField : std::uint8_t {
    WalkOnly,  // an object whose members are walked; its own text is not used
    Avatar,
    AvatarURL,
    Service,
    Content,
    Title,
    Comment,
    CommentURL,
    ViewType,
    TimelineSSO,
    TrayTitle,
    TrayMessage,
    ShowWhenMachineActive,
    ClickAction,
    PanelName,
    WebURL,
    TraySSO,
    AppSapCode,
    TrackingSystemPayload,
};

// The field of `path` (member names joined by ".", starting with "."), compared exactly and with
// case. False for a path the walk skips.
[[nodiscard]] bool fieldForPath(std::string_view path, PayloadField& field);

// Runs `step` and returns its result; false when it throws.
[[nodiscard]] bool guardJson(const std::function<bool()>& step) noexcept;

// Parses `text` with a jsoncpp reader built from `features` into `root`, member names compared
// without regard to ASCII case: a member whose name repeats an earlier one in any letter case is
// that member, with the name as first written and the value written last. False, with `root`
// untouched, when `text` is not JSON. Throws when jsoncpp does: run it through guardJson.
[[nodiscard]] bool readPayload(const std::string& text, const Json::Features& features,
                               Json::Value& root);

// The same reading done the long way, whatever the names: every member name is tagged with its
// place in the text before jsoncpp reads it, and the members are merged by their names in lower
// case afterwards. readPayload takes this way only for a document where some object holds a name
// in two letter cases and the pass of readPayloadByScan does not agree with the tree; the tests
// and the fuzz target check the ways agree.
[[nodiscard]] bool readPayloadByTags(const std::string& text, const Json::Features& features,
                                     Json::Value& root);

// The same reading through the plain tree and one more pass over the text: the objects holding a
// name in two cases are merged from the places the reader records for their values. False when
// `text` is not JSON, and also when the pass and the tree disagree on some object, where
// readPayload reads the tagged way instead; the tests and the fuzz target check it against that.
[[nodiscard]] bool readPayloadByScan(const std::string& text, const Json::Features& features,
                                     Json::Value& root);

// The member names of `object`, in ascending order with ASCII letters compared as lower case and
// every other byte by value; empty for a value that is not an object.
std::vector<std::string> memberNames(const Json::Value& object);

// The member of `object` named `name` in any letter case; null when there is none or `object` is
// not an object.
const Json::Value* findMember(const Json::Value& object, std::string_view name);

// Receives the text found at each path of the walk's table, in walk order.
using FieldSink = std::function<void(PayloadField field, const std::wstring& text)>;

// Sets `text` to the text of `value` (null: empty; integers in decimal; a real number in fixed
// notation with 3 digits after the point; strings decoded from UTF-8; booleans "true" or
// "false"; arrays and objects leave it unchanged). For an object, walks its members in member
// order: each member whose path (`path` + "." + name) is in the table is walked in turn with a
// text of its own, which then goes to `sink`; other members are not visited. False, stopping the
// walk, for an integer outside -2147483648 to 4294967295 at a visited path: it has no text.
[[nodiscard]] bool traverse(const Json::Value& value, const std::string& path, std::wstring& text,
                            const FieldSink& sink);

}  // namespace velmora::custom_json
