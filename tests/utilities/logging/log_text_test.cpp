/*
 * Checks the text helpers behind logging: spotting access tokens, masking credentials in tagged
 * messages, naming archived log files, and picturing dates and times. Most tests walk a table and
 * put the row's input or expected text in the trace, so a failing row can be told apart. Dates are
 * passed in rather than read from a clock, which keeps the results fixed.
 */
#include "utilities/logging/internal/log_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvo::detail {
namespace {

// The names are lower case while one row below has mixed-case tags, so matching must ignore case.
// Some names begin with others, such as user and username, so a tag name has to match as a whole:
// passwords is left alone.
const std::vector<std::wstring> kKeywords = {L"proxyusername", L"proxy-user", L"proxyuser",
                                             L"user",          L"username",   L"proxy-password",
                                             L"proxypassword", L"password"};

TEST(LogTextTest, TokenNeedsADottedSecondPartAtOrAfterTheFirst) {
    // Position decides the two rows that start with a dot. In the fourth row the first eyJ is at
    // index 1 and no .eyJ follows it, so there is no token; in the last row one follows at index
    // 10.
    const struct {
        const wchar_t* message;
        bool token;
    } cases[] = {
        {L"Bearer eyJhbGciOi.eyJzdWIi.sig", true},
        {L"x eyJ.eyJ", true},
        {L"eyJhbGciOi only", false},
        {L".eyJ comes first, then eyJ", false},
        {L"no token at all", false},
        {L".eyJx eyJy.eyJz", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(containsAccessToken(c.message), c.token);
    }
}

TEST(LogTextTest, MasksCredentialContentAndKeepsTheTags) {
    const struct {
        const wchar_t* message;
        const wchar_t* masked;
    } cases[] = {
        {L"<proxy-password>s3cret</proxy-password>", L"<proxy-password>****</proxy-password>"},
        {L"<password></password>", L"<password></password>"},
        {L"<Proxy-Password>s3cret</PROXY-PASSWORD>", L"<Proxy-Password>****</PROXY-PASSWORD>"},
        {L"<a><user>bob</user><username>robert</username></a>",
         L"<a><user>****</user><username>****</username></a>"},
        // Every element, not only the first.
        {L"<password>one</password><password>two</password>",
         L"<password>****</password><password>****</password>"},
        // A stray closing tag before the element does not shield it.
        {L"</password><password>hidden</password>", L"</password><password>****</password>"},
        {L"<password type=\"plain\">hidden</password >",
         L"<password type=\"plain\">****</password >"},
        {L"<password/><proxyuser>u</proxyuser>", L"<password/><proxyuser>****</proxyuser>"},
        // A message cut inside the element still hides the rest.
        {L"<proxypassword>half a secr", L"<proxypassword>****"},
        {L"<passwords>plain</passwords>", L"<passwords>plain</passwords>"},
        {L"nothing to hide", L"nothing to hide"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(maskCredentials(c.message, kKeywords), c.masked);
    }
}

TEST(LogTextTest, ArchiveNamePicture) {
    // Month and day stay unpadded while the time parts have two digits. The stamp goes before the
    // extension, but in the last row the only dot belongs to a directory, so the stamp goes at the
    // end.
    const struct {
        const wchar_t* path;
        platform::LocalDateTime when;
        const wchar_t* archive;
    } cases[] = {
        {L"/l/RQF.log", {2019, 7, 3, 14, 5, 9}, L"/l/RQF 2019-7-3 14-05-09.log"},
        {L"/l/RQF.log", {2020, 12, 31, 0, 0, 0}, L"/l/RQF 2020-12-31 00-00-00.log"},
        {L"/l.d/Kelvo", {2021, 1, 2, 23, 59, 58}, L"/l.d/Kelvo 2021-1-2 23-59-58"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive);
        EXPECT_EQ(archiveName(c.path, c.when), c.archive);
    }
}

TEST(LogTextTest, DayBeforeCrossesMonthsYearsAndLeapDays) {
    // 1900 divides by 100 but not by 400, so it has no 29 February, while 2000 has one. The rows
    // give only the date, as the time plays no part in the result.
    const struct {
        platform::LocalDateTime day;
        const wchar_t* before;
    } cases[] = {
        {{2019, 7, 3}, L"2019-7-2"},   {{2019, 10, 1}, L"2019-9-30"}, {{2020, 3, 1}, L"2020-2-29"},
        {{2019, 3, 1}, L"2019-2-28"},  {{2000, 3, 1}, L"2000-2-29"},  {{1900, 3, 1}, L"1900-2-28"},
        {{2020, 1, 1}, L"2019-12-31"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        EXPECT_EQ(datePicture(dayBefore(c.day)), c.before);
    }
}

TEST(LogTextTest, LineTimeIsTheClassicLocalesPicture) {
    // The month comes first, the year keeps two digits, and the milliseconds are padded to three,
    // so 42 reads 042.
    EXPECT_EQ(lineTimePicture({2019, 7, 3, 14, 5, 9}, 42), L"07/03/19 14:05:09:042");
    EXPECT_EQ(lineTimePicture({2000, 12, 31, 0, 0, 0}, 999), L"12/31/00 00:00:00:999");
}

}  // namespace
}  // namespace kelvo::detail
