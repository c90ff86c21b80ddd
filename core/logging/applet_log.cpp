#include "core/logging/applet_log.h"

namespace velmora {

kelvo::HostLogCallback g_appletLog = nullptr;

}  // namespace velmora
