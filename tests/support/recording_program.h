// A small shell script, written into a fresh folder, that records the arguments it was started
// with, so tests can check what a launch handed on without opening anything real.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/temporary_folder.h"

namespace testing_support {

class RecordingProgram {
  public:
    // `extraLines` run in the script after the arguments are recorded and before the record is
    // published; what they print goes to the record too.
    explicit RecordingProgram(const std::string& name = "recorder",
                              const std::string& extraLines = "") {
        script_ =
            folder_.writeFile(name,
                              "#!/bin/sh\n"
                              "{ printf '%s\\n' \"$#\" \"$@\"\n" +
                                  extraLines + "} > '" + folder_.path("record.partial") +
                                  "'\n"
                                  "mv '" +
                                  folder_.path("record.partial") + "' '" + recordPath() + "'\n",
                              0755);
    }

    const std::string& scriptPath() const { return script_; }
    const std::string& folder() const { return folder_.path(); }
    std::string recordPath() const { return folder_.path("record"); }

    // The lines of the next record (the argument count, each argument, then what `extraLines`
    // printed), waiting at most `limit`; the record is consumed. Empty when none appeared.
    std::optional<std::vector<std::string>> waitForRecord(
        std::chrono::milliseconds limit = std::chrono::seconds(10)) const {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!std::filesystem::exists(recordPath())) {
            if (std::chrono::steady_clock::now() >= deadline) {
                return std::nullopt;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::vector<std::string> lines;
        std::ifstream record(recordPath());
        for (std::string line; std::getline(record, line);) {
            lines.push_back(line);
        }
        std::filesystem::remove(recordPath());
        return lines;
    }

  private:
    TemporaryFolder folder_;
    std::string script_;
};

}  // namespace testing_support
