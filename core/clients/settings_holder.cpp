#include "core/clients/settings_holder.h"

#include <utility>

namespace velmora {

SettingsHolder::SettingsHolder(const NotificationSettingKeys* keys,
                               std::unique_ptr<PreferencesClient> preferences)
    : keys_(keys), preferences_(std::move(preferences)) {}

bool SettingsHolder::isSettingEnabled(const std::wstring& category) const {
    if (keys_ == nullptr || preferences_ == nullptr) {
        return false;
    }
    const auto found = keys_->find(category);
    if (found == keys_->end()) {
        return false;
    }
    std::wstring value;
    return preferences_->getValue(found->second, L"1", value) && value == L"1";
}

}  // namespace velmora
