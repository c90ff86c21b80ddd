#include "core/messaging/home_app_bl_message_processor.h"

#include <vector>

#include "core/boundary/module_call.h"
#include "core/context/global_context.h"
#include "core/logging/applet_log.h"
#include "notifications/host/container_requests.h"
#include "notifications/model/notification_kind_table.h"
#include "utilities/files/file_utils.h"
#include "utilities/strings/string_utils.h"
#include "utilities/xml/request_document.h"
#include "utilities/xml/xml_parser.h"

namespace velmora {
namespace {

using kelvo::IXMLDOMElementPtr;
using kelvo::XMLParser;

constexpr const wchar_t* kAnalyticsServiceId = L"Analytics_CoreExt";
constexpr const wchar_t* kServiceVersion = L"1.0";
constexpr const wchar_t* kDictionaryFolder[] = {L"resource", L"Dictionary"};

// The names the applet asks the command centre to deliver to it.
constexpr const wchar_t* kMessageTypes[] = {
    L"tqdx.home.BL.Notifications.UpdatesRequests",
    L"tqdx.home.BL.Notifications.Updates.Data",
    L"tqdx.home.BL.Notifications.Timeline",
    L"tqdx.home.BL.Notifications.Timeline.Data",
    L"tqdx.serverTimestamp",
};

// The dictionary folder under the applet's folder, joined with the native separator.
std::wstring dictionaryPath(const std::wstring& appletDIR) {
    std::wstring path = appletDIR;
    for (const wchar_t* component : kDictionaryFolder) {
        path += L'/';
        path += component;
    }
    return path;
}

// Appends one "Observer" element with its type and, when given, its sub-type.
void buildObserverNode(XMLParser& document, const IXMLDOMElementPtr& observers,
                       const std::wstring& type, const std::wstring& subType) {
    IXMLDOMElementPtr observer;
    if (!document.addTextChildToNodeAndGet(L"Observer", L"", observers, observer)) {
        return;
    }
    if (!type.empty()) {
        // Fixed, valid names on a node of this document: the append does not fail.
        static_cast<void>(document.addTextChildToNode(L"type", type, observer));
    }
    if (!subType.empty()) {
        // Fixed, valid names on a node of this document: the append does not fail.
        static_cast<void>(document.addTextChildToNode(L"sub-type", subType, observer));
    }
}

// The "RegisterObservers" document for the kinds of one store, in the table's order, and the
// message the engine reports them in.
std::wstring observerDocument(KindStore store, const wchar_t* observerNamespace) {
    XMLParser document;
    IXMLDOMElementPtr root;
    IXMLDOMElementPtr observers;
    std::wstring xml;
    if (!document.initWithXMLString(L"<NEMessage/>") || !document.getRootNode(root) ||
        !document.addAttributeToNode(root, L"action", L"RegisterObservers") ||
        !document.addTextChildToNodeAndGet(L"Observers", L"", root, observers)) {
        return xml;
    }
    for (const NotificationKindRow& row : notificationKindRows()) {
        if (row.store == store) {
            buildObserverNode(document, observers, row.type,
                              row.subType != nullptr ? row.subType : L"");
        }
    }
    // Fixed, valid names on a node of this document: the append does not fail.
    static_cast<void>(document.addTextChildToNode(L"observer-namespace", observerNamespace, root));
    static_cast<void>(document.getXMLString(xml));
    return xml;
}

}  // namespace

HomeAppBLMessageProcessor& HomeAppBLMessageProcessor::getInstance() {
    static KeptWhileWorkersLive<HomeAppBLMessageProcessor> instance;
    return *instance;
}

HomeAppBLMessageProcessor::~HomeAppBLMessageProcessor() = default;

int HomeAppBLMessageProcessor::initialize(const wchar_t* commandLineXml,
                                          const HostInterface* host) {
    const int result = ProcessMessageManager::initialize(commandLineXml, host);
    registerHandlers();

    GlobalContext* context = GlobalContext::getInstance();
    static_cast<void>(context->localizedTexts.load(dictionaryPath(appletDIR)));

    XMLParser bindings;
    IXMLDOMElementPtr root;
    std::wstring payload;
    if (bindings.initWithXMLString(L"<propertyBindings/>") && bindings.getRootNode(root)) {
        // Fixed, valid names on a node of this document: the append does not fail.
        static_cast<void>(bindings.addAttributeToNode(root, L"targetID", L"Velmora_BL"));
        static_cast<void>(bindings.addAttributeToNode(root, L"targetVersion", L"1.0"));
        static_cast<void>(bindings.addAttributeToNode(root, L"targetInstanceID", appletInstanceID));
        static_cast<void>(
            bindings.addAttributeToNode(root, L"targetMessage", L"HandleMessagesFromDurnell"));
        for (const wchar_t* property :
             {L"productsAppListChanged", L"UpdatesRequestDone", L"NewAppsRequestDone"}) {
            // Fixed, valid names on a node of this document: the append does not fail.
            static_cast<void>(bindings.addTextChildToNode(L"propertyID", property, root));
        }
        if (bindings.getXMLString(payload)) {
            std::wstring reply;
            sendToCoreWithFlag(reply, L"RegisterProperties", payload);
        }
    }
    return result;
}

int HomeAppBLMessageProcessor::finalize(const wchar_t* /*text*/) {
    std::wstring reply;
    sendToCore(reply, L"UnloadApplet", L"<applet appletID=\"Velmora_UI\" appletVersion=\"1.0\"/>");
    ModuleCall::runOrDefer([] {
        GlobalContext* context = GlobalContext::getInstance();
        kelvo::SetEvnt(context->wakeUpEvent.get());
        static_cast<void>(context->stopAndReset());
        // The host may unload the module next while the worker is still inside its call.
        context->worker.keepModuleMappedWhileWorkerRuns();
    });
    return 1;
}

std::wstring& HomeAppBLMessageProcessor::sendToAnalytics(std::wstring& reply,
                                                         const std::wstring& name,
                                                         const std::wstring& payload) {
    return sendToApplet(reply, kAnalyticsServiceId, kServiceVersion, name, payload);
}

MessageReply& HomeAppBLMessageProcessor::onSignInComplete(MessageReply& reply,
                                                          const std::wstring& /*payload*/) {
    appletLog(LogLevel::Debug, L"Received signin complete event for Velmora...");
    GlobalContext::getInstance()->signedIn = 1;
    ModuleCall::runOrDefer([this] {
        loadStarted = 0;
        resetForNewUser();
        registerMessageTypes();
        startLoadOperations();
    });
    reply.status = kStatusSuccess;
    return reply;
}

void HomeAppBLMessageProcessor::resetForNewUser() {
    GlobalContext* context = GlobalContext::getInstance();
    kelvo::SetEvnt(context->wakeUpEvent.get());
    static_cast<void>(context->stopAndReset());
    // The dock's reply is not read.
    static_cast<void>(context->containerClient->updateDock(DockData{false, 0}));
}

void HomeAppBLMessageProcessor::registerMessageTypes() {
    if (loadStarted != 0) {
        return;
    }
    std::vector<kelvo::TextChild> types;
    for (const wchar_t* type : kMessageTypes) {
        types.push_back({L"msgType", type});
    }
    const std::wstring payload = kelvo::buildRequestDocument(L"<msgTypes/>", types);
    if (!payload.empty()) {
        // The name is fixed: the send does not fail.
        static_cast<void>(
            GlobalContext::getInstance()->commandCenterClient->sendCommandCenterMessage(
                L"TQDX.CmdCntr.registerMsg", payload, L"CmdCntr_CoreExt", kServiceVersion, L""));
    }
    registerObservers();
}

void HomeAppBLMessageProcessor::registerObservers() {
    GlobalContext* context = GlobalContext::getInstance();
    context->sendToNotificationEngine(
        observerDocument(KindStore::Timeline, L"tqdx.home.BL.Notifications.Timeline"));
    context->sendToNotificationEngine(
        observerDocument(KindStore::UpdateRequests, L"tqdx.home.BL.Notifications.UpdatesRequests"));
}

void HomeAppBLMessageProcessor::startLoadOperations() {
    if (loadStarted != 0) {
        return;
    }
    loadStarted = 1;
    appletLog(LogLevel::Debug, L"Starting load operations for Velmora...");
    GlobalContext* context = GlobalContext::getInstance();
    if (context->downloadFolder.empty()) {
        std::wstring folder;
        std::wstring guid;
        if (kelvo::FileUtils::getTempFolderPath(folder) &&
            kelvo::StringUtils::utilCreateGUIDString(guid)) {
            folder += guid;
            appletLog(LogLevel::Debug, L"Creating download folder : %s", folder.c_str());
            if (kelvo::FileUtils::createPrivateDirectoryAtPath(folder)) {
                context->downloadFolder = folder;
            }
        }
    }
    if (!context->jobsManager) {
        context->jobsManager = std::make_unique<JobsManager>(&context->wakeUpEvent);
    }
    // Both always go on: the load is always true, a worker that cannot start is logged.
    static_cast<void>(context->quickStart.load());
    static_cast<void>(context->startWorkerThread());
    std::wstring reply;
    sendToApplet(reply, L"Z3Container_BL", kServiceVersion,
                 L"selfUpdatedNotificationRequestToContainer", L"");
}

MessageReply& HomeAppBLMessageProcessor::onDocumentReady(MessageReply& reply,
                                                         const std::wstring& payload) {
    appletLog(LogLevel::Debug, L"onDocumentReady for Velmora: %s", payload.c_str());
    if (GlobalContext::getInstance()->signedIn == 1) {
        startLoadOperations();
    }
    reply.status = kStatusSuccess;
    return reply;
}

MessageReply& HomeAppBLMessageProcessor::onShuttingDown(MessageReply& reply,
                                                        const std::wstring& /*payload*/) {
    appletLog(LogLevel::Debug, L"ShuttingDown message received");
    ModuleCall::runOrDefer([] {
        GlobalContext* context = GlobalContext::getInstance();
        kelvo::SetEvnt(context->wakeUpEvent.get());
        static_cast<void>(context->stopAndReset());
    });
    reply.status = kStatusSuccess;
    return reply;
}

}  // namespace velmora
