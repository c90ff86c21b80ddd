// A client of the host's preferences service: single values under the client's namespace, and the
// host's local configuration file (namespaced entries and host redirections), read once.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "core/boundary/kept_host_table.h"
#include "core/clients/client_identity.h"

namespace velmora {

class PreferencesClient {
  public:
    using Redirections = std::map<std::wstring, std::wstring>;
    // Namespace name -> entry name -> entry text.
    using LocalConfiguration = std::map<std::wstring, std::map<std::wstring, std::wstring>>;

    // `hostInterface` is the message manager's kept table, valid for the module's lifetime; null
    // gives empty replies.
    PreferencesClient(const KeptHostTable* hostInterface, const ClientIdentity& identity);

    // Asks for `key` with `defaultValue`; `value` = the raw reply ("" without a service). False,
    // with nothing sent and `value` untouched, only when the request cannot be built.
    [[nodiscard]] bool getValue(const std::wstring& key, const std::wstring& defaultValue,
                                std::wstring& value) const;

    // Stores `value` under `key`, persisted. True only for the exact reply "Success".
    [[nodiscard]] bool setValue(const std::wstring& key, const std::wstring& value) const;

    // Asks for the path document of the local configuration file; `reply` = the raw reply. False,
    // with nothing sent, only when the request cannot be built.
    [[nodiscard]] bool getLocalConfigXmlPath(std::wstring& reply) const;

    // Reads the local configuration file the service names into the namespace and redirection
    // maps and keeps its text. Stops, keeping what was there, at any step that fails; only a file
    // over 16 MiB, which is not read, is logged (WARN).
    void loadLocalConfig();

    // Sends one request named `name` to the identity's target; `reply` = the reply, "" when the
    // host answers none.
    void send(const std::wstring& name, const std::wstring& payload, std::wstring& reply) const;

    const ClientIdentity& identity() const { return identity_; }
    const Redirections& redirections() const { return redirections_; }
    const LocalConfiguration& localConfiguration() const { return localConfiguration_; }
    const std::wstring& localConfigurationText() const { return localConfigurationText_; }

  private:
    using RequestKey = std::pair<std::wstring, std::wstring>;
    using RequestKeyView = std::pair<std::wstring_view, std::wstring_view>;
    // Orders the held keys the way std::pair does, and finds one from views without copying.
    struct RequestKeyLess {
        using is_transparent = void;
        static RequestKeyView view(const RequestKey& key) { return {key.first, key.second}; }
        static const RequestKeyView& view(const RequestKeyView& key) { return key; }
        template <typename Left, typename Right>
        bool operator()(const Left& left, const Right& right) const {
            return view(left) < view(right);
        }
    };

    // Sends one request named `name`, a text that outlives the call.
    void sendNamed(const wchar_t* name, const std::wstring& payload, std::wstring& reply) const;

    // Sends `payload` and returns true; false, with nothing sent, for an empty payload (the
    // request could not be built).
    [[nodiscard]] bool sendBuilt(const wchar_t* name, const std::wstring& payload,
                                 std::wstring& reply) const;

    const KeptHostTable* hostInterface_;
    ClientIdentity identity_;
    // The text of each GetValue request made so far, by key and default: the same every time.
    // Both threads ask.
    mutable std::mutex getValueRequestsMutex_;
    mutable std::map<RequestKey, std::wstring, RequestKeyLess> getValueRequests_;
    Redirections redirections_;
    LocalConfiguration localConfiguration_;
    std::wstring localConfigurationText_;
};

}  // namespace velmora
