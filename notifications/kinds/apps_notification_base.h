// What the application notifications share: the product description read from the payload, and
// the two reactions the kinds have in common (the applications tab, a web address through the
// identity service's jump address).
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "notifications/model/notification_base.h"
#include "utilities/xml/xml_parser.h"

namespace velmora {

class AppsNotificationBase : public NotificationBase {
  public:
    ~AppsNotificationBase() override;

    // The base parse, then the product fields of the payload's "//product" element. False,
    // logged, when the payload or its product name is missing.
    [[nodiscard]] bool parseNotification(const NotificationDocument& document) override;

    // productName, version, iconId and productLanguage are XML-escaped for HTML text and
    // analytics; the others are kept as received.
    std::wstring getProductName() const;
    std::wstring getVersion() const { return version_.wide(); }
    std::wstring getIconPath() const { return iconPath_.wide(); }
    const std::wstring& getIconId() const { return iconId_; }
    // The key under which the update store keeps the two update kinds.
    const std::wstring& getUpdateContext() const { return updateContext_; }
    std::wstring getProdInfoURL() const { return ProdInfoURL_.wide(); }
    // The product name as received, for the tray texts.
    std::wstring getRawName() const { return rawName_.wide(); }

  protected:
    explicit AppsNotificationBase(NotificationHost& host);

    // The tray click of the application kinds: the applications panel's tab, counted as this
    // action's analytics.
    void openApplicationsTab();

    // Opens `url` through the jump address with the user's proxy credentials when known. Reads
    // nothing of the object after its first host call.
    void openJumpAddress(const std::wstring& url, const std::wstring& responseType);

    // The base parse and the product fields, with the document and the payload each loaded once;
    // the payload stays loaded in `product` (a new parser) for the kind to read its own elements.
    // `kindFields`, the kind's own text fields of the product (their `text` or `utf8`, as each
    // asks), are read in the same pass and filled only once the parse has succeeded, as a
    // readProductFields after it would fill them. False, logged, as parseNotification.
    [[nodiscard]] bool parseProduct(const NotificationDocument& document, kelvo::XMLParser& product,
                                    std::span<kelvo::XMLParser::ChildText> kindFields = {});

    // Reads `fields` of the payload's "//product" element in one pass: each as
    // "//product/<name>" selects it.
    static void readProductFields(const kelvo::XMLParser& payload,
                                  std::span<kelvo::XMLParser::ChildText> fields);

    // Logs `missingWarning` with the document when `field` was not found.
    void warnWhenMissing(const kelvo::XMLParser::ChildText& field, const wchar_t* missingWarning,
                         const NotificationDocument& document) const;

    // The UI document of a kind whose only part of its own is the `serviceIcon` element.
    [[nodiscard]] bool generateWithServiceIcon(const wchar_t* kindName);

    // The timeline action of a tutorial link: for the item `tutorialIndex` of the action
    // document, opens `tutorialUrl` and reports it as `newsFeedType`. False when the document or
    // its item index is missing; true otherwise.
    [[nodiscard]] bool openTutorialFromTimeline(const std::wstring& actionDocument,
                                                const wchar_t* tutorialIndex,
                                                const std::wstring& tutorialUrl,
                                                const wchar_t* newsFeedType,
                                                bool alwaysReportProductDetails);

    // The escaped product name in the message's markup, `<span class="prodName">` and its end,
    // between `before` and `after` (a link or bold around it), made as one string.
    std::wstring productMarkup(std::wstring_view before, std::wstring_view after) const;

    // msgHTML = `wording` with its first "{0}" replaced by productMarkup(before, after) (markup in
    // ASCII here), followed by `tail`; made without a wide copy of the name or of the message where
    // UTF-8 carries them.
    void setProductMessage(std::wstring_view wording, std::string_view before,
                           std::string_view after, std::span<const HeldText::Piece> tail = {});

    // The product name for a tray text, cut to `maximum` characters.
    std::wstring trayProductName(std::uint32_t maximum) const;
    // `wording` with its first "{0}" replaced by trayProductName(maximum), made as one string of
    // its final size; the usual name (ASCII, not cut) is widened into place.
    std::wstring trayTextWithName(std::wstring_view wording, std::uint32_t maximum) const;

  private:
    std::wstring iconId_;
    std::wstring updateContext_;
    std::wstring productLanguage_;
    // Held as the payload holds them (UTF-8): texts only ever sent, never compared, read without
    // a wide copy. The escaped product name is made from the raw one when asked for, rather than
    // held twice.
    HeldText version_;
    HeldText iconPath_;
    HeldText ProdInfoURL_;
    HeldText rawName_;
};

}  // namespace velmora
