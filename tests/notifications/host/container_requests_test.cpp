#include "notifications/host/container_requests.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(JumpURLRequest, WritesEveryFieldInOrder) {
    JumpURLRequest request;
    request.clientId = L"home";
    request.redirectURI = L"https://example.com/a?b=1&c=2";
    request.scope = L"openid";
    request.responseType = L"token";
    request.proxyUserName = L"u";
    request.proxyPassword = L"p";
    request.errorHandlingEnabled = L"true";
    EXPECT_EQ(request.toXml(),
              L"<JumpUrlData><clientId>home</clientId>"
              L"<redirectURI>https://example.com/a?b=1&amp;c=2</redirectURI>"
              L"<scope>openid</scope><responseType>token</responseType>"
              L"<proxyUserName>u</proxyUserName><proxyPassword>p</proxyPassword>"
              L"<errorHandlingEnabled>true</errorHandlingEnabled></JumpUrlData>");
}

TEST(JumpURLRequest, EmptyFieldsStillWriteTheirElements) {
    JumpURLRequest request;
    request.redirectURI = L"https://example.com";
    EXPECT_EQ(request.toXml(),
              L"<JumpUrlData><clientId/><redirectURI>https://example.com</redirectURI><scope/>"
              L"<responseType/><proxyUserName/><proxyPassword/><errorHandlingEnabled/>"
              L"</JumpUrlData>");
}

TEST(DockData, WritesShowCountAndDecimalCount) {
    const struct {
        bool showCount;
        std::int32_t count;
        const wchar_t* expected;
    } cases[] = {
        {false, 0, L"<Dock><showCount>false</showCount><count>0</count></Dock>"},
        {true, 12, L"<Dock><showCount>true</showCount><count>12</count></Dock>"},
        {true, -3, L"<Dock><showCount>true</showCount><count>-3</count></Dock>"},
        {true, INT32_MIN, L"<Dock><showCount>true</showCount><count>-2147483648</count></Dock>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ((DockData{c.showCount, c.count}.toXml()), c.expected);
    }
}

TEST(ProxyCredentials, ReadsWhatTheReplyHoldsAndKeepsTheRest) {
    const struct {
        const wchar_t* reply;
        bool loads;
        const wchar_t* user;
        const wchar_t* password;
    } cases[] = {
        {L"<proxy-preferences><proxy-user>ann</proxy-user>"
         L"<proxy-password>s3&amp;cret</proxy-password></proxy-preferences>",
         true, L"ann", L"s3&cret"},
        {L"<proxy-preferences><proxy-user>ann</proxy-user></proxy-preferences>", true, L"ann",
         L"old-password"},
        {L"<proxy-preferences><proxy-user/><proxy-password/></proxy-preferences>", true, L"", L""},
        {L"<other><proxy-user>ann</proxy-user></other>", true, L"old-user", L"old-password"},
        {L"user=ann;password=x", false, L"old-user", L"old-password"},
        {L"<proxy-preferences><proxy-user>ann", false, L"old-user", L"old-password"},
        {L"", false, L"old-user", L"old-password"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        ProxyCredentials credentials{L"old-user", L"old-password"};
        EXPECT_EQ(credentials.fromXml(c.reply), c.loads);
        EXPECT_EQ(credentials.user, c.user);
        EXPECT_EQ(credentials.password, c.password);
    }
}

TEST(ContainerUpdateRecord, StartsEmptyAndCompletesWithTheCompletionValues) {
    ContainerUpdateRecord record;
    EXPECT_EQ(record.id, L"");
    EXPECT_EQ(record.state, 0u);
    EXPECT_EQ(record.text, L"");
    EXPECT_EQ(record.stage, 0u);
    EXPECT_TRUE(record.properties.empty());
    EXPECT_FALSE(record.finished);
    EXPECT_EQ(record.result, 0u);

    record.id = L"app";
    record.text = L"downloading";
    record.properties[L"k"] = L"v";
    record.markCompleted();
    EXPECT_EQ(record.id, L"app");
    EXPECT_EQ(record.state, 1u);
    EXPECT_EQ(record.text, L"");
    EXPECT_EQ(record.stage, 3u);
    EXPECT_EQ(record.properties.size(), 1u);
    EXPECT_TRUE(record.finished);
    EXPECT_EQ(record.result, 1u);
}

}  // namespace
}  // namespace velmora
