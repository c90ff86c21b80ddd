/*
 * Checks what a Logger hands to a target: the level, the tag and context texts, the formatted
 * message, and whether the call was a narrow or a wide one. The fixture registers a recording
 * target under the logger's own name, so a line travels from the logger through the shared manager
 * into the target, where the test reads it back.
 */
#include "utilities/logging/logger.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/utilities/logging/recording_target.h"
#include "utilities/logging/log_target_manager.h"

namespace kelvo {
namespace {

using testing_support::RecordedLine;
using testing_support::RecordingTarget;

class LoggerTest : public ::testing::Test {
  protected:
    // Without this registration the logger's lines would find no target, so a failure here ends
    // the test before its body runs.
    void SetUp() override { ASSERT_TRUE(LogTargetManager::getInstance()->addTarget(&target)); }
    // Runs before the fixture's members are destroyed, so the shared manager is not left holding a
    // pointer to a dead target.
    void TearDown() override {
        static_cast<void>(LogTargetManager::getInstance()->removeTarget(&target));
    }

    RecordingTarget target{L"Front"};
    Logger logger{"Front"};
};

TEST_F(LoggerTest, LevelOperationsDispatchTheirLevelAndTexts) {
    // The named levels step by ten from trace at 10 to fatal at 60, while logW and logA pass on
    // the number given, such as 45. A tag arrives in s1, a context in ctxD, and a null text as an
    // empty one.
    const struct {
        const char* name;
        std::function<void(Logger&)> call;
        int level;
        const wchar_t* s1;
        const wchar_t* s2;
        const wchar_t* ctxD;
        bool narrow;
    } cases[] = {
        {"traceW", [](Logger& l) { l.traceW(L"m%d", 1); }, 10, L"", L"", L"", false},
        {"debugA", [](Logger& l) { l.debugA("m%d", 1); }, 20, L"", L"", L"", true},
        {"infoA", [](Logger& l) { l.infoA("m%d", 1); }, 30, L"", L"", L"", true},
        {"warnW", [](Logger& l) { l.warnW(L"tag", L"m%d", 1); }, 40, L"tag", L"", L"", false},
        {"warnW null tag", [](Logger& l) { l.warnW(nullptr, L"m%d", 1); }, 40, L"", L"", L"",
         false},
        {"errorA", [](Logger& l) { l.errorA("tag", "m%d", 1); }, 50, L"tag", L"", L"", true},
        {"fatalW", [](Logger& l) { l.fatalW(L"tag", L"m%d", 1); }, 60, L"tag", L"", L"", false},
        {"logW", [](Logger& l) { l.logW(45, L"one", nullptr, L"m%d", 1); }, 45, L"one", L"", L"",
         false},
        {"logA", [](Logger& l) { l.logA(15, "one", "two", "m%d", 1); }, 15, L"one", L"two", L"",
         true},
        {"infoCtxW", [](Logger& l) { l.infoCtxW(L"ctx", L"m%d", 1); }, 30, L"", L"", L"ctx", false},
        {"errorCtxA", [](Logger& l) { l.errorCtxA("ctx", "tag", "m%d", 1); }, 50, L"tag", L"",
         L"ctx", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one target, so a row is judged by the growth of exactly one line and by
        // the last line.
        const std::size_t before = target.recorded().size();
        c.call(logger);
        const auto lines = target.recorded();
        ASSERT_EQ(lines.size(), before + 1);
        const RecordedLine& line = lines.back();
        EXPECT_EQ(line.level, c.level);
        EXPECT_EQ(line.s1, c.s1);
        EXPECT_EQ(line.s2, c.s2);
        EXPECT_EQ(line.ctxD, c.ctxD);
        EXPECT_EQ(line.narrow, c.narrow);
        EXPECT_EQ(line.message, L"m1");
    }
}

// A null tag stops the line only together with a context here; warnW with a null tag is written,
// with an empty s1, in the table above.
TEST_F(LoggerTest, NullFormatContextOrTagWritesNothing) {
    logger.infoW(nullptr);
    logger.warnA("tag", nullptr);
    logger.warnCtxW(L"ctx", nullptr, L"m");
    logger.warnCtxW(nullptr, L"tag", L"m");
    logger.traceCtxA(nullptr, "m");
    EXPECT_TRUE(target.recorded().empty());
}

TEST_F(LoggerTest, NameIsTheRegistrationKey) {
    Logger stranger("Elsewhere");
    stranger.infoW(L"lost");
    EXPECT_TRUE(target.recorded().empty());
    EXPECT_EQ(logger.getName(), L"Front");
}

}  // namespace
}  // namespace kelvo
