// The three functions the host resolves by name. No exception may cross into the host, so each
// one is guarded here: an exception becomes its failure answer (0, or an empty reply). Each one is
// a `ModuleCall`: one at a time, with the stops that arrive inside it run once it is done.
#include "core/boundary/applet_message.h"
#include "core/boundary/message_reply.h"
#include "core/boundary/module_call.h"
#include "core/logging/applet_log.h"
#include "core/messaging/home_app_bl_message_processor.h"
#include "include/velmora_host.h"

using velmora::appletLogAs;
using velmora::AppletMessage;
using velmora::HomeAppBLMessageProcessor;
using velmora::LogLevel;
using velmora::MessageReply;
using velmora::ModuleCall;
using velmora::ProcessMessageManager;

namespace {

constexpr const wchar_t* kInvalidArguments = L"InvalidArguments";
constexpr const wchar_t* kNoReply = L"";

bool hasVersion1Strings(const RawMessage& raw) {
    return raw.targetKind != nullptr && raw.targetId != nullptr && raw.targetVersion != nullptr &&
           raw.targetInstanceId != nullptr && raw.senderId != nullptr &&
           raw.senderVersion != nullptr && raw.senderInstanceId != nullptr && raw.name != nullptr &&
           raw.payload != nullptr;
}

}  // namespace

extern "C" VELMORA_EXPORT int initialize(const wchar_t* commandLineXml, const HostInterface* host) {
    if (commandLineXml == nullptr || host == nullptr) {
        return 0;
    }
    try {
        const ModuleCall call;
        velmora::g_appletLog = host->log;
        appletLogAs(LogLevel::Info, L"", L"Initialize called: %s", commandLineXml);
        return HomeAppBLMessageProcessor::getInstance().initialize(commandLineXml, host);
    } catch (...) {
        return 0;
    }
}

extern "C" VELMORA_EXPORT const wchar_t* processMessage(const RawMessage* message,
                                                        ReleaseFn* releaseSlot) {
    if (message == nullptr || !hasVersion1Strings(*message)) {
        return kInvalidArguments;
    }
    try {
        const ModuleCall call;
        AppletMessage record = AppletMessage::fromRaw(*message);
        MessageReply reply;
        ProcessMessageManager* manager =
            ProcessMessageManager::findProcessor(record.targetInstanceId);
        if (manager == nullptr) {
            manager = &HomeAppBLMessageProcessor::getInstance();
        }
        // The reply carries the outcome to the host.
        static_cast<void>(manager->dispatchRecord(record, reply));
        return reply.toHost(releaseSlot);
    } catch (...) {
        if (releaseSlot != nullptr) {
            *releaseSlot = nullptr;
        }
        return kNoReply;
    }
}

extern "C" VELMORA_EXPORT int finalize(const wchar_t* text) {
    if (text == nullptr) {
        return 0;
    }
    try {
        const ModuleCall call;
        appletLogAs(LogLevel::Info, L"", L"Finalize called: %s", text);
        return HomeAppBLMessageProcessor::getInstance().finalize(text);
    } catch (...) {
        return 0;
    }
}
