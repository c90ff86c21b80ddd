/*
 * Files incoming notifications in one of two stores and answers later questions about them by id
 * or by UI document. parseNotification picks the store from type and sub-type and records the
 * choice in categoryIndex, which findFiling and categoryOf consult before findInStore fetches the
 * object. lastFiled is a one-entry shortcut in front of that index, dropped through
 * forgetLastFiled at each clear and filing. The index and the shortcut are used under `lock`,
 * while the tray setting is asked of the host before it is taken. The signal handlers stand apart:
 * they turn a signal's text into a data request and touch no filing state.
 */
#include "notifications/notifications_manager.h"

#include <initializer_list>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "notifications/model/notification_header.h"
#include "notifications/model/notification_kind_table.h"
#include "notifications/model/notification_kinds.h"
#include "utilities/xml/request_document.h"
#include "utilities/xml/xml_parser.h"
#include "utilities/xml/xml_reading.h"

namespace velmora {
namespace {

constexpr const wchar_t* kLockId = L"TQDX.VELMORA.BL.NOTIFICATION.MANAGER.LOCK.ID";

using KindTest = bool (*)(const std::wstring& type, const std::wstring& subType);

// The data request of one signal handler.
struct SignalRequest {
    // Applied to the type and sub-type of each signalled notification; those it rejects add no id
    // to the request.
    KindTest wanted;
    // Sent twice in the request, as request-context and as requestor-namespace.
    const wchar_t* nameSpace;
    // Logged just before sending, so its absence from the log means that no id was wanted or that
    // building the request failed.
    const wchar_t* debugLine;
};

constexpr SignalRequest kTimelineRequest = {&isTimelineNotificationKind,
                                            L"tqdx.home.BL.Notifications.Timeline.Data",
                                            L"Sending request for timeline notifications to NE"};
constexpr SignalRequest kUpdatesRequest = {&isUpdateRequestNotificationKind,
                                           L"tqdx.home.BL.Notifications.Updates.Data",
                                           L"Sending request for updates notifications to NE"};

// The ids of the signal's wanted kinds, in document order, duplicates kept: the XML text of each
// `notification-id` element's first child.
std::vector<std::wstring> wantedIds(const std::wstring& signal, KindTest wanted) {
    std::vector<std::wstring> ids;
    kelvo::XMLParser document;
    // A signal that does not load gives an empty list, which sendDataRequest treats like a signal
    // with nothing wanted.
    if (!document.initWithXMLString(signal)) {
        return ids;
    }
    kelvo::forEachSelected(
        document, L"/notifications-signal/notification-signal",
        [&](const kelvo::IXMLDOMElementPtr& element) {
            const kelvo::XMLParser::StringMap attributes = document.getAttrsMapOfNode(element);
            // A missing attribute reaches the test as an empty string, so the kind test alone
            // decides about incomplete elements.
            if (!wanted(kelvo::valueOrEmpty(attributes, L"type"),
                        kelvo::valueOrEmpty(attributes, L"sub-type"))) {
                // Leaves the lambda for this element only; the remaining elements of the signal
                // are still looked at.
                return;
            }
            // The element is loaded again as a document of its own because an XPath that starts
            // with "//" searches from the document root. Run on the whole signal, it would collect
            // the ids of the other elements too, unwanted kinds included.
            std::wstring xml;
            kelvo::XMLParser own;
            if (!document.getXMLStringOfNode(element, xml) || !own.initWithXMLString(xml)) {
                return;
            }
            kelvo::forEachSelected(own, L"//notification-id",
                                   [&](const kelvo::IXMLDOMElementPtr& idNode) {
                                       std::wstring id;
                                       // An id that cannot be read is left out, and the others are
                                       // still requested.
                                       if (own.getNodeXMLString(idNode, id)) {
                                           ids.push_back(id);
                                       }
                                   });
        });
    return ids;
}

// Collects the wanted ids, builds one request that holds them all, and hands it to the host. With
// three wanted ids in a signal, one message goes out with three notification-id elements under
// notification-ids.
void sendDataRequest(NotificationHost& host, const std::wstring& signal,
                     const SignalRequest& request) {
    const std::vector<std::wstring> ids = wantedIds(signal, request.wanted);
    if (ids.empty()) {
        return;
    }
    kelvo::XMLParser document;
    kelvo::IXMLDOMElementPtr root;
    kelvo::IXMLDOMElementPtr idList;
    std::vector<kelvo::TextChild> idElements;
    for (const std::wstring& id : ids) {
        idElements.push_back({L"notification-id", id});
    }
    std::wstring payload;
    // The steps depend on each other and run left to right: the first gives `root`, the second
    // hangs `idList` under it, the third fills that list. The first failure ends the chain and
    // nothing is sent, so a partly built request does not leave here.
    if (!kelvo::startRequestDocument(
            document, L"<NEMessage action=\"GetDataByID\"/>",
            {{L"request-context", request.nameSpace}, {L"requestor-namespace", request.nameSpace}},
            root) ||
        !document.addTextChildToNodeAndGet(L"notification-ids", L"", root, idList) ||
        !kelvo::appendTextChildren(document, idList, idElements) ||
        !document.getXMLString(payload)) {
        return;
    }
    notificationLog(host, LogLevel::Debug, request.debugLine);
    host.sendToNotificationEngine(payload);
}

// The id, type and sub-type of a UI notification document; false when it does not load or lacks
// one of them.
bool readUiDocument(const std::wstring& xml, std::wstring& id, std::wstring& type,
                    std::wstring& subType) {
    kelvo::XMLParser document;
    return document.initWithXMLString(xml) &&
           kelvo::readFirstTexts(document,
                                 {{L"//id", &id}, {L"//type", &type}, {L"//subtype", &subType}});
}

}  // namespace

// updateStore is built from `lock`, so `lock` has to stay declared before the stores in the class:
// members are initialized in declaration order, whatever the order of this list.
NotificationsManager::NotificationsManager(NotificationHost& host)
    : host_(host),
      lock(kLockId),
      timelineStore(host),
      updateStore(host, lock),
      firstEvent(kelvo::CreateEvnt()),
      secondEvent(kelvo::CreateEvnt()) {}

NotificationsManager::~NotificationsManager() = default;

bool NotificationsManager::clear(bool all) {
    std::scoped_lock guard(lock);
    // Done before the stores delete their objects, since lastFiled holds a bare pointer to one of
    // them. It also raises filingChanges, which tells a filing in progress on this thread that its
    // object may be gone.
    forgetLastFiled();
    // Without `all` the ids keep their category while their objects go. An update id then gives
    // {1, nullptr} from findFiling, whereas after clear(true) it gives {-1, nullptr}.
    if (all) {
        categoryIndex.clear();
    }
    // Always true.
    static_cast<void>(timelineStore.clear());
    static_cast<void>(updateStore.clear());
    return true;
}

bool NotificationsManager::parseNotification(std::wstring& document, const std::int32_t& mode) {
    NotificationDocument loaded(document);
    std::wstring filedId;
    const bool filed = parseNotification(loaded, mode, filedId);
    // Written back whether or not the filing succeeded, so the caller's text is replaced on a
    // false result as well.
    document = loaded.text();
    return filed;
}

bool NotificationsManager::parseNotification(NotificationDocument& document,
                                             const std::int32_t& mode, std::wstring& filedId) {
    const std::optional<NotificationHeaderView> header = readNotificationHeader(host_, document);
    if (!header) {
        return false;
    }
    const auto& [id, type, subType] = *header;
    notificationLog(host_, LogLevel::Info,
                    L"NotificationsManager::parseNotification : parsing notification : type: %s, "
                    L"subtype : %s, NotificationID : %s",
                    type.c_str(), subType.c_str(), id.c_str());

    std::scoped_lock guard(lock);
    // Must come before changesBefore is read, because it raises the counter itself. If the counter
    // stands at 4, it becomes 5 here and changesBefore is 5; a clear made from a host call inside
    // the store makes it 6, and the object is then not remembered.
    forgetLastFiled();
    // A host call inside the store's parse may clear or file again: the object it gives is
    // remembered only when neither happened.
    const std::uint64_t changesBefore = filingChanges;
    NotificationBase* object = nullptr;
    // Keeps this value for a kind of no store. `result` is then false as well, so kNoCategory does
    // not get into categoryIndex.
    std::int32_t category = kNoCategory;
    bool result = false;
    // The update store edits the document, which holds the header's texts: copies of them for the
    // line below.
    std::optional<NotificationHeader> copied;
    // The timeline test comes first, so a pair accepted by both tests would go to the timeline
    // store.
    if (isTimelineNotificationKind(type, subType)) {
        category = kTimelineCategory;
        result = timelineStore.processIncomingHistoricalTimelineNotificationsDataOnLoad(
            document, mode, &object);
    } else if (isUpdateRequestNotificationKind(type, subType)) {
        category = kUpdateCategory;
        // Has to be filled before addNotification runs, because the header's texts may no longer
        // be valid once the document is edited.
        copied.emplace(NotificationHeader{id, type, subType});
        result = updateStore.addNotification(document, &object);
    }
    if (!result) {
        const NotificationHeaderView named =
            copied ? NotificationHeaderView{copied->id, copied->type, copied->subType} : *header;
        notificationLog(
            host_, LogLevel::Trace,
            L"NotificationsManager:: Notification ignored. This may be due to some error or "
            L"unsupported parameters. Detailed reason logged earlier. : type: %s, subtype : "
            L"%s, NotificationID : %s",
            named.type.c_str(), named.subType.c_str(), named.id.c_str());
        return false;
    }
    // The id as the document now stands: the update store has put the update context in.
    const std::wstring* filed = document.namingField(NotificationDocument::NamingField::kId);
    if (filed == nullptr) {
        return false;
    }
    filedId = *filed;
    // An id filed already keeps its entry; only a new one is added.
    const std::int32_t indexed = *categoryIndex.tryEmplace(filedId, category).first;
    // An id that categoryIndex gives to the other store is found there, not here.
    if (filingChanges == changesBefore && indexed == category && object != nullptr) {
        // Take an id first filed as timeline (0) and now accepted by the update store (1):
        // `indexed` is 0 and `category` is 1, so this is skipped. Remembering the new object would
        // make findFiling answer differently from the index.
        lastFiledId = filedId;
        lastFiled = {category, object};
    }
    return true;
}

// lastFiledId keeps its old text; the null object is what switches the shortcut off, as findFiling
// tests it first.
void NotificationsManager::forgetLastFiled() {
    lastFiled = {kNoCategory, nullptr};
    ++filingChanges;
}

// Tries the shortcut, then the index and the store it names. A result can carry a real category
// with a null object, for an id that is still indexed after its store was cleared, so callers test
// the two separately.
NotificationsManager::Filing NotificationsManager::findFiling(const std::wstring& id) const {
    if (lastFiled.object != nullptr && lastFiledId == id) {
        return lastFiled;
    }
    const std::int32_t* category = categoryIndex.find(id);
    if (category == nullptr) {
        return {kNoCategory, nullptr};
    }
    return {*category, findInStore(*category, id)};
}

// Unlike findFiling, this gives an unknown id the timeline category instead of kNoCategory, and it
// does not use the shortcut. Callers that must tell "not filed" from "filed as timeline" need
// findFiling.
std::int32_t NotificationsManager::categoryOf(const std::wstring& id) const {
    const std::int32_t* category = categoryIndex.find(id);
    return category != nullptr ? *category : kTimelineCategory;
}

// Expects 0 or 1, the two values that parseNotification records; another value gives null instead
// of reaching a store.
NotificationBase* NotificationsManager::findInStore(std::int32_t category,
                                                    const std::wstring& id) const {
    switch (category) {
        case kTimelineCategory:
            return timelineStore.find(id);
        case kUpdateCategory:
            return updateStore.find(id);
        default:
            return nullptr;
    }
}

bool NotificationsManager::getNotificationXML(const std::wstring& id, std::wstring& xml,
                                              std::int32_t& category) {
    return getNotificationXMLReading(id, xml, category, nullptr);
}

bool NotificationsManager::refreshForTray(const std::wstring& id, std::wstring& xml,
                                          std::int32_t& category, UiDocumentHeader& header) {
    return getNotificationXMLReading(id, xml, category, &header);
}

// Shared by both public forms; whether `header` is null selects which of the object's two methods
// runs. The lock is held through that call, so the object cannot be cleared by another thread
// while it builds its document.
bool NotificationsManager::getNotificationXMLReading(const std::wstring& id, std::wstring& xml,
                                                     std::int32_t& category,
                                                     UiDocumentHeader* header) {
    // Both outputs are reset before the lookup, so a caller that reuses its variables sees no
    // category or header from an earlier notification when this returns false.
    category = kNoCategory;
    if (header != nullptr) {
        header->clear();
    }
    std::scoped_lock guard(lock);
    const Filing filing = findFiling(id);
    // Set before the null test, so a failed call still tells an id that is not filed (-1) from one
    // whose store no longer has the object (0 or 1).
    category = filing.category;
    NotificationBase* object = filing.object;
    if (object == nullptr) {
        return false;
    }
    if (header == nullptr) {
        return object->getNotificationXML(id, xml);
    }
    return object->refreshForTray(id, xml, *header);
}

NotificationBase* NotificationsManager::getNotification(const std::wstring& id) {
    std::scoped_lock guard(lock);
    return findFiling(id).object;
}

bool NotificationsManager::shouldShowInTimelineById(const std::wstring& id) {
    std::scoped_lock guard(lock);
    NotificationBase* object = findInStore(categoryOf(id), id);
    // A missing object counts as permission, so only a notification that is held can object to
    // being shown.
    return object == nullptr || object->shouldShowInTimeline();
}

bool NotificationsManager::shouldShowOSTrayNotificationById(const std::wstring& id) {
    std::scoped_lock guard(lock);
    NotificationBase* object = findInStore(categoryOf(id), id);
    return object == nullptr || object->shouldShowOSTrayNotification();
}

bool NotificationsManager::shouldShowInTimelineFromXml(const std::wstring& xml) {
    std::wstring id;
    std::wstring type;
    std::wstring subType;
    // The order matters: the texts are tested only after the document was read, and a kind that
    // fails the test returns false before the lock is taken.
    if (!readUiDocument(xml, id, type, subType) || !isTimelineNotificationKind(type, subType)) {
        return false;
    }
    return shouldShowInTimelineById(id);
}

bool NotificationsManager::shouldShowOSTrayNotificationFromXml(const std::wstring& xml) {
    UiDocumentHeader header;
    header.read = readUiDocument(xml, header.id, header.type, header.subType);
    return shouldShowOSTrayNotificationFromHeader(header);
}

bool NotificationsManager::shouldShowOSTrayNotificationFromHeader(const UiDocumentHeader& header) {
    // The setting is asked of the host before the manager's lock is taken.
    if (!header.read || !isTrayNotificationEnabledForKind(header.type, header.subType)) {
        return false;
    }
    return shouldShowOSTrayNotificationById(header.id);
}

// Two ids are at work: the one in the header decides whether the tray notification may be shown,
// and `id` names the object that is returned. With header id "a" and id "b", the object of "a" can
// veto, but the object of "b" is given back.
NotificationBase* NotificationsManager::findToShowInTray(UiDocumentHeader& header,
                                                         const std::wstring& xml,
                                                         const std::wstring& id) {
    // The result is stored in the caller's header, so later steps that are given the same header
    // need not load the document again.
    if (!header.read) {
        header.read = readUiDocument(xml, header.id, header.type, header.subType);
    }
    // The setting is asked of the host before the manager's lock is taken.
    if (!header.read || !isTrayNotificationEnabledForKind(header.type, header.subType)) {
        return nullptr;
    }
    std::scoped_lock guard(lock);
    const Filing filing = findFiling(header.id);
    const bool isFiled = filing.category != kNoCategory;
    // For an id that is not indexed this asks the timeline store, the same fallback as categoryOf,
    // so the answer matches shouldShowOSTrayNotificationById.
    NotificationBase* shown = isFiled ? filing.object : findInStore(kTimelineCategory, header.id);
    // An id that is not filed does not stop the tray notification.
    if (shown != nullptr && !shown->shouldShowOSTrayNotification()) {
        return nullptr;
    }
    // The header's id is the notification's own, so the object is already at hand.
    if (isFiled && header.id == id) {
        return shown;
    }
    return findFiling(id).object;
}

bool NotificationsManager::getGroupedTrayNotificationText(NotificationBase* notification,
                                                          std::wstring& groupText,
                                                          std::wstring& groupTitle,
                                                          std::wstring& groupKey) const {
    if (notification == nullptr) {
        return false;
    }
    // Set before the checks that follow, so the caller receives the key even when the result is
    // false.
    groupKey = notification->getTrayGroupKey();
    const NotificationKindRow* group = findTrayGroup(groupKey);
    // A key without a row in the table counts as Single. Such a notification, if it supports
    // grouping, gives true with groupText and groupTitle left as the caller passed them.
    const TrayPolicy policy = group != nullptr ? group->trayPolicy : TrayPolicy::Single;
    if (!notification->supportsGroupedTrayNotification() || policy == TrayPolicy::Declined) {
        return false;
    }
    if (policy != TrayPolicy::HeldUntilCount) {
        return true;
    }
    // From here on `group` is not null: a missing row gives Single, which has returned above. That
    // is why it can be used below without a test.
    groupTitle.clear();
    groupText = host_.localizedText(group->groupedTrayText);
    return true;
}

void NotificationsManager::onTimelineNotificationSignal(const std::wstring& signal) {
    sendDataRequest(host_, signal, kTimelineRequest);
}

void NotificationsManager::onUpdatesNotificationSignal(const std::wstring& signal) {
    sendDataRequest(host_, signal, kUpdatesRequest);
}

bool NotificationsManager::takeActionOnOSTrayItem(const std::wstring& actionDocument) {
    // Held also while the store and the kind act, and so across their host calls.
    std::scoped_lock guard(lock);
    std::wstring id;
    if (!readTrayActionId(actionDocument, id)) {
        return false;
    }
    // The store receives the whole action document, not just the id read from it. An unknown id
    // ends up at the timeline store, whose answer becomes the result.
    switch (categoryOf(id)) {
        case kTimelineCategory:
            return timelineStore.takeActionOnOSTrayItem(actionDocument);
        case kUpdateCategory:
            return updateStore.takeActionOnOSTrayItem(actionDocument);
        default:
            return false;
    }
}

void NotificationsManager::broadcastOSTrayClicked(NotificationHost& host,
                                                  NotificationBase* notification) {
    if (notification == nullptr) {
        return;
    }
    // The click is wrapped twice: this inner document describes the notification, and its finished
    // text becomes the payload value of the outer message. Either one coming back empty counts as
    // a failed build, and nothing is sent.
    const std::wstring data = kelvo::buildRequestDocument(
        L"<NotificationData/>", {{L"notificationID", notification->getNotificationId()},
                                 {L"type", notification->getType()},
                                 {L"subType", notification->getSubType()},
                                 {L"origin", notification->getOrigin()},
                                 {L"payload", notification->getPayload()}});
    if (data.empty()) {
        return;
    }
    const std::wstring message = kelvo::buildRequestDocument(
        L"<xmlData/>", {{L"message", L"tqdx.onOSTrayClicked"}, {L"payload", data}});
    if (message.empty()) {
        return;
    }
    host.sendToApplet(L"Z3Container_BL", L"BroadCastMessageToAllPanels", message);
}

bool NotificationsManager::takeActionOnTimelineItemById(const std::wstring& id,
                                                        const std::wstring& actionDocument) {
    // Held across the kind's host calls, as for a tray click.
    std::scoped_lock guard(lock);
    // An id without an object gives false here, unlike the shouldShow queries, which answer true
    // for it.
    NotificationBase* object = findInStore(categoryOf(id), id);
    if (object == nullptr) {
        return false;
    }
    // The kind's action may change what its document is built from.
    object->buildWaitingDocument();
    return object->takeActionOnTimelineItem(actionDocument);
}

bool NotificationsManager::handleProgressMessageById(const std::wstring& id,
                                                     const std::wstring& progressDocument) {
    std::scoped_lock guard(lock);
    NotificationBase* object = findInStore(categoryOf(id), id);
    if (object == nullptr) {
        return false;
    }
    // The report may change what the document is built from.
    object->buildWaitingDocument();
    return object->handleProgressMessage(progressDocument);
}

bool NotificationsManager::getPendingRequestsHeader(std::wstring& text, std::uint32_t& count,
                                                    bool& allDone) {
    return updateStore.getPendingRequestsHeader(text, count, allDone);
}

void NotificationsManager::setNotificationFactory(const NotificationFactory& factory) {
    // One hold of the lock covers both stores, so a filing on another thread sees either both with
    // the old factory or both with the new one.
    std::scoped_lock guard(lock);
    timelineStore.setNotificationFactory(factory);
    updateStore.setNotificationFactory(factory);
}

// Runs from the cheapest answer to the host request: the custom type is allowed without asking, a
// pair of no store is refused without asking, and the rest depends on the host. It takes no lock
// itself.
bool NotificationsManager::isTrayNotificationEnabledForKind(const std::wstring& type,
                                                            const std::wstring& subType) {
    if (type == kCustomNotificationType) {
        return true;
    }
    if (!isTimelineNotificationKind(type, subType) &&
        !isUpdateRequestNotificationKind(type, subType)) {
        return false;
    }
    // Only the type is passed on, so sub-types of one type that pass the tests above share one
    // setting.
    return host_.isTrayNotificationEnabled(type);
}

}  // namespace velmora
