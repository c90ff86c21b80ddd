// The records the container client sends and reads: the jump-address request, the dock badge, the
// proxy credentials, and the update record of the update kinds.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace velmora {

// An address to open through the identity service's jump-address mechanism.
struct JumpURLRequest {
    std::wstring clientId;
    // The web address to open.
    std::wstring redirectURI;
    std::wstring scope;
    std::wstring responseType;
    std::wstring proxyUserName;
    std::wstring proxyPassword;
    std::wstring errorHandlingEnabled;

    // The "<JumpUrlData/>" document with every field as a child, empty ones included; "" when it
    // cannot be built.
    std::wstring toXml() const;
};

// The badge on the applet's dock entry.
struct DockData {
    bool showCount = false;
    std::int32_t count = 0;

    // The "<Dock/>" document; "" when it cannot be built.
    std::wstring toXml() const;
};

struct ProxyCredentials {
    std::wstring user;
    std::wstring password;

    // Reads "/proxy-preferences/proxy-user" and "/proxy-preferences/proxy-password" of `xml`; a
    // missing element leaves its field as it was. False, with both fields untouched, when `xml`
    // is not XML.
    [[nodiscard]] bool fromXml(const std::wstring& xml);
};

// What the update kinds fill when an update completes. No request carries it.
struct ContainerUpdateRecord {
    std::wstring id;
    std::uint32_t state = 0;
    std::wstring text;
    std::uint32_t stage = 0;
    std::map<std::wstring, std::wstring> properties;
    bool finished = false;
    std::uint32_t result = 0;

    // The values of a completed update: `text` empty, `state` 1, `stage` 3, `finished`, `result`
    // 1.
    void markCompleted();
};

}  // namespace velmora
