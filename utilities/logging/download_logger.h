// The process-wide file logger of the download work: the logger "KWT" writing "RQF.log" in the
// temporary folder's "Quendel/TQD/TolvaneDownload". Created on first use; nothing in the applet
// uses it but the shutdown, which the global context's stop routine runs only while the download
// handle is set.
#pragma once

#include <cstdint>

#include "utilities/logging/download_handle.h"
#include "utilities/logging/logger.h"

namespace kelvo {

// The download logger, created (folder, file, level and registration) when there is none. A
// registration that failed (the file could not be opened) is tried again at the next call, with
// the same logger. The pointer stays valid until `destroyDownloadLogger`.
Logger* getDownloadLogger();

// Unregisters and deletes the download logger and its target; nothing when there is none.
void destroyDownloadLogger();

// Writes the End footer through the download logger (creating it when needed), destroys it, and
// releases the record `*handle` points to (allocated with new), setting it to null. Returns 0, or
// -3 when there is no record.
std::int32_t shutdownDownloadLogging(DownloadHandleRecord** handle);

}  // namespace kelvo
