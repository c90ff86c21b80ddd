// Whether the user allows a category of notifications, by the preference behind the category.
#pragma once

#include <memory>
#include <string>

#include "core/clients/notification_setting_keys.h"
#include "core/clients/preferences_client.h"

namespace velmora {

class SettingsHolder {
  public:
    // `keys` is one of the process-wide category maps (it lives until unload) or null; the
    // holder owns `preferences`.
    SettingsHolder(const NotificationSettingKeys* keys,
                   std::unique_ptr<PreferencesClient> preferences);

    // True only when the category has a key and the preference reads exactly "1" (default "1").
    // An unknown category sends nothing and gives false; an absent service gives false. Runs on
    // the worker thread: it reads the map and sends, and changes nothing.
    [[nodiscard]] bool isSettingEnabled(const std::wstring& category) const;

    const PreferencesClient* preferences() const { return preferences_.get(); }

  private:
    const NotificationSettingKeys* keys_;
    std::unique_ptr<PreferencesClient> preferences_;
};

}  // namespace velmora
