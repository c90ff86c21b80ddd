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

TEST(AllowList, PlainEntryEndingInTheHostAdmitsThatHostOnly) {
    const std::vector<std::wstring> list = {L"https://a.tolvane.com", L"https://xx.tolvane.net",
                                            L"https://help.example/docs"};
    struct Case {
        std::wstring url;
        bool allowed;
    };
    const Case cases[] = {
        // The entry's host, then what may end a host.
        {L"https://a.tolvane.com", true},
        {L"https://a.tolvane.com/", true},
        {L"https://a.tolvane.com/page?x=1", true},
        {L"https://a.tolvane.com?x=1", true},
        {L"https://a.tolvane.com#top", true},
        {L"https://a.tolvane.com:8443/page", true},
        // A longer host that only begins with the entry's.
        {L"https://a.tolvane.com.evil.example/", false},
        {L"https://a.tolvane.comevil.example/", false},
        {L"https://a.tolvane.com-evil.example", false},
        // User information: the entry's text is a user name and the host comes after "@".
        {L"https://a.tolvane.com@evil.example/", false},
        {L"https://a.tolvane.com:443@evil.example/", false},
        {L"https://user@a.tolvane.com/", false},
        {L"https://x@b.tolvane.net/", false},
        {L"https://b.tolvane.net:8443@evil.example/", false},
        // An "@" after the host is the path's, query's or fragment's own.
        {L"https://a.tolvane.com/team@tolvane", true},
        {L"https://b.tolvane.net/?mail=a@b", true},
        {L"https://a.tolvane.com#@evil.example", true},
        // An entry that ends past the host keeps matching by prefix alone.
        {L"https://help.example/docs/start", true},
        {L"https://help.example/docsearch", true},
        {L"https://help.example/other", false},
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
