#include "notifications/model/notification_text.h"

#include <gtest/gtest.h>

#include "platform/utf8_codec.h"
#include "tests/support/fake_notification_host.h"

namespace velmora {
namespace {

TEST(TruncateWithEllipsis, CutsBackToTheLastBlankOfThePiece) {
    struct Case {
        std::wstring text;
        std::uint32_t max;
        std::wstring expected;
    };
    const Case cases[] = {
        {L"Hello world and more", 10, L"Hello..."},
        {L"Abcdefghijklmnop", 10, L"Abcdefghij..."},
        {L"Exactly10!", 10, L"Exactly10!"},
        {L"Short", 10, L"Short"},
        {L"", 10, L""},
        {L"", 0, L""},
        // Only the blanks inside the piece count; the one right after it does not.
        {L"Abcdefghij klm", 10, L"Abcdefghij..."},
        {L"a b c d e f g h", 10, L"a b c d e..."},
        {L" abcdefghijkl", 10, L"..."},
        {L" leading blank and more", 10, L" leading..."},
        {L"tab\there and there", 10, L"tab\there..."},
        {L"abc", 0, L"..."},
        {L"\u00e9t\u00e9 \u00e0 Paris toujours", 10, L"\u00e9t\u00e9 \u00e0..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(truncateWithEllipsis(c.text, c.max), c.expected);
    }
}

TEST(XmlEscape, EscapesEachOfTheFiveCharactersOnce) {
    struct Case {
        std::wstring text;
        std::wstring expected;
    };
    const Case cases[] = {
        {L"a<b & c'd", L"a&lt;b &amp; c&apos;d"},
        {L"\"q\" > p", L"&quot;q&quot; &gt; p"},
        {L"&amp;", L"&amp;amp;"},
        {L"plain", L"plain"},
        {L"", L""},
        {L"<<>>", L"&lt;&lt;&gt;&gt;"},
        {L"\u00e9&\u4e2d", L"\u00e9&amp;\u4e2d"},
        // Each character alone, first, last, and beside non-ASCII text.
        {L"&", L"&amp;"},
        {L"\"", L"&quot;"},
        {L"'", L"&apos;"},
        {L"<", L"&lt;"},
        {L">", L"&gt;"},
        {L"<a", L"&lt;a"},
        {L"a>", L"a&gt;"},
        {L"\u00e9'", L"\u00e9&apos;"},
        {L"\U0001F600\"\U0001F600", L"\U0001F600&quot;\U0001F600"},
        // Nothing to escape: left exactly as it is.
        {L"\u00e9t\u00e9 \u4e2d\U0001F600", L"\u00e9t\u00e9 \u4e2d\U0001F600"},
        {L"a;b#c%d", L"a;b#c%d"},
        // Characters 64 or 128 away from the five, and those right beside them.
        {L"bfg|~\u00a2\u00a6\u00bc\u0126\u0122!%(=?", L"bfg|~\u00a2\u00a6\u00bc\u0126\u0122!%(=?"},
        {L"b\"f&g'|<~>", L"b&quot;f&amp;g&apos;|&lt;~&gt;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::wstring text = c.text;
        EXPECT_TRUE(xmlEscape(text));
        EXPECT_EQ(text, c.expected);
        // The UTF-8 form escapes to the UTF-8 of the same result.
        std::string utf8 = platform::wideToUtf8(c.text);
        EXPECT_TRUE(xmlEscape(utf8));
        EXPECT_EQ(utf8, platform::wideToUtf8(c.expected));
    }
}

TEST(XmlEscape, Utf8TextDecodesAsTheEscapeOfItsDecodedText) {
    // Broken and invalid sequences beside the five characters: a decoder must not read an
    // escaped text otherwise than the decoded one escaped.
    const std::string cases[] = {
        "\xC3<",
        "\xE2\x82&",
        "<\x80>",
        "\xF4\x90\x80\x80'",
        "\xED\xA0\x80\"",
        "\xC0\xAF<\xFF",
        "\xF0\x9F\x98",
        "plain \xC3\xA9",
        "",
    };
    for (const std::string& utf8 : cases) {
        SCOPED_TRACE(utf8);
        std::wstring wide = platform::utf8ToWide(utf8);
        EXPECT_TRUE(xmlEscape(wide));
        std::string escaped = utf8;
        EXPECT_TRUE(xmlEscape(escaped));
        EXPECT_EQ(platform::utf8ToWide(escaped), wide);
    }
}

TEST(StripScriptTags, XmlTextLosesItsScriptElements) {
    test_support::FakeNotificationHost host;
    struct Case {
        std::wstring html;
        std::wstring expected;
    };
    const Case cases[] = {
        {L"<div><p>Hello <script>alert(1)</script>world</p></div>",
         L"<div><p>Hello world</p></div>"},
        {L"<p><script type=\"x\"><b>deep</b></script><i>kept</i><script/></p>",
         L"<p><i>kept</i></p>"},
        // Script elements nested in one another go with the outer one.
        {L"<p><script><script>a</script></script>b</p>", L"<p>b</p>"},
        // Without a script element the text stays exactly as it came.
        {L"<p>  spaced   <b>bold</b></p>", L"<p>  spaced   <b>bold</b></p>"},
        {L"<?xml version=\"1.0\"?><p>x<script>y</script></p>", L"<p>x</p>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        std::wstring html = c.html;
        stripScriptTags(host, html);
        EXPECT_EQ(html, c.expected);
    }
}

TEST(StripScriptTags, TextThatIsOneScriptElementBecomesEmpty) {
    test_support::FakeNotificationHost host;
    std::wstring html = L"<script>alert(1)</script>";
    stripScriptTags(host, html);
    EXPECT_EQ(html, L"");
}

TEST(StripScriptTags, PlainTextLosesEachRangeFromStartTagToNextEndTag) {
    test_support::FakeNotificationHost host;
    struct Case {
        std::wstring html;
        std::wstring expected;
    };
    const Case cases[] = {
        {L"one<script>a()</script>two<script>b()</script>three", L"onetwothree"},
        {L"one <script>a()</script>two & <script>b()</script>three", L"one two & three"},
        // Tags around text are not a document, even though each element alone would be.
        {L"<b>one</b> two <script>x</script><i>three</i>", L"<b>one</b> two <i>three</i>"},
        {L"<p>kept</p><script>x</script>", L"<p>kept</p>"},
        {L"<p>kept</p> tail<script>x</script>", L"<p>kept</p> tail"},
        {L"x</script>y & <script>z</script>w", L"x</script>y & w"},
        {L"open & <script>never closed", L"open & <script>never closed"},
        {L"a & <SCRIPT>b</SCRIPT>c", L"a & <SCRIPT>b</SCRIPT>c"},
        // A range that only forms once an inner one is gone is removed too.
        {L"a & <scr<script></script>ipt>b</script>c", L"a & c"},
        {L"<scri<script>x</script>pt>y</script>z & more", L"z & more"},
        // The first end tag closes the range, however many start tags it holds.
        {L"<script>a<script>b</script>c</script>d & e", L"c</script>d & e"},
        {L"no tags & nothing", L"no tags & nothing"},
        {L"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.html);
        std::wstring html = c.html;
        stripScriptTags(host, html);
        EXPECT_EQ(html, c.expected);
    }
}

TEST(StripScriptTags, PlainTextIsLoggedBeforeItIsHandled) {
    test_support::FakeNotificationHost host;
    std::wstring html = L"a & <script>b</script>";
    stripScriptTags(host, html);
    const auto lines = host.logLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, 20);
    EXPECT_EQ(lines[0].module, L"VelmoraBL");
    EXPECT_EQ(lines[0].component, L"Velmora_BL");
    EXPECT_EQ(lines[0].text,
              L"Received htmlString is not a xml , therfore should be handled as a string : "
              L"a & <script>b</script>");
    EXPECT_EQ(html, L"a & ");
}

}  // namespace
}  // namespace velmora
