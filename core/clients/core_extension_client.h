// A client of the host's core extensions: messages to the command centre, and tray notification
// requests to the tray notification manager.
#pragma once

#include <string>

#include "core/boundary/kept_host_table.h"
#include "core/clients/client_identity.h"
#include "core/clients/tray_notification_data.h"

namespace velmora {

class CoreExtensionClient {
  public:
    // Keeps only the sender fields of `identity`. `hostInterface` is the message manager's kept
    // table, valid for the module's lifetime; null gives empty replies.
    CoreExtensionClient(const KeptHostTable* hostInterface, const ClientIdentity& identity);

    // Sends `name` with `payload` to the command-centre target given; the reply is dropped.
    // False, with nothing sent, for an empty name.
    [[nodiscard]] bool sendCommandCenterMessage(const std::wstring& name,
                                                const std::wstring& payload,
                                                const std::wstring& targetId,
                                                const std::wstring& targetVersion,
                                                const std::wstring& targetInstanceId) const;

    // Asks the tray notification manager to show `data`. Each empty receiver field of `data`
    // first takes the client's matching sender field, and keeps it. `builtXml`, when not empty,
    // is data.toXml() as the caller already made it: sent as it is unless a receiver field was
    // filled. `reply` = the reply, "" when the host answers none; returns `reply`.
    std::wstring& showTrayNotification(std::wstring& reply, TrayNotificationData& data,
                                       const std::wstring& builtXml = {}) const;

    const ClientIdentity& identity() const { return identity_; }

  private:
    const KeptHostTable* hostInterface_;
    ClientIdentity identity_;
};

}  // namespace velmora
