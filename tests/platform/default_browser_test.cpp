/*
 * Pins down how an address reaches the program named by VELMORA_URL_OPENER: the fallback name, the
 * schemes refused before anything starts, and the error number given when the program cannot be
 * launched. Each test sets the variable through a ScopedEnvironment of its own, and one points it
 * at a RecordingProgram script whose record shows what arrived.
 */
#include "platform/default_browser.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/recording_program.h"
#include "tests/support/scoped_environment.h"

namespace platform {
namespace {

TEST(DefaultBrowser, OpenerSettingDefaultsToXdgOpen) {
    testing_support::ScopedEnvironment environment;
    environment.set("VELMORA_URL_OPENER", std::nullopt);
    EXPECT_EQ(urlOpenerProgram(), "xdg-open");
    environment.set("VELMORA_URL_OPENER", "");
    EXPECT_EQ(urlOpenerProgram(), "xdg-open");
    environment.set("VELMORA_URL_OPENER", "/usr/local/bin/opener");
    EXPECT_EQ(urlOpenerProgram(), "/usr/local/bin/opener");
}

TEST(DefaultBrowser, OnlyWebAddressesReachTheOpener) {
    testing_support::RecordingProgram opener;
    testing_support::ScopedEnvironment environment;
    environment.set("VELMORA_URL_OPENER", opener.scriptPath());
    // Starts at -1, so the zero expected after the first refusal has to be written by the call.
    int error = -1;
    for (const std::wstring refused :
         {L"file:///etc/passwd", L"vscode://open?x", L"javascript:alert(1)", L"/bin/sh"}) {
        SCOPED_TRACE(refused);
        EXPECT_EQ(openInDefaultBrowser(refused, error), BrowserOpenResult::RefusedScheme);
        EXPECT_EQ(error, 0);
    }
    // The upper-case scheme is accepted and passed on as typed, while U+00E9 arrives as its two
    // UTF-8 bytes, C3 A9.
    EXPECT_EQ(openInDefaultBrowser(L"HTTPS://example.com/\u00E9", error),
              BrowserOpenResult::Started);
    EXPECT_EQ(error, 0);
    // Refusals start nothing, so the one record is the accepted address's.
    const auto record = opener.waitForRecord();
    ASSERT_TRUE(record);
    EXPECT_EQ(*record, (std::vector<std::string>{"1", "HTTPS://example.com/\xC3\xA9"}));
}

TEST(DefaultBrowser, MissingOpenerIsALaunchFailure) {
    testing_support::ScopedEnvironment environment;
    environment.set("VELMORA_URL_OPENER", "/nonexistent/velmora-opener");
    int error = 0;
    EXPECT_EQ(openInDefaultBrowser(L"https://example.com", error), BrowserOpenResult::LaunchFailed);
    EXPECT_EQ(error, ENOENT);
}

}  // namespace
}  // namespace platform
