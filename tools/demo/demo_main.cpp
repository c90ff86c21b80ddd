// Plays a short session against libvelmora_bl.so through the project's host and prints, readably,
// what the module answered, what it sent and what it logged.
//
//   velmora_demo [path/to/libvelmora_bl.so]
#include <cstdio>
#include <exception>
#include <string>

#include "platform/utf8_codec.h"
#include "tools/host/test_host.h"

namespace {

using velmora::host::TestHost;

std::string utf8(const std::wstring& text) {
    return platform::wideToUtf8(text);
}

const char* levelName(int level) {
    switch (level) {
        case 10:
            return "TRACE";
        case 20:
            return "DEBUG";
        case 30:
            return "INFO";
        case 40:
            return "WARN";
        case 50:
            return "ERROR";
        default:
            return "LOG";
    }
}

void printStep(const char* what) {
    std::printf("\n== %s\n", what);
}

void printReply(const std::wstring& name, const velmora::host::Reply& reply) {
    std::printf("  -> %s answered \"%s\"%s\n", utf8(name).c_str(), utf8(reply.text).c_str(),
                reply.release != nullptr ? " (a copy, released)" : "");
}

void printRecords(TestHost& host) {
    for (const auto& sent : host.sentMessages()) {
        std::printf("  sent %s %s%s%s: %s  flags %u%u%u  payload %s\n",
                    utf8(sent.targetKind).c_str(), utf8(sent.targetId).c_str(),
                    sent.targetVersion.empty() ? "" : " ", utf8(sent.targetVersion).c_str(),
                    utf8(sent.name).c_str(), sent.flags[0], sent.flags[1], sent.flags[2],
                    utf8(sent.payload).c_str());
    }
    for (const auto& line : host.logLines()) {
        std::printf("  log %-5s %s/%s: %s\n", levelName(line.level), utf8(line.module).c_str(),
                    utf8(line.component).c_str(), utf8(line.text).c_str());
    }
    host.clearRecords();
}

}  // namespace

int main(int argc, char** argv) {
    try {
        TestHost host(argc > 1 ? argv[1] : VELMORA_MODULE_PATH);

        printStep("initialize");
        const int started = host.initialize(
            L"<CommandLineArguments><appletID>Velmora_BL</appletID>"
            L"<appletVersion>1.0</appletVersion><appletInstanceID>{7A1E}</appletInstanceID>"
            L"<appletDIR>/opt/Tolvane/Velmora</appletDIR><isHighDPI>0</isHighDPI>"
            L"</CommandLineArguments>");
        std::printf("  -> initialize returned %d\n", started);
        printRecords(host);

        printStep("messages");
        for (const wchar_t* name : {L"Init", L"tqdx.serverTimestamp"}) {
            printReply(name, host.send(name, L"<payload/>"));
        }
        printRecords(host);

        printStep("a record without its payload");
        RawMessage broken{};
        broken.version = 3;
        ReleaseFn slot = nullptr;
        const wchar_t* answer = host.rawProcessMessage(&broken, &slot);
        std::printf("  -> answered \"%s\"\n", utf8(answer).c_str());

        printStep("finalize");
        std::printf("  -> finalize returned %d\n", host.finalize(L"demo done"));
        printRecords(host);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "velmora_demo: %s\n", error.what());
        return 1;
    }
}
