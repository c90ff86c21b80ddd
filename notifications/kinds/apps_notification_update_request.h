// What the two update-request kinds share (an update available for an installed application, a new
// application available): the update context they are known by, the state rule and the ignored-
// update test of their parse, the tray offer and click, and the reactions to the entry's buttons
// and to the applications panel's progress reports.
//
// Nothing in the applet calls takeActionOnTimelineItem or handleProgressMessage yet; the manager's
// ById operations run them under its lock. Both may call the host, which may call back into the
// module: neither reads the object after its first host call.
#pragma once

#include <cstdint>
#include <string>

#include "notifications/kinds/apps_notification_base.h"

namespace velmora {

// The numbers stay inside the object; the UI document names only AppUpdate.
enum class UpdateType : std::uint32_t { None = 0, WhatsNew = 1, BugFixes = 2, AppUpdate = 3 };

// What differs between the two kinds in their parse, actions and progress reports.
struct UpdateRequestKind {
    // The ignore action's "propertyID".
    const wchar_t* ignorePropertyId;
    // The kind's sub-type; its analytics name is the "TQDX_newsFeed_type" of every event.
    const wchar_t* subType;
    // "componentMode" of an install or update without an earlier failure.
    const wchar_t* installMode;
    const wchar_t* installInProgressLine;
    const wchar_t* installSendingLine;
    // "TQDX_ActionOnApps" of a cancel.
    const wchar_t* cancelAction;
    // The text added to the UI payload after a failure.
    VelmoraText failureText;
    // The count lowered with the expected tray count for an ignored context.
    NotificationHost::TrayCount ignoredCount;
    // A held "EXPIRED" refusing "COMPLETE" is logged.
    bool logsRefusedComplete;
    // An empty update context is refused.
    bool refusesEmptyContext;
    // The release-notes item follows updateType; otherwise it always opens the product page.
    bool releaseNotesByUpdateType;
    // Items 16 (close) and 17 (more information) act.
    bool closesAndInforms;
    // Reports of modes "install" and "Try" count as cancelled, like "update".
    bool cancelledOnInstallModes;
    // Error and progress reports during an uninstall are passed over.
    bool passesOverUninstall;
    // "Extracting" has a progress text of its own.
    bool hasExtractingText;
};

class AppsNotificationUpdateRequest : public AppsNotificationBase {
  public:
    ~AppsNotificationUpdateRequest() override;

    // By the action document's "//actionMessage/itemIndex", read as a leading decimal integer
    // (0 without digits): 0 ignore, 1 install or update, 3 cancel, 12 the applications tab,
    // 15 what's new or the release notes, and the kind's own items; any other index does
    // nothing. False when the document does not load or has no item index, else true.
    [[nodiscard]] bool takeActionOnTimelineItem(const std::wstring& actionDocument) override;
    // Opens the applications tab. True.
    [[nodiscard]] bool takeActionOnOSTrayItem(const std::wstring& actionDocument) override;
    // A report of the applications panel ("<productsInfo/>") on the install or update: moves the
    // state and rebuilds the UI document with the report's elements. True when the report was
    // taken (also when an uninstall's report was passed over); false for an expired or ignored
    // request, a report without the expected elements or of an unknown mode, and a report that
    // leaves nothing to show.
    [[nodiscard]] bool handleProgressMessage(const std::wstring& progressDocument) override;
    // A copy of appContext.
    std::wstring getTrayContext() override;
    // `pending` = the state is "NEW", then with `kind` 0; `kind` is untouched otherwise. True.
    [[nodiscard]] bool getPendingState(std::uint32_t& kind, bool& pending) override;
    // False for "EXPIRED", "COMPLETE" and "INPROGRESS"; true for any other state.
    [[nodiscard]] bool shouldShowOSTrayNotification() override;

    // The update context, XML-escaped at the end of each parse: the tray context. The messages to
    // the applications panel and the ignored-updates list carry it as received (updateContext),
    // which is also what the parse compares with that list.
    const std::wstring& getAppContext() const { return appContext_; }
    UpdateType getUpdateType() const { return updateType_; }

  protected:
    // `kind` must outlive the object (the kinds pass a constant).
    AppsNotificationUpdateRequest(NotificationHost& host, const UpdateRequestKind& kind);

    // The parse steps both kinds share: the base parse with the product fields (the payload
    // left loaded in `payload`), the state rule, appContext and the ignored-update test. False,
    // logged, when the request is refused.
    [[nodiscard]] bool parseRequest(const NotificationDocument& document,
                                    kelvo::XMLParser& payload);

    // The web address the more-information item opens; empty: none.
    virtual std::wstring moreInformationUrl() const;
    // The done report's own edits: `object` is the report's object, `shown` the UI document
    // being edited. Before the UI document is stored.
    virtual void finishDoneReport(const kelvo::XMLParser& object, kelvo::XMLParser& shown);

    // Each kind reads the update type from its own payload.
    void setUpdateType(UpdateType type) { updateType_ = type; }
    // The end of each kind's parse: appContext becomes the tray context.
    void escapeAppContext();

  private:
    enum class Report { Refused, PassedOver, Taken };

    void ignore();
    void install();
    void cancel();
    void openReleaseNotes();
    void informOrClose(std::int32_t index);

    Report onCancelled(std::wstring& shown);
    Report onError(const std::wstring& activity, std::wstring& shown);
    Report onProgress(const kelvo::XMLParser& object, const std::wstring& activity,
                      std::wstring& shown);
    Report onDone(const kelvo::XMLParser& object, std::wstring& shown);
    // `shown` = the UI document edited in `document`, which becomes notificationXml. False when
    // it cannot be written.
    [[nodiscard]] bool storeShown(const kelvo::XMLParser& document, std::wstring& shown);

    const UpdateRequestKind& kind_;
    std::wstring appContext_;
    UpdateType updateType_ = UpdateType::None;
};

}  // namespace velmora
