#include "notifications/model/notification_base.h"

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "notifications/model/notification_clock.h"
#include "notifications/model/notification_header.h"
#include "notifications/model/notification_kinds.h"
#include "notifications/model/notification_text.h"
#include "platform/utf8_codec.h"
#include "utilities/strings/string_utils.h"
#include "utilities/xml/xml_reading.h"

namespace velmora {
namespace {

using kelvo::IXMLDOMElementPtr;
using kelvo::XMLParser;

constexpr const wchar_t* kTrackingSystemPayload = L"tracking-system-payload";

// Logs "<kind><suffix>" at ERROR; the line is the format itself, so a "%" in it is doubled.
void logKindFailure(const NotificationHost& host, const wchar_t* kindName, const wchar_t* suffix) {
    if (kindName == nullptr) {
        return;
    }
    std::wstring line;
    for (const wchar_t* c = kindName; *c != L'\0'; ++c) {
        line += *c;
        if (*c == L'%') {
            line += L'%';
        }
    }
    line += suffix;
    notificationLog(host, LogLevel::Error, line.c_str());
}

// Replaces `old` by a new last child `name` of the root holding `text`, put in `added`; nothing
// for none.
void replaceAtEnd(XMLParser& document, const IXMLDOMElementPtr& root, const IXMLDOMElementPtr& old,
                  const wchar_t* name, const std::wstring& text,
                  std::vector<IXMLDOMElementPtr>& added) {
    if (!old) {
        return;
    }
    // Found in this document under a parent: the removal does not fail.
    static_cast<void>(document.deleteNode(old));
    IXMLDOMElementPtr element;
    if (document.addTextChildToNodeAndGet(name, text, root, element)) {
        added.push_back(std::move(element));
    }
}

}  // namespace

NotificationBase::NotificationBase(NotificationHost& host) : host_(host) {}
NotificationBase::~NotificationBase() = default;

void NotificationBase::applyStateRules(bool hasState, std::wstring documentState,
                                       const NotificationDocument& document) {
    if (state_ == kStateExpired) {
        stateFinal_ = true;
        log(LogLevel::Debug, L"notification state already expired. ignoring state... %s",
            notificationId_.c_str());
    } else if (state_ == kStateComplete) {
        stateFinal_ = true;
        log(LogLevel::Debug, L"received complete state for id: %s, type : %s, subtype : %s",
            notificationId_.c_str(), type_.c_str(), subType_.c_str());
        if (hasState && documentState == kStateExpired) {
            log(LogLevel::Debug,
                L"case where notification state was complete earlier, and we received "
                L"expired state... %s",
                notificationId_.c_str());
            state_ = kStateExpired;
        }
    } else if (state_ == kStateRead) {
        // Only timeline kinds may leave "READ", and only for another state.
        if (hasState && isTimelineNotificationKind(type_, subType_)) {
            if (documentState != kStateRead) {
                state_ = std::move(documentState);
            } else {
                log(LogLevel::Error,
                    L"In case of timeline notification is state is read and it is coming as "
                    L"read from server: %s",
                    document.text().c_str());
            }
        }
    } else {
        state_ = hasState ? std::move(documentState) : std::wstring(kStateNew);
    }
}

void NotificationBase::readMetaData() {
    XMLParser metaDocument;
    if (!metaDocument.initWithXMLString(metaData_)) {
        return;
    }
    std::map<std::wstring, std::wstring> entries;
    kelvo::forEachSelected(metaDocument, L"//metadata/entry", [&](const IXMLDOMElementPtr& entry) {
        const XMLParser::StringMap attributes = metaDocument.getAttrsMapOfNode(entry);
        entries[kelvo::valueOrEmpty(attributes, L"key-name")] =
            kelvo::valueOrEmpty(attributes, L"key-value");
    });
    if (const auto found = entries.find(kTrackingSystemPayload); found != entries.end()) {
        trackingSystemPayload_ = found->second;
    }
}

const std::wstring& NotificationBase::getNotificationId() const {
    return notificationId_;
}
const std::wstring& NotificationBase::getTimestamp() const {
    return timestamp_;
}
const std::wstring& NotificationBase::getType() const {
    return type_;
}
const std::wstring& NotificationBase::getSubType() const {
    return subType_;
}
std::wstring NotificationBase::getState() const {
    return state_;
}
std::wstring NotificationBase::getPayload() const {
    return platform::utf8ToWide(payload_);
}
std::wstring NotificationBase::getSourceContext() const {
    return sourceContext_;
}

bool NotificationBase::parseNotification(const NotificationDocument& document) {
    // A parse that fails part way keeps the document of the fields as they were.
    buildWaitingDocument();
    if (!document.loaded()) {
        log(LogLevel::Error, kNotificationParseFailure, document.text().c_str());
        return false;
    }
    // Every field in one pass; applied below in the order, and with the early ends, in which the
    // fields are checked.
    enum Field { kId, kType, kSubType, kState, kSource, kOrigin, kPayload, kTime, kPinned, kMeta };
    std::wstring texts[kMeta + 1];
    XMLParser::ChildText fields[] = {
        {L"notification-id", &texts[kId]},    {L"type", &texts[kType]},
        {L"sub-type", &texts[kSubType]},      {L"state", &texts[kState]},
        {L"source-context", &texts[kSource]}, {L"origin", &texts[kOrigin]},
        {L"payload", &texts[kPayload]},       {L"timestamp", &texts[kTime]},
        {L"isPinned", &texts[kPinned]},       {L"metaData", &texts[kMeta]},
    };
    // The payload as the document holds it: kept as it is, and made wide only when asked for.
    std::string payload;
    fields[kPayload].text = nullptr;
    fields[kPayload].utf8 = &payload;
    document.readFields(fields);
    payloadInLastParse_ = fields[kPayload].found;
    const auto take = [&](Field field, std::wstring& into) {
        if (fields[field].found) {
            into = std::move(texts[field]);
        }
        return fields[field].found;
    };
    if (!take(kId, notificationId_)) {
        log(LogLevel::Error, L"failed to get notification id from notification.. %s",
            document.text().c_str());
        return false;
    }
    if (!take(kType, type_)) {
        log(LogLevel::Error, L"failed to get notification type from notification.. %s",
            document.text().c_str());
        return false;
    }
    if (!take(kSubType, subType_)) {
        log(LogLevel::Error, L"failed to get notification subtype from notification.. %s",
            document.text().c_str());
        return false;
    }
    applyStateRules(fields[kState].found, std::move(texts[kState]), document);
    take(kSource, sourceContext_);
    take(kOrigin, origin_);
    if (fields[kPayload].found) {
        payload_ = std::move(payload);
        payload_.shrink_to_fit();
    }
    if (!take(kTime, timestamp_)) {
        log(LogLevel::Error, L"No timestamp found. ignoring the notification.. %s",
            notificationId_.c_str());
        return false;
    }
    if (fields[kPinned].found) {
        isPinned_ = texts[kPinned] == L"true";
    }
    if (take(kMeta, metaData_) && !metaData_.empty()) {
        readMetaData();
    }
    // Always true.
    static_cast<void>(xmlEscape(notificationId_));
    static_cast<void>(xmlEscape(type_));
    static_cast<void>(xmlEscape(subType_));
    static_cast<void>(xmlEscape(state_));
    static_cast<void>(xmlEscape(timestamp_));
    timestampValue_ = kelvo::StringUtils::utilStringToUInt64(timestamp_);
    return true;
}

bool NotificationBase::getNotificationXML(const std::wstring& id, std::wstring& xml) {
    NotificationXmlRefresh refresh = refreshNotificationXML(id, false);
    if (refresh.made) {
        xml = std::move(refresh.xml);
    }
    return refresh.made;
}

NotificationXmlRefresh NotificationBase::getNotificationXMLAndHeader(const std::wstring& id) {
    return refreshNotificationXML(id, true);
}

namespace {

// Whether a text put into the UI document reads back from it unchanged: not white space alone,
// no carriage return (a load makes it a line feed), nothing the document's UTF-8 cannot carry.
// Tested from the usual characters down, so that those cost two comparisons.
bool readsBackFromDocument(const std::wstring& text) {
    // Whether a character other than white space came: an empty text reads back as it is.
    bool shown = text.empty();
    for (const wchar_t c : text) {
        const auto code = static_cast<std::uint32_t>(c);
        if (code > 0x20) {
            if (code >= 0xD800 && (code <= 0xDFFF || code > 0x10FFFF)) {
                return false;
            }
            shown = true;
        } else if (c == L'\r' || c == L'\0') {
            return false;
        } else if (c != L' ' && c != L'\t' && c != L'\n') {
            shown = true;
        }
    }
    return shown;
}

}  // namespace

void UiDocumentHeader::clear() {
    id.clear();
    type.clear();
    subType.clear();
    read = false;
}

bool NotificationBase::refreshForTray(const std::wstring& id, std::wstring& xml,
                                      UiDocumentHeader& header) {
    if (uiDocumentState_ != UiDocumentState::Waiting || !readsBackFromDocument(notificationId_) ||
        !readsBackFromDocument(type_) || !readsBackFromDocument(subType_)) {
        NotificationXmlRefresh refresh = refreshNotificationXML(id, true);
        if (!refresh.made) {
            header.clear();
            return false;
        }
        xml = std::move(refresh.xml);
        header = std::move(refresh.header);
        return true;
    }
    // What the refresh would change of the document (time text, state, pin mark) is made again
    // by the document's first refresh; only the time text is kept as the refresh leaves it.
    static_cast<void>(generateTimeString());
    uiDocumentState_ = UiDocumentState::WaitingPastTrayRefresh;
    // Copies, as the caller holds the header across host calls that may delete this object.
    header.id.assign(notificationId_);
    header.type.assign(type_);
    header.subType.assign(subType_);
    header.read = true;
    return true;
}

NotificationXmlRefresh NotificationBase::refreshNotificationXML(const std::wstring& /*id*/,
                                                                bool readHeader) {
    NotificationXmlRefresh refresh;
    // An empty timestamp keeps the time text as it was.
    static_cast<void>(generateTimeString());
    buildWaitingDocument();
    const bool generated = notificationXml_.empty();
    if (generated && (!generateNotificationXML() || !buildWaitingDocument())) {
        return refresh;
    }
    // The document just built stands for a load of its text while that text is unchanged.
    std::unique_ptr<XMLParser> document = std::move(builtDocument_);
    // A document just built is known to read as its text: only what the refresh adds is looked at.
    const bool checkedAlready = document && builtXml_ == notificationXml_;
    if (!checkedAlready) {
        document = std::make_unique<XMLParser>();
        if (!document->initWithXMLString(notificationXml_)) {
            document.reset();
        }
    }
    std::wstring().swap(builtXml_);
    // A stored document that does not load stays as it is and is still handed out.
    IXMLDOMElementPtr root;
    if (document && document->getRootNode(root) && root) {
        // What the refresh selects by "//name", found in one pass over the document as it
        // stands. The edits below leave those selections as found unless an element they remove
        // holds elements itself; then each is made where the refresh needs it.
        IXMLDOMElementPtr oldTime;
        IXMLDOMElementPtr oldState;
        IXMLDOMElementPtr oldPin;
        UiDocumentHeader found;
        XMLParser::ChildText targets[] = {
            {L"timeString", nullptr, false, &oldTime},
            {L"state", nullptr, false, &oldState},
            {L"isPinned", nullptr, false, &oldPin},
            {L"id", &found.id},
            {L"type", &found.type},
            {L"subtype", &found.subType},
        };
        document->readFirstElements(targets);
        const auto holdsElements = [&](const IXMLDOMElementPtr& element) {
            return element && document->hasChildElements(element);
        };
        const bool asFound = generated || (!holdsElements(oldTime) && !holdsElements(oldState) &&
                                           !holdsElements(oldPin));
        const std::wstring shownState =
            state_ == kStateInProgress ? std::wstring(kStateNew) : state_;
        std::vector<IXMLDOMElementPtr> added;
        if (!generated && asFound) {
            replaceAtEnd(*document, root, oldTime, L"timeString", timeString_, added);
            replaceAtEnd(*document, root, oldState, L"state", shownState, added);
            if (oldPin) {
                // Found in this document under a parent: the removal does not fail.
                static_cast<void>(document->deleteNode(oldPin));
            }
        } else if (!generated) {
            replaceAtEnd(*document, root, document->getNodeForXQuery(L"//timeString"),
                         L"timeString", timeString_, added);
            replaceAtEnd(*document, root, document->getNodeForXQuery(L"//state"), L"state",
                         shownState, added);
            if (const IXMLDOMElementPtr old = document->getNodeForXQuery(L"//isPinned")) {
                // Found in this document under a parent: the removal does not fail.
                static_cast<void>(document->deleteNode(old));
            }
        }
        // Fixed, valid names on a node of this document: the append does not fail.
        static_cast<void>(document->addTextChildToNode(
            L"isPinned", isPinned_ && host_.pinnedNotificationsEnabled() ? L"true" : L"false",
            root));
        std::wstring refreshed;
        if (document->getXMLString(refreshed)) {
            notificationXml_ = std::move(refreshed);
            const auto readsAsItsXml = [&] {
                if (!checkedAlready) {
                    return document->readsAsItsXml(root);
                }
                return std::all_of(added.begin(), added.end(), [&](const IXMLDOMElementPtr& e) {
                    return document->readsAsItsXml(e);
                });
            };
            if (readHeader && readsAsItsXml()) {
                UiDocumentHeader& header = refresh.header;
                if (asFound) {
                    // As the three selections read them, each only when those before it matched.
                    found.read = targets[3].found && targets[4].found && targets[5].found;
                    header = std::move(found);
                } else {
                    header.read =
                        kelvo::readFirstTexts(*document, {{L"//id", &header.id},
                                                          {L"//type", &header.type},
                                                          {L"//subtype", &header.subType}});
                }
                // A header read only in part counts as not read.
                if (!header.read) {
                    header = UiDocumentHeader{};
                }
            }
        }
    }
    refresh.made = true;
    refresh.xml = notificationXml_;
    return refresh;
}

bool NotificationBase::takeActionOnTimelineItem(const std::wstring& /*actionDocument*/) {
    return false;
}
bool NotificationBase::takeActionOnItem(const std::wstring& /*argument*/) {
    return false;
}
bool NotificationBase::takeActionOnOSTrayItem(const std::wstring& /*actionDocument*/) {
    return false;
}
bool NotificationBase::generateNotificationXML() {
    return false;
}
bool NotificationBase::generateMessage() {
    return false;
}
bool NotificationBase::handleProgressMessage(const std::wstring& /*progressDocument*/) {
    return false;
}
std::wstring NotificationBase::getTrayContext() {
    return {};
}

bool NotificationBase::getPendingState(std::uint32_t& /*kind*/, bool& pending) {
    pending = false;
    return false;
}

void NotificationBase::setState(const std::wstring& newState) {
    buildWaitingDocument();
    state_ = newState;
}

const std::wstring& NotificationBase::getNotificationXml() {
    buildWaitingDocument();
    return notificationXml_;
}

void NotificationBase::setNotificationXml(std::wstring xml) {
    uiDocumentState_ = UiDocumentState::Built;
    waitingParts_ = NotificationDocumentParts{};
    notificationXml_ = std::move(xml);
}
bool NotificationBase::shouldShowInTimeline() {
    return true;
}
bool NotificationBase::shouldShowOSTrayNotification() {
    return state_ == kStateNew;
}
bool NotificationBase::supportsGroupedTrayNotification() {
    return false;
}
const std::wstring& NotificationBase::getTrayGroupKey() {
    return subType_;
}

bool NotificationBase::generateTimeString() {
    if (timestamp_.empty()) {
        return false;
    }
    const std::int64_t now = notificationNowMilliseconds();
    const std::uint64_t then = timestampValue_;
    // Wrapping subtraction: a timestamp far outside the calendar must not overflow.
    const auto diff = static_cast<std::int64_t>(static_cast<std::uint64_t>(now) - then);

    // A clock a few seconds behind the server's shows nothing rather than a time to come.
    if (diff >= -4999 && diff < 0) {
        timeString_.clear();
        return true;
    }
    VelmoraText text = VelmoraText::LOC_TIME_SECONDS;
    std::int64_t unit = 0;
    if (diff < 60000) {
        text = VelmoraText::LOC_TIME_SECONDS;
    } else if (diff < 120000) {
        text = VelmoraText::LOC_TIME_MINUTE_ONE;
    } else if (diff < 3600000) {
        text = VelmoraText::LOC_TIME_MINUTES;
        unit = 60000;
    } else if (diff < 7200000) {
        text = VelmoraText::LOC_TIME_HOUR_ONE;
    } else if (diff < 86400000) {
        text = VelmoraText::LOC_TIME_HOURS;
        unit = 3600000;
    } else if (diff < 172800000) {
        text = VelmoraText::LOC_TIME_DAY_ONE;
    } else {
        text = VelmoraText::LOC_TIME_DAYS;
        unit = 86400000;
    }
    const std::wstring& wording = host_.localizedText(text);
    if (unit == 0) {
        setTimeString(wording);
        return true;
    }
    std::wstring count;
    static_cast<void>(kelvo::StringUtils::utilInt64ToString(diff / unit, count));
    // A text without the placeholder stays as it is.
    setTimeString(kelvo::StringUtils::withFirstReplaced(wording, L"{0}", count));
    return true;
}

void NotificationBase::setTimeString(const std::wstring& text) {
    // Mostly the text of the last time (each notification makes it twice, at its generation and
    // at its tray refresh): then the held one stays as it is.
    if (timeString_ != text) {
        timeString_ = text;
        timeString_.shrink_to_fit();
    }
}

bool NotificationBase::buildNotificationDocument(const NotificationDocumentParts& parts) {
    if (!generateMessage()) {
        return false;
    }
    if (!generateTimeString()) {
        logKindFailure(host_, parts.kindName, L" : TimeString Generation Failed");
        return false;
    }
    // The document held stays until the new one is built, should that build fail.
    waitingParts_ = parts;
    uiDocumentState_ = UiDocumentState::Waiting;
    return true;
}

bool NotificationBase::buildWaitingDocument() {
    if (uiDocumentState_ == UiDocumentState::Built) {
        return true;
    }
    const bool pastTrayRefresh = uiDocumentState_ == UiDocumentState::WaitingPastTrayRefresh;
    uiDocumentState_ = UiDocumentState::Built;
    const NotificationDocumentParts parts = std::exchange(waitingParts_, {});
    if (!writeNotificationDocument(parts)) {
        return false;
    }
    if (pastTrayRefresh) {
        // Its document text is what the next refresh starts from.
        static_cast<void>(refreshNotificationXML(notificationId_, false));
    }
    return true;
}

bool NotificationBase::writeNotificationDocument(const NotificationDocumentParts& parts) {
    auto built = std::make_unique<XMLParser>();
    XMLParser& document = *built;
    IXMLDOMElementPtr root;
    if (!document.initWithXMLString(L"<Notification/>") || !document.getRootNode(root) || !root) {
        logKindFailure(host_, parts.kindName, L" : Notification Generation Failed");
        return false;
    }
    // Fixed, valid names on a node of this document: the append does not fail.
    static_cast<void>(document.addTextChildToNode(L"id", notificationId_, root));
    static_cast<void>(document.addTextChildToNode(L"type", type_, root));
    static_cast<void>(document.addTextChildToNode(L"subtype", subType_, root));
    static_cast<void>(document.addTextChildToNode(L"timestamp", timestamp_, root));
    static_cast<void>(document.addTextChildToNode(L"state", state_, root));
    static_cast<void>(document.addTextChildToNode(L"sourceId", sourceContext_, root));
    static_cast<void>(document.addTextChildToNode(L"screen", L"0", root));
    if (parts.appendIcons && !parts.appendIcons(document, root)) {
        logKindFailure(host_, parts.kindName, L" : Notification Generation Failed");
        return false;
    }
    // Fixed, valid names on a node of this document: the append does not fail.
    static_cast<void>(document.addTextChildToNode(L"msgHTML", msgHTML_.wide(), root));
    if (parts.appendAfterMessage && !parts.appendAfterMessage(document, root)) {
        logKindFailure(host_, parts.kindName, L" : Notification Generation Failed");
        return false;
    }
    // Fixed, valid names on a node of this document: the append does not fail.
    static_cast<void>(document.addTextChildToNode(L"timeString", timeString_, root));
    if (parts.appendPayload && !parts.appendPayload(document, root)) {
        logKindFailure(host_, parts.kindName, L" : Notification Generation Failed");
        return false;
    }
    std::wstring xml;
    if (!document.getXMLString(xml)) {
        logKindFailure(host_, parts.kindName, L" : Notification Generation Failed");
        return false;
    }
    notificationXml_ = std::move(xml);
    builtDocument_.reset();
    std::wstring().swap(builtXml_);
    if (document.readsAsItsXml(root)) {
        builtDocument_ = std::move(built);
        builtXml_ = notificationXml_;
    }
    return true;
}

}  // namespace velmora
