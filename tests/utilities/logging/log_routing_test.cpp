/*
 * Checks where kelvoLog sends a line: an explicit logger comes first, then the host callback, then
 * the default logger, and with none of them the line is dropped. hostLog and RecordingLogger stand
 * at the two ends and store formatted lines for comparison. The callback and the default logger
 * are globals, so the fixture resets them after each test.
 */
#include "utilities/logging/log_routing.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <string>
#include <vector>

#include "platform/wide_format.h"

namespace kelvo {
namespace {

struct Line {
    int level;
    std::wstring module, component, reserved1, reserved2, text;
};
// hostLog is a plain function without an object to write to, hence a global list.
std::vector<Line> g_lines;

void hostLog(int level, const wchar_t* module, const wchar_t* component, const wchar_t* r1,
             const wchar_t* r2, const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    // Formatting must happen during the call, as the argument list ends with it.
    g_lines.push_back({level, module, component, r1, r2, platform::formatWide(format, args)});
    va_end(args);
}

class RecordingLogger : public Logger {
  public:
    RecordingLogger() : Logger("Recording") {}
    void logW(int level, const wchar_t* s1, const wchar_t* s2, const wchar_t* format,
              ...) override {
        va_list args;
        va_start(args, format);
        // kelvoLog hands the class name over as s2, so that is what lands in component.
        lines.push_back({level, L"", s2, s1, L"", platform::formatWide(format, args)});
        va_end(args);
    }
    std::vector<Line> lines;
};

class LogRoutingTest : public ::testing::Test {
  protected:
    void SetUp() override { g_lines.clear(); }
    void TearDown() override {
        // g_defaultLogger may point at a logger on the test's stack, which is gone by now.
        g_logCallback = nullptr;
        g_defaultLogger = nullptr;
    }
};

TEST_F(LogRoutingTest, WithoutCallbackOrLoggerLinesAreDropped) {
    kelvoLog(LogLevel::Error, L"XMLParser", L"lost %s", L"line");
    EXPECT_TRUE(g_lines.empty());
}

TEST_F(LogRoutingTest, HostCallbackGetsModuleClassAndEmptyReservedTexts) {
    g_logCallback = &hostLog;
    kelvoLog(LogLevel::Debug, L"XMLParser", L"%s failed with %d", L"load", 7);
    ASSERT_EQ(g_lines.size(), 1u);
    EXPECT_EQ(g_lines[0].level, 20);
    EXPECT_EQ(g_lines[0].module, L"KelvoUtils");
    EXPECT_EQ(g_lines[0].component, L"XMLParser");
    EXPECT_EQ(g_lines[0].reserved1, L"");
    EXPECT_EQ(g_lines[0].reserved2, L"");
    EXPECT_EQ(g_lines[0].text, L"load failed with 7");
}

TEST_F(LogRoutingTest, ExplicitLoggerWinsOverCallback) {
    g_logCallback = &hostLog;
    RecordingLogger logger;
    kelvoLog(&logger, LogLevel::Warn, L"FileUtils", L"x");
    EXPECT_TRUE(g_lines.empty());
    ASSERT_EQ(logger.lines.size(), 1u);
    EXPECT_EQ(logger.lines[0].level, 40);
    EXPECT_EQ(logger.lines[0].component, L"FileUtils");
}

TEST_F(LogRoutingTest, DefaultLoggerOnlyWithoutCallback) {
    RecordingLogger fallback;
    g_defaultLogger = &fallback;
    kelvoLog(LogLevel::Info, L"StringUtils", L"a");
    EXPECT_EQ(fallback.lines.size(), 1u);
    g_logCallback = &hostLog;
    kelvoLog(LogLevel::Info, L"StringUtils", L"b");
    // Still one line: with a callback set, "b" bypasses the default logger.
    EXPECT_EQ(fallback.lines.size(), 1u);
    EXPECT_EQ(g_lines.size(), 1u);
}

TEST(LogLevelName, NamesEveryLevelAndAllForOthers) {
    // Levels must match exactly: 25 is not rounded down to DEBUG but becomes ALL, like 0 and -1.
    const std::pair<int, std::wstring> cases[] = {
        {10, L"TRACE"}, {20, L"DEBUG"}, {30, L"INFO"}, {40, L"WARN"}, {50, L"ERROR"},
        {60, L"FATAL"}, {70, L"NONE"},  {0, L"ALL"},   {25, L"ALL"},  {-1, L"ALL"},
    };
    for (const auto& [level, name] : cases) {
        SCOPED_TRACE(level);
        EXPECT_EQ(logLevelName(level), name);
    }
}

}  // namespace
}  // namespace kelvo
