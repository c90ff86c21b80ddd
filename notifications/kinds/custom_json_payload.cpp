#include "notifications/kinds/custom_json_payload.h"

#include <algorithm>
#include <exception>
#include <iomanip>
#include <locale>
#include <map>
#include <sstream>

#include "utilities/strings/string_utils.h"

namespace velmora::custom_json {
namespace {

struct PathRow {
    std::string_view path;
    PayloadField field;
};

constexpr PathRow kPaths[] = {
    {".timeline", PayloadField::WalkOnly},
    {".timeline.avatar", PayloadField::Avatar},
    {".timeline.avatarURL", PayloadField::AvatarURL},
    {".timeline.service", PayloadField::Service},
    {".timeline.content", PayloadField::Content},
    {".timeline.title", PayloadField::Title},
    {".timeline.comment", PayloadField::Comment},
    {".timeline.commentURL", PayloadField::CommentURL},
    {".timeline.viewtype", PayloadField::ViewType},
    {".timeline.SSO", PayloadField::TimelineSSO},
    {".ostray", PayloadField::WalkOnly},
    {".ostray.title", PayloadField::TrayTitle},
    {".ostray.message", PayloadField::TrayMessage},
    {".ostray.showWhenMachineActive", PayloadField::ShowWhenMachineActive},
    {".ostray.onOSTrayClick", PayloadField::WalkOnly},
    {".ostray.onOSTrayClick.clickAction", PayloadField::ClickAction},
    {".ostray.onOSTrayClick.panelName", PayloadField::PanelName},
    {".ostray.onOSTrayClick.webURL", PayloadField::WebURL},
    {".ostray.onOSTrayClick.SSO", PayloadField::TraySSO},
    {".ostray.onOSTrayClick.appSapCode", PayloadField::AppSapCode},
    {".tracking-system-payload", PayloadField::TrackingSystemPayload},
};

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string lowered(std::string_view name) {
    std::string result(name);
    std::transform(result.begin(), result.end(), result.begin(), lowerAscii);
    return result;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lowerAscii(x) == lowerAscii(y);
           });
}

// jsoncpp keeps an object's members by exact name and, for a name repeated exactly, forgets
// where it first stood. So before the reading every member name is tagged with its place in the
// document ("<n>:" in front of it), and afterwards the members of each object are merged by
// their names in lower case, which the tags make possible. A string is a member name exactly
// when white space and a colon follow it; strings and comments are skipped the way the reader
// skips them, so a colon inside them is never taken for one. The empty name stays untagged: the
// reader treats an empty name apart, and it has no other spelling to be merged with.
std::string tagMemberNames(const std::string& text) {
    std::string tagged;
    tagged.reserve(text.size() + text.size() / 4);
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
            end = std::min(end + 1, size);  // past the closing quote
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

// Splits a tagged name into its place and its name as written. The empty name has no tag and
// takes place 0: no other member can share its lower-case name.
bool splitTag(const std::string& tagged, std::size_t& place, std::string& name) {
    if (tagged.empty()) {
        place = 0;
        name.clear();
        return true;
    }
    const std::size_t colon = tagged.find(':');
    // A place has at most 19 digits, so it always fits the number it is read into.
    if (colon == 0 || colon == std::string::npos || colon > 19 ||
        !std::all_of(tagged.begin(), tagged.begin() + static_cast<std::ptrdiff_t>(colon),
                     [](char c) { return c >= '0' && c <= '9'; })) {
        return false;
    }
    place = std::stoull(tagged.substr(0, colon));
    name = tagged.substr(colon + 1);
    return true;
}

// Replaces the tagged members of every object under `value` by the merged ones. False when a name
// carries no tag, which would mean the tagging and the reader disagreed on the document.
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
    std::map<std::string, Member> members;  // by the name in lower case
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

// A number written by a wide stream in the classic locale: no grouping, a minus for negatives.
template <typename Number>
std::wstring numberText(Number number, bool fixedThreeDigits) {
    std::wostringstream stream;
    stream.imbue(std::locale::classic());
    if (fixedThreeDigits) {
        stream << std::fixed << std::setprecision(3);
    }
    stream << number;
    return stream.str();
}

}  // namespace

bool fieldForPath(std::string_view path, PayloadField& field) {
    for (const PathRow& row : kPaths) {
        if (row.path == path) {
            field = row.field;
            return true;
        }
    }
    return false;
}

bool guardJson(const std::function<bool()>& step) noexcept {
    try {
        return step();
    } catch (const std::exception&) {
        return false;
    }
}

bool readPayload(const std::string& text, const Json::Features& features, Json::Value& root) {
    Json::Reader reader(features);
    Json::Value parsed;
    // A failed reading can leave a partial tree: only a whole one replaces `root`.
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
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        // std::string compares its bytes as unsigned values.
        return lowered(a) < lowered(b);
    });
    return names;
}

const Json::Value* findMember(const Json::Value& object, std::string_view name) {
    if (!object.isObject()) {
        return nullptr;
    }
    if (const Json::Value* exact = object.find(name.data(), name.data() + name.size())) {
        return exact;
    }
    for (auto member = object.begin(); member != object.end(); ++member) {
        if (equalIgnoringCase(member.name(), name)) {
            return &*member;
        }
    }
    return nullptr;
}

bool traverse(const Json::Value& value, const std::string& path, std::wstring& text,
              const FieldSink& sink) {
    switch (value.type()) {
        case Json::nullValue:
            text.clear();
            return true;
        case Json::intValue:
            if (!value.isInt()) {
                return false;
            }
            text = numberText(value.asInt(), false);
            return true;
        case Json::uintValue:
            if (!value.isUInt()) {
                return false;
            }
            text = numberText(value.asUInt(), false);
            return true;
        case Json::realValue:
            text = numberText(value.asDouble(), true);
            return true;
        case Json::stringValue: {
            std::wstring decoded;
            if (kelvo::StringUtils::utilUTF8ToNative(value.asString().c_str(), decoded)) {
                text = std::move(decoded);
            }
            return true;
        }
        case Json::booleanValue:
            text = value.asBool() ? L"true" : L"false";
            return true;
        case Json::arrayValue:
            return true;
        case Json::objectValue:
            break;
    }
    for (const std::string& name : memberNames(value)) {
        const std::string childPath = path + "." + name;
        PayloadField field = PayloadField::WalkOnly;
        if (!fieldForPath(childPath, field)) {
            continue;
        }
        const Json::Value* child = findMember(value, name);
        std::wstring childText;
        if (child == nullptr || !traverse(*child, childPath, childText, sink)) {
            return false;
        }
        sink(field, childText);
    }
    return true;
}

}  // namespace velmora::custom_json
