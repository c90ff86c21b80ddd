#include "utilities/logging/log_routing.h"

#include "utilities/logging/download_handle.h"

namespace kelvo {

HostLogCallback g_logCallback = nullptr;
Logger* g_defaultLogger = nullptr;
bool (*g_mayCallHostLog)() = nullptr;
DownloadHandleRecord* g_downloadHandle = nullptr;

}  // namespace kelvo
