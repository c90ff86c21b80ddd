// Feeds arbitrary bytes to the message handlers a host reaches. The first byte picks the handler,
// the rest, decoded from UTF-8, is its payload; the same text is also filed as one notification
// document. The data handlers' queued batch is run through the worker's cycle on this thread, so
// the stores, the kinds and the tray grouping see arbitrary documents too.
//
// The module is started once against a host that answers every request "1" and keeps nothing. No
// worker thread is started: sign-in and the load operations are never reached. Held state carries
// over between inputs (a tray click can find a notification an earlier input filed) and is
// emptied every kResetInterval inputs so memory stays bounded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include "core/boundary/applet_message.h"
#include "core/boundary/message_reply.h"
#include "core/context/global_context.h"
#include "core/messaging/home_app_bl_message_processor.h"
#include "platform/utf8_codec.h"
#include "tools/host/in_process_module.h"

namespace {

using velmora::GlobalContext;
using velmora::HomeAppBLMessageProcessor;
using velmora::MessageReply;

constexpr unsigned kResetInterval = 64;

GlobalContext& startedContext() {
    static GlobalContext& context =
        velmora::host::startModuleInProcess(velmora::host::answerAllHost(true));
    return context;
}

// One cycle of the worker, on this thread, taking each entry as the worker does: the handler's
// load when it handed one over.
void runWorkerCycle(GlobalContext& context) {
    velmora::QueuedBatch batch;
    while (context.messageQueue.pop(batch)) {
        if (context.worker.processBatch(std::move(batch))) {
            context.worker.flushTrayGroups();
        }
    }
}

void dispatch(std::uint8_t selector, const std::wstring& payload, GlobalContext& context) {
    HomeAppBLMessageProcessor& processor = HomeAppBLMessageProcessor::getInstance();
    MessageReply reply;
    switch (selector % 11) {
        case 0:
            processor.onUserContextData(reply, payload);
            break;
        case 1:
            processor.handleMessagesFromDurnell(reply, payload);
            break;
        case 2:
            processor.onTimelineAvailable(reply, payload);
            break;
        case 3:
            processor.onUpdatesRequestsAvailable(reply, payload);
            break;
        case 4:
            processor.onTimelineData(reply, payload);
            runWorkerCycle(context);
            break;
        case 5:
            processor.onUpdatesRequestsData(reply, payload);
            runWorkerCycle(context);
            break;
        case 6:
            processor.timelineViewOSTrayAction(reply, payload);
            break;
        case 7:
            processor.updateRequestViewOSTrayAction(reply, payload);
            break;
        case 8: {
            velmora::AppletMessage message;
            message.name = L"ProcessCommandLine";
            message.payload = payload;
            processor.onProcessCommandLine(reply, message);
            break;
        }
        case 9:
            processor.openPanelTab(reply, payload, false);
            break;
        default:
            processor.openPanelTab(reply, payload, true);
            break;
    }
    // Every handler answers with exactly one of a status literal or a payload.
    if (reply.status != nullptr && !reply.payload.empty()) {
        std::abort();
    }
}

void resetHeldState(GlobalContext& context) {
    static_cast<void>(context.notificationsManager.clear(true));
    context.messageQueue.clear();
    context.urlAllowList.clear();
    context.trayGrouping.reset();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A notification's action may open a web address; nothing is to be started while fuzzing.
    setenv("VELMORA_URL_OPENER", "/bin/true", 1);
    startedContext();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    GlobalContext& context = startedContext();
    static unsigned inputs = 0;
    if (++inputs % kResetInterval == 0) {
        resetHeldState(context);
    }

    const std::wstring payload =
        platform::utf8ToWide(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    std::wstring document = payload;
    static_cast<void>(context.notificationsManager.parseNotification(
        document, velmora::NotificationsManager::kParseFromWorker));
    dispatch(data[0], payload, context);
    return 0;
}
