/*
 * Holds the host's log callback and withholds it where calling the host is barred.
 */
#include "core/logging/applet_log.h"

#include "core/worker/worker_gate.h"

namespace velmora {

kelvo::HostLogCallback g_appletLog = nullptr;

kelvo::HostLogCallback appletLogCallback() {
    return worker_gate::mayCallHost() ? g_appletLog : nullptr;
}

}  // namespace velmora
