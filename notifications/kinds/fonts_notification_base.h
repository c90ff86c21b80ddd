// What a font notification lists: the fonts the font service activated, deactivated or could not
// add, read from the payload's "//fontsInfo/font" elements and grouped by their status.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "notifications/model/notification_base.h"
#include "utilities/xml/xml_parser.h"

namespace velmora {

// One font of the payload. The names are those of the user's locale when the font has them.
struct FontInfo {
    // id, status, variationName, sortOrder, familyName and fullName are XML-escaped;
    // familyURL is kept as received.
    std::wstring status;
    std::wstring id;
    std::wstring familyName;
    std::wstring variationName;
    std::wstring sortOrder;
    std::wstring familyURL;
    std::wstring fullName;
    // fullName before escaping, for the tray texts.
    std::wstring rawFullName;
};

class FontsNotificationBase : public NotificationBase {
  public:
    ~FontsNotificationBase() override;

    // The base parse, then the fonts, appended to fontsByStatus. A font without id or status is
    // skipped (logged). False, logged, when the payload is missing or not XML, or when a font
    // has no family name in its locale or its properties; the fonts grouped before it stay.
    [[nodiscard]] bool parseNotification(const NotificationDocument& document) override;

    // Status text (exact) -> the fonts of that status, in payload order.
    const std::map<std::wstring, std::vector<FontInfo>>& getFontsByStatus() const {
        return fontsByStatus_;
    }

  protected:
    explicit FontsNotificationBase(NotificationHost& host);

    // The live-type kind groups each delivery's fonts afresh.
    void clearFonts() { fontsByStatus_.clear(); }

  private:
    struct FontLocale;

    // The fonts of the loaded notification `document`.
    [[nodiscard]] bool readFonts(const NotificationDocument& document);
    // One font of the payload, loaded on its own in `font` (`fontXml` its text): false only when
    // the whole notification is to be refused; a font to skip gives true and no record.
    [[nodiscard]] bool readFont(const kelvo::XMLParser& font, const std::wstring& fontXml,
                                const FontLocale& locale);

    std::map<std::wstring, std::vector<FontInfo>> fontsByStatus_;
};

}  // namespace velmora
