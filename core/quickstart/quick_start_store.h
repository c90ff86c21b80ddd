// The signed-in user's quick-start progress and the updates they chose to ignore, mirrored from
// the host's preferences (namespace "com.tolvane.tqdx.home").
#pragma once

#include <memory>
#include <mutex>
#include <set>
#include <string>

namespace velmora {

class PreferencesClient;

// A value: the readers copy it under the store's lock and test the copy outside it.
struct QuickStartState {
    QuickStartState() { reset(); }

    // The five values back to "0", no ignored updates.
    void reset();

    std::wstring getIgnoredUpdatesList() const { return ignoredUpdatesList; }
    // Replaces the stored text and the set of its pieces, split at every "," (empty pieces
    // included, duplicates collapsed).
    void setIgnoredUpdatesList(const std::wstring& list);
    // Exact, case-sensitive membership.
    [[nodiscard]] bool isIgnoredUpdate(const std::wstring& updateContext) const;

    std::wstring ignoredUpdatesList;
    std::set<std::wstring> ignoredUpdates;
    std::wstring GettingStartedDownloadUpdate;
    std::wstring GettingStartedAddFile;
    std::wstring GettingStartedAddFont;
    std::wstring GettingStartedLinkPallix;
    std::wstring NotificationsExist;
};

class QuickStartStore {
  public:
    QuickStartStore();
    ~QuickStartStore();
    QuickStartStore(const QuickStartStore&) = delete;
    QuickStartStore& operator=(const QuickStartStore&) = delete;

    // The preference's value as the service answers it ("" without a service).
    std::wstring readValue(const std::wstring& key, const std::wstring& defaultValue);

    // Refreshes the whole state from the preferences: six requests, under the lock throughout. A
    // reply of exactly "Failure" keeps the field. Always true.
    [[nodiscard]] bool load();

    // Records one quick-start value (or the ignored-updates list) after a fresh load and stores it.
    // False for a name outside the table; a step already at "2" is never written again.
    [[nodiscard]] bool updateValue(const std::wstring& name, const std::wstring& value);

    // A copy of the state, taken under the lock.
    QuickStartState snapshot();
    void reset();

    [[nodiscard]] bool hasPreferences() const { return preferences != nullptr; }
    void setPreferences(std::unique_ptr<PreferencesClient> client);
    PreferencesClient* getPreferences() const { return preferences.get(); }

  private:
    // Held across the preference requests of load and updateValue. Re-entrant, as the critical
    // section it stands for, so a caller that holds it may still load.
    std::recursive_mutex lock;
    // Guarded by lock.
    QuickStartState state;
    std::unique_ptr<PreferencesClient> preferences;
};

}  // namespace velmora
