#include "utilities/logging/download_logger.h"

#include <memory>
#include <mutex>

#include "utilities/files/file_utils.h"
#include "utilities/logging/log_target_base.h"
#include "utilities/logging/log_target_default.h"
#include "utilities/logging/log_target_manager.h"

namespace kelvo {
namespace {

constexpr const char* kDownloadLoggerName = "KWT";
constexpr const wchar_t* kDownloadLogFile = L"RQF.log";
constexpr int kDownloadLogLevel = 30;
constexpr std::int32_t kNoHandle = -3;

struct DownloadLogging {
    std::unique_ptr<Logger> logger;
    std::unique_ptr<LogTargetDefault> target;
    bool created = false;
};

// Creation and destruction run on the host thread; the lock only keeps two first calls from
// making two loggers.
std::mutex g_downloadLock;
// Guarded by g_downloadLock.
DownloadLogging g_download;

std::wstring downloadLogFolder() {
    std::wstring folder;
    // Always true.
    static_cast<void>(FileUtils::getTempFolderPath(folder));
    // Fixed components on a path that is never empty: the join does not fail.
    static_cast<void>(FileUtils::appendPathComponent(folder, L"Quendel"));
    static_cast<void>(FileUtils::appendPathComponent(folder, L"TQD"));
    static_cast<void>(FileUtils::appendPathComponent(folder, L"TolvaneDownload"));
    // A folder of this user that exists already counts as made.
    static_cast<void>(LogTargetBase::createLogFolder(folder));
    return folder;
}

}  // namespace

Logger* getDownloadLogger() {
    std::scoped_lock guard(g_downloadLock);
    if (g_download.logger != nullptr && g_download.created) {
        return g_download.logger.get();
    }
    // A logger whose first open failed (a full disk) is kept and its open tried again, so a pointer
    // handed out before stays valid and its lines reach the file once it can be written.
    if (g_download.logger == nullptr) {
        g_download.logger = std::make_unique<Logger>(kDownloadLoggerName);
        g_download.target = std::make_unique<LogTargetDefault>(kDownloadLoggerName);
        g_download.logger->ownTarget = g_download.target.get();
    }
    const std::wstring folder = downloadLogFolder();
    g_download.target->setLogFile(kDownloadLogFile, folder.c_str());
    g_download.target->setLogLevel(kDownloadLogLevel);
    g_download.created = LogTargetManager::getInstance()->addTarget(g_download.target.get());
    return g_download.logger.get();
}

void destroyDownloadLogger() {
    std::scoped_lock guard(g_downloadLock);
    if (g_download.created) {
        static_cast<void>(LogTargetManager::getInstance()->removeTarget(g_download.target.get()));
    }
    g_download.created = false;
    g_download.target.reset();
    g_download.logger.reset();
}

std::int32_t shutdownDownloadLogging(DownloadHandleRecord** handle) {
    Logger* logger = getDownloadLogger();
    logger->infoA("*******************End****************\n\n");
    destroyDownloadLogger();
    if (handle == nullptr || *handle == nullptr) {
        return kNoHandle;
    }
    delete *handle;
    *handle = nullptr;
    return 0;
}

}  // namespace kelvo
