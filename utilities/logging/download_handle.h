// The download work's handle. Nothing in the applet sets it, so the global context's stop routine,
// which shuts download logging down only while it is set, never reaches the download logger.
#pragma once

#include <cstdint>

namespace kelvo {

struct DownloadHandleRecord {
    std::uint32_t words[2];
};

// Null from load to unload in this applet. A record is allocated with new; the download
// logger's shutdown deletes it.
extern DownloadHandleRecord* g_downloadHandle;

}  // namespace kelvo
