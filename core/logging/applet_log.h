// The applet's own log lines: module "VelmoraBL", straight to the host's log callback.
#pragma once

#include "notifications/host/applet_log_line.h"

namespace velmora {

using kelvo::LogLevel;

// The host's log function, set by `initialize`; while it is null nothing is logged. Written once on
// the host thread before the worker thread exists, read without a lock afterwards.
extern kelvo::HostLogCallback g_appletLog;

// `g_appletLog`, or null on a worker thread that a stop has ended: it logs nothing more.
kelvo::HostLogCallback appletLogCallback();

// Logs with an explicit component tag.
template <kelvo::LogArgument... Args>
void appletLogAs(LogLevel level, const wchar_t* component, const wchar_t* format, Args... args) {
    writeAppletLogLine(appletLogCallback(), level, component, format, args...);
}

// Logs with the applet's usual component tag, "Velmora_BL".
template <kelvo::LogArgument... Args>
void appletLog(LogLevel level, const wchar_t* format, Args... args) {
    appletLogAs(level, kAppletComponentTag, format, args...);
}

}  // namespace velmora
