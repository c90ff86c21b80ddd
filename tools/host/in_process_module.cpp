/*
 * Starts and stops the module inside the process by pointing the applet's log function at a host
 * table and initializing the message-manager part of the processor with it. It also supplies two
 * constant host tables, one with a log function and one without.
 */
#include "tools/host/in_process_module.h"

#include <cstdarg>

#include "core/context/global_context.h"
#include "core/logging/applet_log.h"
#include "core/messaging/home_app_bl_message_processor.h"
#include "platform/wide_format.h"
#include "utilities/logging/log_routing.h"

namespace velmora::host {
namespace {

const wchar_t* answerAll(const RawMessage*, ReleaseFn* releaseSlot) {
    *releaseSlot = nullptr;
    // The text is a literal, so the null release function tells the caller there is nothing to
    // give back.
    return L"1";
}

// Formats every line as a host would, so a payload that reached a format would show, then drops
// it.
void formatAndDrop(int, const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*,
                   const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    const std::wstring line = platform::formatWide(format, args);
    va_end(args);
    static_cast<void>(line);
}

}  // namespace

GlobalContext& startModuleInProcess(const HostInterface* host, const std::wstring& arguments) {
    g_appletLog = host != nullptr ? host->log : nullptr;
    // The qualified name selects the message manager's own initialize, even where the processor
    // overrides it.
    HomeAppBLMessageProcessor::getInstance().ProcessMessageManager::initialize(arguments.c_str(),
                                                                               host);
    return *GlobalContext::getInstance();
}

void stopModuleInProcess() {
    static_cast<void>(GlobalContext::getInstance()->stopAndReset());
    kelvo::g_logCallback = nullptr;
    g_appletLog = nullptr;
}

const HostInterface* answerAllHost(bool formatLogLines) {
    // Static, because the caller keeps a pointer to it; each table is built once.
    static const HostInterface quiet = [] {
        HostInterface host{};
        host.send = &answerAll;
        return host;
    }();
    static const HostInterface formatting = [] {
        HostInterface host{};
        host.send = &answerAll;
        host.log = &formatAndDrop;
        return host;
    }();
    return formatLogLines ? &formatting : &quiet;
}

}  // namespace velmora::host
