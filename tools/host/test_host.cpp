/*
 * Loads the module with dlopen, resolves its three exports into function pointers and forwards
 * host calls through them. A message goes through send, which wraps it in a raw record, calls the
 * module, copies the answer into a Reply and then runs the release function the module supplied.
 * The handle is held from the constructor until unload, after which the three pointers must not be
 * called.
 */
#include "tools/host/test_host.h"

#include <dlfcn.h>

#include <stdexcept>

namespace velmora::host {
namespace {

std::wstring copyText(const wchar_t* text) {
    return text != nullptr ? std::wstring(text) : L"";
}

template <typename Export>
Export resolve(void* module, const char* name) {
    void* symbol = dlsym(module, name);
    if (symbol == nullptr) {
        throw std::runtime_error(std::string("module lacks the export ") + name);
    }
    return reinterpret_cast<Export>(symbol);
}

}  // namespace

TestHost::TestHost(const std::string& modulePath) {
    module_ = dlopen(modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module_ == nullptr) {
        throw std::runtime_error(std::string("cannot load module: ") + dlerror());
    }
    // A throwing constructor never reaches the destructor, so the handle is closed here before the
    // exception goes on.
    try {
        rawInitialize = resolve<decltype(rawInitialize)>(module_, "initialize");
        rawProcessMessage = resolve<decltype(rawProcessMessage)>(module_, "processMessage");
        rawFinalize = resolve<decltype(rawFinalize)>(module_, "finalize");
    } catch (...) {
        dlclose(module_);
        throw;
    }
}

TestHost::~TestHost() {
    unload();
}

// Clearing the handle makes a second call do nothing, so the destructor may follow an explicit
// unload.
void TestHost::unload() {
    if (module_ != nullptr) {
        dlclose(module_);
        module_ = nullptr;
    }
}

int TestHost::initialize(const std::wstring& commandLineXml) {
    return rawInitialize(commandLineXml.c_str(), hostInterface());
}

int TestHost::finalize(const std::wstring& text) {
    return rawFinalize(text.c_str());
}

Reply TestHost::send(const IncomingMessage& message, int version) {
    RawRecord record(message, version);
    Reply reply;
    ReleaseFn slot = nullptr;
    reply.pointer = rawProcessMessage(record.get(), &slot);
    reply.release = slot;
    // The copy comes before the release call, after which the module's text may be gone.
    reply.text = copyText(reply.pointer);
    if (slot != nullptr) {
        slot(reply.pointer);
    }
    return reply;
}

Reply TestHost::send(const std::wstring& name, const std::wstring& payload, int version) {
    IncomingMessage message;
    message.name = name;
    message.payload = payload;
    return send(message, version);
}

}  // namespace velmora::host
