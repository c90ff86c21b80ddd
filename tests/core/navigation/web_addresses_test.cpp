#include "core/navigation/web_addresses.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(AllowList, WildcardEntriesMatchTheDomainAndItsSubdomainsOnly) {
    const std::vector<std::wstring> list = {L"https://xx.tolvane.com", L"https://help.example/"};
    struct Case {
        std::wstring url;
        bool allowed;
    };
    const Case cases[] = {
        {L"https://assets.tolvane.com/file", true},
        {L"https://a.b.tolvane.com?x=1", true},
        {L"https://tolvane.com", true},
        {L"https://tolvane.com/path", true},
        {L"https://eviltolvane.com/", false},
        {L"https://evil.com/tolvane.com", false},
        {L"https://evil.com?next=.tolvane.com", false},
        {L"https://evil.com#.tolvane.com", false},
        {L"https://evil.com\\.tolvane.com", false},
        {L"https://x.tolvane.com.evil.com/", false},
        {L"http://assets.tolvane.com/", false},
        {L"HTTPS://assets.tolvane.com/", false},
        {L"https://help.example/page", true},
        {L"https://evil.com/?u=https://help.example/", false},
        {L"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(detail::isAllowedByList(c.url, list), c.allowed);
    }
}

TEST(AllowList, BackslashBeforeTheEndOfTheHostRefusesWhateverTheEntry) {
    const std::vector<std::wstring> list = {L"https://xx.tolvane.com", L"https://a.tolvane.com"};
    struct Case {
        std::wstring url;
        bool allowed;
    };
    const Case cases[] = {
        // A plain entry's prefix and a wildcard entry's host, each followed by another host.
        {L"https://a.tolvane.com\\@evil.com/", false},
        {L"https://b.tolvane.com\\@evil.com/", false},
        {L"https://b.tolvane.com\\", false},
        {L"https:\\\\b.tolvane.com/", false},
        {L"https:/\\b.tolvane.com/", false},
        // After the host the backslash is the path's, query's or fragment's own.
        {L"https://b.tolvane.com/a\\b", true},
        {L"https://b.tolvane.com?next=\\x", true},
        {L"https://b.tolvane.com#\\x", true},
        // The host still ends at "#".
        {L"https://evil.com#.tolvane.com", false},
        {L"https://evil.com#@a.tolvane.com", false},
        {L"https://a.tolvane.com/", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(detail::isAllowedByList(c.url, list), c.allowed);
    }
}

TEST(AllowList, EmptyListRefusesEverything) {
    EXPECT_FALSE(detail::isAllowedByList(L"https://tolvane.com", {}));
}

TEST(AllowList, WildcardWithoutSuffixAllowsThePrefix) {
    EXPECT_TRUE(detail::isAllowedByList(L"https://anything.at/all", {L"https://xx."}));
    EXPECT_FALSE(detail::isAllowedByList(L"http://anything.at/all", {L"https://xx."}));
}

}  // namespace
}  // namespace velmora
