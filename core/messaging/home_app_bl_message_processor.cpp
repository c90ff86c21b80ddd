#include "core/messaging/home_app_bl_message_processor.h"

namespace velmora {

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

}  // namespace velmora
