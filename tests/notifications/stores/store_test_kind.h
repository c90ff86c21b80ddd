// A notification kind for the tests of the stores and the manager, independent of the real kinds:
// it reads the common fields straight from the incoming document, counts its destructions and
// answers the queries the way a test sets it up. Also the factory that makes it and a builder of
// incoming notification documents.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "notifications/model/notification_base.h"
#include "notifications/stores/notification_factory.h"
#include "utilities/xml/request_document.h"
#include "utilities/xml/xml_parser.h"

namespace velmora::test_support {

class StoreTestKind : public NotificationBase {
  public:
    explicit StoreTestKind(NotificationHost& host, std::atomic<int>* destroyed)
        : NotificationBase(host), destroyed_(destroyed) {}
    ~StoreTestKind() override {
        if (destroyed_ != nullptr) {
            ++*destroyed_;
        }
    }

    // The common parse, with the state then taken as the document gives it ("NEW" when absent)
    // whatever the common rules kept, then its UI document. False when id, type, sub-type or
    // timestamp is missing, or when the document holds a `refuse` element; what was read before
    // stays.
    [[nodiscard]] bool parseNotification(const NotificationDocument& document) override {
        ++parseCount;
        if (beforeParse) {
            beforeParse();
        }
        std::wstring text;
        const bool hasHeader = document.field(L"notification-id", text) &&
                               document.field(L"type", text) && document.field(L"sub-type", text);
        const bool hasState = document.field(L"state", text);
        const bool parsed = NotificationBase::parseNotification(document);
        if (hasHeader) {
            setState(hasState ? text : L"NEW");
        }
        const bool result = parsed && !document.field(L"refuse", text) && generateNotificationXML();
        if (afterParse) {
            // A copy: the call may delete this object, and nothing of it is touched after.
            const std::function<void()> hook = afterParse;
            hook();
        }
        return result;
    }

    [[nodiscard]] bool generateNotificationXML() override {
        setNotificationXml(
            kelvo::buildRequestDocument(L"<Notification/>", {{L"id", getNotificationId()},
                                                             {L"type", getType()},
                                                             {L"subtype", getSubType()},
                                                             {L"timestamp", getTimestamp()},
                                                             {L"state", getState()}}));
        return !getNotificationXml().empty();
    }

    // The document as it stands, without the common refresh; its header is left unread.
    NotificationXmlRefresh refreshNotificationXML(const std::wstring& /*id*/,
                                                  bool /*readHeader*/) override {
        NotificationXmlRefresh refresh;
        refresh.made = !getNotificationXml().empty();
        if (refresh.made) {
            refresh.xml = getNotificationXml();
        }
        return refresh;
    }

    // The update kinds' final state, for the tests of the update store's header.
    using NotificationBase::markStateFinal;

    // For the tests of the worker, which read them as the tray texts.
    void setTrayTexts(std::wstring title, std::wstring message) {
        setTrayTitle(std::move(title));
        setTrayMessage(std::move(message));
    }

    [[nodiscard]] bool takeActionOnOSTrayItem(const std::wstring& actionDocument) override {
        actions.push_back(actionDocument);
        return actionResult;
    }

    [[nodiscard]] bool getPendingState(std::uint32_t& kind, bool& pendingOut) override {
        kind = pendingKind;
        pendingOut = pending;
        return pendingKnown;
    }

    [[nodiscard]] bool shouldShowInTimeline() override { return showInTimeline; }
    [[nodiscard]] bool shouldShowOSTrayNotification() override { return getState() == L"NEW"; }
    [[nodiscard]] bool supportsGroupedTrayNotification() override { return grouped; }
    const std::wstring& getTrayGroupKey() override { return groupKey ? *groupKey : getSubType(); }
    std::wstring getTrayContext() override {
        return trayContextFromId ? L"ctx-" + getNotificationId() : std::wstring();
    }

    // Set by the test.
    std::function<void()> beforeParse;
    // Runs as the last step of every parse, which may delete the object.
    std::function<void()> afterParse;
    bool actionResult = true;
    bool showInTimeline = true;
    bool grouped = false;
    std::optional<std::wstring> groupKey;
    // The tray context is "ctx-" and the notification id; otherwise empty.
    bool trayContextFromId = false;
    bool pendingKnown = false;
    std::uint32_t pendingKind = 0;
    bool pending = false;

    // Seen by the test.
    int parseCount = 0;
    std::vector<std::wstring> actions;

  private:
    std::atomic<int>* destroyed_;
};

// Makes StoreTestKind objects for any pair, and counts them.
struct StoreTestKinds {
    NotificationFactory factory() {
        return
            [this](NotificationHost& host, const std::wstring& type, const std::wstring& subType) {
                ++created;
                askedFor.push_back(type + L"/" + subType);
                auto kind = std::make_unique<StoreTestKind>(host, &destroyed);
                if (prepare) {
                    prepare(*kind);
                }
                return std::unique_ptr<NotificationBase>(std::move(kind));
            };
    }

    std::atomic<int> created{0};
    std::atomic<int> destroyed{0};
    // The pairs asked for, in order; only for tests that make objects on one thread.
    std::vector<std::wstring> askedFor;
    // Runs on every new object before the store sees it.
    std::function<void(StoreTestKind&)> prepare;
};

inline StoreTestKind* asTestKind(NotificationBase* notification) {
    return dynamic_cast<StoreTestKind*>(notification);
}

// The children of an incoming notification document; absent ones are left out.
struct StoreKindFields {
    std::wstring id = L"";
    std::wstring type = L"APPS_NOTIFICATIONS";
    std::wstring subType = L"APP_INSTALL_NOTIFICATIONS";
    std::optional<std::wstring> state = std::nullopt;
    std::optional<std::wstring> origin = std::nullopt;
    std::optional<std::wstring> payload = std::nullopt;
    std::optional<std::wstring> timestamp = L"1600000000000";
    std::optional<std::wstring> isPinned = std::nullopt;
    bool refuse = false;
};

// The document "<notification/>" with the fields' children in the engine's order.
inline std::wstring storeKindDocument(const StoreKindFields& fields) {
    std::vector<kelvo::TextChild> children = {
        {L"notification-id", fields.id}, {L"type", fields.type}, {L"sub-type", fields.subType}};
    const std::pair<const wchar_t*, const std::optional<std::wstring>*> optional[] = {
        {L"state", &fields.state},       {L"origin", &fields.origin},
        {L"payload", &fields.payload},   {L"timestamp", &fields.timestamp},
        {L"isPinned", &fields.isPinned},
    };
    for (const auto& [name, value] : optional) {
        if (value->has_value()) {
            children.push_back({name, **value});
        }
    }
    if (fields.refuse) {
        children.push_back({L"refuse", L""});
    }
    return kelvo::buildRequestDocument(L"<notification/>", children);
}

// The payload of an update request for `updateContext`.
inline std::wstring updatePayload(const std::wstring& updateContext) {
    return L"<product><name>App</name><updateContext>" + updateContext +
           L"</updateContext></product>";
}

// An action document of a click on the OS tray notification `id`.
inline std::wstring trayAction(const std::wstring& id) {
    return L"<actionMessage><id>" + id + L"</id><action>open</action></actionMessage>";
}

}  // namespace velmora::test_support
