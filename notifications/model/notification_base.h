// What every kind of notification shares: its fields, the base parse of the incoming notification
// document with the state rules, the refresh of its UI document ("<Notification/>") and its
// relative time text.
//
// How an incoming notification reaches its kind, the path every kind takes:
//   - The worker loads each batch once and hands each `notification` element of it, as a
//     NotificationDocument (notification_document.h), to NotificationsManager::parseNotification
//     (document, mode, filedId). No one loads the notification's text again; its XML text is made
//     once, when a log line first needs it.
//   - The manager reads the header (id, type, sub-type) from the document, hands the same
//     document to the store of the kind and gives the worker back the id the notification is
//     filed under.
//   - The store reads what it needs from the document (the timeline store the timestamp, the
//     update store its payload's update context; the update store edits the document so that the
//     context is its id) and calls parseNotification(document) on a new object or the one held.
//   - A kind's parseNotification(const NotificationDocument& document) runs its base class's parse
//     first (here: the common fields, read in one pass), then reads its own fields from the same
//     document: document.field(L"x", value) for "/notification/x", document.readFields(...) for
//     several in one pass, document.text() for a log line that carries the document. It loads its
//     payload text once into a parser of its own and ends with generateNotificationXML, which
//     makes the message and the tray texts and leaves the UI document to be built when it is
//     first asked for (most filed notifications are never shown).
//   - A kind written for the text shape changes mechanically: the parameter `const std::wstring&
//     document` becomes `const NotificationDocument& document`; parseKeepingDocument(document,
//     parser) becomes NotificationBase::parseNotification(document) (or its base class's);
//     parser.stringValueForXQuery(L"/notification/x", value) becomes document.field(L"x", value);
//     document.c_str() in a log line becomes document.text().c_str().
//   - A caller holding a text (the tests) passes it as it is: a text converts to a document of
//     its own.
//
// Objects are created, parsed again and deleted only by the two stores; everyone else holds plain
// pointers, valid until the next clear of the stores (or, in the update store, until the object
// under its key is replaced). Objects carry no lock: parsing, the refresh, the queries and the
// tray actions run under the notifications manager's lock.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <utility>

#include "notifications/model/held_text.h"
#include "notifications/model/job_base.h"
#include "notifications/model/notification_document.h"
#include "notifications/notification_host.h"
#include "utilities/xml/xml_parser.h"

namespace velmora {

// The "//id", "//type" and "//subtype" of a UI notification document, as a load of its text reads
// them; `read` is false when they were not read.
struct UiDocumentHeader {
    std::wstring id;
    std::wstring type;
    std::wstring subType;
    bool read = false;

    // Back to unread and empty, keeping the storage of the texts: a header filled again for each
    // notification seldom takes a new block.
    void clear();
};

// What a refresh of the UI document hands out.
struct NotificationXmlRefresh {
    // False only when the first generation fails; `xml` and `header` are empty then.
    bool made = false;
    std::wstring xml;
    // Read from `xml` itself; `header.read` false when it was not read.
    UiDocumentHeader header;
};

class NotificationBase : public JobBase {
  public:
    // `host` is how the object reaches the applet; it outlives every notification object.
    explicit NotificationBase(NotificationHost& host);
    ~NotificationBase() override;

    // The fields that name the notification, where the object holds them: valid until its next
    // parse or its deletion.
    virtual const std::wstring& getNotificationId() const;
    virtual const std::wstring& getTimestamp() const;
    virtual const std::wstring& getType() const;
    virtual const std::wstring& getSubType() const;
    // Copies of the fields.
    virtual std::wstring getState() const;
    virtual std::wstring getSourceContext() const;

    // The base parse: reads the common fields of the loaded notification `document` in one pass
    // and applies the state rules. False, logged, when the document did not load or a needed
    // element is missing; fields read before the failure keep their new values. A kind's override
    // runs its base class's parse first, then reads its payload from `document` and ends with
    // generateNotificationXML (see the top of this header).
    [[nodiscard]] virtual bool parseNotification(const NotificationDocument& document);

    // Refreshes the UI document (time text, state, pin mark; generated first when empty) and
    // copies it into `xml`. `id` is not read. False, with `xml` untouched, only when the first
    // generation fails.
    [[nodiscard]] bool getNotificationXML(const std::wstring& id, std::wstring& xml);

    // The same refresh, handing out the document and its header as read from the document
    // without loading its text again; `header.read` is false when that was not possible (the
    // document does not load, or its text would read otherwise) or the kind's refresh made it.
    [[nodiscard]] NotificationXmlRefresh getNotificationXMLAndHeader(const std::wstring& id);

    // The refresh the worker makes for its tray decision once the notification is filed: the
    // header as getNotificationXMLAndHeader reads it. While the UI document is still to be built
    // and id, type and sub-type read back as they are, the document stays unbuilt and `xml`
    // empty: its first refresh makes what this one would have changed. False only when the first
    // generation fails, with `xml` as it was and `header` cleared. `header` is filled in its own
    // storage.
    [[nodiscard]] bool refreshForTray(const std::wstring& id, std::wstring& xml,
                                      UiDocumentHeader& header);

    // Builds the UI document buildNotificationDocument left to be built, as it would have stood
    // had it been built then (and refreshed by refreshForTray, where that came first). The
    // manager calls it before a click action or a progress report, which may change what the
    // document is built from. True when there is nothing to build; false when the build fails.
    bool buildWaitingDocument();

    // Click actions; the base answers false. Kinds override those they support.
    [[nodiscard]] virtual bool takeActionOnTimelineItem(const std::wstring& actionDocument);
    [[nodiscard]] virtual bool takeActionOnItem(const std::wstring& argument);
    [[nodiscard]] virtual bool takeActionOnOSTrayItem(const std::wstring& actionDocument);

    // Builds `notificationXml`; calls generateMessage and generateTimeString. Base: false.
    [[nodiscard]] virtual bool generateNotificationXML();
    // Fills msgHTML, osTrayMessage and osTrayTitle. Base: false.
    [[nodiscard]] virtual bool generateMessage();
    // Progress reports of the update kinds. Base: false.
    [[nodiscard]] virtual bool handleProgressMessage(const std::wstring& progressDocument);

    // The tray context the worker groups tray notifications by. Base: empty.
    virtual std::wstring getTrayContext();
    // Base: `pending` = false, `kind` untouched, false.
    [[nodiscard]] virtual bool getPendingState(std::uint32_t& kind, bool& pending);
    virtual void setState(const std::wstring& newState);

    // Base: true.
    [[nodiscard]] virtual bool shouldShowInTimeline();
    // Base: the state is exactly "NEW".
    [[nodiscard]] virtual bool shouldShowOSTrayNotification();
    // Base: false.
    [[nodiscard]] virtual bool supportsGroupedTrayNotification();
    // Base: the sub-type. Valid until the object's next parse or its deletion.
    virtual const std::wstring& getTrayGroupKey();

    // Recomputes timeString from timestamp and the current time. False, with timeString kept, for
    // an empty timestamp.
    [[nodiscard]] bool generateTimeString();

    // Valid until the kind's next generation or the object's deletion.
    const std::wstring& getTrayMessage() const { return osTrayMessage_; }
    const std::wstring& getTrayTitle() const { return osTrayTitle_; }

    // Read-only views for the stores, the manager, the worker and the tests; only the parse, the
    // kind's generation and the named operations below write the fields.
    // Builds the UI document first when it is still to be built.
    const std::wstring& getNotificationXml();
    const std::wstring& getOrigin() const { return origin_; }
    const std::wstring& getTrackingSystemPayload() const { return trackingSystemPayload_; }
    // The payload text, held as the document held it (UTF-8) and made wide when asked for.
    std::wstring getPayload() const;
    const std::wstring& getMetaData() const { return metaData_; }
    std::wstring getMsgHTML() const { return msgHTML_.wide(); }
    const std::wstring& getTimeString() const { return timeString_; }
    [[nodiscard]] bool isPinnedNotification() const { return isPinned_; }
    [[nodiscard]] bool hasFinalState() const { return stateFinal_; }
    [[nodiscard]] bool showsWhenMachineActive() const { return showWhenMachineActive_; }

    // The timeline store marks a known notification that it parses again: it brings no tray
    // notification.
    void markReparsed() { reparsed_ = true; }
    [[nodiscard]] bool wasReparsed() const { return reparsed_; }

  protected:
    NotificationHost& host() const { return host_; }

    // The payload text (UTF-8) as the last base parse read it from its document; null when that
    // document had no payload element, the payload held being then an earlier delivery's. A kind
    // loads its payload from it rather than reading the element again.
    [[nodiscard]] const std::string* parsedPayload() const {
        return payloadInLastParse_ ? &payload_ : nullptr;
    }

    // The refresh behind getNotificationXML and getNotificationXMLAndHeader; `readHeader` asks
    // for the header too. A kind that hands its document out otherwise overrides it and leaves
    // the header unread (or reads it from the very `xml` it hands out).
    [[nodiscard]] virtual NotificationXmlRefresh refreshNotificationXML(const std::wstring& id,
                                                                        bool readHeader);

    // The writes a kind makes during its parse, its generation and its progress reports.
    void setNotificationXml(std::wstring xml);
    // Held for the notification's life: without the spare room the texts were built with.
    void setMsgHTML(const std::wstring& html) { msgHTML_ = html; }
    // The same for the message `pieces` join (see HeldText::assignJoined).
    void setJoinedMsgHTML(std::span<const HeldText::Piece> pieces,
                          std::span<const HeldText::Piece> more = {}) {
        msgHTML_.assignJoined(pieces, more);
    }
    void setTrayMessage(std::wstring message) { osTrayMessage_ = trimmed(std::move(message)); }
    void setTrayTitle(std::wstring title) { osTrayTitle_ = trimmed(std::move(title)); }
    void setTrackingSystemPayload(std::wstring text) { trackingSystemPayload_ = std::move(text); }
    void setShowWhenMachineActive(bool show) { showWhenMachineActive_ = show; }
    // The update kinds hold their state as final from construction.
    void markStateFinal() { stateFinal_ = true; }

    // Logs one line through the host.
    template <kelvo::LogArgument... Args>
    void log(kelvo::LogLevel level, const wchar_t* format, Args... args) const {
        notificationLog(host_, level, format, args...);
    }

    // Appends a kind's own elements to the root `Notification` element of the UI document being
    // built. False ends the generation as failed.
    using DocumentHook =
        std::function<bool(kelvo::XMLParser& document, const kelvo::IXMLDOMElementPtr& root)>;

    // What a leaf kind adds to the common UI document; every hook may be left empty.
    struct NotificationDocumentParts {
        // The leaf class's name, which starts both failure lines; null for a kind that logs none.
        const wchar_t* kindName = nullptr;
        // Right after `screen`: the icon elements.
        DocumentHook appendIcons;
        // Between `msgHTML` and `timeString` (the custom kind's read-more texts).
        DocumentHook appendAfterMessage;
        // After `timeString`: the `payload` element, for the kinds that have one.
        DocumentHook appendPayload;
    };

    // Makes the message (generateMessage) and the time text (generateTimeString) and keeps
    // `parts` for the UI document: the common children and the kind's parts, built into
    // notificationXml when the document is first asked for (a filed notification is mostly never
    // shown). A leaf kind's generateNotificationXML calls it. False with notificationXml
    // untouched when a step fails: ERROR "<kind> : TimeString Generation Failed" for the time
    // text; no line of its own when generateMessage fails. When the build's document or a hook
    // fails, it logs ERROR "<kind> : Notification Generation Failed" and notificationXml stays as
    // it was.
    [[nodiscard]] bool buildNotificationDocument(const NotificationDocumentParts& parts);

  private:
    static std::wstring trimmed(std::wstring text) {
        text.shrink_to_fit();
        return text;
    }
    // timeString = `text`, held without spare room.
    void setTimeString(const std::wstring& text);
    // The state rules of the base parse, decided by the state held before it; `hasState` tells
    // whether the document has a state element, `documentState` its text.
    void applyStateRules(bool hasState, std::wstring documentState,
                         const NotificationDocument& document);
    // The UI document from `parts` and the fields as they stand, into notificationXml_; false,
    // logged, when the document or a hook fails.
    [[nodiscard]] bool writeNotificationDocument(const NotificationDocumentParts& parts);
    // trackingSystemPayload_ from the "//metadata/entry" pairs of metaData_; a later entry of the
    // same name wins, a missing attribute counts as empty. Silent when metaData_ is not XML.
    void readMetaData();

    // Where the UI document stands: built into notificationXml_ (or never made), or still to be
    // built from waitingParts_, before or after the tray refresh that would have changed it.
    enum class UiDocumentState : std::uint8_t { Built, Waiting, WaitingPastTrayRefresh };

    NotificationHost& host_;
    // The UI document as XML text; empty until the kind's first document is built.
    std::wstring notificationXml_;
    NotificationDocumentParts waitingParts_;
    // The common fields; id, type, sub-type, state and timestamp are XML-escaped after each parse.
    std::wstring notificationId_;
    std::wstring type_;
    std::wstring subType_;
    std::wstring state_;
    std::wstring timestamp_;
    // The timestamp's value as a number, read with it, for each time text.
    std::uint64_t timestampValue_ = 0;
    std::wstring sourceContext_;
    std::wstring origin_;
    std::wstring trackingSystemPayload_;
    std::string payload_;
    std::wstring metaData_;
    // Beside the flags below, where it takes no room of its own: an object of a kind is one
    // heap block whose size decides how cheaply the allocator finds it.
    UiDocumentState uiDocumentState_ = UiDocumentState::Built;
    // Once the held state was "EXPIRED" or "COMPLETE" at the start of a parse.
    bool stateFinal_ = false;
    // Set by the timeline store when a known notification is parsed again: no tray notification.
    bool reparsed_ = false;
    bool showWhenMachineActive_ = false;
    bool isPinned_ = false;
    // Whether the document of the last base parse had a payload element.
    bool payloadInLastParse_ = false;
    HeldText msgHTML_;
    std::wstring osTrayMessage_;
    std::wstring osTrayTitle_;
    std::wstring timeString_;
    // The UI document buildNotificationDocument made, kept for the next refresh while
    // notificationXml is still its text (`builtXml_`), so that the refresh need not load that
    // text again. Kept only when it reads as a load of its text would; released by the refresh.
    std::unique_ptr<kelvo::XMLParser> builtDocument_;
    std::wstring builtXml_;
};

}  // namespace velmora
