#include "notifications/kinds/custom_json_payload.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <iomanip>
#include <locale>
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

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lowerAscii(x) == lowerAscii(y);
           });
}

// Whether `a` comes before `b` with ASCII letters compared as lower case and every byte by its
// unsigned value, as std::string compares: the order of the member names.
bool lessIgnoringCase(std::string_view a, std::string_view b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const auto x = static_cast<unsigned char>(lowerAscii(a[i]));
        const auto y = static_cast<unsigned char>(lowerAscii(b[i]));
        if (x != y) {
            return x < y;
        }
    }
    return a.size() < b.size();
}

bool hasUpperCase(std::string_view name) {
    return std::any_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

struct HashIgnoringCase {
    std::size_t operator()(std::string_view name) const noexcept {
        std::size_t hash = 14695981039346656037ull;  // FNV-1a
        for (char c : name) {
            hash = (hash ^ static_cast<unsigned char>(lowerAscii(c))) * 1099511628211ull;
        }
        return hash;
    }
};

// The name of the member at `member`, without a copy; it may hold NUL bytes.
template <typename Iterator>
std::string_view nameAt(const Iterator& member) {
    const char* end = nullptr;
    const char* begin = member.memberName(&end);
    return begin == nullptr ? std::string_view() : std::string_view(begin, end - begin);
}

// Names found again in any letter case, for one object: a table open by address sized once for
// the names it will hold, so that it allocates once however many there are. The names are not
// copied: they must stay while the table is used.
class CaseInsensitiveIndex {
  public:
    explicit CaseInsensitiveIndex(std::size_t names) {
        std::size_t capacity = 16;
        while (capacity < names * 2) {
            capacity *= 2;
        }
        slots_.assign(capacity, kFree);
        names_.reserve(names);
    }

    // The index of the name equal to `name` in any case; when there is none, `name` is added
    // with the next index and `added` is set.
    std::size_t findOrAdd(std::string_view name, bool& added) {
        const std::size_t mask = slots_.size() - 1;
        const std::size_t hash = HashIgnoringCase{}(name);
        std::size_t slot = hash & mask;
        while (slots_[slot] != kFree) {
            if (equalIgnoringCase(names_[slots_[slot]], name)) {
                added = false;
                return slots_[slot];
            }
            slot = (slot + 1) & mask;
        }
        added = true;
        slots_[slot] = names_.size();
        names_.push_back(name);
        return slots_[slot];
    }

    // The index of the name equal to `name` in any case, or kFree when there is none.
    [[nodiscard]] std::size_t find(std::string_view name) const {
        const std::size_t mask = slots_.size() - 1;
        std::size_t slot = HashIgnoringCase{}(name)&mask;
        while (slots_[slot] != kFree) {
            if (equalIgnoringCase(names_[slots_[slot]], name)) {
                return slots_[slot];
            }
            slot = (slot + 1) & mask;
        }
        return kFree;
    }

    static constexpr std::size_t kFree = static_cast<std::size_t>(-1);

  private:
    std::vector<std::size_t> slots_;
    std::vector<std::string_view> names_;
};

// The names of the object `value` that another of its names repeats in another case, grouped by
// the name in lower case; none when there is no such name (one of two such names holds an
// upper-case letter). The names point into `value`'s keys.
std::vector<std::vector<std::string_view>> caseRepeats(const Json::Value& value) {
    std::vector<std::vector<std::string_view>> groups;
    bool cased = false;
    for (auto member = value.begin(); member != value.end() && !cased; ++member) {
        cased = hasUpperCase(nameAt(member));
    }
    if (!cased) {
        return groups;
    }
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::vector<std::size_t> groupOf;
    std::vector<std::string_view> firstNames;
    CaseInsensitiveIndex index(value.size());
    for (auto member = value.begin(); member != value.end(); ++member) {
        const std::string_view name = nameAt(member);
        bool added = false;
        const std::size_t at = index.findOrAdd(name, added);
        if (added) {
            groupOf.push_back(kNone);
            firstNames.push_back(name);
            continue;
        }
        if (groupOf[at] == kNone) {
            groupOf[at] = groups.size();
            groups.push_back({firstNames[at]});
        }
        groups[groupOf[at]].push_back(name);
    }
    return groups;
}

// Skips the comment or the odd token that starts with the '/' at `i`, as jsoncpp's reader does,
// and returns where the reader goes on: "/*" runs to the first "*/" after it or to the end; "//"
// to the end of the line; a '/' before any other character takes that character with it into a
// token the reader refuses, which it drops after a comment between two members.
std::size_t afterSlash(const std::string& text, std::size_t i) {
    const std::size_t size = text.size();
    if (i + 1 < size && text[i + 1] == '*') {
        const std::size_t close = text.find("*/", i + 2);
        return close == std::string::npos ? size : close + 2;
    }
    if (i + 1 < size && text[i + 1] == '/') {
        const std::size_t end = text.find_first_of("\r\n", i + 2);
        return end == std::string::npos ? size : end + 1;
    }
    return std::min(i + 2, size);
}

// Past the closing quote of the string whose opening quote is at `i`, or the end of the text for
// one never closed; a backslash takes the next byte with it, whatever it is.
std::size_t afterString(const std::string& text, std::size_t i) {
    const std::size_t size = text.size();
    std::size_t end = i + 1;
    while (true) {
        end = text.find_first_of("\"\\", end);
        if (end == std::string::npos || end >= size) {
            return size;
        }
        if (text[end] == '"') {
            return end + 1;
        }
        end += 2;
    }
}

// jsoncpp keeps an object's members by exact name and, for a name repeated exactly, forgets
// where it first stood. So before the reading every member name is tagged with its place in the
// document ("<n>:" in front of it), and afterwards the members of each object are merged by
// their names in lower case, which the tags make possible. A string is a member name exactly
// when white space and a colon follow it, except the document's first token, which is the root
// value whatever follows (the reader ignores the text after it). Strings, comments and the odd
// tokens a '/' starts are skipped the way the reader skips them, so a colon or a quote inside
// them is never taken for one. The empty name stays untagged: the reader treats an empty name
// apart, and it has no other spelling to be merged with.
std::string tagMemberNames(const std::string& text) {
    std::string tagged;
    tagged.reserve(text.size() + text.size() / 4);
    std::size_t names = 0;
    const std::size_t size = text.size();
    std::size_t copied = 0;  // the text before it is in `tagged`
    bool rootSeen = false;
    std::size_t i = 0;
    while (i < size) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
        } else if (c == '/') {
            i = afterSlash(text, i);
        } else if (c == '"') {
            const std::size_t end = afterString(text, i);
            std::size_t next = end;
            while (next < size && (text[next] == ' ' || text[next] == '\t' || text[next] == '\r' ||
                                   text[next] == '\n')) {
                ++next;
            }
            if (rootSeen && next < size && text[next] == ':' && end - i > 2) {
                tagged.append(text, copied, i + 1 - copied);
                tagged += std::to_string(names++);
                tagged += ':';
                copied = i + 1;
            }
            rootSeen = true;
            i = end;
        } else {
            rootSeen = true;
            ++i;
        }
    }
    tagged.append(text, copied, std::string::npos);
    return tagged;
}

// Splits a tagged name into its place and its name as written. The empty name has no tag and
// takes place 0: no other member can share its lower-case name.
bool splitTag(std::string_view tagged, std::size_t& place, std::string_view& name) {
    if (tagged.empty()) {
        place = 0;
        name = tagged;
        return true;
    }
    const std::size_t colon = tagged.find(':');
    // A place has at most 19 digits, so it always fits the number it is read into.
    if (colon == 0 || colon == std::string_view::npos || colon > 19) {
        return false;
    }
    place = 0;
    for (std::size_t i = 0; i < colon; ++i) {
        if (tagged[i] < '0' || tagged[i] > '9') {
            return false;
        }
        place = place * 10 + static_cast<std::size_t>(tagged[i] - '0');
    }
    name = tagged.substr(colon + 1);
    return true;
}

// Replaces the tagged members of every object under `value` by the merged ones. False when a name
// carries no tag, which would mean the tagging and the reader disagreed on the document.
bool mergeTaggedMembers(Json::Value& value) {
    if (value.isArray()) {
        return std::all_of(value.begin(), value.end(), mergeTaggedMembers);
    }
    if (!value.isObject()) {
        return true;
    }
    struct Member {
        std::size_t firstPlace;
        std::string_view firstName;
        std::size_t lastPlace;
        Json::Value* lastValue;
    };
    // The names point into `value`'s own keys, which stay until the merged members replace them.
    std::vector<Member> members;
    members.reserve(value.size());
    CaseInsensitiveIndex byName(value.size());
    for (auto member = value.begin(); member != value.end(); ++member) {
        std::size_t place = 0;
        std::string_view name;
        if (!splitTag(nameAt(member), place, name)) {
            return false;
        }
        bool added = false;
        const std::size_t index = byName.findOrAdd(name, added);
        if (added) {
            members.push_back(Member{place, name, place, &*member});
            continue;
        }
        Member& merged = members[index];
        if (place < merged.firstPlace) {
            merged.firstPlace = place;
            merged.firstName = name;
        }
        if (place > merged.lastPlace) {
            merged.lastPlace = place;
            merged.lastValue = &*member;
        }
    }
    Json::Value merged(Json::objectValue);
    for (Member& member : members) {
        if (!mergeTaggedMembers(*member.lastValue)) {
            return false;
        }
        merged.demand(member.firstName.data(), member.firstName.data() + member.firstName.size())
            ->swap(*member.lastValue);
    }
    value.swapPayload(merged);
    return true;
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool startsComment(const std::string& text, std::size_t i, std::size_t limit) {
    return text[i] == '/' && i + 1 < limit && (text[i + 1] == '*' || text[i + 1] == '/');
}

// The reader's white space and, where it reads a value or a member name, its comments: skipped
// up to `limit`. A '/' that starts no comment stops it: false, as the reader refuses the text
// there, unless `oddTokenEnds`, where the reader takes it for a token.
bool skipGap(const std::string& text, std::size_t& i, std::size_t limit,
             bool oddTokenEnds = false) {
    while (i < limit) {
        if (isSpace(text[i])) {
            ++i;
        } else if (startsComment(text, i, limit)) {
            i = afterSlash(text, i);
        } else if (text[i] == '/') {
            return oddTokenEnds;
        } else {
            return true;
        }
    }
    return true;
}

// The end of the value the reader reads at `at`, read again by the reader itself: the text of
// a member whose value a later one with the same name replaced, so the tree has no trace of it.
bool valueEnd(const std::string& text, std::size_t at, const Json::Features& features,
              std::size_t& end) {
    Json::Reader reader(features);
    Json::Value value;
    if (!reader.parse(text.data() + at, text.data() + text.size(), value, false) ||
        value.getOffsetStart() != 0 || value.getOffsetLimit() <= 0) {
        return false;
    }
    end = at + static_cast<std::size_t>(value.getOffsetLimit());
    return true;
}

// A member name as the reader decodes it, for a name written with escapes.
bool decodedName(const std::string& text, std::size_t begin, std::size_t end, std::string& name) {
    Json::Reader reader{Json::Features()};
    Json::Value value;
    if (!reader.parse(text.data() + begin, text.data() + end, value, false) || !value.isString()) {
        return false;
    }
    name = value.asString();
    return true;
}

// Merges the members of the object `object` whose names repeat in another case (`repeats`, from
// caseRepeats), from the plain tree and its text. The reader records where each value stands in
// the text, so one pass over the object's own text, following its members as the reader reads
// them and jumping over each value the tree holds, gives every name in document order, as the
// tagging would. Each lower-case name keeps its first spelling and the value of its last
// occurrence, which is the tree's value of that occurrence's spelling (a name repeated exactly
// keeps its last value); the other members are right as they are. False whenever the text and
// the tree do not agree; the caller then reads the tagged way.
bool mergeObjectByScan(Json::Value& object,
                       const std::vector<std::vector<std::string_view>>& repeats,
                       const std::string& text, const Json::Features& features) {
    const std::size_t size = text.size();
    if (object.getOffsetStart() < 0 || object.getOffsetLimit() <= object.getOffsetStart() ||
        static_cast<std::size_t>(object.getOffsetLimit()) > size ||
        text[static_cast<std::size_t>(object.getOffsetStart())] != '{') {
        return false;
    }
    const auto limit = static_cast<std::size_t>(object.getOffsetLimit());
    // The tree's members by the place of their values, the order the pass meets them in.
    struct Held {
        std::size_t start;
        std::size_t limit;
        std::string_view name;
        Json::Value* value;
    };
    std::vector<Held> held;
    held.reserve(object.size());
    for (auto member = object.begin(); member != object.end(); ++member) {
        if (member->getOffsetStart() < 0 || member->getOffsetLimit() <= member->getOffsetStart()) {
            return false;
        }
        held.push_back(Held{static_cast<std::size_t>(member->getOffsetStart()),
                            static_cast<std::size_t>(member->getOffsetLimit()), nameAt(member),
                            &*member});
    }
    std::sort(held.begin(), held.end(),
              [](const Held& a, const Held& b) { return a.start < b.start; });
    CaseInsensitiveIndex repeated(repeats.size());
    for (const std::vector<std::string_view>& group : repeats) {
        bool added = false;
        static_cast<void>(repeated.findOrAdd(group.front(), added));
    }
    struct Merged {
        bool seen = false;
        std::string first;
        Json::Value* last = nullptr;  // null while the last occurrence is not one the tree holds
    };
    std::vector<Merged> merged(repeats.size());
    std::size_t next = 0;  // the next member of `held` the pass meets
    std::string decoded;
    bool emptyName = true;  // the reader lets '}' end the object after the empty name
    std::size_t i = static_cast<std::size_t>(object.getOffsetStart()) + 1;
    while (true) {
        if (!skipGap(text, i, limit) || i >= limit) {
            return false;
        }
        if (text[i] == '}') {
            if (!emptyName) {
                return false;
            }
            ++i;
            break;
        }
        if (text[i] != '"') {
            return false;
        }
        const std::size_t nameEnd = afterString(text, i);
        if (nameEnd > limit || nameEnd < i + 2 || text[nameEnd - 1] != '"') {
            return false;
        }
        std::size_t at = nameEnd;
        while (at < limit && isSpace(text[at])) {
            ++at;
        }
        if (at >= limit || text[at] != ':') {
            return false;
        }
        ++at;
        if (!skipGap(text, at, limit) || at >= limit) {
            return false;
        }
        const std::string_view raw(text.data() + i + 1, nameEnd - i - 2);
        const bool escaped = raw.find('\\') != std::string_view::npos;
        std::string_view name;
        Json::Value* inTree = nullptr;
        std::size_t end = 0;
        if (next < held.size() && held[next].start < at) {
            return false;  // the pass went past a value of the tree
        }
        if (next < held.size() && held[next].start == at) {
            name = held[next].name;
            end = held[next].limit;
            inTree = held[next].value;
            ++next;
            if (!escaped && raw != name) {
                return false;
            }
        } else {
            if (escaped) {
                if (!decodedName(text, i, nameEnd, decoded)) {
                    return false;
                }
                name = decoded;
            } else {
                name = raw;
            }
            if (!valueEnd(text, at, features, end)) {
                return false;
            }
        }
        if (end <= at || end > limit) {
            return false;
        }
        const std::size_t group = repeated.find(name);
        if (group != CaseInsensitiveIndex::kFree) {
            Merged& member = merged[group];
            if (!member.seen) {
                member.seen = true;
                member.first.assign(name);
            }
            member.last = inTree;
        }
        emptyName = name.empty();
        i = end;
        // After a value: ',' or '}'; or comments, after which the reader takes any one token in
        // place of the comma and drops it.
        while (i < limit && isSpace(text[i])) {
            ++i;
        }
        if (i >= limit) {
            return false;
        }
        if (text[i] == ',') {
            ++i;
            continue;
        }
        if (text[i] == '}') {
            ++i;
            break;
        }
        if (!startsComment(text, i, limit) || !skipGap(text, i, limit, true) || i >= limit) {
            return false;
        }
        const char token = text[i];
        if (token == '}') {
            ++i;
            break;
        }
        if (token == '"') {
            i = afterString(text, i);
        } else if (token == '/') {
            i = afterSlash(text, i);
        } else if (token == ',' || token == '{' || token == '[' || token == ']' || token == ':') {
            ++i;
        } else {
            return false;
        }
    }
    if (i != limit || next != held.size()) {
        return false;
    }
    for (const Merged& member : merged) {
        if (!member.seen || member.last == nullptr) {
            return false;
        }
    }
    for (std::size_t group = 0; group < repeats.size(); ++group) {
        Json::Value value;
        value.swap(*merged[group].last);
        for (const std::string_view name : repeats[group]) {
            Json::Value removed;
            if (!object.removeMember(name.data(), name.data() + name.size(), &removed)) {
                return false;
            }
        }
        const std::string& first = merged[group].first;
        object.demand(first.data(), first.data() + first.size())->swap(value);
    }
    return true;
}

// Merges every object under `value` that holds a name in two cases, through the text; the
// reader bounds the depth. False as soon as one object's text and tree disagree.
bool mergeByScan(Json::Value& value, const std::string& text, const Json::Features& features) {
    if (value.isArray()) {
        return std::all_of(value.begin(), value.end(), [&](Json::Value& element) {
            return mergeByScan(element, text, features);
        });
    }
    if (!value.isObject()) {
        return true;
    }
    const std::vector<std::vector<std::string_view>> repeats = caseRepeats(value);
    if (!repeats.empty() && !mergeObjectByScan(value, repeats, text, features)) {
        return false;
    }
    return std::all_of(value.begin(), value.end(),
                       [&](Json::Value& member) { return mergeByScan(member, text, features); });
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
    if (!reader.parse(text, parsed)) {
        return false;
    }
    // Without a name in two cases the plain reading is the merged one: a name repeated exactly
    // keeps its spelling and its last value either way. Only a repeat in another case needs to
    // know which spelling came first, which the plain reading forgets: the text tells, and where
    // the text and the tree seem to disagree the tagged reading decides.
    if (!mergeByScan(parsed, text, features)) {
        return readPayloadByTags(text, features, root);
    }
    root.swap(parsed);
    return true;
}

bool readPayloadByScan(const std::string& text, const Json::Features& features, Json::Value& root) {
    Json::Reader reader(features);
    Json::Value parsed;
    if (!reader.parse(text, parsed) || !mergeByScan(parsed, text, features)) {
        return false;
    }
    root.swap(parsed);
    return true;
}

bool readPayloadByTags(const std::string& text, const Json::Features& features, Json::Value& root) {
    Json::Reader reader(features);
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
    // jsoncpp gives them in byte order, often already the order wanted; a sort of a sequence with
    // names equal in lower case would be free to reorder them, so only a strictly ordered one is
    // kept as it is.
    const auto outOfOrder = std::adjacent_find(
        names.begin(), names.end(),
        [](const std::string& a, const std::string& b) { return !lessIgnoringCase(a, b); });
    if (outOfOrder != names.end()) {
        std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
            return lessIgnoringCase(a, b);
        });
    }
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
        if (equalIgnoringCase(nameAt(member), name)) {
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
    // The members visited are those whose paths the table holds: found by name, then taken in
    // member order. No two rows under one path differ only in case, so that order is the order
    // they have among all the object's names.
    struct Visit {
        std::string_view name;
        const PathRow* row;
    };
    std::vector<Visit> visits;
    for (const PathRow& row : kPaths) {
        if (row.path.size() > path.size() && row.path.compare(0, path.size(), path) == 0 &&
            row.path[path.size()] == '.') {
            const std::string_view name = row.path.substr(path.size() + 1);
            if (value.find(name.data(), name.data() + name.size()) != nullptr) {
                visits.push_back(Visit{name, &row});
            }
        }
    }
    std::sort(visits.begin(), visits.end(),
              [](const Visit& a, const Visit& b) { return lessIgnoringCase(a.name, b.name); });
    for (const Visit& visit : visits) {
        const Json::Value* child = findMember(value, visit.name);
        std::wstring childText;
        if (child == nullptr || !traverse(*child, std::string(visit.row->path), childText, sink)) {
            return false;
        }
        sink(visit.row->field, childText);
    }
    return true;
}

}  // namespace velmora::custom_json
