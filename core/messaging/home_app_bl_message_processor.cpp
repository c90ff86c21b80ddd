#include "core/messaging/home_app_bl_message_processor.h"

namespace velmora {
namespace {

constexpr const wchar_t* kAnalyticsServiceId = L"Analytics_CoreExt";
constexpr const wchar_t* kAnalyticsServiceVersion = L"1.0";

}  // namespace

HomeAppBLMessageProcessor& HomeAppBLMessageProcessor::getInstance() {
    static HomeAppBLMessageProcessor instance;
    return instance;
}

HomeAppBLMessageProcessor::~HomeAppBLMessageProcessor() = default;

int HomeAppBLMessageProcessor::initialize(const wchar_t* commandLineXml,
                                          const HostInterface* host) {
    return ProcessMessageManager::initialize(commandLineXml, host);
}

int HomeAppBLMessageProcessor::finalize(const wchar_t* /*text*/) {
    return 1;
}

std::wstring& HomeAppBLMessageProcessor::sendToAnalytics(std::wstring& reply,
                                                         const std::wstring& name,
                                                         const std::wstring& payload) {
    return sendToApplet(reply, kAnalyticsServiceId, kAnalyticsServiceVersion, name, payload);
}

}  // namespace velmora
