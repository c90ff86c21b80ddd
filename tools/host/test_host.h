// The project's host: loads libvelmora_bl.so with dlopen and drives it through its three exports,
// the way the desktop application does, answering and recording what the module sends.
#pragma once

#include <string>

#include "include/velmora_host.h"
#include "tools/host/host_recorder.h"
#include "tools/host/raw_record.h"

namespace velmora::host {

// The module's answer to one processMessage call.
struct Reply {
    std::wstring text;
    const wchar_t* pointer = nullptr;  // as returned; do not dereference after release
    ReleaseFn release = nullptr;       // what the module left in the release slot
};

class TestHost : public HostRecorder {
  public:
    // Loads the module; throws std::runtime_error when it cannot be loaded or lacks an export.
    explicit TestHost(const std::string& modulePath = VELMORA_MODULE_PATH);
    ~TestHost();

    int initialize(const std::wstring& commandLineXml);
    int finalize(const std::wstring& text = L"");
    // Lets the module go, as the application does after finalize; the exports are not called
    // again. Done by the destructor otherwise.
    void unload();

    // Hands the module a record of the given version and releases its reply after copying it.
    Reply send(const IncomingMessage& message, int version = 3);
    Reply send(const std::wstring& name, const std::wstring& payload, int version = 3);

    // The module's exports, unwrapped, for tests of the boundary itself.
    int (*rawInitialize)(const wchar_t*, const HostInterface*) = nullptr;
    const wchar_t* (*rawProcessMessage)(const RawMessage*, ReleaseFn*) = nullptr;
    int (*rawFinalize)(const wchar_t*) = nullptr;

  private:
    void* module_ = nullptr;
};

}  // namespace velmora::host
