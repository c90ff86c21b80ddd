// Filters over recorded log lines, for any recorder whose `logLines()` gives lines with `level`,
// `module`, `component` and `text`: the project's host and the fake notification host alike.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace velmora::test_support {

inline constexpr const wchar_t* kAppletModule = L"VelmoraBL";
inline constexpr const wchar_t* kAppletComponent = L"Velmora_BL";

// The texts of the log lines at `level`.
template <class Recorder>
std::vector<std::wstring> logTexts(const Recorder& recorder, int level) {
    std::vector<std::wstring> texts;
    for (const auto& line : recorder.logLines()) {
        if (line.level == level) {
            texts.push_back(line.text);
        }
    }
    return texts;
}

// The levels of every log line, in order.
template <class Recorder>
std::vector<int> logLevels(const Recorder& recorder) {
    std::vector<int> levels;
    for (const auto& line : recorder.logLines()) {
        levels.push_back(line.level);
    }
    return levels;
}

// The texts of the lines of the applet's own component.
template <class Recorder>
std::vector<std::wstring> appletLogTexts(const Recorder& recorder) {
    std::vector<std::wstring> texts;
    for (const auto& line : recorder.logLines()) {
        if (line.module == kAppletModule && line.component == kAppletComponent) {
            texts.push_back(line.text);
        }
    }
    return texts;
}

// (level, text) of the lines of the applet's own component.
template <class Recorder>
std::vector<std::pair<int, std::wstring>> appletLogLines(const Recorder& recorder) {
    std::vector<std::pair<int, std::wstring>> lines;
    for (const auto& line : recorder.logLines()) {
        if (line.module == kAppletModule && line.component == kAppletComponent) {
            lines.emplace_back(line.level, line.text);
        }
    }
    return lines;
}

}  // namespace velmora::test_support
