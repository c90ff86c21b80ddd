/*
 * Plays a text scenario against a host, one line at a time: the first word picks the action and
 * the rest is its argument. After an action that runs the module or waits for it, a reporter takes
 * a snapshot of the host's records and writes those it has not shown before. All text goes through
 * one printf-like writer into the caller's sink. Steps on the calling thread report only that
 * thread's records, while waits and finalize report everything, which keeps the transcript stable
 * between runs. With reporting at the end, the records stay untouched until the last line has been
 * played.
 */
#include "tools/host/scenario_player.h"

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/utf8_codec.h"
#include "tools/host/host_services.h"

namespace velmora::host {
namespace {

// Where the transcript goes, and whether it is written whole: nothing shortened, summed up or
// left out.
struct Output {
    bool full = false;
    // Sent messages and log lines only once, after the whole session.
    bool reportAtEnd = false;
    // Held by reference, so the sink must outlive this object.
    const TranscriptSink& sink;

    // The format is argument 2 because the implicit object counts as argument 1.
    [[gnu::format(printf, 2, 3)]] void write(const char* format, ...) const {
        va_list args;
        va_start(args, format);
        // Measuring uses up an argument list, so it works on a copy and the original is left for
        // the real formatting.
        va_list measure;
        va_copy(measure, args);
        const int length = std::vsnprintf(nullptr, 0, format, measure);
        va_end(measure);
        // A format error gives a negative length, and the sink then receives an empty text.
        std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
        if (length > 0) {
            // The extra byte is the terminator, which falls on the string's own.
            std::vsnprintf(text.data(), text.size() + 1, format, args);
        }
        va_end(args);
        sink(text);
    }
};

// Counted in wide characters, before the conversion to UTF-8.
constexpr std::size_t kShownPayload = 320;

std::string utf8(const std::wstring& text) {
    return platform::wideToUtf8(text);
}

// A text of 320 characters passes whole; one of 500 becomes its first 320 followed by "... (500
// characters)". Cutting before the conversion keeps the cut out of the middle of a UTF-8 sequence.
std::string shortened(const Output& out, const std::wstring& text) {
    if (out.full || text.size() <= kShownPayload) {
        return utf8(text);
    }
    return utf8(text.substr(0, kShownPayload)) + "... (" + std::to_string(text.size()) +
           " characters)";
}

// Only exact values have a name: 25 gives "LOG", not the nearest level.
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

// Writes what the module sent and logged since the last report. A step's own report shows only
// what the module did on the calling thread; what the worker does meanwhile waits for the next
// "wait" or the end, which the scenario places after it, so the session reads the same from run
// to run however the threads interleave.
class Reporter {
  public:
    Reporter(TestHost& host, const Output& out) : host_(host), out_(out) {}

    enum class Scope { CallingThread, Everything };

    // What arrived since the last report; nothing yet when the output reports at the end.
    void report(Scope scope) {
        // Nothing is marked as shown in that case, so the final report still finds every record.
        if (!out_.reportAtEnd) {
            reportArrived(scope);
        }
    }

    // Messages come first and log lines after them, so the transcript does not show how the two
    // interleaved.
    void reportArrived(Scope scope) {
        const std::thread::id caller = std::this_thread::get_id();
        const auto wanted = [&](const auto& record) {
            return scope == Scope::Everything || record.thread == caller;
        };
        // A snapshot, so the indexes below stay valid while other threads add records.
        const std::vector<SentMessage> sent = host_.sentMessages();
        std::vector<std::size_t> messages;
        takeUnshown(sent, sentShown_, wanted, messages);
        for (std::size_t at = 0; at < messages.size(); ++at) {
            const SentMessage& message = sent[messages[at]];
            // A long run of one request (the single-key text requests) is summed up.
            std::size_t run = 1;
            // Neighbours are taken from the selected messages, so another thread's message in
            // between does not break a run. Payloads are not compared.
            while (!out_.full && at + run < messages.size() &&
                   sent[messages[at + run]].name == message.name &&
                   sent[messages[at + run]].targetId == message.targetId) {
                ++run;
            }
            // Up to three equal requests are still printed one by one; four or more become a
            // single line.
            if (run > 3) {
                bool allAnswered = true;
                for (std::size_t next = at; next < at + run; ++next) {
                    // A null reply counts as not answered here, even though the host has dealt
                    // with the message.
                    allAnswered = allAnswered && sent[messages[next]].reply.has_value();
                }
                out_.write("  -> %-34s %s x %zu%s\n", utf8(message.targetId).c_str(),
                           utf8(message.name).c_str(), run,
                           !readsReply(message) ? ""
                           : allAnswered        ? "  <- each answered"
                                                : "  <- not all answered");
                // The loop adds the last one: a run of 5 starting at 2 moves to 6 here and
                // continues at 7.
                at += run - 1;
                continue;
            }
            if (out_.full) {
                printWhole(message);
                continue;
            }
            const std::wstring target =
                message.targetId.empty() ? message.targetKind : message.targetId;
            out_.write("  -> %-34s %s (flag0 %u)%s\n", utf8(target).c_str(),
                       utf8(message.name).c_str(), message.flags[0], replyBeside(message).c_str());
            if (!message.payload.empty()) {
                out_.write("       %s\n", shortened(out_, message.payload).c_str());
            }
            if (const std::wstring key = heldBackTraySetting(message); !key.empty()) {
                out_.write(
                    "       (the user's setting %s is not \"1\": this tray notification is "
                    "held back)\n",
                    utf8(key).c_str());
            }
        }
        const std::vector<LogLine> lines = host_.logLines();
        std::vector<std::size_t> logged;
        takeUnshown(lines, logShown_, wanted, logged);
        for (const std::size_t at : logged) {
            const LogLine& line = lines[at];
            // Lines below 20 are left out of the short transcript. They are already marked as
            // shown, so no later report brings them up.
            if (out_.full || line.level >= 20) {
                out_.write("  log %-5s %s\n", levelName(line.level),
                           shortened(out_, line.text).c_str());
            }
        }
    }

  private:
    // The requests whose reply the module reads; the others' replies are dropped.
    static bool readsReply(const SentMessage& message) {
        static const std::set<std::wstring> kRead = {
            L"GetApplicationVersion",
            L"GetLocalConfigXmlPath",
            L"LocalizeData",
            L"UpdateDock",
            L"GetValue",
            L"SetValue",
            L"OpenUDXJumpURL",
            L"GetProxyCredentials",
            L"ShowProxyDialog",
        };
        return kRead.count(message.name) != 0;
    }

    // "  <- reply" for a request whose reply the module reads.
    std::string replyBeside(const SentMessage& message) const {
        // A message can be reported before its reply is filed; nothing is printed then, as "null"
        // would be wrong.
        if (!readsReply(message) || !message.answered) {
            return "";
        }
        if (!message.reply) {
            return "  <- null";
        }
        const std::size_t shown = 60;
        // Cut in wide characters, like the payloads, so the UTF-8 stays whole.
        std::string text = utf8(message.reply->substr(0, shown));
        if (message.reply->size() > shown) {
            text += "...";
        }
        return "  <- \"" + text + "\"";
    }

    // The key of a tray setting read that the host answered with anything but "1", which holds
    // the tray notification back without a log line; "" otherwise.
    static std::wstring heldBackTraySetting(const SentMessage& message) {
        constexpr std::wstring_view kSuffix = L".showTrayNotifications";
        // A null reply does not equal "1" either, so it also counts as holding the notification
        // back.
        if (message.name != L"GetValue" || !message.answered || message.reply == L"1") {
            return L"";
        }
        const std::size_t open = message.payload.find(L"<key>");
        const std::size_t close = message.payload.find(L"</key>");
        // The order is checked because a closing tag before the opening one would make the length
        // below wrap around.
        if (open == std::wstring::npos || close == std::wstring::npos || close < open) {
            return L"";
        }
        // 5 is the length of "<key>". For "<key>a.showTrayNotifications</key>" the tags are at 0
        // and 28, so 23 characters are taken from position 5.
        const std::wstring key = message.payload.substr(open + 5, close - open - 5);
        return key.ends_with(kSuffix) ? key : L"";
    }

    void printWhole(const SentMessage& message) const {
        out_.write("  -> v%d %s %s/%s/%s from %s/%s/%s %s flags %u%u%u%u%u%u extra \"%s\"\n",
                   message.version, utf8(message.targetKind).c_str(),
                   utf8(message.targetId).c_str(), utf8(message.targetVersion).c_str(),
                   utf8(message.targetInstanceId).c_str(), utf8(message.senderId).c_str(),
                   utf8(message.senderVersion).c_str(), utf8(message.senderInstanceId).c_str(),
                   utf8(message.name).c_str(), message.flags[0], message.flags[1], message.flags[2],
                   message.flags[3], message.flags[4], message.flags[5],
                   utf8(message.extraText).c_str());
        out_.write("       %s\n", utf8(message.payload).c_str());
    }

    // Appends to `taken` the indexes of the records not shown yet that `wanted` accepts, and
    // marks them shown.
    template <typename Record, typename Wanted>
    static void takeUnshown(const std::vector<Record>& records, std::vector<bool>& shown,
                            const Wanted& wanted, std::vector<std::size_t>& taken) {
        // Growing keeps the earlier marks and adds unshown entries for the new records. Marks go
        // by index, so the host's records must not be cleared during a session.
        shown.resize(records.size(), false);
        for (std::size_t at = 0; at < records.size(); ++at) {
            // A record that is not wanted stays unmarked and is offered again to the next report.
            // This is how the worker's records wait for a report of everything.
            if (!shown[at] && wanted(records[at])) {
                shown[at] = true;
                taken.push_back(at);
            }
        }
    }

    TestHost& host_;
    const Output& out_;
    std::vector<bool> sentShown_;
    std::vector<bool> logShown_;
};

// Splits at the first space only: "a b c" gives "a" and "b c". Without a space the second part is
// empty, and a second space in a row stays at the start of the rest.
std::pair<std::wstring, std::wstring> splitWord(const std::wstring& text) {
    const std::size_t space = text.find(L' ');
    if (space == std::wstring::npos) {
        return {text, L""};
    }
    return {text.substr(0, space), text.substr(space + 1)};
}

void play(const std::string& scenarioPath, TestHost& host, const Output& out) {
    std::ifstream scenario(scenarioPath);
    if (!scenario) {
        throw std::runtime_error("cannot read the scenario " + scenarioPath);
    }
    Reporter reporter(host, out);
    std::string raw;
    while (std::getline(scenario, raw)) {
        const std::wstring line = platform::utf8ToWide(raw);
        // Blank lines and lines starting with "#" do nothing.
        if (line.empty() || line[0] == L'#') {
            continue;
        }
        const auto [verb, rest] = splitWord(line);
        if (verb == L"respond") {
            const auto [target, remainder] = splitWord(rest);
            // The reply is all that remains, so it may contain spaces: "respond Core GetValue 1 2"
            // scripts "1 2". Leaving it out scripts an empty text, not null.
            const auto [name, reply] = splitWord(remainder);
            if (reply == L"@localize") {
                host.respondWith(target, name, [](const SentMessage& request) {
                    return std::optional<std::wstring>(localizeWithDefaultWording(request.payload));
                });
            } else {
                host.respond(target, name, reply);
            }
        } else if (verb == L"step") {
            out.write("\n== %s\n", utf8(rest).c_str());
        } else if (verb == L"initialize") {
            // The call finishes before its result is written, so what the module sent meanwhile is
            // listed below this line.
            out.write("initialize -> %d\n", host.initialize(rest));
            reporter.report(Reporter::Scope::CallingThread);
        } else if (verb == L"send") {
            const auto [name, payload] = splitWord(rest);
            const Reply reply = host.send(name, payload);
            out.write("%s -> \"%s\"%s\n", utf8(name).c_str(), shortened(out, reply.text).c_str(),
                      reply.release != nullptr ? " (a copy, released)" : "");
            reporter.report(Reporter::Scope::CallingThread);
        } else if (verb == L"wait") {
            const auto [waitedName, count] = splitWord(rest);
            const std::wstring name = waitedName;  // clang 14 cannot capture a binding
            // A missing or non-numeric count makes stoul throw, which ends the session.
            const std::size_t wanted = std::stoul(count);
            const bool arrived = host.waitForSent(
                [&](const std::vector<SentMessage>& sent) {
                    // Answered too, so the report shows the host's reply.
                    std::size_t seen = 0;
                    // Counts from the start of the session, not from the last wait: after "wait X
                    // 2", two further messages are awaited with "wait X 4".
                    for (const SentMessage& message : sent) {
                        seen += message.name == name && message.answered;
                    }
                    return seen >= wanted;
                },
                std::chrono::seconds(10));
            // A time-out is only noted in the transcript, and the scenario goes on.
            out.write("(waited for %zu %s: %s)\n", wanted, utf8(name).c_str(),
                      arrived ? "arrived" : "timed out");
            reporter.report(Reporter::Scope::Everything);
        } else if (verb == L"wait-log") {
            // The worker logs as it goes; waiting for one of its lines keeps the session's order
            // the same from run to run.
            const auto [count, waitedText] = splitWord(rest);
            const std::wstring text = waitedText;  // clang 14 cannot capture a binding
            const std::size_t wanted = std::stoul(count);
            const bool arrived = host.waitForLog(
                [&](const std::vector<LogLine>& lines) {
                    std::size_t seen = 0;
                    for (const LogLine& line : lines) {
                        // A line adds one however often it contains the text.
                        seen += line.text.find(text) != std::wstring::npos;
                    }
                    return seen >= wanted;
                },
                std::chrono::seconds(10));
            // Silent when the line arrives, so that the output is the same whichever report
            // shows it.
            if (!arrived) {
                out.write("(waited for %zu log line \"%s\": timed out)\n", wanted,
                          utf8(text).c_str());
            }
            reporter.report(Reporter::Scope::Everything);
        } else if (verb == L"finalize") {
            out.write("finalize -> %d\n", host.finalize(rest));
            reporter.report(Reporter::Scope::Everything);
        } else {
            // Steps before the unknown one have already run and been written; the report at the
            // end is skipped.
            throw std::runtime_error("unknown scenario step: " + raw);
        }
    }
    if (out.reportAtEnd) {
        out.write("\n== Sent and logged\n");
        // Calls reportArrived directly, since report writes nothing in this mode.
        reporter.reportArrived(Reporter::Scope::Everything);
    }
}

}  // namespace

void playScenario(const std::string& scenarioPath, TestHost& host, const ScenarioOutput& output,
                  const TranscriptSink& sink) {
    // Lives until play returns, which covers the reporter's reference to it.
    const Output out{output.full, output.reportAtEnd, sink};
    play(scenarioPath, host, out);
}

}  // namespace velmora::host
