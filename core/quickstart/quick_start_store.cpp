#include "core/quickstart/quick_start_store.h"

#include <utility>
#include <vector>

#include "core/clients/preferences_client.h"
#include "utilities/strings/string_utils.h"

namespace velmora {
namespace {

constexpr const wchar_t* kFailure = L"Failure";
constexpr const wchar_t* kIgnoredUpdatesKey = L"IgnoredUpdates";
// A quick-start step at this value is done for good and never written again.
constexpr const wchar_t* kStepFinal = L"2";

// The quick-start values in load order, each stored under its field's name.
struct ValueField {
    const wchar_t* key;
    std::wstring QuickStartState::*field;
};
constexpr ValueField kValueFields[] = {
    {L"GettingStartedDownloadUpdate", &QuickStartState::GettingStartedDownloadUpdate},
    {L"GettingStartedAddFile", &QuickStartState::GettingStartedAddFile},
    {L"GettingStartedAddFont", &QuickStartState::GettingStartedAddFont},
    {L"GettingStartedLinkPallix", &QuickStartState::GettingStartedLinkPallix},
    {L"NotificationsExist", &QuickStartState::NotificationsExist},
};

// The names updateValue accepts: a sibling applet's step, or a value of its own.
struct UpdateRow {
    const wchar_t* name;
    std::wstring QuickStartState::*field;  // null for the ignored-updates list
    const wchar_t* key;
    bool finalStep;  // "2" stops further writes
};
constexpr UpdateRow kUpdateRows[] = {
    {L"Durnell_BL", &QuickStartState::GettingStartedDownloadUpdate, L"GettingStartedDownloadUpdate",
     true},
    {L"Cobbet_BL", &QuickStartState::GettingStartedAddFile, L"GettingStartedAddFile", true},
    {L"Ferrin_BL", &QuickStartState::GettingStartedAddFont, L"GettingStartedAddFont", true},
    {L"Pallixen_BL", &QuickStartState::GettingStartedLinkPallix, L"GettingStartedLinkPallix", true},
    {L"NotificationsExist", &QuickStartState::NotificationsExist, L"NotificationsExist", false},
    {L"IgnoredUpdates", nullptr, kIgnoredUpdatesKey, false},
};

}  // namespace

void QuickStartState::reset() {
    ignoredUpdatesList.clear();
    ignoredUpdates.clear();
    for (const ValueField& value : kValueFields) {
        this->*value.field = L"0";
    }
}

void QuickStartState::setIgnoredUpdatesList(const std::wstring& list) {
    ignoredUpdatesList = list;
    ignoredUpdates.clear();
    if (list.empty()) {
        return;
    }
    std::vector<std::wstring> pieces;
    kelvo::StringUtils::utilSplitString(pieces, list, L",");
    ignoredUpdates.insert(pieces.begin(), pieces.end());
}

bool QuickStartState::isIgnoredUpdate(const std::wstring& updateContext) const {
    return ignoredUpdates.contains(updateContext);
}

QuickStartStore::QuickStartStore() = default;
QuickStartStore::~QuickStartStore() = default;

std::wstring QuickStartStore::readValue(const std::wstring& key, const std::wstring& defaultValue) {
    std::wstring value;
    if (preferences != nullptr) {
        // The key is fixed: the request is always built.
        static_cast<void>(preferences->getValue(key, defaultValue, value));
    }
    return value;
}

bool QuickStartStore::load() {
    std::scoped_lock guard(lock);
    for (const ValueField& value : kValueFields) {
        std::wstring& field = state.*value.field;
        std::wstring reply = readValue(value.key, field);
        if (reply != kFailure) {
            field = std::move(reply);
        }
    }
    const std::wstring list = readValue(kIgnoredUpdatesKey, state.ignoredUpdatesList);
    if (list != kFailure) {
        state.setIgnoredUpdatesList(list);
    }
    return true;
}

bool QuickStartStore::updateValue(const std::wstring& name, const std::wstring& value) {
    // Always true.
    static_cast<void>(load());
    std::scoped_lock guard(lock);
    const UpdateRow* row = nullptr;
    for (const UpdateRow& candidate : kUpdateRows) {
        if (name == candidate.name) {
            row = &candidate;
            break;
        }
    }
    if (row == nullptr) {
        return false;
    }
    if (row->field == nullptr) {
        state.setIgnoredUpdatesList(value);
    } else {
        std::wstring& field = state.*row->field;
        if (row->finalStep && field == kStepFinal) {
            return true;
        }
        field = value;
    }
    if (preferences != nullptr) {
        // The state holds the new value whether or not the preference stored it.
        static_cast<void>(preferences->setValue(row->key, value));
    }
    return true;
}

QuickStartState QuickStartStore::snapshot() {
    std::scoped_lock guard(lock);
    return state;
}

void QuickStartStore::reset() {
    std::scoped_lock guard(lock);
    state.reset();
}

void QuickStartStore::setPreferences(std::unique_ptr<PreferencesClient> client) {
    std::scoped_lock guard(lock);
    preferences = std::move(client);
}

}  // namespace velmora
