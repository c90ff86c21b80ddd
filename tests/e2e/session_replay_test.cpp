// A whole session replayed against the real shared library: every reply, every sent message with
// all its fields and every log line must match the recording checked in beside the scenario.
// The download folder's GUID, new in every session, is written as "GUID".
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "tools/host/scenario_player.h"
#include "tools/host/test_host.h"

namespace velmora::host {
namespace {

std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// `text` with each "{...}" of upper-case hexadecimal digits and dashes written "GUID", as the
// demo's output is compared.
std::string withGuidsNormalised(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '{') {
            std::size_t end = i + 1;
            while (end < text.size() &&
                   ((text[end] >= '0' && text[end] <= '9') ||
                    (text[end] >= 'A' && text[end] <= 'F') || text[end] == '-')) {
                ++end;
            }
            if (end < text.size() && text[end] == '}') {
                out += "GUID";
                i = end;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// The first line where the two texts differ, numbered from 1, with both versions of it.
std::string firstDifference(const std::string& expected, const std::string& actual) {
    std::istringstream left(expected);
    std::istringstream right(actual);
    std::string a;
    std::string b;
    for (int line = 1;; ++line) {
        const bool moreLeft = static_cast<bool>(std::getline(left, a));
        const bool moreRight = static_cast<bool>(std::getline(right, b));
        if (!moreLeft && !moreRight) {
            return "no line differs";
        }
        if (!moreLeft || !moreRight || a != b) {
            return "line " + std::to_string(line) + "\n  recorded: " + (moreLeft ? a : "<end>") +
                   "\n  replayed: " + (moreRight ? b : "<end>");
        }
    }
}

TEST(SessionReplayTest, SentMessagesAndLogLinesMatchTheRecording) {
    std::string transcript;
    {
        TestHost host;
        playScenario(VELMORA_REPLAY_SCENARIO, host, {.full = true, .reportAtEnd = true},
                     [&](std::string_view text) { transcript += text; });
    }
    transcript = withGuidsNormalised(transcript);
    const std::string recording = readWhole(VELMORA_REPLAY_RECORDING);
    if (transcript != recording) {
        // Left in the working folder, to compare with the recording whole.
        std::ofstream("session_replay.replayed", std::ios::binary) << transcript;
    }
    ASSERT_FALSE(recording.empty()) << "no recording at " << VELMORA_REPLAY_RECORDING;
    EXPECT_TRUE(transcript == recording)
        << "the session differs from its recording (replayed transcript written to "
           "session_replay.replayed), first at "
        << firstDifference(recording, transcript);
}

}  // namespace
}  // namespace velmora::host
