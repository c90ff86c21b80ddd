// Plays a scripted session (a scenario file) against the module through the project's host and
// writes, readably, what the module answered, what it sent and what it logged. The demo prints
// it; the session replay test compares it with a recording.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "tools/host/test_host.h"

namespace velmora::host {

// Receives the transcript piece by piece, in order.
using TranscriptSink = std::function<void(std::string_view)>;

struct ScenarioOutput {
    // Every sent message with all its fields and every log line (TRACE too) whole, so that two
    // sessions can be compared line by line.
    bool full = false;
    // The sent messages and the log lines once, after the whole session, each in the order they
    // arrived, rather than after each step: the transcript then does not depend on how far the
    // worker thread had got when a step ended.
    bool reportAtEnd = false;
};

// Plays the scenario at `scenarioPath` against `host`. Throws std::runtime_error for a scenario
// that cannot be read or names an unknown step.
void playScenario(const std::string& scenarioPath, TestHost& host, const ScenarioOutput& output,
                  const TranscriptSink& sink);

}  // namespace velmora::host
