// Fonts the font service activated or deactivated, or could not add because of a conflict: one
// timeline text and one toast from the group sizes and the fonts' names; the toast leads to the
// fonts panel.
#pragma once

#include <string>
#include <vector>

#include "notifications/kinds/fonts_notification_base.h"

namespace velmora {

class FontsNotificationLiveType : public FontsNotificationBase {
  public:
    explicit FontsNotificationLiveType(NotificationHost& host);
    ~FontsNotificationLiveType() override;

    // Regroups the payload's fonts, then builds the texts, flags and UI document. False, logged,
    // as the base parse, and when no font is activated, deactivated or in conflict.
    [[nodiscard]] bool parseNotification(const NotificationDocument& document) override;
    // Opens the fonts panel when the entry links it, and reports it; nothing in the applet calls
    // it. Always true.
    [[nodiscard]] bool takeActionOnTimelineItem(const std::wstring& actionDocument) override;
    // Opens the fonts panel, whatever the notification holds. Always true.
    [[nodiscard]] bool takeActionOnOSTrayItem(const std::wstring& actionDocument) override;
    [[nodiscard]] bool generateNotificationXML() override;
    // Sets the texts and the three flags from the group sizes; false (TRACE) when there is
    // nothing the texts report.
    [[nodiscard]] bool generateMessage() override;
    [[nodiscard]] bool shouldShowInTimeline() override;
    // showInOSTray while the state is "NEW".
    [[nodiscard]] bool shouldShowOSTrayNotification() override;
    // True; the manager still gives every font notification a toast of its own.
    [[nodiscard]] bool supportsGroupedTrayNotification() override;

    // Whether the timeline entry's link opens the fonts panel (the tray click always does).
    [[nodiscard]] bool opensFontsPanel() const { return clickOpensPanel_; }

  private:
    // The fonts of `status`; empty when there are none.
    const std::vector<FontInfo>& fontsOf(const wchar_t* status) const;
    void openFontsPanel();

    bool clickOpensPanel_ = false;
    bool showInTimeline_ = false;
    bool showInOSTray_ = false;
};

}  // namespace velmora
