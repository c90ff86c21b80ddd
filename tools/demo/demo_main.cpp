// Plays a scripted session against libvelmora_bl.so through the project's host and prints,
// readably, what the module answered, what it sent and what it logged.
//
//   velmora_demo [--full] [--report-at-end] [scenario file] [path/to/libvelmora_bl.so]
//
// With --full every sent message is printed with all its fields and every log line (TRACE too)
// whole, so two builds' sessions can be compared with diff. With --report-at-end they are printed
// once, after the whole session, as the session replay test records them.
#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "tools/host/scenario_player.h"
#include "tools/host/test_host.h"

namespace {

// How to read the readable output; the --full and --report-at-end forms are for comparing runs.
constexpr const char* kLegend =
    "How to read this session:\n"
    "  NAME -> \"REPLY\"            the host hands the module a message (processMessage) and "
    "gets its reply\n"
    "  -> TARGET NAME (flag0 N)   a message the module sends the host; flag0 is the record's "
    "first flag\n"
    "                             byte, which the module sets per message and relies on nothing "
    "from\n"
    "     <- \"TEXT\"               the host's reply, shown beside a request whose reply the "
    "module reads\n"
    "  log LEVEL TEXT             a line the module logged (DEBUG and above)\n"
    "  (waited for N NAME: ...)   the host waited until the module had sent N such messages in "
    "all; the\n"
    "                             module's worker thread sends them, and what it sent and logged "
    "meanwhile\n"
    "                             is shown after this line\n";

}  // namespace

int main(int argc, char** argv) {
    try {
        std::vector<std::string> arguments(argv + 1, argv + argc);
        velmora::host::ScenarioOutput output;
        while (!arguments.empty() && arguments.front().starts_with("--")) {
            if (arguments.front() == "--full") {
                output.full = true;
            } else if (arguments.front() == "--report-at-end") {
                output.reportAtEnd = true;
            } else {
                break;
            }
            arguments.erase(arguments.begin());
        }
        const std::string scenario = arguments.size() > 0 ? arguments[0] : VELMORA_DEMO_SCENARIO;
        velmora::host::TestHost host(arguments.size() > 1 ? arguments[1] : VELMORA_MODULE_PATH);
        if (!output.full && !output.reportAtEnd) {
            std::fputs(kLegend, stdout);
        }
        velmora::host::playScenario(scenario, host, output, [](std::string_view text) {
            std::fwrite(text.data(), 1, text.size(), stdout);
        });
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "velmora_demo: %s\n", error.what());
        return 1;
    }
}
