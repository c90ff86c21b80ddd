// Starting the module inside the calling process, without loading the shared library: the
// process-wide message processor is initialized against a host's callback table, the way the
// initialize export does it, and its global context is handed back. The core tests, the fuzz
// target and the benchmark start the module through this one function.
#pragma once

#include <string>

#include "include/velmora_host.h"

namespace velmora {
class GlobalContext;
}

namespace velmora::host {

// The command line the in-process module is started with unless a caller names another.
inline constexpr const wchar_t* kInProcessArguments =
    L"<CommandLineArguments><appletID>Velmora_BL</appletID><appletVersion>1.0</appletVersion>"
    L"</CommandLineArguments>";

// Sets the applet's log function to `host`'s (null: nothing is logged), as the initialize export
// does, and initializes the processor's message-manager part with `arguments` and `host`. Only
// that part: the processor's own start-up (its handlers, the texts) is not run. Returns the
// process-wide global context, constructed on the first start. May be called again, with another
// host, from the host's thread.
GlobalContext& startModuleInProcess(const HostInterface* host,
                                    const std::wstring& arguments = kInProcessArguments);

// Undoes the log function and the context's user state a start left: the context is stopped and
// reset and the applet's log function cleared.
void stopModuleInProcess();

// A host that answers every request at once with "1" (every setting on) and keeps nothing. With
// `formatLogLines`, its log function formats every line as a host would, then drops it; without,
// it has no log function.
const HostInterface* answerAllHost(bool formatLogLines);

}  // namespace velmora::host
