#include "platform/url_scheme.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

TEST(UrlScheme, SchemeRuleDecidesWhatIsAUrl) {
    const struct {
        std::wstring text;
        bool url;
        bool web;
    } cases[] = {
        {L"https://example.com/a", true, true},
        {L"HTTP://example.com", true, true},
        {L"http:x", true, true},
        {L"file:///etc/passwd", true, false},
        {L"mailto:someone@example.com", true, false},
        {L"svn+ssh://host/repo", true, false},
        {L"a.b-c+d:rest", true, false},
        {L"httpx://example.com", true, false},
        {L"http:", false, false},
        {L"", false, false},
        {L"example.com/page", false, false},
        {L"1http://example.com", false, false},
        {L"ht tp://example.com", false, false},
        {L":http", false, false},
        {L"/usr/bin/xdg-open", false, false},
        {L"h\u00E9://example.com", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(isUrl(c.text), c.url);
        EXPECT_EQ(isWebAddress(c.text), c.web);
    }
}

}  // namespace
}  // namespace platform
