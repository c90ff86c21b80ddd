// Plays a scripted session against libvelmora_bl.so through the project's host and prints,
// readably, what the module answered, what it sent and what it logged.
//
//   velmora_demo [--full] [scenario file] [path/to/libvelmora_bl.so]
//
// With --full every sent message is printed with all its fields and every log line (TRACE too)
// whole, so two builds' sessions can be compared with diff.
#include <chrono>
#include <cstdio>
#include <exception>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/utf8_codec.h"
#include "tools/host/host_services.h"
#include "tools/host/test_host.h"

namespace {

using velmora::host::SentMessage;
using velmora::host::TestHost;

constexpr std::size_t kShownPayload = 320;

std::string utf8(const std::wstring& text) {
    return platform::wideToUtf8(text);
}

// Set by --full: nothing is shortened, summed up or left out.
bool g_full = false;

std::string shortened(const std::wstring& text) {
    if (g_full || text.size() <= kShownPayload) {
        return utf8(text);
    }
    return utf8(text.substr(0, kShownPayload)) + "... (" + std::to_string(text.size()) +
           " characters)";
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

// What the module sent since the last report, and what it logged.
class Reporter {
  public:
    explicit Reporter(TestHost& host) : host_(host) {}

    void report() {
        const std::vector<SentMessage> sent = host_.sentMessages();
        for (; sentShown_ < sent.size(); ++sentShown_) {
            const SentMessage& message = sent[sentShown_];
            // A long run of one request (the single-key text requests) is summed up.
            std::size_t run = 1;
            while (!g_full && sentShown_ + run < sent.size() &&
                   sent[sentShown_ + run].name == message.name &&
                   sent[sentShown_ + run].targetId == message.targetId) {
                ++run;
            }
            if (run > 3) {
                std::printf("  -> %-34s %s x %zu\n", utf8(message.targetId).c_str(),
                            utf8(message.name).c_str(), run);
                sentShown_ += run - 1;
                continue;
            }
            if (g_full) {
                printWhole(message);
                continue;
            }
            const std::wstring target =
                message.targetId.empty() ? message.targetKind : message.targetId;
            std::printf("  -> %-34s %s (flag0 %u)\n", utf8(target).c_str(),
                        utf8(message.name).c_str(), message.flags[0]);
            if (!message.payload.empty()) {
                std::printf("       %s\n", shortened(message.payload).c_str());
            }
        }
        const auto lines = host_.logLines();
        for (; logShown_ < lines.size(); ++logShown_) {
            const auto& line = lines[logShown_];
            if (g_full || line.level >= 20) {
                std::printf("  log %-5s %s\n", levelName(line.level), shortened(line.text).c_str());
            }
        }
    }

  private:
    static void printWhole(const SentMessage& message) {
        std::printf("  -> v%d %s %s/%s/%s from %s/%s/%s %s flags %u%u%u%u%u%u extra \"%s\"\n",
                    message.version, utf8(message.targetKind).c_str(),
                    utf8(message.targetId).c_str(), utf8(message.targetVersion).c_str(),
                    utf8(message.targetInstanceId).c_str(), utf8(message.senderId).c_str(),
                    utf8(message.senderVersion).c_str(), utf8(message.senderInstanceId).c_str(),
                    utf8(message.name).c_str(), message.flags[0], message.flags[1],
                    message.flags[2], message.flags[3], message.flags[4], message.flags[5],
                    utf8(message.extraText).c_str());
        std::printf("       %s\n", utf8(message.payload).c_str());
    }

    TestHost& host_;
    std::size_t sentShown_ = 0;
    std::size_t logShown_ = 0;
};

std::pair<std::wstring, std::wstring> splitWord(const std::wstring& text) {
    const std::size_t space = text.find(L' ');
    if (space == std::wstring::npos) {
        return {text, L""};
    }
    return {text.substr(0, space), text.substr(space + 1)};
}

void play(const std::string& scenarioPath, TestHost& host) {
    std::ifstream scenario(scenarioPath);
    if (!scenario) {
        throw std::runtime_error("cannot read the scenario " + scenarioPath);
    }
    Reporter reporter(host);
    std::string raw;
    while (std::getline(scenario, raw)) {
        const std::wstring line = platform::utf8ToWide(raw);
        if (line.empty() || line[0] == L'#') {
            continue;
        }
        const auto [verb, rest] = splitWord(line);
        if (verb == L"respond") {
            const auto [target, remainder] = splitWord(rest);
            const auto [name, reply] = splitWord(remainder);
            if (reply == L"@localize") {
                host.respondWith(target, name, [](const SentMessage& request) {
                    return std::optional<std::wstring>(
                        velmora::host::localizeWithDefaultWording(request.payload));
                });
            } else {
                host.respond(target, name, reply);
            }
        } else if (verb == L"step") {
            std::printf("\n== %s\n", utf8(rest).c_str());
        } else if (verb == L"initialize") {
            std::printf("initialize -> %d\n", host.initialize(rest));
            reporter.report();
        } else if (verb == L"send" || verb == L"post") {
            const auto [name, payload] = splitWord(rest);
            const velmora::host::Reply reply = host.send(name, payload);
            std::printf("%s -> \"%s\"%s\n", utf8(name).c_str(), shortened(reply.text).c_str(),
                        reply.release != nullptr ? " (a copy, released)" : "");
            // What the worker does with a posted message is shown by the wait that follows, once
            // it is all there: shown now, its sends and log lines would interleave by timing.
            if (verb == L"send") {
                reporter.report();
            }
        } else if (verb == L"wait") {
            const auto [waitedName, count] = splitWord(rest);
            const std::wstring name = waitedName;  // clang 14 cannot capture a binding
            const std::size_t wanted = std::stoul(count);
            const bool arrived = host.waitForSent(
                [&](const std::vector<SentMessage>& sent) {
                    std::size_t seen = 0;
                    for (const SentMessage& message : sent) {
                        seen += message.name == name;
                    }
                    return seen >= wanted;
                },
                std::chrono::seconds(10));
            std::printf("(waited for %zu %s: %s)\n", wanted, utf8(name).c_str(),
                        arrived ? "arrived" : "timed out");
            reporter.report();
        } else if (verb == L"wait-log") {
            // The worker logs as it goes; waiting for one of its lines keeps the session's order
            // the same from run to run.
            const auto [count, waitedText] = splitWord(rest);
            const std::wstring text = waitedText;  // clang 14 cannot capture a binding
            const std::size_t wanted = std::stoul(count);
            const bool arrived = host.waitForLog(
                [&](const std::vector<velmora::host::LogLine>& lines) {
                    std::size_t seen = 0;
                    for (const velmora::host::LogLine& line : lines) {
                        seen += line.text.find(text) != std::wstring::npos;
                    }
                    return seen >= wanted;
                },
                std::chrono::seconds(10));
            // Silent when the line arrives, so that the output is the same whichever report
            // shows it.
            if (!arrived) {
                std::printf("(waited for %zu log line \"%s\": timed out)\n", wanted,
                            utf8(text).c_str());
            }
            reporter.report();
        } else if (verb == L"finalize") {
            std::printf("finalize -> %d\n", host.finalize(rest));
            reporter.report();
        } else {
            throw std::runtime_error("unknown scenario step: " + raw);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    try {
        std::vector<std::string> arguments(argv + 1, argv + argc);
        if (!arguments.empty() && arguments.front() == "--full") {
            g_full = true;
            arguments.erase(arguments.begin());
        }
        const std::string scenario = arguments.size() > 0 ? arguments[0] : VELMORA_DEMO_SCENARIO;
        TestHost host(arguments.size() > 1 ? arguments[1] : VELMORA_MODULE_PATH);
        play(scenario, host);
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "velmora_demo: %s\n", error.what());
        return 1;
    }
}
