#include "utilities/logging/log_routing.h"

namespace kelvo {

HostLogCallback g_logCallback = nullptr;
Logger* g_defaultLogger = nullptr;

}  // namespace kelvo
