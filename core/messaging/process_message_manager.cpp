/*
 * Routes named messages to bound member-function handlers and sends outgoing ones through the kept
 * host table. An incoming record enters at dispatchRecord, which tries the taking table and
 * otherwise goes on to dispatchMessage, where payload bindings win over record bindings. Outgoing
 * text runs from the per-target senders through sendTo into sendMessage, which stamps the identity
 * that initialize read from the start arguments. The handler tables and the registry are shared by
 * the whole process, while identity, host table and cached relative belong to one manager. Sending
 * relies on initialize having run first with a host.
 */
#include "core/messaging/process_message_manager.h"

#include <utility>

#include "core/logging/applet_log.h"
#include "core/worker/kept_while_workers_live.h"
#include "core/worker/worker_gate.h"
#include "utilities/logging/log_routing.h"
#include "utilities/xml/xml_parser.h"

namespace velmora {
namespace {

constexpr const wchar_t* kTargetCore = L"Core";
constexpr const wchar_t* kTargetContainer = L"Container";
constexpr const wchar_t* kTargetApplet = L"Applet";

}  // namespace

// The function-local static is built on the first call, so registration does not depend on the
// initialization order of other source files. C++ makes that first construction thread-safe, but
// nothing here locks the map afterwards, so an insertion must not overlap a lookup.
ProcessMessageManager::PayloadHandlerTable& ProcessMessageManager::payloadHandlers() {
    static KeptWhileWorkersLive<PayloadHandlerTable> table;
    return *table;
}

ProcessMessageManager::RecordHandlerTable& ProcessMessageManager::recordHandlers() {
    static KeptWhileWorkersLive<RecordHandlerTable> table;
    return *table;
}

ProcessMessageManager::TakingPayloadHandlerTable& ProcessMessageManager::takingPayloadHandlers() {
    static KeptWhileWorkersLive<TakingPayloadHandlerTable> table;
    return *table;
}

ProcessMessageManager::ProcessorRegistry& ProcessMessageManager::processorRegistry() {
    static KeptWhileWorkersLive<ProcessorRegistry> registry;
    return *registry;
}

// The pointer is borrowed: the registry keeps ownership, so it dangles once finalize clears the
// map. Using find instead of operator[] keeps a query for an unknown id from inserting a null
// entry.
ProcessMessageManager* ProcessMessageManager::findProcessor(const std::wstring& targetInstanceId) {
    const auto& registry = processorRegistry();
    const auto found = registry.find(targetInstanceId);
    return found != registry.end() ? found->second.get() : nullptr;
}

ProcessMessageManager::~ProcessMessageManager() = default;

int ProcessMessageManager::initialize(const wchar_t* commandLineXml, const HostInterface* host) {
    // With a null host the arguments are still read, while hostTable and the log hooks keep their
    // earlier values.
    if (host != nullptr) {
        hostTable = KeptHostTable::fromHost(*host);
        // These hooks are globals, so the manager initialized last with a host decides where the
        // library's log goes.
        kelvo::g_logCallback = host->log;
        kelvo::g_defaultLogger = nullptr;
        kelvo::g_mayCallHostLog = &worker_gate::mayCallHost;
    }
    kelvo::XMLParser arguments;
    // Null is tested first, so the parser never receives it. Leaving here keeps the identity
    // fields as they were, but the host set up above stays in place.
    if (commandLineXml == nullptr || !arguments.initWithXMLString(commandLineXml)) {
        return 1;
    }
    // Stays empty when the document does not hold it.
    static_cast<void>(arguments.stringValueForXQuery(L"//CommandLineArguments/appletID", appletID));
    static_cast<void>(
        arguments.stringValueForXQuery(L"//CommandLineArguments/appletVersion", appletVersion));
    static_cast<void>(arguments.stringValueForXQuery(L"//CommandLineArguments/appletInstanceID",
                                                     appletInstanceID));
    static_cast<void>(
        arguments.stringValueForXQuery(L"//CommandLineArguments/appletDIR", appletDIR));
    std::wstring highDPI;
    // Stays empty when the document does not hold it.
    static_cast<void>(arguments.stringValueForXQuery(L"//CommandLineArguments/isHighDPI", highDPI));
    // Exactly "1" turns the flag on; "true" or an absent element gives 0.
    isHighDPI = highDPI == L"1" ? 1 : 0;
    return 1;
}

int ProcessMessageManager::finalize(const wchar_t* /*text*/) {
    // Clearing destroys the managers through their virtual destructors, which invalidates pointers
    // obtained from findProcessor. The handler tables are not touched.
    processorRegistry().clear();
    return 0;
}

bool ProcessMessageManager::dispatchMessage(const std::wstring& name, const std::wstring& payload,
                                            MessageReply& reply, const AppletMessage& message) {
    const auto& payloadTable = payloadHandlers();
    if (const auto found = payloadTable.find(name); found != payloadTable.end()) {
        const auto& entry = found->second;
        // registerPayloadHandler stores a null object, so its bindings run on whichever manager
        // received the message.
        ProcessMessageManager* target = entry.boundObject != nullptr ? entry.boundObject : this;
        MessageReply fresh;
        // The handler may belong to a derived class and was cast to a base member pointer, so the
        // target must really be of that derived type. Its result can refer to fresh, which is why
        // the assignment happens before the block ends.
        reply = (target->*entry.handler)(fresh, payload);
        return true;
    }
    const auto& recordTable = recordHandlers();
    // A record entry with a bound object counts as no match here: the message goes on to the
    // warning and the false result.
    if (const auto found = recordTable.find(name);
        found != recordTable.end() && found->second.boundObject == nullptr) {
        MessageReply fresh;
        reply = (this->*found->second.handler)(fresh, message);
        return true;
    }
    appletLogAs(LogLevel::Debug, L"ProcessMessageManager", L"WARN: %s message is not defined",
                name.c_str());
    return false;
}

// Names in the taking table bypass dispatchMessage, and with it any override; other names still
// reach the override through the virtual call. registerPayloadHandler erases the taking entry of
// its name, so an outdated one cannot win here over a newer payload binding.
bool ProcessMessageManager::dispatchRecord(AppletMessage& record, MessageReply& reply) {
    const auto& takingTable = takingPayloadHandlers();
    if (const auto found = takingTable.find(record.name); found != takingTable.end()) {
        MessageReply fresh;
        // The payload is handed over without copying its characters, so the caller must not rely
        // on record.payload afterwards.
        reply = (this->*found->second)(fresh, std::move(record.payload));
        return true;
    }
    return dispatchMessage(record.name, record.payload, reply, record);
}

// The address of a member, so it is never null, even before initialize has filled the table.
const KeptHostTable* ProcessMessageManager::getHostInterface() const {
    return &hostTable;
}

// Each sender field is judged separately: a message with its own senderId but no version goes out
// with that id and this applet's version. The values are written into the caller's message and
// remain there after the call.
std::wstring& ProcessMessageManager::sendMessage(std::wstring& reply, AppletMessage& message) {
    if (message.senderId.empty()) {
        message.senderId = appletID;
    }
    if (message.senderVersion.empty()) {
        message.senderVersion = appletVersion;
    }
    if (message.senderInstanceId.empty()) {
        message.senderInstanceId = appletInstanceID;
    }
    reply = hostTable.sendMessage(message);
    return reply;
}

// Builds the whole record for the fixed-target senders. For example, sendToCore with the name
// "GetAppletRelation" yields targetKind "Core", empty target id and version, and flag0 0.
// targetKind must not be null, since it is assigned to a string.
std::wstring& ProcessMessageManager::sendTo(std::wstring& reply, const wchar_t* targetKind,
                                            const std::wstring& targetId,
                                            const std::wstring& targetVersion,
                                            const std::wstring& name, const std::wstring& payload,
                                            std::uint8_t flag0) {
    AppletMessage message;
    message.targetKind = targetKind;
    message.targetId = targetId;
    message.targetVersion = targetVersion;
    message.name = name;
    message.payload = payload;
    message.flag0 = flag0;
    // Through the virtual call, so an override of sendMessage sees every send.
    return sendMessage(reply, message);
}

std::wstring& ProcessMessageManager::sendToCore(std::wstring& reply, const std::wstring& name,
                                                const std::wstring& payload) {
    return sendTo(reply, kTargetCore, {}, {}, name, payload, 0);
}

std::wstring& ProcessMessageManager::sendToCoreWithFlag(std::wstring& reply,
                                                        const std::wstring& name,
                                                        const std::wstring& payload) {
    return sendTo(reply, kTargetCore, {}, {}, name, payload, 1);
}

std::wstring& ProcessMessageManager::sendToContainer(std::wstring& reply, const std::wstring& name,
                                                     const std::wstring& payload) {
    return sendTo(reply, kTargetContainer, {}, {}, name, payload, 0);
}

std::wstring& ProcessMessageManager::sendToContainerWithFlag(std::wstring& reply,
                                                             const std::wstring& name,
                                                             const std::wstring& payload) {
    return sendTo(reply, kTargetContainer, {}, {}, name, payload, 1);
}

std::wstring& ProcessMessageManager::sendToApplet(std::wstring& reply, const std::wstring& targetId,
                                                  const std::wstring& targetVersion,
                                                  const std::wstring& name,
                                                  const std::wstring& payload) {
    return sendTo(reply, kTargetApplet, targetId, targetVersion, name, payload, 0);
}

std::wstring& ProcessMessageManager::sendToAppletWithFlag(std::wstring& reply,
                                                          const std::wstring& targetId,
                                                          const std::wstring& targetVersion,
                                                          const std::wstring& name,
                                                          const std::wstring& payload) {
    return sendTo(reply, kTargetApplet, targetId, targetVersion, name, payload, 1);
}

// Leaves the target id and version empty, because sendMessageToRelatedApplet overwrites both.
std::wstring& ProcessMessageManager::sendToRelatedApplet(std::wstring& reply,
                                                         const std::wstring& name,
                                                         const std::wstring& payload,
                                                         std::uint8_t flag0) {
    AppletMessage message;
    message.targetKind = kTargetApplet;
    message.name = name;
    message.payload = payload;
    message.flag0 = flag0;
    return sendMessageToRelatedApplet(reply, message);
}

std::wstring& ProcessMessageManager::sendMessageToRelatedApplet(std::wstring& reply,
                                                                const AppletMessage& message) {
    // The name alone decides whether the relation is known. Once it is set, the pair is reused for
    // the manager's lifetime and the core is not asked again.
    if (relativeName.empty()) {
        // Asked again on every send until the core names the relative.
        std::wstring relation;
        // The answer goes into its own string, so the caller's reply holds nothing but the result
        // of the final send.
        sendToCore(relation, L"GetAppletRelation", L"");
        kelvo::XMLParser document;
        kelvo::IXMLDOMElementPtr root;
        // If any of these steps fails, the lookup is skipped and the message still goes out,
        // addressed with whatever is cached, which at first is empty.
        if (document.initWithXMLString(relation) && document.getRootNode(root) && root) {
            const auto children = document.getMapFromNode(root);
            if (const auto name = children.find(L"relative_name"); name != children.end()) {
                relativeName = name->second;
            }
            if (const auto version = children.find(L"relative_version");
                version != children.end()) {
                relativeVersion = version->second;
            }
        }
    }
    // The copy is needed because sendMessage writes sender fields into its argument and the
    // parameter is const. A target id or version set by the caller is replaced, while targetKind
    // is kept.
    AppletMessage addressed(message);
    addressed.targetId = relativeName;
    addressed.targetVersion = relativeVersion;
    return sendMessage(reply, addressed);
}

int ProcessMessageManager::reservedHook() {
    return 0;
}

}  // namespace velmora
