// A fixture that records every line the utility library sends to the host callback, formatted.
#pragma once

#include <gtest/gtest.h>

#include <cstdarg>
#include <string>
#include <vector>

#include "platform/wide_format.h"
#include "utilities/logging/log_routing.h"

namespace kelvo::test_support {

struct CapturedLine {
    int level;
    std::wstring component;
    std::wstring text;

    bool operator==(const CapturedLine&) const = default;
};

inline std::vector<CapturedLine>& capturedLines() {
    static std::vector<CapturedLine> lines;
    return lines;
}

inline void recordHostLine(int level, const wchar_t* /*module*/, const wchar_t* component,
                           const wchar_t* /*reserved1*/, const wchar_t* /*reserved2*/,
                           const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    capturedLines().push_back({level, component, platform::formatWide(format, args)});
    va_end(args);
}

inline void PrintTo(const CapturedLine& line, std::ostream* os) {
    *os << line.level << " " << ::testing::PrintToString(line.component) << " "
        << ::testing::PrintToString(line.text);
}

// Only for tests whose lines are written on the test's own thread.
class LogCaptureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        capturedLines().clear();
        g_logCallback = &recordHostLine;
    }
    void TearDown() override {
        g_logCallback = nullptr;
        capturedLines().clear();
    }
    static const std::vector<CapturedLine>& lines() { return capturedLines(); }
};

}  // namespace kelvo::test_support
