// What the application notifications share: the product description read from the payload, and
// the two reactions the kinds have in common (the applications tab, a web address through the
// identity service's jump address).
#pragma once

#include <string>

#include "notifications/model/notification_base.h"
#include "utilities/xml/xml_parser.h"

namespace velmora {

class AppsNotificationBase : public NotificationBase {
  public:
    ~AppsNotificationBase() override;

    // The base parse, then the product fields of the payload's "//product" element. False,
    // logged, when the payload or its product name is missing.
    bool parseNotification(const std::wstring& document) override;

    // XML-escaped for HTML text and analytics.
    std::wstring productName;
    std::wstring version;
    std::wstring iconPath;
    std::wstring iconId;
    // The key under which the update store keeps the two update kinds.
    std::wstring updateContext;
    std::wstring ProdInfoURL;
    std::wstring productLanguage;
    // The product name as received, for the tray texts.
    std::wstring rawName;

  protected:
    AppsNotificationBase();

    // The tray click of the application kinds: the applications panel's tab, counted as this
    // action's analytics.
    static void openApplicationsTab();

    // Opens `url` through the jump address with the user's proxy credentials when known.
    static void openJumpAddress(const std::wstring& url, const std::wstring& responseType);

    // Reads `query` into `field`, XML-escaped; an absent element leaves `field` as it was.
    static void readEscaped(const kelvo::XMLParser& payload, const wchar_t* query,
                            std::wstring& field);

    // The product name for a tray text, cut to `maximum` characters.
    std::wstring trayProductName(std::uint32_t maximum) const;
};

}  // namespace velmora
