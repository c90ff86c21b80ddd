/*
 * Turns a feature-response XML document into settings on the global context.
 * applyUserContextFeatures walks the entries in document order, reduces each to a FeatureEntry,
 * strips the common prefix from its id and runs the matching row of kFeatures. A row makes its own
 * test of the state and writes its own fields, so another feature needs just another row. Settings
 * without a matching entry keep their earlier values. When an id repeats, a later flag value wins,
 * whereas allow-list pieces accumulate.
 */
#include "core/messaging/user_context_features.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include "core/context/global_context.h"
#include "core/logging/applet_log.h"
#include "utilities/strings/string_utils.h"
#include "utilities/xml/xml_parser.h"
#include "utilities/xml/xml_reading.h"

namespace velmora {
namespace {

using kelvo::XMLParser;

constexpr std::wstring_view kFeaturePrefix = L"com.tolvane.kelvo.tqd.v1.";
constexpr const wchar_t* kEnabled = L"ENABLED";
constexpr const wchar_t* kAllowListSeparator = L"{|}";

// One feature entry as the handlers of the table see it.
struct FeatureEntry {
    // Empty when the attribute is absent, which the rows comparing against "false" take as on.
    std::wstring state;
    std::wstring data;  // text of the child element "data"; empty without one
    // True for any child element, not just "data", so it can be true while data is empty.
    bool hasChildren;
};

// Adds to what the list already holds, without clearing it or looking for duplicates. The text
// "a{|}b" adds "a" and "b". Blanks are trimmed at the outer ends before the split, so blanks next
// to an inner separator are not removed here.
void appendAllowListPieces(GlobalContext& context, const FeatureEntry& entry) {
    const std::wstring data = kelvo::StringUtils::utilTrimString(entry.data, L" \t\r\n");
    if (data.empty()) {
        return;
    }
    std::vector<std::wstring> pieces;
    kelvo::StringUtils::utilSplitString(pieces, data, kAllowListSeparator);
    for (std::wstring& piece : pieces) {
        if (!piece.empty()) {
            context.urlAllowList.push_back(std::move(piece));
        }
    }
}

// Strips spaces at the end only: "abc  " becomes "abc", while a trailing tab or leading space
// stays. The by-value parameter leaves the caller's entry unchanged.
std::wstring withoutTrailingBlanks(std::wstring text) {
    while (!text.empty() && text.back() == L' ') {
        text.pop_back();
    }
    return text;
}

// Each flag is one atomic store, so a reader on another thread that loads several flags may see
// some from before an update and some from after it.
void setFlag(std::atomic<std::uint8_t>& flag, bool on) {
    flag = on ? 1 : 0;
}

using Apply = void (*)(GlobalContext&, const FeatureEntry&);

struct FeatureRow {
    std::wstring_view name;  // after the prefix
    // A plain function pointer: the lambdas below capture nothing, so they convert to it and the
    // table can be constexpr.
    Apply apply;
};

// The key table, top to bottom; each row decides its own state test.
constexpr FeatureRow kFeatures[] = {
    {L"collaboration.whitelisted.urls",
     [](GlobalContext& context, const FeatureEntry& entry) {
         if (entry.state == kEnabled && entry.hasChildren) {
             appendAllowListPieces(context, entry);
         }
     }},
    {L"kxt.assets.server",
     [](GlobalContext& context, const FeatureEntry& entry) {
         // A state other than "ENABLED" keeps the previous address. An enabled entry whose
         // children include no "data" stores an empty one.
         if (entry.state == kEnabled && entry.hasChildren) {
             appletLog(LogLevel::Debug, L"Got KXT server url : %s", entry.data.c_str());
             context.storageServerUrl = withoutTrailingBlanks(entry.data);
         }
     }},
    {L"qd.server.url",
     [](GlobalContext& context, const FeatureEntry& entry) {
         if (entry.state == kEnabled && entry.hasChildren) {
             appletLog(LogLevel::Debug, L"Got QD server url : %s", entry.data.c_str());
             context.portalServerUrl = withoutTrailingBlanks(entry.data);
         }
     }},
    {L"sorvan.corlith",
     [](GlobalContext& context, const FeatureEntry& entry) {
         // On unless the state is exactly "false", so a missing state switches the flag on, unlike
         // the rows that require "ENABLED".
         setFlag(context.sorvanCorlithEnabled, entry.state != L"false");
     }},
    {L"cobbetEnabled",
     [](GlobalContext& context, const FeatureEntry& entry) {
         setFlag(context.cobbetEnabled, entry.state != L"false");
     }},
    {L"qdePrivate",
     [](GlobalContext& context, const FeatureEntry& entry) {
         setFlag(context.qdePrivate, entry.state == kEnabled);
     }},
    {L"velmoraBadging",
     [](GlobalContext& context, const FeatureEntry& entry) {
         const bool on = entry.state == kEnabled;
         setFlag(context.velmoraBadging, on);
         appletLog(LogLevel::Info,
                   on ? L"Velmora Badging feature is on" : L"Velmora Badging feature is off");
     }},
    {L"notificationContrast",
     [](GlobalContext& context, const FeatureEntry& entry) {
         setFlag(context.notificationContrast, entry.state == kEnabled);
     }},
    {L"keepNotificationStateForQDBadging",
     [](GlobalContext& context, const FeatureEntry& entry) {
         setFlag(context.keepNotificationStateForQDBadging, entry.state == kEnabled);
     }},
    {L"pinnedNotificationsFeature",
     [](GlobalContext& context, const FeatureEntry& entry) {
         const bool on = entry.state == kEnabled;
         setFlag(context.pinnedNotificationsFeature, on);
         // Switching the feature off clears the flag but keeps the data stored earlier.
         if (on && entry.hasChildren) {
             context.pinnedFeatureData = entry.data;
         }
     }},
    {L"activeNotifications",
     [](GlobalContext& context, const FeatureEntry& entry) {
         // Three outcomes: not enabled stores "NA"; enabled with parseable data stores the
         // duration found, possibly empty; enabled without children or with unparseable data keeps
         // the previous value.
         if (entry.state != kEnabled) {
             context.activityDuration = L"NA";
             return;
         }
         XMLParser data;
         if (entry.hasChildren && data.initWithXMLString(entry.data)) {
             std::wstring duration;
             // Stays empty when the document does not hold it.
             static_cast<void>(data.stringValueForXQuery(L"//activityDuration", duration));
             context.activityDuration = duration;
         }
     }},
};

bool hasChildElement(const XMLParser& document, const kelvo::IXMLDOMElementPtr& element) {
    bool found = false;
    // Only element items come back as elements.
    kelvo::forEachChild(document, element, [&](const kelvo::IXMLDOMElementPtr& child) {
        found = static_cast<bool>(child);
        // Returning false ends the walk, so it stops at the first element found; continuing could
        // let a later non-element child reset the result.
        return !found;
    });
    return found;
}

}  // namespace

bool applyUserContextFeatures(const std::wstring& payload, GlobalContext& context) {
    XMLParser document;
    if (!document.initWithXMLString(payload)) {
        return false;
    }
    // Starts at zero, so the loop is skipped if the query leaves it unset.
    std::int32_t count = 0;
    const kelvo::IXMLDOMNodeListPtr entries =
        document.getNodeListForXQuery(L"//feature-response/feature-entry", &count);
    for (std::int32_t i = 0; i < count; ++i) {
        const kelvo::IXMLDOMElementPtr element = document.getNodeAtIndexFromNodeList(entries, i);
        if (!element) {
            continue;
        }
        const auto attributes = document.getAttrsMapOfNode(element);
        const auto id = attributes.find(L"id");
        if (id == attributes.end() || id->second.empty()) {
            continue;
        }
        FeatureEntry entry;
        entry.state = kelvo::valueOrEmpty(attributes, L"state");
        entry.hasChildren = hasChildElement(document, element);
        entry.data = kelvo::valueOrEmpty(document.getMapFromNode(element), L"data");
        // The view borrows the id held in attributes, which lives until the end of this iteration.
        const std::wstring_view name(id->second);
        // This guard also protects the substr below, which throws when its start lies past the
        // end. An id equal to the bare prefix gives an empty name, which matches no row.
        if (!name.starts_with(kFeaturePrefix)) {
            continue;
        }
        for (const FeatureRow& row : kFeatures) {
            // The comparison is exact and case-sensitive: the prefix followed by "qdePrivate" runs
            // that row, and a name outside the table is silently ignored.
            if (name.substr(kFeaturePrefix.size()) == row.name) {
                row.apply(context, entry);
                break;
            }
        }
    }
    return true;
}

}  // namespace velmora
