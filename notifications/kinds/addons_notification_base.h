// What an add-on notification says about the add-on itself: its name, version, icon and web
// address, read from the payload's "//add-on" element.
#pragma once

#include <string>

#include "notifications/model/notification_base.h"
#include "utilities/xml/xml_parser.h"

namespace velmora {

class AddOnsNotificationBase : public NotificationBase {
  public:
    ~AddOnsNotificationBase() override;

    // The base parse, then the add-on fields. False, logged, when the payload is missing or not
    // XML, or the add-on's name is missing or empty; a missing version, icon path or web address
    // is only logged.
    [[nodiscard]] bool parseNotification(const NotificationDocument& document) override;

    // As received, except `version`, which is XML-escaped as it is read. A field whose element a
    // later delivery lacks keeps its earlier value.
    const std::wstring& getName() const { return name_; }
    const std::wstring& getVersion() const { return version_; }
    const std::wstring& getIconPath() const { return iconPath_; }
    const std::wstring& getIconId() const { return iconId_; }
    const std::wstring& getAddOnURL() const { return addOnURL_; }

  protected:
    explicit AddOnsNotificationBase(NotificationHost& host);

    // parseNotification, with the payload left loaded in `payload` (a new parser) for the kind to
    // read its own elements.
    [[nodiscard]] bool parseAddOn(const NotificationDocument& document, kelvo::XMLParser& payload);

    // Escapes `name` and `iconId` in place for the UI document, once the kind has kept the raw
    // name for its tray texts.
    void escapeNameAndIconId();

  private:
    // The add-on fields of the loaded `payload`; `document` is the incoming text the log lines
    // quote.
    [[nodiscard]] bool readAddOn(const kelvo::XMLParser& payload,
                                 const NotificationDocument& document);

    std::wstring name_;
    std::wstring version_;
    std::wstring iconPath_;
    std::wstring iconId_;
    std::wstring addOnURL_;
};

}  // namespace velmora
