// A client of the host's container applet: the proxy sign-in dialog, the dock badge, opening an
// address through the jump-address mechanism, and the user's proxy credentials.
#pragma once

#include <cstdint>
#include <string>

#include "core/boundary/kept_host_table.h"
#include "core/clients/client_identity.h"
#include "notifications/host/container_requests.h"

namespace velmora {

class ContainerClient {
  public:
    // `hostInterface` is the message manager's kept table, valid for the module's lifetime; null
    // gives empty replies. `targetKind` empty addresses the target as "Applet".
    ContainerClient(const KeptHostTable* hostInterface, const ClientIdentity& identity,
                    std::wstring targetKind = {});
    virtual ~ContainerClient();
    ContainerClient(const ContainerClient&) = delete;
    ContainerClient& operator=(const ContainerClient&) = delete;

    // True only for the exact reply "true".
    [[nodiscard]] bool showProxyDialog();
    [[nodiscard]] bool updateDock(const DockData& dock);

    // The reply read as a signed decimal integer after leading white space, saturated at the
    // 32-bit limits; 0 for a reply without digits, an absent container included.
    std::int32_t openJumpURL(const JumpURLRequest& request);

    // Fills `credentials` from the reply. False, with `credentials` untouched, for an empty reply
    // or one that is not XML.
    [[nodiscard]] bool getProxyCredentials(ProxyCredentials& credentials);

    // Sends one request to the target; `reply` = the reply, "" when the host answers none.
    // Returns `reply`. A subclass may answer in place of the host; it must not keep `reply`.
    virtual std::wstring& sendMessage(std::wstring& reply, const std::wstring& name,
                                      const std::wstring& payload, std::uint8_t flag0,
                                      std::uint8_t flag2);

    const ClientIdentity& identity() const { return identity_; }

  private:
    ClientIdentity identity_;
    std::wstring targetKind_;
    const KeptHostTable* hostInterface_;
};

}  // namespace velmora
